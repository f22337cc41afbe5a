// What the benchmarks share: the headless set-up the tests run in, the
// timing of frames and their median, and the plain OpenGL frame that the
// engine's drawing is measured against.
#pragma once

#define GL_GLEXT_PROTOTYPES
#include <SDL.h>
#include <SDL_opengl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/math/rect.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/image.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"

namespace bench {

inline void UseHeadlessDrivers()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 0);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 0);
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

using Steady = std::chrono::steady_clock;

// Milliseconds from one reading of the steady clock to a later one.
inline double Ms(Steady::time_point from, Steady::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Frame times of the engine and of the plain way of doing the same work.
struct SideBySide {
    std::vector<double> engine;
    std::vector<double> raw;
};

// Runs the engine's frame and the plain one in turn, so that both see the
// same machine; the first warmUp pairs are run but not kept.
inline SideBySide TimeInTurn(int warmUp, int frames, const std::function<void()>& engineFrame,
                             const std::function<void()>& rawFrame)
{
    SideBySide times;
    for (int frame = 0; frame < warmUp + frames; ++frame) {
        const Steady::time_point t0 = Steady::now();
        engineFrame();
        const Steady::time_point t1 = Steady::now();
        rawFrame();
        const Steady::time_point t2 = Steady::now();
        if (frame >= warmUp) {
            times.engine.push_back(Ms(t0, t1));
            times.raw.push_back(Ms(t1, t2));
        }
    }
    return times;
}

// A scene played frame by frame: update runs the game's step of the frame
// (its number given), draw the scene's drawing; after runs untimed at the
// end of each frame. kept, when given, says which frames after the warm-up
// are timed (the others are played all the same).
struct Scene {
    std::function<void(int frame)> update;
    std::function<void()> draw;
    std::function<void(int frame)> after;
    std::function<bool(int frame)> kept;
};

// The whole frame, update and draw times of the kept frames.
struct PlayedFrames {
    std::vector<double> frame;
    std::vector<double> update;
    std::vector<double> draw;
};

// Plays warmUp frames, then as many more, timing those the scene keeps:
// each moves the game time on by frameMs and the clock with it (untimed),
// updates, then draws between the renderer's BeginFrame, on a cleared
// buffer in ordinary transparency, and EndFrame, waiting for the GL to
// finish.
template <class Renderer>
PlayedFrames PlayScene(Renderer& renderer, uint32_t& gameTime, uint32_t frameMs, int warmUp, int frames,
                       const Scene& scene)
{
    core::Clock* clock = core::Singleton<core::Clock>::Instance();
    PlayedFrames times;
    for (int frame = 0; frame < warmUp + frames; ++frame) {
        gameTime += frameMs;
        clock->Update();
        const Steady::time_point t0 = Steady::now();
        scene.update(frame);
        const Steady::time_point t1 = Steady::now();
        renderer.BeginFrame();
        renderer.Clear();
        renderer.SetBlendMode(1);
        scene.draw();
        renderer.EndFrame();
        glFinish();
        const Steady::time_point t2 = Steady::now();
        if (frame >= warmUp && (!scene.kept || scene.kept(frame))) {
            times.frame.push_back(Ms(t0, t2));
            times.update.push_back(Ms(t0, t1));
            times.draw.push_back(Ms(t1, t2));
        }
        if (scene.after)
            scene.after(frame);
    }
    return times;
}

// Writes a data file of the run, making its folders.
inline void Put(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path file(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A folder of the run's own under the temporary folder, named after the
// benchmark; empty, said on stderr, when none could be made.
inline std::string MakeScratchFolder(const std::string& name)
{
    std::string folder = (std::filesystem::temp_directory_path() / (name + "_XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "%s_bench: no scratch folder\n", name.c_str());
        return std::string();
    }
    return folder;
}

// Goes back to the folder the run started in, removes the run's own and
// ends the process with the status, without running destructors: what
// holds textures past the renderer that owns their pages is not released.
[[noreturn]] inline void EndRun(const std::filesystem::path& previous, const std::string& folder, int status)
{
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::fflush(stdout);
    std::_Exit(status);
}

// Clears the window's own framebuffer and sets the state of ordinary
// transparency with one texture on an 800 by 600 top-down projection; the
// caller then points at its arrays and draws.
inline void BeginRawFrame(GLuint texture)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The renderer's device may leave an upper-left clip origin behind.
    if (std::strstr(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_ARB_clip_control") != nullptr)
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glViewport(0, 0, 800, 600);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    for (int i = 0; i < 6; ++i)
        glDisable(GLenum(GL_CLIP_PLANE0 + i));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 800, 600, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClientActiveTexture(GL_TEXTURE0);
}

// Puts the state back, presents and waits for the GL to finish.
inline void EndRawFrame(SDL_Window* window)
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    SDL_GL_SwapWindow(window);
    glFinish();
}

// A texture page as a GL texture of its own: transparent, the picture at
// its place on the page (pageRect's corner, border included), one level,
// clamped, with the filter for both directions.
inline GLuint PageTexture(const render::Image& picture, const math::Rect& pageRect, GLint filter)
{
    const uint32_t side = render::RenderD3D8::kPageSide;
    std::vector<uint32_t> pixels(size_t(side) * side, 0);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            pixels[size_t(pageRect.top + y) * side + size_t(pageRect.left) + x] =
                picture.pixels[size_t(y) * picture.width + x];
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(side), GLsizei(side), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 pixels.data());
    return texture;
}

// One plain OpenGL frame of textured quads in white, from client arrays of
// corner positions and texture coordinates.
inline void DrawRawQuads(SDL_Window* window, GLuint texture, const std::vector<float>& positions,
                         const std::vector<float>& uvs)
{
    BeginRawFrame(texture);
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
    glDrawArrays(GL_QUADS, 0, GLsizei(positions.size() / 2));
    EndRawFrame(window);
}

// Opens the game's window on the offscreen driver with the Direct3D renderer on it;
// false, said on stderr, when no device came up. Taking them down is the
// caller's.
inline bool OpenRenderer(const char* name, std::unique_ptr<render::RenderD3D8>& renderer)
{
    auto* platform = new platform::PlatformWin32;
    core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
    renderer = std::make_unique<render::RenderD3D8>();
    core::Singleton<render::Render>::Instance()->SetImplementation(renderer.get());
    platform->Init(800, 600, 32, false, name);
    if (renderer->GetDevice() == nullptr) {
        std::fprintf(stderr, "%s: no Direct3D device\n", name);
        return false;
    }
    renderer->SetVirtualSize(800, 600);
    return true;
}

// Opens the game's window headless with the Direct3D renderer on it, runs
// the measurement and takes both down again; the answer is the exit status.
inline int RunWithRenderer(const char* name, int (*run)(render::RenderD3D8*))
{
    UseHeadlessDrivers();
    std::unique_ptr<render::RenderD3D8> renderer;
    if (!OpenRenderer(name, renderer))
        return 1;

    const int status = run(renderer.get());

    core::Singleton<render::Render>::Instance()->SetImplementation(nullptr);
    renderer.reset();
    core::Singleton<platform::Platform>::Destroy();
    return status;
}

} // namespace bench
