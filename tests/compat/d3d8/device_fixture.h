// A window, the Direct3D object and an 800 by 600 windowed device with a
// 24-bit depth, 8-bit stencil buffer, as the renderer makes them; helpers to
// draw screen-space rectangles and read the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "compat/d3d8/d3d8.h"
#include "compat/d3d8/d3dx8.h"
#include "compat/d3d8/test_switches.h"
#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"

namespace d3d8_test {

// One vertex as DrawPrimitiveUP reads it with a stride of sizeof(Vertex). The field order must
// match the order kFvf declares: position, diffuse colour, then one texture coordinate pair.
struct Vertex
{
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
// ScreenProjection sets these flags as the vertex shader, so every FillRect vertex is read with
// this layout.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Passes every message to the default handler; the tests respond to no window messages themselves.
inline LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

inline HWND MakeWindow(int width, int height, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "d3d8 test";
    // The result is not checked, so later SetUps that register the same class name again still go
    // on to CreateWindowExA, which looks the class up by name.
    RegisterClassExA(&wc);
    return CreateWindowExA(exStyle, "d3d8 test", "d3d8 test", style, 0, 0, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

// The renderer's windowed setup: an X8R8G8B8 back buffer with copy swap and an automatic D24S8
// depth-stencil buffer.
inline D3DPRESENT_PARAMETERS Windowed(HWND window, UINT width = 800, UINT height = 600)
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    return p;
}

class DeviceTest : public ::testing::Test
{
protected:
    // Both compat layers are reset before anything is made, so no state from an earlier test
    // carries over. A failed ASSERT ends SetUp early, which is why TearDown checks for null.
    void SetUp() override
    {
        compat_win32_TestReset();
        compat_d3d8_TestReset();
        window = MakeWindow(800, 600);
        ASSERT_NE(window, nullptr);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS p = Windowed(window);
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
        // This comes last because it needs the device that was just created.
        ScreenProjection();
    }

    // The device is released before the Direct3D object that made it. The resets then run in the
    // reverse of SetUp's order.
    void TearDown() override
    {
        if (device != nullptr)
            device->Release();
        if (d3d != nullptr)
            d3d->Release();
        compat_d3d8_TestReset();
        compat_win32_TestReset();
    }

    // x from 0 to 800 left to right, y from 0 to 600 top to bottom, as the
    // renderer's virtual screen; lighting off, no culling.
    void ScreenProjection(float width = 800, float height = 600)
    {
        D3DXMATRIX m;
        // Passing top 0 and bottom height flips y so that it grows downward. The depth range is 0
        // to 1, so FillRect's z of 0 lies on the near plane.
        D3DXMatrixOrthoOffCenterLH(&m, 0, width, height, 0, 0, 1);
        device->SetTransform(D3DTS_PROJECTION, &m);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // With depth testing off, overlapping rectangles resolve in draw order alone.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetVertexShader(kFvf);
    }

    // A rectangle with the renderer's half-pixel shift: corners at whole
    // coordinates cover exactly the pixels between them.
    void FillRect(float l, float t, float r, float b, D3DCOLOR color, float ul = 0, float vt = 0, float ur = 1,
                  float vb = 1)
    {
        // Each corner is shifted by -0.5. For example, FillRect(0, 0, 2, 2) puts its edges at -0.5
        // and 1.5 in both axes, which covers the centres of pixels 0 and 1 and nothing else.
        const Vertex v[4] = {{l - 0.5f, t - 0.5f, 0, color, ul, vt},
                             {r - 0.5f, t - 0.5f, 0, color, ur, vt},
                             {r - 0.5f, b - 0.5f, 0, color, ur, vb},
                             {l - 0.5f, b - 0.5f, 0, color, ul, vb}};
        // A fan of four vertices gives two triangles, (v0, v1, v2) and (v0, v2, v3).
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(Vertex)), D3D_OK);
    }

    // The back buffer, row by row from the top, 0xAARRGGBB.
    std::vector<DWORD> ReadBack()
    {
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        D3DSURFACE_DESC desc{};
        surface->GetDesc(&desc);
        // Rows are read at locked.Pitch rather than at Width * 4, so any padding at the end of a
        // row is skipped.
        std::vector<DWORD> pixels(size_t(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                pixels[size_t(y) * desc.Width + x] =
                    reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
        surface->UnlockRect();
        surface->Release();
        // The width is kept so that At indexes into the buffer read last. Before any ReadBack, At
        // uses the default of 800.
        width = desc.Width;
        return pixels;
    }

    // There is no bounds check: x must be below width, and y below the height of the buffer that
    // was passed in.
    DWORD At(const std::vector<DWORD>& pixels, int x, int y) const { return pixels[size_t(y) * width + x]; }

    // An A8R8G8B8 texture filled from a function of (x, y).
    template <class F>
    IDirect3DTexture8* MakeTexture(UINT w, UINT h, F pixel, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture8* texture = nullptr;
        // The texture has a single level and no usage flags, and it is managed unless another pool
        // is passed.
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, pool, &texture), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = pixel(x, y);
        texture->UnlockRect(0);
        return texture;
    }

    // Fills rect of level 0 with one colour through a lock with flags.
    static void WriteRect(IDirect3DTexture8* texture, const RECT& rect, DWORD flags, DWORD color)
    {
        D3DLOCKED_RECT locked{};
        // pBits points at the top-left of the locked rectangle, so rows and columns are offset
        // relative to rect.top and rect.left.
        ASSERT_EQ(texture->LockRect(0, &locked, &rect, flags), D3D_OK);
        for (LONG y = rect.top; y < rect.bottom; ++y)
            for (LONG x = rect.left; x < rect.right; ++x)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + (y - rect.top) * locked.Pitch + 4 * (x - rect.left),
                            &color, 4);
        texture->UnlockRect(0);
    }

    // Level 0's pixels in rect (the whole level when null) through a
    // read-only lock, row by row.
    static std::vector<DWORD> ReadRect(IDirect3DTexture8* texture, const RECT* rect)
    {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        // r only bounds the copy loops. The caller's pointer, which may be null, goes to LockRect,
        // so a null pointer locks the whole level.
        const RECT r = rect != nullptr ? *rect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
        D3DLOCKED_RECT locked{};
        std::vector<DWORD> pixels;
        EXPECT_EQ(texture->LockRect(0, &locked, rect, D3DLOCK_READONLY), D3D_OK);
        // When the lock gave no pointer, an empty vector comes back and UnlockRect is not called.
        if (locked.pBits == nullptr)
            return pixels;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
                DWORD pixel;
                std::memcpy(&pixel, static_cast<const BYTE*>(locked.pBits) + (y - r.top) * locked.Pitch + 4 * (x - r.left), 4);
                pixels.push_back(pixel);
            }
        texture->UnlockRect(0);
        return pixels;
    }

    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    // Row length used by At. ReadBack sets it; its default of 800 matches the device's width.
    UINT width = 800;
};

} // namespace d3d8_test
