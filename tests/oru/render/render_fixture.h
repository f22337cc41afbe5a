// The renderer as the program sets it up: a Win32 platform whose Init opens
// the 800 by 600 window and starts the installed Direct3D 8 renderer, then
// the 800 by 600 virtual screen. Helpers read the back buffer and draw an
// atlas texture the way the renderer's rectangles do (page texture bound,
// coordinates through MapRect, corners shifted by half a pixel).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compat/d3d8/d3d8.h"
#include "compat/d3d8/test_switches.h"
#include "compat/win32/test_switches.h"
#include "oru/core/singleton.h"
#include "oru/io/memory_stream.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/base_texture_d3d8.h"
#include "oru/render/proxy_texture.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"

namespace render_test {

inline core::ptr<io::IStream> Stream(const std::vector<uint8_t>& bytes, const std::string& name = "picture.png")
{
    auto* stream = new io::MemoryStream(std::string(bytes.begin(), bytes.end()));
    stream->SetName(name);
    return core::ptr<io::IStream>(stream);
}

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        compat_win32_TestReset();
        compat_d3d8_TestReset();
        compat_win32_TestSetSleepHook([this](DWORD ms) { sleeps.push_back(ms); });
        core::Singleton<platform::Platform>::Destroy();
        platform = new platform::PlatformWin32;
        core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
        renderer = std::make_unique<render::RenderD3D8>();
        core::Singleton<render::Render>::Instance()->SetImplementation(renderer.get());
        if (openWindow_) {
            platform->Init(800, 600, 32, fullscreen_, "render test");
            renderer->SetVirtualSize(800, 600);
        }
    }

    void TearDown() override
    {
        core::Singleton<render::Render>::Instance()->SetImplementation(nullptr);
        renderer.reset();
        core::Singleton<platform::Platform>::Destroy();
        compat_d3d8_TestReset();
        compat_win32_TestReset();
    }

    // The back buffer, top row first, 0xAARRGGBB.
    std::vector<DWORD> ReadBack()
    {
        IDirect3DSurface8* surface = nullptr;
        renderer->GetDevice()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface);
        D3DLOCKED_RECT locked{};
        std::vector<DWORD> pixels(800 * 600);
        if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            for (int y = 0; y < 600; ++y)
                std::memcpy(&pixels[size_t(y) * 800], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
                            800 * 4);
            surface->UnlockRect();
        }
        surface->Release();
        return pixels;
    }

    static DWORD At(const std::vector<DWORD>& pixels, int x, int y) { return pixels[size_t(y) * 800 + x]; }

    // The whole picture of an atlas texture into the destination rectangle.
    void DrawAtlas(render::ITexture* texture, const math::Rect& d, D3DCOLOR color = 0xFFFFFFFF)
    {
        auto* proxy = dynamic_cast<render::ProxyTexture*>(texture);
        ASSERT_NE(proxy, nullptr);
        const math::Rect uv = proxy->MapRect(math::Rect(0, 0, 1, 1));
        struct Vertex
        {
            float x, y, z;
            D3DCOLOR color;
            float u, v;
        };
        const Vertex v[4] = {{d.left - 0.5f, d.top - 0.5f, 0, color, uv.left, uv.top},
                             {d.right - 0.5f, d.top - 0.5f, 0, color, uv.right, uv.top},
                             {d.right - 0.5f, d.bottom - 0.5f, 0, color, uv.right, uv.bottom},
                             {d.left - 0.5f, d.bottom - 0.5f, 0, color, uv.left, uv.bottom}};
        IDirect3DDevice8* device = renderer->GetDevice();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->SetTexture(0, proxy->GetPage()->GetTexture());
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(Vertex)), D3D_OK);
    }

    // For fixtures that open the window themselves, or in full screen.
    void OpenWindowInSetUp(bool open) { openWindow_ = open; }
    void StartFullscreen(bool fullscreen) { fullscreen_ = fullscreen; }

    platform::PlatformWin32* platform = nullptr;
    std::unique_ptr<render::RenderD3D8> renderer;
    std::vector<DWORD> sleeps;

private:
    bool openWindow_ = true;
    bool fullscreen_ = false;
};

} // namespace render_test
