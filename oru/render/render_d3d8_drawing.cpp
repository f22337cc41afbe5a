// Transforms, clipping, the stencil mask, blend and filter modes, colour
// modulation, drawing, vertex and index buffers and the hardware cursor.
#include <algorithm>
#include <climits>

#include "oru/core/log.h"
#include "oru/math/plane.h"
#include "oru/render/base_texture_d3d8.h"
#include "oru/render/index_buffer_d3d8.h"
#include "oru/render/proxy_texture.h"
#include "oru/render/render_d3d8.h"
#include "oru/render/texture_d3d8.h"
#include "oru/render/tile.h"
#include "oru/render/vertex_buffer_d3d8.h"
#include "oru/render/vertex_color.h"

namespace render {

namespace {

// Vertex layout of the shared rectangle buffer and of quads drawn from memory: position, one
// packed diffuse colour, then one texture coordinate pair, in the field order of RectVertex and
// RectVertexUP.
constexpr DWORD kRectFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Untextured layout used by FillQuad: position and diffuse colour only.
constexpr DWORD kColorFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Layout for DrawDualTexture: the diffuse colour feeds stage 0 and the specular colour stage 1, as
// SetBlendMode wires the stages, with one coordinate pair per stage.
constexpr DWORD kDualFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// Direct3D keeps matrices transposed: row vectors, translation in the
// fourth row.
math::Matrix FromDevice(const D3DMATRIX& d)
{
    math::Matrix m;
    // Element (r, c) of the result is read from d.m[c][r], so m.m[3] (row 0, column 3) comes from
    // d.m[3][0], the device's fourth-row translation.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r * 4 + c] = d.m[c][r];
    return m;
}

// The exact inverse of FromDevice: a matrix taken through both comes back unchanged.
D3DMATRIX ToDevice(const math::Matrix& m)
{
    D3DMATRIX d;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d.m[c][r] = m.m[r * 4 + c];
    return d;
}

// The Direct3D texture drawn for a texture: an atlas texture's page, a
// stand-alone texture's own.
IDirect3DBaseTexture8* DeviceTexture(const ITexture* texture)
{
    // Null goes to SetTexture as null, so the draw is untextured.
    if (texture == nullptr)
        return nullptr;
    // An atlas texture whose page is missing also yields null; a texture of any other kind falls
    // through to null at the end.
    if (auto* proxy = dynamic_cast<const ProxyTexture*>(texture))
        return proxy->GetPage() != nullptr ? proxy->GetPage()->GetTexture() : nullptr;
    if (auto* own = dynamic_cast<const TextureD3D8*>(texture))
        return own->GetD3DTexture();
    return nullptr;
}

// Picture coordinates to the bound texture's: into an atlas page, or onto
// the share of a stand-alone texture that holds the picture.
math::Rect TextureCoordinates(const ITexture* texture, const math::Rect& uv)
{
    if (texture == nullptr)
        return uv;
    // MapRect moves picture coordinates into the texture's own; the scale then shrinks them onto
    // the part holding the picture, so with a scale of 0.5 a right edge of 1 becomes 0.5.
    math::Rect mapped = texture->MapRect(uv);
    const float su = texture->GetScaleU(), sv = texture->GetScaleV();
    if (su != 1.0f || sv != 1.0f)
        mapped = math::Rect(mapped.left * su, mapped.top * sv, mapped.right * su, mapped.bottom * sv);
    return mapped;
}

// States every primitive path needs: lighting off so vertex colours are used as given, alpha test
// off so texels are never discarded before blending, and the cull mode the caller picks (none for
// rectangles, counter-clockwise for quads).
void DrawStates(IDirect3DDevice8* device, D3DCULL cull)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, cull);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

} // namespace

// ---- Transforms

math::Matrix RenderD3D8::GetWorld()
{
    // Without a device, or when the read fails, identity is reported, so SetClipRect then stores
    // the rectangle untransformed.
    D3DMATRIX world{};
    if (device_ == nullptr || FAILED(device_->GetTransform(D3DTS_WORLD, &world)))
        return math::Matrix::Identity;
    return FromDevice(world);
}

// Nothing is kept outside the device: a matrix set before Init is lost.
void RenderD3D8::SetWorld(const math::Matrix& matrix)
{
    if (device_ == nullptr)
        return;
    const D3DMATRIX d = ToDevice(matrix);
    device_->SetTransform(D3DTS_WORLD, &d);
}

void RenderD3D8::MultiplyWorld(const math::Matrix& matrix)
{
    if (device_ == nullptr)
        return;
    // Direct3D puts the given matrix first: it acts inside the current one.
    const D3DMATRIX d = ToDevice(matrix);
    device_->MultiplyTransform(D3DTS_WORLD, &d);
}

// The snapshot is read back from the device; with no device or a failed read nothing is pushed.
void RenderD3D8::PushWorld()
{
    D3DMATRIX world{};
    if (device_ != nullptr && SUCCEEDED(device_->GetTransform(D3DTS_WORLD, &world)))
        worldStack_.push_back(world);
}

void RenderD3D8::PopWorld()
{
    // An empty stack leaves the transform as it is; with no device the entry is still removed.
    if (worldStack_.empty())
        return;
    const D3DMATRIX top = worldStack_.back();
    worldStack_.pop_back();
    if (device_ != nullptr)
        device_->SetTransform(D3DTS_WORLD, &top);
}

// The view transform, handled exactly as the world transform above.
math::Matrix RenderD3D8::GetView()
{
    D3DMATRIX view{};
    if (device_ == nullptr || FAILED(device_->GetTransform(D3DTS_VIEW, &view)))
        return math::Matrix::Identity;
    return FromDevice(view);
}

void RenderD3D8::SetView(const math::Matrix& matrix)
{
    if (device_ == nullptr)
        return;
    const D3DMATRIX d = ToDevice(matrix);
    device_->SetTransform(D3DTS_VIEW, &d);
}

void RenderD3D8::MultiplyView(const math::Matrix& matrix)
{
    if (device_ == nullptr)
        return;
    const D3DMATRIX d = ToDevice(matrix);
    device_->MultiplyTransform(D3DTS_VIEW, &d);
}

void RenderD3D8::PushView()
{
    D3DMATRIX view{};
    if (device_ != nullptr && SUCCEEDED(device_->GetTransform(D3DTS_VIEW, &view)))
        viewStack_.push_back(view);
}

void RenderD3D8::PopView()
{
    if (viewStack_.empty())
        return;
    const D3DMATRIX top = viewStack_.back();
    viewStack_.pop_back();
    if (device_ != nullptr)
        device_->SetTransform(D3DTS_VIEW, &top);
}

// ---- Blend and filter modes

void RenderD3D8::SetBlendMode(int mode)
{
    // Stored before the device check, so GetBlendMode reports it even without a device.
    blendMode_ = mode;
    if (device_ == nullptr)
        return;
    // Stage 0 modulates the texture by the diffuse colour, stage 1 by the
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
    struct Blend
    {
        D3DBLEND source;
        D3DBLEND destination;
    };
    // Indexed by mode. Entry 0 is never read, because mode 0 switches blending off; entries 0 and
    // 4 hold the same factors, but mode 4 leaves blending switched on.
    static const Blend blends[] = {
        {D3DBLEND_ONE, D3DBLEND_ZERO},              // 0: opaque, blending off
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},  // 1: transparency
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE},          // 2: additive by alpha
        {D3DBLEND_ZERO, D3DBLEND_ONE},              // 3: colour buffer unchanged
        {D3DBLEND_ONE, D3DBLEND_ZERO},              // 4: replace
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},        // 5: multiply
        {D3DBLEND_ONE, D3DBLEND_ONE},               // 6: additive
    };
    // Mode 0 leaves the source and destination factors as last set. A mode below 0 or above 6
    // changes no blend state at all, yet is still stored and still resets both stages.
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
    // Stored before the device check, so GetFiltering reports it even without a device.
    filtering_ = mode;
    if (device_ == nullptr)
        return;
    // Starting from the device's current filters means an out-of-range mode writes them back
    // unchanged: only the stored value moves.
    DWORD mag = D3DTEXF_POINT, minification = D3DTEXF_POINT;
    device_->GetTextureStageState(0, D3DTSS_MAGFILTER, &mag);
    device_->GetTextureStageState(0, D3DTSS_MINFILTER, &minification);
    // Indexed by mode: 0 none, 1 point, 2 linear, 3 anisotropic; magnification and minification
    // always get the same filter.
    static const DWORD filters[] = {D3DTEXF_NONE, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC};
    if (mode >= 0 && mode <= 3)
        mag = minification = filters[mode];
    // Failures are only logged; filtering_ already holds the new mode either way.
    if (FAILED(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, mag)))
        core::GetLog().Printf("Error: setting MAGFILTER failed");
    if (FAILED(device_->SetTextureStageState(0, D3DTSS_MINFILTER, minification)))
        core::GetLog().Printf("Error: setting MINFILTER failed");
}

// ---- Clipping: four planes around the clip rectangle

void RenderD3D8::SetClipRect(const math::Rect& rect)
{
    // Without a device the stored clip rectangle is left unchanged too.
    if (device_ == nullptr)
        return;
    // Only the two corners are transformed.
    const math::Matrix world = GetWorld();
    const math::Vector2 a = world.TransformPoint({rect.left, rect.top});
    const math::Vector2 b = world.TransformPoint({rect.right, rect.bottom});
    // Min and max reorder the corners, so a world matrix that mirrors an axis still gives left
    // below right: left 10 and right 50 under a mirror in x become -10 and -50, stored as -50 to
    // -10.
    clipRect_ = math::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    ApplyClipPlanes();
}

void RenderD3D8::ApplyClipPlanes()
{
    // One bit per plane: 0xF switches on planes 0 to 3, the four set below.
    device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0xF);
    // Edges clockwise on the screen, each plane keeping the inside.
    const math::Rect& c = clipRect_;
    const math::Vector2 corners[4] = {{c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}, {c.left, c.bottom}};
    for (DWORD i = 0; i < 4; ++i) {
        // Each plane runs from one corner to the next; the fourth edge wraps through % 4 back to
        // the first corner.
        const math::Plane p = math::EdgePlane(corners[i], corners[(i + 1) % 4]);
        // Copied into four floats in the a, b, c, d order SetClipPlane reads.
        const float plane[4] = {p.a, p.b, p.c, p.d};
        device_->SetClipPlane(i, plane);
    }
}

void RenderD3D8::DisableClip()
{
    // Only the planes go off: clipRect_ keeps the last rectangle for GetClipRect and PushClip, and
    // PopClip switches the planes on again.
    if (device_ != nullptr)
        device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

void RenderD3D8::PushClip()
{
    // Pushed with or without a device and whether or not clipping is on; PopClip always enables
    // the planes for what it restores.
    clipStack_.push_back(clipRect_);
}

void RenderD3D8::PopClip()
{
    if (clipStack_.empty())
        return;
    // Already in world coordinates: not transformed again.
    clipRect_ = clipStack_.back();
    clipStack_.pop_back();
    if (device_ != nullptr)
        ApplyClipPlanes();
}

// ---- Stencil mask

void RenderD3D8::EnableMask()
{
    if (device_ == nullptr)
        return;
    // Only pixels whose stencil value equals 1 pass. The stencil operations are not set here, so
    // whatever BeginMaskWrite and EndMaskWrite left stays in force.
    device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device_->SetRenderState(D3DRS_STENCILREF, 1);
    device_->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
}

void RenderD3D8::DisableMask()
{
    if (device_ != nullptr)
        device_->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}

void RenderD3D8::ClearMask()
{
    // The stencil goes back to 0 everywhere, so with the mask enabled nothing passes until shapes
    // are written; colour and depth are not touched.
    if (device_ != nullptr)
        device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
}

void RenderD3D8::BeginMaskWrite()
{
    if (device_ == nullptr)
        return;
    // Every pixel passes, and each drawn pixel gets the reference 1; pixels failing the depth test
    // keep their old value. Neither this method nor EndMaskWrite switches the stencil test on, so
    // writes land only while EnableMask is in effect.
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device_->SetRenderState(D3DRS_STENCILREF, 1);
    device_->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    device_->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    device_->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device_->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
}

void RenderD3D8::EndMaskWrite()
{
    if (device_ == nullptr)
        return;
    // Back to the EnableMask test, with drawn pixels no longer written into the stencil.
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
}

// ---- Colour and alpha modulation

math::Color RenderD3D8::Modulated(const math::Color& color) const
{
    // The modulation replaces the draw's colour rather than multiplying it.
    math::Color c = colorModulation_ ? modulation_ : color;
    // Only the alpha is taken over: with colour modulation off and alpha at 0.5, a draw colour of
    // (1, 0, 0, 1) becomes (1, 0, 0, 0.5).
    if (alphaModulation_)
        c.a = modulation_.a;
    return c;
}

void RenderD3D8::MultiplyColor(const math::Color& color)
{
    // Colour already on: a componentwise product. Only alpha on: the new red, green and blue, with
    // alpha the product, so an alpha of 0.5 and a colour alpha of 0.8 give 0.4. Neither on: the
    // colour replaces the modulation.
    if (colorModulation_) {
        modulation_ *= color;
    } else if (alphaModulation_) {
        modulation_ = math::Color(color.r, color.g, color.b, color.a * modulation_.a);
    } else {
        modulation_ = color;
    }
    colorModulation_ = true;
}

void RenderD3D8::ResetColor()
{
    // Only the flag is cleared; modulation_ keeps its value, including the alpha that alpha
    // modulation may still use.
    colorModulation_ = false;
}

void RenderD3D8::MultiplyAlpha(float alpha)
{
    // A modulation already in force is multiplied (0.5 then 0.5 gives 0.25); otherwise the alpha
    // replaces whatever was left there.
    if (colorModulation_ || alphaModulation_)
        modulation_.a *= alpha;
    else
        modulation_.a = alpha;
    alphaModulation_ = true;
}

void RenderD3D8::ResetAlpha()
{
    alphaModulation_ = false;
}

void RenderD3D8::PushColor()
{
    // Three parallel stacks, always pushed and popped together, so they keep the same length.
    colorOnStack_.push_back(colorModulation_);
    alphaOnStack_.push_back(alphaModulation_);
    colorStack_.push_back(modulation_);
}

void RenderD3D8::PopColor()
{
    // An unbalanced pop changes nothing, as with the other stacks.
    if (colorStack_.empty() || colorOnStack_.empty() || alphaOnStack_.empty())
        return;
    colorModulation_ = colorOnStack_.back();
    alphaModulation_ = alphaOnStack_.back();
    modulation_ = colorStack_.back();
    colorOnStack_.pop_back();
    alphaOnStack_.pop_back();
    colorStack_.pop_back();
}

// ---- Rectangles from the shared four-vertex buffer

bool RenderD3D8::WriteRectBuffer()
{
    BYTE* data = nullptr;
    // Locked whole (offset and size 0) with discard; all four vertices are rewritten from the
    // shadow copy each time, so nothing from the last contents is needed.
    if (rectBuffer_ == nullptr || FAILED(rectBuffer_->Lock(0, 0, &data, D3DLOCK_DISCARD)) || data == nullptr) {
        core::GetLog().Printf("Can't lock rect vertex buffer");
        return false;
    }
    // All four shadow vertices are copied, so a triangle draw resends the fourth one too.
    std::copy(std::begin(rectVertices_), std::end(rectVertices_), reinterpret_cast<RectVertex*>(data));
    rectBuffer_->Unlock();
    return true;
}

bool RenderD3D8::FillRectBuffer(const math::Rect& d, const math::Color& color, const math::Rect& s)
{
    // Pixel centres fall on whole coordinates.
    const DWORD c = VertexColor(color);
    // Example: a left edge of 10 is sent as 9.5, which puts the rectangle's edge on the pixel
    // boundary.
    const float l = d.left - 0.5f, t = d.top - 0.5f, r = d.right - 0.5f, b = d.bottom - 0.5f;
    // Fan order top left, top right, bottom right, bottom left, at depth 0.
    rectVertices_[0] = {l, t, 0.0f, c, s.left, s.top};
    rectVertices_[1] = {r, t, 0.0f, c, s.right, s.top};
    rectVertices_[2] = {r, b, 0.0f, c, s.right, s.bottom};
    rectVertices_[3] = {l, b, 0.0f, c, s.left, s.bottom};
    return WriteRectBuffer();
}

void RenderD3D8::DrawRectBuffer(IDirect3DBaseTexture8* texture, UINT triangles)
{
    // The caller must have checked the device. Stream 0 is bound on every draw because
    // DrawTriangles and DrawIndexedTriangles bind their own buffers there.
    device_->SetStreamSource(0, rectBuffer_, sizeof(RectVertex));
    DrawStates(device_, D3DCULL_NONE);
    device_->SetVertexShader(kRectFormat);
    device_->SetTexture(0, texture);
    // Two triangles draw the fan 0-1-2 and 0-2-3, the whole rectangle; one draws only 0-1-2, the
    // triangle FillTriangle wrote.
    device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, triangles);
}

void RenderD3D8::DrawTile(const math::Rect& destination, const Tile& tile)
{
    if (device_ == nullptr)
        return;
    // A tile without a texture draws untextured.
    const ITexture* texture = tile.texture.get();
    if (FillRectBuffer(destination, Modulated(tile.color), TextureCoordinates(texture, tile.uv)))
        DrawRectBuffer(DeviceTexture(texture), 2);
}

void RenderD3D8::DrawTexture(const math::Rect& destination, const math::Color& color, ITexture* texture,
                             const math::Rect& source)
{
    // Without a texture the rectangle is drawn untextured.
    if (device_ == nullptr)
        return;
    if (FillRectBuffer(destination, Modulated(color), TextureCoordinates(texture, source)))
        DrawRectBuffer(DeviceTexture(texture), 2);
}

void RenderD3D8::FillRect(const math::Rect& rect, const math::Color& color)
{
    // Its own colour, whatever the modulation.
    if (device_ == nullptr)
        return;
    // The unit coordinates go unused, as no texture is bound.
    if (FillRectBuffer(rect, color, math::Rect(0.0f, 0.0f, 1.0f, 1.0f)))
        DrawRectBuffer(nullptr, 2);
}

void RenderD3D8::FillTriangle(const math::Vector2& a, const math::Vector2& b, const math::Vector2& c,
                              const math::Color& color)
{
    if (device_ == nullptr)
        return;
    // Only positions and colour are written; the texture coordinates are left as the last
    // rectangle set them.
    const DWORD packed = VertexColor(Modulated(color));
    const math::Vector2 corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        RectVertex& v = rectVertices_[i];
        v.x = corners[i].x - 0.5f;
        v.y = corners[i].y - 0.5f;
        v.z = 0.0f;
        v.color = packed;
    }
    if (WriteRectBuffer())
        DrawRectBuffer(nullptr, 1);
}

// ---- Quads and the two-texture rectangle, from vertices in memory

void RenderD3D8::FillQuad(const math::Quad& quad, const math::Color& color)
{
    if (device_ == nullptr)
        return;
    struct Vertex
    {
        float x, y, z;
        DWORD color;
    };
    // The colour goes in unmodulated, with no half-pixel offset and at depth 0.5, unlike the
    // rectangle buffer path.
    const DWORD c = VertexColor(color);
    const Vertex v[4] = {{quad.x0, quad.y0, 0.5f, c},
                         {quad.x1, quad.y1, 0.5f, c},
                         {quad.x2, quad.y2, 0.5f, c},
                         {quad.x3, quad.y3, 0.5f, c}};
    // Counter-clockwise culling: a quad whose corners run counter-clockwise is not drawn, so
    // corner order matters.
    DrawStates(device_, D3DCULL_CCW);
    // Blending stays off for later draws until the next SetBlendMode.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetVertexShader(kColorFormat);
    device_->SetTexture(0, nullptr);
    // Drawn from memory: neither the rectangle buffer nor its shadow vertices are touched.
    device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(Vertex));
}

namespace {

struct RectVertexUP
{
    float x, y, z;
    DWORD color;
    float u, v;
};

// The caller binds the texture and sets the states; corners 0 to 3 get the coordinates top left,
// top right, bottom right, bottom left.
void DrawQuadUP(IDirect3DDevice8* device, const math::Quad& quad, const math::Color& color, const math::Rect& uv)
{
    const DWORD c = VertexColor(color);
    const RectVertexUP v[4] = {{quad.x0, quad.y0, 0.5f, c, uv.left, uv.top},
                               {quad.x1, quad.y1, 0.5f, c, uv.right, uv.top},
                               {quad.x2, quad.y2, 0.5f, c, uv.right, uv.bottom},
                               {quad.x3, quad.y3, 0.5f, c, uv.left, uv.bottom}};
    device->SetVertexShader(kRectFormat);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(RectVertexUP));
}

} // namespace

void RenderD3D8::DrawTexturedQuad(const math::Quad& quad, const math::Color& color, TextureD3D8* texture,
                                  const math::Rect& source)
{
    if (device_ == nullptr)
        return;
    // Counter-clockwise culling applies, as in FillQuad.
    DrawStates(device_, D3DCULL_CCW);
    // Ordinary transparency, without changing the stored blend mode.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // The colour below goes in unmodulated.
    device_->SetTexture(0, DeviceTexture(texture));
    DrawQuadUP(device_, quad, color, TextureCoordinates(texture, source));
}

void RenderD3D8::DrawTileQuad(const math::Quad& quad, const Tile& tile)
{
    if (device_ == nullptr)
        return;
    const ITexture* texture = tile.texture.get();
    DrawStates(device_, D3DCULL_CCW);
    // A tile without a texture draws untextured, not with whatever texture
    // an earlier draw left bound.
    device_->SetTexture(0, DeviceTexture(texture));
    // The tile colour is not modulated, and blending stays as the last SetBlendMode or draw left
    // it.
    DrawQuadUP(device_, quad, tile.color, TextureCoordinates(texture, tile.uv));
}

void RenderD3D8::DrawDualTexture(const math::Rect& destination, const math::Color& firstColor,
                                 TextureD3D8* first, const math::Rect& source, const math::Color& secondColor,
                                 TextureD3D8* second)
{
    if (device_ == nullptr)
        return;
    struct Vertex
    {
        float x, y, z;
        DWORD diffuse, specular;
        float u0, v0, u1, v1;
    };
    // Coordinates come from the first texture's mapping only; both stages get the same pair.
    const math::Rect uv = TextureCoordinates(first, source);
    // Neither colour is modulated.
    const DWORD d = VertexColor(firstColor), s = VertexColor(secondColor);
    const math::Rect& r = destination;
    const Vertex v[4] = {{r.left, r.top, 0.5f, d, s, uv.left, uv.top, uv.left, uv.top},
                         {r.right, r.top, 0.5f, d, s, uv.right, uv.top, uv.right, uv.top},
                         {r.right, r.bottom, 0.5f, d, s, uv.right, uv.bottom, uv.right, uv.bottom},
                         {r.left, r.bottom, 0.5f, d, s, uv.left, uv.bottom, uv.left, uv.bottom}};
    DrawStates(device_, D3DCULL_NONE);
    device_->SetVertexShader(kDualFormat);
    // A missing texture leaves its stage empty rather than stale.
    device_->SetTexture(0, DeviceTexture(first));
    device_->SetTexture(1, DeviceTexture(second));
    device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(Vertex));
    // Stage 1 is unbound after the draw; stage 0 keeps the first texture.
    device_->SetTexture(1, nullptr);
}

// ---- Vertex and index buffers

IVertexBuffer* RenderD3D8::CreateVertexBuffer(uint32_t vertexCount)
{
    // A request for zero vertices gets four.
    const uint32_t count = vertexCount == 0 ? 4 : vertexCount;
    auto* buffer = new VertexBufferD3D8;
    IDirect3DVertexBuffer8* d3d = nullptr;
    // A size past what 32 bits hold is refused like any other.
    if (device_ == nullptr || count > UINT_MAX / VertexBufferD3D8::kStride
        || FAILED(device_->CreateVertexBuffer(count * VertexBufferD3D8::kStride, 0, VertexBufferD3D8::kFormat,
                                              D3DPOOL_MANAGED, &d3d))) {
        // On failure a buffer object is still returned, attached to no Direct3D buffer, which the
        // draw methods skip.
        core::GetLog().Printf("Error: failed to create vertex buffer of size %i", int(count));
        d3d = nullptr;
    }
    buffer->Attach(d3d, count);
    return buffer;
}

IIndexBuffer* RenderD3D8::CreateIndexBuffer(uint32_t indexCount)
{
    auto* buffer = new IndexBufferD3D8;
    IDirect3DIndexBuffer8* d3d = nullptr;
    // 16-bit indices are tried first and 32-bit ones only when those fail; without a device the
    // size stays 2 and no buffer is made.
    int size = 2;
    if (device_ != nullptr) {
        if (indexCount > UINT_MAX / 2
            || FAILED(device_->CreateIndexBuffer(indexCount * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                                 D3DPOOL_MANAGED, &d3d))) {
            d3d = nullptr;
            size = 4;
            if (indexCount > UINT_MAX / 4
                || FAILED(device_->CreateIndexBuffer(indexCount * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32,
                                                     D3DPOOL_MANAGED, &d3d)))
                d3d = nullptr;
        }
    }
    if (d3d == nullptr)
        core::GetLog().Printf("Error: failed to create index buffer");
    buffer->Attach(d3d, size, indexCount);
    return buffer;
}

void RenderD3D8::DrawTriangles(IVertexBuffer* vertices, ITexture* texture)
{
    auto* buffer = dynamic_cast<VertexBufferD3D8*>(vertices);
    if (device_ == nullptr || buffer == nullptr || buffer->GetD3DBuffer() == nullptr)
        return;
    // Only the used vertices are recoloured and drawn.
    const uint32_t used = buffer->GetUsedCount();
    // The modulation goes into the vertices, unless they already carry
    // it. A buffer that cannot be locked remembers nothing.
    if (colorModulation_ && (!buffer->HasAppliedColor() || buffer->GetAppliedColor() != modulation_)) {
        buffer->Lock();
        if (buffer->IsLocked()) {
            buffer->SetAppliedColor(modulation_);
            for (uint32_t i = 0; i < used; ++i)
                buffer->SetColor(i, modulation_);
            buffer->Unlock();
        }
    }
    // When both modulations are on, the colour pass has already written the modulation's alpha, so
    // this check matches and is skipped. An alpha pass records black for red, green and blue.
    if (alphaModulation_ && (!buffer->HasAppliedColor() || buffer->GetAppliedColor().a != modulation_.a)) {
        buffer->Lock();
        if (buffer->IsLocked()) {
            buffer->SetAppliedColor(math::Color(0.0f, 0.0f, 0.0f, modulation_.a));
            for (uint32_t i = 0; i < used; ++i)
                buffer->SetAlpha(i, modulation_.a);
            buffer->Unlock();
        }
    }
    // Fewer than three used vertices draw nothing, though their colours may already be rewritten;
    // leftovers past a multiple of three are ignored, so 8 vertices draw 2 triangles.
    if (used / 3 == 0)
        return;
    device_->SetStreamSource(0, buffer->GetD3DBuffer(), VertexBufferD3D8::kStride);
    device_->SetVertexShader(VertexBufferD3D8::kFormat);
    device_->SetTexture(0, DeviceTexture(texture));
    // No culling here, unlike the indexed draw.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, used / 3);
}

void RenderD3D8::DrawIndexedTriangles(IVertexBuffer* vertices, IIndexBuffer* indices, ITexture* texture)
{
    auto* vertexBuffer = dynamic_cast<VertexBufferD3D8*>(vertices);
    auto* indexBuffer = dynamic_cast<IndexBufferD3D8*>(indices);
    if (device_ == nullptr || vertexBuffer == nullptr || indexBuffer == nullptr
        || indexBuffer->GetD3DBuffer() == nullptr || vertexBuffer->GetD3DBuffer() == nullptr)
        return;
    // Leftover indices are dropped: 7 indices make 2 triangles.
    const uint32_t triangles = indexBuffer->GetUsedCount() / 3;
    if (triangles == 0 || vertexBuffer->GetUsedCount() == 0)
        return;
    device_->SetStreamSource(0, vertexBuffer->GetD3DBuffer(), VertexBufferD3D8::kStride);
    device_->SetIndices(indexBuffer->GetD3DBuffer(), 0);
    device_->SetVertexShader(VertexBufferD3D8::kFormat);
    device_->SetTexture(0, DeviceTexture(texture));
    // Counter-clockwise triangles are culled here, unlike DrawTriangles.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Indices may address vertices 0 up to the used count, starting at index 0; no modulation is
    // applied on this path.
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertexBuffer->GetUsedCount(), 0, triangles);
}

// ---- Hardware cursor

void RenderD3D8::SetCursor(const core::ptr<ITexture>& cursor)
{
    if (device_ == nullptr)
        return;
    // An empty pointer hides the cursor.
    if (!cursor) {
        device_->ShowCursor(FALSE);
        return;
    }
    // Only a texture of its own has a surface to show.
    auto* own = dynamic_cast<TextureD3D8*>(cursor.get());
    // An atlas texture, or one with no Direct3D texture, leaves the cursor as it was.
    if (own == nullptr || own->GetD3DTexture() == nullptr)
        return;
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(own->GetD3DTexture()->GetSurfaceLevel(0, &surface)) || surface == nullptr)
        return;
    // The hot spot is the image's top-left pixel.
    device_->SetCursorProperties(0, 0, surface);
    // Releases the reference GetSurfaceLevel added.
    surface->Release();
    device_->ShowCursor(TRUE);
}

} // namespace render
