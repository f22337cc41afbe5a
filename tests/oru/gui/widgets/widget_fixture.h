// Shared pieces of the widget tests: the root window with scripted input
// (see tests/oru/gui/root_fixture.h) and every widget tag registered, a
// bitmap font whose glyphs have no picture, widgets built from inline XML
// through the window factory, and screens loaded into the root.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "oru/core/context.h"
#include "oru/core/singleton.h"
#include "oru/gui/root_window.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/gui/window_factory.h"
#include "settings/users.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/oru/gui/root_fixture.h"

namespace widget_test {

// Glyphs 10 apart: capitals 8 by 12, small letters 6 by 10, digits 6 by 12.
inline std::string BlockFont()
{
    std::string xml = R"(<font filename="none.png" size="64">)";
    auto add = [&xml](int first, int last, int w, int h) {
        for (int c = first; c <= last; ++c)
            xml += "<char id=\"" + std::to_string(c) + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(w) +
                   "\" height=\"" + std::to_string(h) + "\" xadvance=\"10\"/>";
    };
    add('A', 'Z', 8, 12);
    add('a', 'z', 6, 10);
    add('0', '9', 6, 12);
    return xml + "</font>";
}

class WidgetTest : public root_test::RootTest
{
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        gui::RegisterWidgets();
        folder.Put("data/fonts/block.xml", BlockFont());
    }

    void TearDown() override
    {
        root->ClearChildren();
        Users::SetFileName("");
        core::Singleton<Users>::Destroy();
        RootTest::TearDown();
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

    // The windows of the gui text become the root's screen, after one
    // frame that ends the load; what that frame ran is forgotten.
    void Screen(const std::string& gui)
    {
        // Parsed documents are cached by name: each screen gets its own.
        const std::string name = "screen" + std::to_string(++screens_) + ".xml";
        folder.Put(name, gui);
        root->LoadGui(name, true);
        Frame();
        root_test::Timeline().clear();
        engine.log.clear();
    }

    core::Context* Context() { return core::Singleton<core::Context>::Instance(); }

    // One frame with the pointer at the point and the left button as given.
    void PointerFrame(int x, int y, bool left_down)
    {
        MoveTo(x, y);
        mouse->buttons[0] = left_down;
        Frame();
    }

    std::vector<std::string> Evaluations() const
    {
        std::vector<std::string> out;
        for (const std::string& line : root_test::Timeline())
            if (line.rfind("eval:", 0) == 0)
                out.push_back(line.substr(5));
        return out;
    }

private:
    int screens_ = 0;
};

} // namespace widget_test
