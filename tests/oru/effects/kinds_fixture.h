// Shared set-up of the effect-kind tests: the renderer with its 800 by 600
// window and a frame begun and cleared, every kind registered, and the game
// clock and the system timer driven by the test (both read the same
// injected time, as they do when the game runs at a steady frame rate).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/effects/particle_system.h"
#include "oru/effects/transform_stack.h"
#include "oru/render/font_manager.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/xml_cache.h"
#include "oru/xml/xml_parse.h"
#include "tests/oru/render/render_fixture.h"

namespace kinds_test {

// In-memory XML for the tests (effect files go through the document cache).
inline std::unique_ptr<TiXmlDocument> ParseKindXml(const std::string& text)
{
    auto document = std::make_unique<TiXmlDocument>("effect");
    EXPECT_TRUE(core::ParseXml(*document, text)) << document->ErrorDesc() << " in " << text;
    return document;
}

// Builds the effect the element's name registers, owned by a handle.
inline core::ptr<effects::Effect> MakeEffect(const std::string& xml)
{
    auto document = ParseKindXml(xml);
    return core::ptr<effects::Effect>(effects::Factory::Instance()->Create(document->RootElement()));
}

template <class Kind>
Kind* As(const core::ptr<effects::Effect>& effect)
{
    auto* kind = dynamic_cast<Kind*>(effect.get());
    EXPECT_NE(kind, nullptr);
    return kind;
}

class KindsTest : public render_test::RenderTest
{
protected:
    void SetUp() override
    {
        render_test::RenderTest::SetUp();
        previousSource_ = core::SetRealTimeSource([this] { return now_; });
        SetTime(1000);
        core::Singleton<core::Random>::Instance()->Seed(7);
        effects::RegisterEffects();
        renderer->BeginFrame();
        renderer->Clear();
    }

    void TearDown() override
    {
        renderer->EndFrame();
        core::Singleton<effects::EffectLayer>::Destroy();
        core::Singleton<effects::TransformStack>::Destroy();
        effects::ParticleSystem::SetCurrent(nullptr);
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        core::SetRealTimeSource(previousSource_);
        core::Singleton<core::Clock>::Destroy();
        render_test::RenderTest::TearDown();
    }

    // Game time and system time both become t.
    void SetTime(uint32_t t)
    {
        now_ = t;
        // A fresh clock reads the timer exactly, with no frame estimate.
        core::Singleton<core::Clock>::Destroy();
        core::Singleton<core::Clock>::Instance();
    }

    // Each channel within a few steps.
    static bool Near(DWORD actual, DWORD expected, int tolerance = 3)
    {
        for (int shift : {24, 16, 8, 0}) {
            const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
            if (std::abs(a - e) > tolerance)
                return false;
        }
        return true;
    }

    // The lit columns of a row (those not of the cleared colour), as the
    // first and one past the last; (-1, -1) when none is lit.
    static std::pair<int, int> LitSpan(const std::vector<DWORD>& pixels, int y, DWORD background = 0xFF000000)
    {
        int first = -1, last = -1;
        for (int x = 0; x < 800; ++x)
            if (At(pixels, x, y) != background) {
                if (first < 0)
                    first = x;
                last = x + 1;
            }
        return {first, last};
    }

    // The same for a column.
    static std::pair<int, int> LitColumnSpan(const std::vector<DWORD>& pixels, int x,
                                             DWORD background = 0xFF000000)
    {
        int first = -1, last = -1;
        for (int y = 0; y < 600; ++y)
            if (At(pixels, x, y) != background) {
                if (first < 0)
                    first = y;
                last = y + 1;
            }
        return {first, last};
    }

    // A span within a pixel of the expected edges: the renderer's
    // half-pixel shift is scaled with the world transform.
    static ::testing::AssertionResult SpanNear(std::pair<int, int> span, int first, int last)
    {
        if (std::abs(span.first - first) <= 1 && std::abs(span.second - last) <= 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "span (" << span.first << ", " << span.second << ") is not near (" << first << ", " << last << ")";
    }

    void RestartFrame()
    {
        renderer->EndFrame();
        renderer->BeginFrame();
        renderer->Clear();
    }

private:
    uint32_t now_ = 1000;
    core::RealTimeSource previousSource_;
};

}  // namespace kinds_test
