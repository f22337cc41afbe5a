// Shared pieces of the tests of the game's controls: the real renderer in a
// begun frame, the fake script engine, the game clock under the test's
// hand, a scratch folder with a bitmap font whose glyphs (blank included)
// are 10 apart and have no picture, so they draw as plain quads, and
// widgets built from inline XML through the window factory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "oru/core/context.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/effect_layer.h"
#include "oru/gui/style_cache.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/gui/window_factory.h"
#include "oru/render/font_manager.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace game_widget_test {

// Every glyph 8 by 12 and 10 apart: a text of n bytes measures 10 n.
inline std::string TenFont()
{
    std::string xml = R"(<font filename="none.png" size="12">)";
    for (int c = 32; c < 127; ++c)
        xml += "<char id=\"" + std::to_string(c) +
               "\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"0\" xadvance=\"10\"/>";
    return xml + "</font>";
}

class GameWidgetTest : public render_test::RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        core::Singleton<script::Engine>::Instance()->SetImplementation(&engine);
        core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
        folder.Put("data/fonts/ten.xml", TenFont());
        gui::RegisterWidgets();
        renderer->BeginFrame();
        renderer->Clear();
        renderer->SetBlendMode(1);
    }

    void TearDown() override
    {
        core::Singleton<render::Render>::Instance()->SetLod(10);
        renderer->EndFrame();
        effects::EffectLayer::Destroy();
        core::Singleton<gui::StyleCache>::Destroy();
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<gui::Localization>::Destroy();
        core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr);
        RenderTest::TearDown();
    }

    // A widget built by the factory from the element.
    template <class T>
    core::ptr<T> Make(const std::string& xml)
    {
        gui_test::Xml parsed(xml);
        core::ptr<gui::Window> window = core::Singleton<gui::WindowFactory>::Instance()->Create(parsed.Root());
        T* typed = dynamic_cast<T*>(window.get());
        EXPECT_NE(typed, nullptr) << xml;
        return core::ptr<T>(typed);
    }

    static core::Context* Data() { return core::Singleton<core::Context>::Instance(); }

    // Evaluations of the script engine whose text holds the part.
    int Evaluations(const std::string& part) const
    {
        int count = 0;
        for (const std::string& line : engine.log)
            count += line.find(part) != std::string::npos;
        return count;
    }

    test_support::ScratchFolder folder;
    test_support::LogCapture log;
    gui_test::FakeScriptEngine engine;
    gui_test::GameTime time;
};

} // namespace game_widget_test
