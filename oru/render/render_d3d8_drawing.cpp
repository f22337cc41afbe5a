// Transforms, clipping, the stencil mask, blend and filter modes, colour
// modulation and drawing. The frames need the blend and filter modes, the
// clip rectangle and the world matrix; the rest is not built yet and does
// nothing.
#include <algorithm>

#include "oru/core/log.h"
#include "oru/math/plane.h"
#include "oru/render/render_d3d8.h"

namespace render {

namespace {

math::Matrix FromDevice(const D3DMATRIX& d)
{
    math::Matrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r * 4 + c] = d.m[c][r];
    return m;
}

} // namespace

// ---- Transforms

math::Matrix RenderD3D8::GetWorld()
{
    D3DMATRIX world{};
    if (device_ == nullptr || FAILED(device_->GetTransform(D3DTS_WORLD, &world)))
        return math::Matrix::Identity;
    return FromDevice(world);
}

void RenderD3D8::PushWorld() {}
void RenderD3D8::PopWorld() {}
void RenderD3D8::SetWorld(const math::Matrix&) {}
void RenderD3D8::MultiplyWorld(const math::Matrix&) {}
void RenderD3D8::PushView() {}
void RenderD3D8::PopView() {}
void RenderD3D8::SetView(const math::Matrix&) {}
void RenderD3D8::MultiplyView(const math::Matrix&) {}

math::Matrix RenderD3D8::GetView()
{
    D3DMATRIX view{};
    if (device_ == nullptr || FAILED(device_->GetTransform(D3DTS_VIEW, &view)))
        return math::Matrix::Identity;
    return FromDevice(view);
}

// ---- Blend and filter modes

void RenderD3D8::SetBlendMode(int mode)
{
    // 1.
    blendMode_ = mode;
    if (device_ == nullptr)
        return;
    // 2. Stage 0 modulates the texture by the diffuse colour, stage 1 by the
    // specular one.
    for (DWORD stage = 0; stage < 2; ++stage) {
        const DWORD colour = stage == 0 ? D3DTA_DIFFUSE : D3DTA_SPECULAR;
        device_->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(stage, D3DTSS_COLORARG2, colour);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAARG2, colour);
    }
    // 3.
    struct Blend
    {
        D3DBLEND source;
        D3DBLEND destination;
    };
    static const Blend blends[] = {
        {D3DBLEND_ONE, D3DBLEND_ZERO},              // 0: opaque, blending off
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},  // 1: transparency
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE},          // 2: additive by alpha
        {D3DBLEND_ZERO, D3DBLEND_ONE},              // 3: colour buffer unchanged
        {D3DBLEND_ONE, D3DBLEND_ZERO},              // 4: replace
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},        // 5: multiply
        {D3DBLEND_ONE, D3DBLEND_ONE},               // 6: additive
    };
    if (mode == 0) {
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    } else if (mode > 0 && mode <= 6) {
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, blends[mode].source);
        device_->SetRenderState(D3DRS_DESTBLEND, blends[mode].destination);
        device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    }
}

void RenderD3D8::SetFiltering(int mode)
{
    filtering_ = mode;
    if (device_ == nullptr)
        return;
    DWORD mag = D3DTEXF_POINT, minification = D3DTEXF_POINT;
    device_->GetTextureStageState(0, D3DTSS_MAGFILTER, &mag);
    device_->GetTextureStageState(0, D3DTSS_MINFILTER, &minification);
    static const DWORD filters[] = {D3DTEXF_NONE, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC};
    if (mode >= 0 && mode <= 3)
        mag = minification = filters[mode];
    if (FAILED(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, mag)))
        core::Singleton<core::Log>::Instance()->Printf("Error: setting MAGFILTER failed");
    if (FAILED(device_->SetTextureStageState(0, D3DTSS_MINFILTER, minification)))
        core::Singleton<core::Log>::Instance()->Printf("Error: setting MINFILTER failed");
}

// ---- Clipping: four planes around the clip rectangle

void RenderD3D8::SetClipRect(const math::Rect& rect)
{
    if (device_ == nullptr)
        return;
    // 1.
    device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0xF);
    // 2. Only the two corners are transformed.
    const math::Matrix world = GetWorld();
    const math::Vector2 a = world.TransformPoint({rect.left, rect.top});
    const math::Vector2 b = world.TransformPoint({rect.right, rect.bottom});
    clipRect_ = math::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // 3. Edges clockwise on the screen, each plane keeping the inside.
    const math::Rect& c = clipRect_;
    const math::Vector2 corners[4] = {{c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}, {c.left, c.bottom}};
    for (DWORD i = 0; i < 4; ++i) {
        const math::Plane p = math::EdgePlane(corners[i], corners[(i + 1) % 4]);
        const float plane[4] = {p.a, p.b, p.c, p.d};
        device_->SetClipPlane(i, plane);
    }
}

void RenderD3D8::DisableClip() {}
void RenderD3D8::PushClip() {}
void RenderD3D8::PopClip() {}

// ---- Stencil mask

void RenderD3D8::EnableMask() {}
void RenderD3D8::DisableMask() {}
void RenderD3D8::ClearMask() {}
void RenderD3D8::BeginMaskWrite() {}
void RenderD3D8::EndMaskWrite() {}

// ---- Drawing

void RenderD3D8::FillTriangle(const math::Vector2&, const math::Vector2&, const math::Vector2&, const math::Color&) {}
void RenderD3D8::FillRect(const math::Rect&, const math::Color&) {}
void RenderD3D8::DrawTexture(const math::Rect&, const math::Color&, ITexture*, const math::Rect&) {}
void RenderD3D8::DrawTile(const math::Rect&, const Tile&) {}
void RenderD3D8::FillQuad(const math::Quad&, const math::Color&) {}
void RenderD3D8::DrawTexturedQuad(const math::Quad&, const math::Color&, TextureD3D8*, const math::Rect&) {}
void RenderD3D8::DrawTileQuad(const math::Quad&, const Tile&) {}
void RenderD3D8::DrawDualTexture(const math::Rect&, const math::Color&, TextureD3D8*, const math::Rect&,
                                 const math::Color&, TextureD3D8*)
{
}

// ---- Buffers

IVertexBuffer* RenderD3D8::CreateVertexBuffer(uint32_t)
{
    return nullptr;
}

void RenderD3D8::DrawTriangles(IVertexBuffer*, ITexture*) {}

IIndexBuffer* RenderD3D8::CreateIndexBuffer(uint32_t)
{
    return nullptr;
}

void RenderD3D8::DrawIndexedTriangles(IVertexBuffer*, IIndexBuffer*, ITexture*) {}

// ---- Colour and alpha modulation

void RenderD3D8::MultiplyColor(const math::Color&) {}
void RenderD3D8::ResetColor() {}
void RenderD3D8::MultiplyAlpha(float) {}
void RenderD3D8::ResetAlpha() {}
void RenderD3D8::PushColor() {}
void RenderD3D8::PopColor() {}

// ---- Hardware cursor

void RenderD3D8::SetCursor(const core::ptr<ITexture>&) {}

} // namespace render
