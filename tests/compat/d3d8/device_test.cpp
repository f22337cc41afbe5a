// The device on GL: pixel coverage and texel placement under Direct3D's
// conventions, the fixed-function states the renderer sets, presenting, the
// lost-device switches and resource lifetimes.
#include <cstring>

#include "compat/d3d8/texture8.h"
#include "tests/compat/d3d8/device_fixture.h"

namespace d3d8_test {
namespace {

constexpr D3DCOLOR kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kWhite = 0xFFFFFFFF;

// Stage 0 as the renderer leaves it each frame: texture times diffuse,
// clamped, point sampled; ordinary transparency.
void RendererStages(IDirect3DDevice8* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_SPECULAR);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_SPECULAR);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

TEST_F(DeviceTest, ClearFillsTheBackBufferAndReadsBackTopRowFirst)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    const D3DRECT top = {0, 0, 800, 1};
    ASSERT_EQ(device->Clear(1, &top, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 0, 0), kRed);
    EXPECT_EQ(At(pixels, 799, 0), kRed);
    EXPECT_EQ(At(pixels, 0, 1), 0xFF336699u);
    EXPECT_EQ(At(pixels, 799, 599), 0xFF336699u);
}

TEST_F(DeviceTest, RectangleAtWholeCoordinatesCoversExactlyItsPixels)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    FillRect(10, 20, 30, 25, kGreen);
    FillRect(0, 590, 800, 600, kBlue);   // the screen's edges
    const auto pixels = ReadBack();
    for (int y = 18; y < 28; ++y)
        for (int x = 8; x < 32; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 20 && y < 25;
            EXPECT_EQ(At(pixels, x, y), inside ? kGreen : kBlack) << x << "," << y;
        }
    EXPECT_EQ(At(pixels, 0, 589), kBlack);
    EXPECT_EQ(At(pixels, 0, 590), kBlue);
    EXPECT_EQ(At(pixels, 799, 599), kBlue);
}

// A picture with a one-pixel border of another colour, drawn 1:1 from its
// inner part: every texel lands on its own pixel, nothing of the border
// shows, and ARGB texels keep their channels.
TEST_F(DeviceTest, TexelsLandOnPixelsWithoutBleedingFromNeighbours)
{
    const UINT side = 64;
    IDirect3DTexture8* texture = MakeTexture(side, side, [](UINT x, UINT y) -> DWORD {
        if (x == 0 || y == 0 || x == 9 || y == 7)
            return kRed;   // the border around an 8 by 6 picture at (1, 1)
        return 0xFF000000u | (x * 20) << 8 | (y * 30);
    });
    RendererStages(device);
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    FillRect(100, 200, 108, 206, kWhite, 1.0f / side, 1.0f / side, 9.0f / side, 7.0f / side);
    const auto pixels = ReadBack();
    for (int y = 199; y < 207; ++y)
        for (int x = 99; x < 109; ++x) {
            const bool inside = x >= 100 && x < 108 && y >= 200 && y < 206;
            const DWORD expected =
                inside ? 0xFF000000u | DWORD((x - 99) * 20) << 8 | DWORD((y - 199) * 30) : kBlack;
            EXPECT_EQ(At(pixels, x, y), expected) << x << "," << y;
        }
    texture->Release();
}

TEST_F(DeviceTest, VertexColourModulatesTexelsAndAloneGivesTheColour)
{
    IDirect3DTexture8* texture = MakeTexture(4, 4, [](UINT, UINT) -> DWORD { return 0xFF80FF40; });
    RendererStages(device);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    device->SetTexture(0, texture);
    FillRect(0, 0, 4, 4, 0xFF0000FF);
    FillRect(4, 0, 8, 4, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);   // untextured: the diffuse colour
    FillRect(8, 0, 12, 4, 0xFF123456);
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 1, 1), 0xFF000040u);
    EXPECT_EQ(At(pixels, 5, 1), 0xFF80FF40u);
    EXPECT_EQ(At(pixels, 9, 1), 0xFF123456u);
    texture->Release();
}

TEST_F(DeviceTest, AlphaTestAndBlendingFollowTheRenderStates)
{
    IDirect3DTexture8* texture =
        MakeTexture(2, 1, [](UINT x, UINT) -> DWORD { return x == 0 ? 0x00FFFFFF : 0x80FFFFFF; });
    RendererStages(device);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 1);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    // Additive (one, one) would show a fully transparent texel were it not
    // for the alpha test.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    FillRect(0, 0, 2, 1, kRed, 0, 0, 1, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    FillRect(0, 1, 2, 2, kRed, 0, 0, 1, 1);
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 0, 0), kBlue);
    EXPECT_EQ(At(pixels, 1, 0), 0xFFFF00FFu);
    EXPECT_EQ(At(pixels, 0, 1), kBlue);
    EXPECT_TRUE(At(pixels, 1, 1) == 0xFF80007Fu || At(pixels, 1, 1) == 0xFF7F0080u) << std::hex << At(pixels, 1, 1);
    texture->Release();
}

// The mask sequence: write 1 into the stencil where a shape is drawn while
// the colour buffer stays unchanged, then draw only where the stencil is 1.
TEST_F(DeviceTest, StencilMaskRevealsOnlyInsideTheShape)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    FillRect(10, 10, 20, 20, kRed);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    FillRect(0, 0, 40, 40, kGreen);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 9, 15), kBlack);
    EXPECT_EQ(At(pixels, 10, 10), kGreen);
    EXPECT_EQ(At(pixels, 19, 19), kGreen);
    EXPECT_EQ(At(pixels, 20, 15), kBlack);
    EXPECT_EQ(At(pixels, 30, 30), kBlack);
}

// Clip planes are in world space: a world translation moves what is drawn,
// not the planes.
TEST_F(DeviceTest, ClipPlanesKeepTheirSideInWorldSpace)
{
    // x >= 100 and y <= 50 (y grows downwards).
    const float left[4] = {1, 0, 0, -100};
    const float top[4] = {0, -1, 0, 50};
    device->SetClipPlane(0, left);
    device->SetClipPlane(1, top);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0 | D3DCLIPPLANE1);
    D3DXMATRIX shift(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 50, 0, 0, 1);
    device->SetTransform(D3DTS_WORLD, &shift);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    FillRect(0, 0, 100, 100, kGreen);   // lands on 50..150
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 99, 10), kBlack);
    EXPECT_EQ(At(pixels, 100, 10), kGreen);
    EXPECT_EQ(At(pixels, 149, 49), kGreen);
    EXPECT_EQ(At(pixels, 120, 50), kBlack);
    EXPECT_EQ(At(pixels, 150, 10), kBlack);
}

// Direct3D's clockwise is as seen on the screen, y downwards.
TEST_F(DeviceTest, CullingRemovesCounterClockwiseTrianglesAsSeenOnScreen)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    FillRect(0, 0, 10, 10, kGreen);   // left-top, right-top, right-bottom: clockwise
    const Vertex ccw[4] = {{19.5f, -0.5f, 0, kRed, 0, 0},
                           {29.5f, -0.5f, 0, kRed, 0, 0},
                           {29.5f, 9.5f, 0, kRed, 0, 0},
                           {19.5f, 9.5f, 0, kRed, 0, 0}};
    const Vertex reversed[4] = {ccw[3], ccw[2], ccw[1], ccw[0]};
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, reversed, sizeof(Vertex));
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 5, 5), kGreen);
    EXPECT_EQ(At(pixels, 25, 5), kBlack);
}

// Draws wait in a batch until something they depend on changes: each shows
// the state, transform and texture pixels it was made with, in order with
// clears, and a texture released right after its draw still shows.
TEST_F(DeviceTest, BatchedDrawsShowWhatTheyWereMadeWith)
{
    IDirect3DTexture8* texture = MakeTexture(1, 1, [](UINT, UINT) -> DWORD { return kRed; });
    RendererStages(device);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    device->SetTexture(0, texture);
    FillRect(0, 0, 10, 10, kWhite);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    *static_cast<DWORD*>(locked.pBits) = kGreen;
    texture->UnlockRect(0);
    FillRect(10, 0, 20, 10, kWhite);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetTexture(0, nullptr);
    FillRect(10, 0, 20, 5, kBlue);   // added to the green
    const D3DRECT hole = {25, 0, 30, 10};
    FillRect(20, 0, 30, 10, kBlue);
    device->Clear(1, &hole, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    D3DXMATRIX shift(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 30, 0, 0, 1);
    device->SetTransform(D3DTS_WORLD, &shift);
    device->SetTexture(0, texture);
    FillRect(0, 0, 10, 10, kWhite);
    texture->Release();
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 5, 5), kRed);
    EXPECT_EQ(At(pixels, 15, 2), 0xFF00FFFFu);
    EXPECT_EQ(At(pixels, 15, 7), kGreen);
    EXPECT_EQ(At(pixels, 22, 5), kBlue);
    EXPECT_EQ(At(pixels, 27, 5), kBlack);
    EXPECT_EQ(At(pixels, 35, 5), kGreen);
}

// GL is handed only the stage states and texture filters that differ from
// the last draw's: each draw still shows its own filters (kept per texture),
// colour operation and texture, also after a mid-frame look at the window,
// which scales the back buffer into it through GL's first texture unit.
TEST_F(DeviceTest, EachDrawShowsItsOwnStagesAndFilters)
{
    compat_d3d8_TestForceOffscreen(true);
    D3DPRESENT_PARAMETERS p = Windowed(window, 400, 300);
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    ScreenProjection(400, 300);
    // Black and white halves, and red.
    IDirect3DTexture8* halves = MakeTexture(2, 1, [](UINT x, UINT) -> DWORD { return x == 0 ? kBlack : kWhite; });
    IDirect3DTexture8* red = MakeTexture(1, 1, [](UINT, UINT) -> DWORD { return kRed; });
    RendererStages(device);
    auto filter = [&](DWORD f) {
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, f);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, f);
    };
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    // Each row of quads is 20 pixels wide, one quad per step.
    device->SetTexture(0, halves);
    filter(D3DTEXF_POINT);
    FillRect(0, 0, 20, 10, kWhite);
    filter(D3DTEXF_LINEAR);
    FillRect(0, 10, 20, 20, kWhite);
    device->SetTexture(0, red);
    FillRect(20, 10, 40, 20, kWhite);
    device->SetTexture(0, halves);
    filter(D3DTEXF_POINT);
    FillRect(0, 20, 20, 30, kWhite);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    FillRect(20, 20, 40, 30, kBlue);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    FillRect(40, 20, 60, 30, kWhite);
    int w = 0, h = 0;
    EXPECT_FALSE(compat_d3d8_TestReadWindow(device, &w, &h).empty());
    FillRect(0, 30, 20, 40, kWhite);
    const auto pixels = ReadBack();
    for (int y : {5, 25, 35}) {
        EXPECT_EQ(At(pixels, 9, y), kBlack) << y;
        EXPECT_EQ(At(pixels, 10, y), kWhite) << y;
    }
    // Linear filtering blends the halves across the middle.
    const DWORD blended = At(pixels, 9, 15) & 0xFF;
    EXPECT_GT(blended, 0x20u);
    EXPECT_LT(blended, 0xE0u);
    EXPECT_EQ(At(pixels, 0, 15), kBlack);
    EXPECT_EQ(At(pixels, 19, 15), kWhite);
    EXPECT_EQ(At(pixels, 30, 15), kRed);
    EXPECT_EQ(At(pixels, 25, 25), kBlue);   // over a black texel
    EXPECT_EQ(At(pixels, 35, 25), kBlue);
    EXPECT_EQ(At(pixels, 49, 25), kBlack);
    EXPECT_EQ(At(pixels, 50, 25), kWhite);
    // Presenting scales the back buffer into the window the same way.
    device->SetTexture(0, red);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    FillRect(20, 30, 40, 40, kWhite);
    EXPECT_EQ(At(ReadBack(), 30, 35), kRed);
    halves->Release();
    red->Release();
}

// A texture made after another's release may come at its address: it is
// handed its own filters, not taken for the released one that had them.
TEST_F(DeviceTest, ATextureMadeAfterAReleaseGetsItsFiltersFromTheStart)
{
    RendererStages(device);
    auto halves = [](UINT x, UINT) -> DWORD { return x == 0 ? kBlack : kWhite; };
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0);
    IDirect3DTexture8* released = MakeTexture(2, 1, halves);
    const IDirect3DTexture8* releasedAt = released;
    device->SetTexture(0, released);
    FillRect(0, 0, 20, 10, kWhite);
    EXPECT_EQ(released->Release(), 0u);
    // The allocator hands out the freed block after the ones it holds
    // ready; a new GL texture filters linearly until told otherwise.
    std::vector<IDirect3DTexture8*> made;
    while (made.size() < 64 && (made.empty() || made.back() != releasedAt))
        made.push_back(MakeTexture(2, 1, halves));
    if (made.back() != releasedAt) {
        for (IDirect3DTexture8* texture : made)
            texture->Release();
        GTEST_SKIP() << "no new texture came at the released one's address";
    }
    device->SetTexture(0, made.back());
    FillRect(0, 10, 20, 20, kWhite);
    const auto pixels = ReadBack();
    for (int y : {5, 15}) {
        EXPECT_EQ(At(pixels, 9, y), kBlack) << y;
        EXPECT_EQ(At(pixels, 10, y), kWhite) << y;
    }
    for (IDirect3DTexture8* texture : made)
        texture->Release();
}

// Strips and fans keep the winding of every triangle: one winding is drawn
// whole, the other culled whole.
TEST_F(DeviceTest, StripsAndFansKeepTheirWindingUnderCulling)
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    auto quad = [](float x, D3DCOLOR c, bool reversed, bool strip) {
        // Corners left-top, right-top, then for a strip left-bottom,
        // right-bottom, for a fan right-bottom, left-bottom.
        const float l = x - 0.5f, r = x + 9.5f, t = -0.5f, b = 9.5f;
        std::vector<Vertex> v = {{l, t, 0, c, 0, 0}, {r, t, 0, c, 0, 0}};
        if (strip)
            v.insert(v.end(), {{l, b, 0, c, 0, 0}, {r, b, 0, c, 0, 0}});
        else
            v.insert(v.end(), {{r, b, 0, c, 0, 0}, {l, b, 0, c, 0, 0}});
        if (reversed)
            std::swap(v[0], v[1]), std::swap(v[2], v[3]);
        return v;
    };
    for (bool strip : {true, false}) {
        const float x = strip ? 0.0f : 40.0f;
        const auto front = quad(x, kGreen, false, strip), back = quad(x + 20, kRed, true, strip);
        const D3DPRIMITIVETYPE type = strip ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLEFAN;
        ASSERT_EQ(device->DrawPrimitiveUP(type, 2, front.data(), sizeof(Vertex)), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(type, 2, back.data(), sizeof(Vertex)), D3D_OK);
    }
    const auto pixels = ReadBack();
    for (int x : {0, 40}) {
        EXPECT_EQ(At(pixels, x + 1, 1), kGreen) << x;
        EXPECT_EQ(At(pixels, x + 8, 8), kGreen) << x;
        EXPECT_EQ(At(pixels, x + 21, 1), kBlack) << x;
        EXPECT_EQ(At(pixels, x + 28, 8), kBlack) << x;
    }
}

TEST_F(DeviceTest, BuffersDrawAndRefuseReadsPastTheirEnd)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(Vertex), 0, kFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    auto* v = reinterpret_cast<Vertex*>(data);
    // Two unused vertices first, then a quad at (0, 0)..(4, 4).
    v[0] = v[1] = {0, 0, 0, kRed, 0, 0};
    v[2] = {-0.5f, -0.5f, 0, kGreen, 0, 0};
    v[3] = {3.5f, -0.5f, 0, kGreen, 0, 0};
    v[4] = {3.5f, 3.5f, 0, kGreen, 0, 0};
    v[5] = {-0.5f, 3.5f, 0, kGreen, 0, 0};
    vb->Unlock();
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    const WORD quad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(data, quad, sizeof(quad));
    ib->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    device->SetStreamSource(0, vb, sizeof(Vertex));
    device->SetIndices(ib, 2);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 5, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 4, 1), D3DERR_INVALIDCALL);
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 0, 0), kGreen);
    EXPECT_EQ(At(pixels, 3, 3), kGreen);
    EXPECT_EQ(At(pixels, 4, 4), kBlack);
    ib->Release();
    vb->Release();
}

TEST_F(DeviceTest, TransformsMultiplyWithTheGivenMatrixFirst)
{
    D3DXMATRIX scale(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX shift(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1);
    device->SetTransform(D3DTS_WORLD, &shift);
    device->MultiplyTransform(D3DTS_WORLD, &scale);
    D3DMATRIX world{};
    device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world._11, 2.0f);
    EXPECT_EQ(world._41, 10.0f);
    EXPECT_EQ(world._42, 20.0f);
}

TEST_F(DeviceTest, PresentShowsTheBackBufferOneToOneInAnEqualWindow)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    FillRect(0, 0, 1, 1, kRed);
    FillRect(799, 599, 800, 600, kGreen);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    int w = 0, h = 0;
    const auto shown = compat_d3d8_TestReadWindow(device, &w, &h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    EXPECT_EQ(shown[0] | 0xFF000000u, kRed);
    EXPECT_EQ(shown[1] | 0xFF000000u, kBlack);
    EXPECT_EQ(shown[size_t(599) * 800 + 799] | 0xFF000000u, kGreen);
}

// A window of another shape shows the whole picture, scaled, centred and
// framed by black bars.
TEST_F(DeviceTest, PresentLetterboxesIntoAWindowOfAnotherShape)
{
    HWND wide = MakeWindow(1600, 900);
    D3DPRESENT_PARAMETERS p = Windowed(wide);
    IDirect3DDevice8* other = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, wide, 0, &p, &other), D3D_OK);
    std::swap(device, other);
    ScreenProjection();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 1.0f, 0);
    FillRect(0, 0, 400, 300, kRed);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    int w = 0, h = 0;
    const auto shown = compat_d3d8_TestReadWindow(device, &w, &h);
    std::swap(device, other);
    other->Release();
    ASSERT_EQ(w, 1600);
    ASSERT_EQ(h, 900);
    auto at = [&](int x, int y) { return shown[size_t(y) * w + x] | 0xFF000000u; };
    // 800 by 600 scaled by 1.5 is 1200 by 900, from x = 200.
    EXPECT_EQ(at(100, 450), kBlack);
    EXPECT_EQ(at(1500, 450), kBlack);
    EXPECT_EQ(at(210, 10), kRed);
    EXPECT_EQ(at(790, 440), kRed);
    EXPECT_EQ(at(810, 460), kWhite);
    EXPECT_EQ(at(1390, 890), kWhite);
}

TEST_F(DeviceTest, LostDeviceSwitchDrivesCooperativeLevelResetAndPresent)
{
    D3DPRESENT_PARAMETERS p = Windowed(window);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    compat_d3d8_TestSetCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    compat_d3d8_TestSetCooperativeLevel(D3DERR_DEVICENOTRESET);
    compat_d3d8_TestFailReset(true);
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    compat_d3d8_TestFailReset(false);
    EXPECT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Managed textures keep their pixels through a reset; a reset returns the
// render states to their defaults.
TEST_F(DeviceTest, ResetKeepsManagedTexturesAndRestoresDefaultStates)
{
    IDirect3DTexture8* texture = MakeTexture(1, 1, [](UINT, UINT) -> DWORD { return 0xFF00FF00; });
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    D3DPRESENT_PARAMETERS p = Windowed(window);
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    ScreenProjection();
    device->SetTexture(0, texture);
    FillRect(0, 0, 2, 2, kWhite);
    EXPECT_EQ(ReadBack()[0], 0xFF00FF00u);
    texture->Release();
}

// A texture page gives all its references back, the surface's included,
// while it is still bound; the device forgets it and goes on drawing.
TEST_F(DeviceTest, ReleasingABoundTextureToNothingUnbindsIt)
{
    IDirect3DTexture8* texture = MakeTexture(2, 2, [](UINT, UINT) -> DWORD { return kRed; });
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    device->SetTexture(0, texture);
    FillRect(0, 0, 2, 2, kWhite);
    ULONG left = 0;
    do
        left = texture->Release();
    while (left != 0);
    IDirect3DBaseTexture8* bound = reinterpret_cast<IDirect3DBaseTexture8*>(1);
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    FillRect(2, 0, 4, 2, kBlue);
    EXPECT_EQ(ReadBack()[3], kBlue);
}

// Singletons release their textures at exit, after the window and the
// device are gone: that must do nothing.
TEST_F(DeviceTest, ResourcesOutliveTheirDeviceAndWindow)
{
    IDirect3DTexture8* texture = MakeTexture(2, 2, [](UINT, UINT) -> DWORD { return kRed; });
    IDirect3DVertexBuffer8* vb = nullptr;
    device->CreateVertexBuffer(96, 0, kFvf, D3DPOOL_MANAGED, &vb);
    device->SetTexture(0, texture);
    FillRect(0, 0, 2, 2, kWhite);   // gives the texture its GL side
    device->Release();
    device = nullptr;
    compat_win32_TestReset();
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<DWORD*>(locked.pBits), kRed);
    texture->UnlockRect(0);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(vb->Release(), 0u);
}

// Once drawn, a texture's pixels live in GL: a discarding lock of a
// rectangle reaches GL at the next draw and leaves the rest; other locks
// read the pixels back.
TEST_F(DeviceTest, ADrawnTextureTakesRectangleWritesAndReadsItsPixelsBack)
{
    IDirect3DTexture8* texture = MakeTexture(2, 2, [](UINT, UINT) -> DWORD { return kRed; });
    device->SetTexture(0, texture);
    FillRect(0, 0, 2, 2, kWhite);
    auto write = [&](const RECT& rect, DWORD flags, DWORD color) { WriteRect(texture, rect, flags, color); };
    write(RECT{1, 0, 2, 2}, D3DLOCK_DISCARD, kGreen);
    FillRect(0, 0, 2, 2, kWhite);
    std::vector<DWORD> shown = ReadBack();
    EXPECT_EQ(shown[0], kRed);
    EXPECT_EQ(shown[1], kGreen);
    EXPECT_EQ(shown[800], kRed);
    EXPECT_EQ(shown[801], kGreen);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* row = static_cast<const DWORD*>(locked.pBits);
    EXPECT_EQ(row[0], kRed);
    EXPECT_EQ(row[1], kGreen);
    texture->UnlockRect(0);

    write(RECT{0, 0, 1, 1}, 0, kBlue);
    FillRect(0, 0, 2, 2, kWhite);
    shown = ReadBack();
    EXPECT_EQ(shown[0], kBlue);
    EXPECT_EQ(shown[1], kGreen);
    EXPECT_EQ(shown[800], kRed);
    texture->Release();
}

// A new texture holds no pixels anywhere: it reads as transparent black,
// and a discarding lock writes a block of its own. A lock inside the last
// block that covers it works in that block, before the first draw and
// after it, without bringing the pixels back from GL.
TEST_F(DeviceTest, ANewTextureReadsAsZerosAndLocksInsideItsBlocksWorkInThem)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    WriteRect(texture, RECT{2, 1, 6, 3}, D3DLOCK_DISCARD, kGreen);
    WriteRect(texture, RECT{3, 2, 4, 3}, 0, kBlue);
    // A later block over part of the first: the first no longer holds
    // what its rectangle shows.
    WriteRect(texture, RECT{1, 0, 3, 2}, D3DLOCK_DISCARD, kRed);
    const RECT right = {3, 1, 6, 3};
    EXPECT_EQ(ReadRect(texture, &right), (std::vector<DWORD>{kGreen, kGreen, kGreen, kBlue, kGreen, kGreen}));
    const std::vector<DWORD> expected = {0, kRed, kRed, 0,      0,      0,      0, 0,   //
                                         0, kRed, kRed, kGreen, kGreen, kGreen, 0, 0,   //
                                         0, 0,    kGreen, kBlue, kGreen, kGreen, 0, 0,  //
                                         0, 0,    0,    0,      0,      0,      0, 0};
    EXPECT_EQ(ReadRect(texture, nullptr), expected);

    // Drawn over white: its transparent texels leave the white.
    RendererStages(device);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 1, 0);
    device->SetTexture(0, texture);
    FillRect(0, 0, 8, 4, kWhite);
    std::vector<DWORD> shown = ReadBack();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(shown, x, y), expected[size_t(y) * 8 + x] == 0 ? kWhite : expected[size_t(y) * 8 + x])
                << x << "," << y;

    texture->Release();

    // Drawn before anything read it, only GL holds the pixels; its new
    // blocks work the same.
    ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    WriteRect(texture, RECT{0, 0, 8, 2}, D3DLOCK_DISCARD, kRed);
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 1, 0);
    FillRect(0, 0, 8, 4, kWhite);
    shown = ReadBack();
    EXPECT_EQ(At(shown, 7, 1), kRed);
    EXPECT_EQ(At(shown, 7, 2), kWhite);
    ASSERT_TRUE(compat_d3d8::AsTexture(texture)->InGlOnly());
    WriteRect(texture, RECT{0, 3, 8, 4}, D3DLOCK_DISCARD, kBlue);
    WriteRect(texture, RECT{0, 3, 1, 4}, 0, kGreen);
    const RECT row = {0, 3, 3, 4};
    EXPECT_EQ(ReadRect(texture, &row), (std::vector<DWORD>{kGreen, kBlue, kBlue}));
    EXPECT_TRUE(compat_d3d8::AsTexture(texture)->InGlOnly());
    FillRect(0, 0, 8, 4, kWhite);
    shown = ReadBack();
    EXPECT_EQ(At(shown, 0, 3), kGreen);
    EXPECT_EQ(At(shown, 7, 3), kBlue);
    EXPECT_EQ(At(shown, 7, 1), kRed);
    EXPECT_EQ(At(shown, 7, 2), kWhite);
    texture->Release();
}

// A released texture's GL storage serves the next texture of its shape,
// still holding the old pixels: the new texture must show none of them,
// drawn or read back, on any level, whether it was first written in blocks
// or whole.
TEST_F(DeviceTest, ATextureOnAReleasedOnesStorageShowsNoneOfItsPixels)
{
    RendererStages(device);
    for (const bool blocks : {true, false}) {
        SCOPED_TRACE(blocks ? "blocks" : "whole");
        IDirect3DTexture8* old = nullptr;
        ASSERT_EQ(device->CreateTexture(8, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &old), D3D_OK);
        WriteRect(old, RECT{0, 0, 8, 4}, 0, kRed);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(old->LockRect(1, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x, &kRed, 4);
        old->UnlockRect(1);
        device->SetTexture(0, old);
        FillRect(0, 0, 8, 4, kWhite);
        old->Release();

        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(8, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        WriteRect(texture, RECT{2, 1, 5, 3}, blocks ? D3DLOCK_DISCARD : 0, kGreen);
        device->SetTexture(0, texture);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 1, 0);
        FillRect(0, 0, 8, 4, kWhite);
        const std::vector<DWORD> shown = ReadBack();
        const std::vector<DWORD> pixels = ReadRect(texture, nullptr);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool written = x >= 2 && x < 5 && y >= 1 && y < 3;
                EXPECT_EQ(At(shown, x, y), written ? kGreen : kWhite) << x << "," << y;
                EXPECT_EQ(pixels[size_t(y) * 8 + x], written ? kGreen : 0u) << x << "," << y;
            }
        ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x],
                          0u)
                    << "level 1 " << x << "," << y;
        texture->UnlockRect(1);
        device->SetTexture(0, nullptr);
        texture->Release();
    }
}

// What was written into a texture between frames goes to GL as the next
// frame begins: copied in the middle of a frame, the GL would first wait for
// what the frame drew so far.
TEST_F(DeviceTest, ATextureWrittenBetweenFramesGoesToGlAsTheNextFrameBegins)
{
    IDirect3DTexture8* texture = MakeTexture(2, 2, [](UINT, UINT) -> DWORD { return kRed; });
    RendererStages(device);
    device->SetTexture(0, texture);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    FillRect(0, 0, 2, 2, kWhite);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    WriteRect(texture, RECT{0, 0, 1, 2}, D3DLOCK_DISCARD, kGreen);
    auto* inside = compat_d3d8::AsTexture(texture);
    EXPECT_TRUE(inside->Changed());
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_FALSE(inside->Changed());
    FillRect(0, 0, 2, 2, kWhite);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<DWORD> shown = ReadBack();
    EXPECT_EQ(At(shown, 0, 1), kGreen);
    EXPECT_EQ(At(shown, 1, 1), kRed);
    texture->Release();
}

// A draw while a discarding lock is open leaves that block to its writer:
// what is written reaches GL after the unlock.
TEST_F(DeviceTest, ABlockStillLockedAtADrawReachesGlAfterItsUnlock)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    RendererStages(device);
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 1, 0);
    const RECT all = {0, 0, 2, 2};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, &all, D3DLOCK_DISCARD), D3D_OK);
    FillRect(0, 0, 2, 2, kWhite);
    // A clear elsewhere draws the batch now.
    const D3DRECT elsewhere = {10, 10, 11, 11};
    device->Clear(1, &elsewhere, D3DCLEAR_TARGET, kWhite, 1, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x, &kBlue, 4);
    texture->UnlockRect(0);
    FillRect(0, 0, 2, 2, kWhite);
    const std::vector<DWORD> shown = ReadBack();
    texture->Release();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(shown, i % 2, i / 2), kBlue) << i;
}

TEST_F(DeviceTest, LockingFollowsTheRulesAndTheFailureSwitch)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked{};
    const RECT inside = {2, 1, 4, 3};
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 32);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);   // already locked
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    const RECT outside = {6, 0, 9, 1};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    compat_d3d8_TestFailLockAfter(1);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    texture->UnlockRect(0);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    texture->Release();

    compat_d3d8_TestFailCreateTextureAfter(0);
    texture = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_TRUE(FAILED(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)));
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(device->CreateTexture(5000, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
}

} // namespace
} // namespace d3d8_test
