// The renderer interface: frames, the virtual screen's projection, world and
// view transforms, textures, blend and filter modes, clipping, the stencil
// mask, primitives, vertex and index buffers, the colour and alpha stack and
// the hardware cursor. Operations with a body here are optional; the rest
// every renderer provides. Textures and buffers it returns belong to the
// caller.
#pragma once

#include <cstdint>

#include "oru/core/ptr.h"
#include "oru/io/i_stream.h"
#include "oru/math/color.h"
#include "oru/math/matrix.h"
#include "oru/math/quad.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"

namespace render {

class IIndexBuffer;
class ITexture;
class IVertexBuffer;
class Image;
class TextureD3D8;
class Tile;

class IRender
{
public:
    virtual ~IRender() = default;

    // Display mode and device.
    virtual bool Init(int /*width*/, int /*height*/, int /*bits*/, bool /*fullscreen*/) { return false; }
    virtual void Restore() {}
    virtual bool ChangeVideoMode(int width, int height, int bits, bool fullscreen) = 0;
    virtual bool ChangeResolution(int width, int height) = 0;
    virtual bool SetFullscreen(bool fullscreen) = 0;

    // Frames.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void Clear() = 0;
    virtual void Reset() = 0;
    virtual bool IsInFrame() { return true; }
    virtual void Spare1() {}
    // Bytes per pixel of stand-alone textures.
    virtual void SetTextureDepth(int /*bytesPerPixel*/) {}
    virtual void SetVirtualSize(float width, float height) = 0;

    // Transforms.
    virtual void PushWorld() = 0;
    virtual void PopWorld() = 0;
    virtual void SetWorld(const math::Matrix& matrix) = 0;
    // world = world * matrix: the matrix acts first.
    virtual void MultiplyWorld(const math::Matrix& matrix) = 0;
    virtual math::Matrix GetWorld() = 0;
    virtual void PushView() = 0;
    virtual void PopView() = 0;
    virtual void SetView(const math::Matrix& matrix) = 0;
    virtual void MultiplyView(const math::Matrix& matrix) = 0;
    virtual math::Matrix GetView() = 0;

    // Textures; null when nothing could be made.
    virtual ITexture* CreateTexture(Image& picture) = 0;
    virtual ITexture* LoadTexture(const core::ptr<io::IStream>& stream) = 0;
    virtual void Spare2() {}
    virtual TextureD3D8* CreateBlankTexture(int width, int height) = 0;
    // Frees texture-page space that no texture uses any more.
    virtual int CollectUnusedTextures() = 0;

    // Modes: blend 0 to 6, filtering 0 none, 1 point, 2 linear, 3 anisotropic.
    virtual void SetBlendMode(int mode) = 0;
    virtual void SetFiltering(int mode) = 0;
    virtual int GetBlendMode() = 0;
    virtual int GetFiltering() = 0;

    // Clipping.
    virtual void SetClipRect(const math::Rect& rect) = 0;
    virtual void DisableClip() = 0;
    virtual math::Rect GetClipRect() = 0;
    virtual void PushClip() = 0;
    virtual void PopClip() = 0;

    // Stencil mask.
    virtual void EnableMask() {}
    virtual void DisableMask() {}
    virtual void ClearMask() {}
    virtual void BeginMaskWrite() {}
    virtual void EndMaskWrite() {}

    // Drawing. Source rectangles are in 0-to-1 texture units.
    virtual void FillTriangle(const math::Vector2& a, const math::Vector2& b, const math::Vector2& c,
                              const math::Color& color) = 0;
    virtual void FillRect(const math::Rect& rect, const math::Color& color) = 0;
    virtual void DrawTexture(const math::Rect& destination, const math::Color& color, ITexture* texture,
                             const math::Rect& source) = 0;
    virtual void DrawTile(const math::Rect& destination, const Tile& tile) = 0;
    virtual void FillQuad(const math::Quad& quad, const math::Color& color) = 0;
    virtual void DrawTexturedQuad(const math::Quad& quad, const math::Color& color, TextureD3D8* texture,
                                  const math::Rect& source) = 0;
    virtual void DrawTileQuad(const math::Quad& quad, const Tile& tile) = 0;
    virtual void DrawDualTexture(const math::Rect& destination, const math::Color& firstColor,
                                 TextureD3D8* first, const math::Rect& source, const math::Color& secondColor,
                                 TextureD3D8* second) = 0;

    // Buffers.
    virtual IVertexBuffer* CreateVertexBuffer(uint32_t vertexCount) = 0;
    virtual void DrawTriangles(IVertexBuffer* vertices, ITexture* texture) = 0;
    virtual IIndexBuffer* CreateIndexBuffer(uint32_t indexCount) = 0;
    virtual void DrawIndexedTriangles(IVertexBuffer* vertices, IIndexBuffer* indices, ITexture* texture) = 0;

    // Colour and alpha modulation stack.
    virtual void MultiplyColor(const math::Color& /*color*/) {}
    virtual void ResetColor() {}
    virtual void MultiplyAlpha(float /*alpha*/) {}
    virtual void ResetAlpha() {}
    virtual void PushColor() {}
    virtual void PopColor() {}

    virtual void SetCursor(const core::ptr<ITexture>& /*cursor*/) {}
};

} // namespace render
