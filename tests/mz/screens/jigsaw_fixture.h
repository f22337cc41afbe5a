// Shared pieces of the jigsaw and preview tests: one real renderer for the
// process (the jigsaw's class-wide pictures load once per process and must
// not outlive their device), a scratch data folder for the process, the fake
// script engine and the game clock under the test's hand, and a look into
// the global effect layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/factory.h"
#include "oru/effects/effect_layer.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"
#include "oru/render/texture_manager.h"
#include "oru/script/engine.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace jigsaw_test {

inline std::string Png(int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    const std::vector<uint8_t> png = test_support::WritePng(test_support::PngKind::Rgba, w, h, pixel);
    return std::string(png.begin(), png.end());
}

inline std::string SolidPng(int w, int h, uint32_t argb)
{
    return Png(w, h, [argb](int, int) { return argb; });
}

#if __has_include("tests/mz/screens/screens_fixture.h")
// The playing field's tests make the one renderer and scratch folder of the
// process; these tests share them.
}
#include "tests/mz/screens/screens_fixture.h"
namespace jigsaw_test {
inline render::RenderD3D8* Renderer()
{
    return screens_test::Renderer();
}
#else
// The renderer and the scratch folder, made once before the first test; the
// renderer stays for the process.
class ProcessData : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder_ = std::make_unique<test_support::ScratchFolder>();
        effects::RegisterEffects();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto* platform = new platform::PlatformWin32;
        core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
        renderer = new render::RenderD3D8;
        core::Singleton<render::Render>::Instance()->SetImplementation(renderer);
        platform->Init(800, 600, 32, false, "screens test");
        renderer->SetVirtualSize(800, 600);
    }

    void TearDown() override { folder_.reset(); }

    static inline render::RenderD3D8* renderer = nullptr;

private:
    std::unique_ptr<test_support::ScratchFolder> folder_;
};

inline ::testing::Environment* const processData = ::testing::AddGlobalTestEnvironment(new ProcessData());

inline render::RenderD3D8* Renderer()
{
    return ProcessData::renderer;
}
#endif

inline void Put(const std::string& name, const std::string& bytes)
{
    test_support::ScratchFolder::Put(name, bytes);
}

// The global effect layer's entries, oldest first.
struct LayerPeek : effects::EffectLayer {
    static const std::list<core::ptr<effects::Effect>>& Entries()
    {
        // A pointer to the protected member, taken where it is reachable,
        // applied to the layer as the list it is.
        constexpr auto entries = &LayerPeek::effects;
        const effects::EffectList& layer = *effects::EffectLayer::Instance();
        return layer.*entries;
    }
};

} // namespace jigsaw_test
