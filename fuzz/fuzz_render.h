// The renderer as the program sets it up, once per fuzzing process: a Win32
// platform on SDL's offscreen driver with Mesa's software OpenGL, the 800 by
// 600 window and virtual screen, installed in the render facade. Included by
// the one source file of a target that draws.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "oru/core/singleton.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"

namespace fuzz {

inline render::RenderD3D8* Renderer()
{
    static render::RenderD3D8* renderer = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 0);
        setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 0);
        auto* platform = new platform::PlatformWin32;
        core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
        auto* made = new render::RenderD3D8;  // lives as long as the process
        core::Singleton<render::Render>::Instance()->SetImplementation(made);
        platform->Init(800, 600, 32, false, "fuzz");
        made->SetVirtualSize(800, 600);
        if (made->GetDevice() == nullptr) {
            std::fprintf(stderr, "fuzz: no renderer\n");
            std::abort();
        }
        return made;
    }();
    return renderer;
}

// One frame of the renderer around what `draw` draws.
template <typename Draw>
void DrawFrame(Draw&& draw)
{
    render::RenderD3D8* renderer = Renderer();
    renderer->BeginFrame();
    renderer->Clear();
    draw();
    renderer->EndFrame();
}

} // namespace fuzz

// The renderer's window and context are made before the fuzzing clock runs:
// on a loaded machine they take longer than one input may.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Renderer();
    return 0;
}
