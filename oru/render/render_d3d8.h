// The renderer on Direct3D 8: the device for the platform's window, the
// windowed and full-screen presentation, lost-device recovery, frames, the
// virtual screen's projection, and textures (pictures packed into shared
// 1024 by 1024 pages, and stand-alone textures). The drawing half (stacks,
// clipping, mask, modes, modulation, primitives and buffers) lives in
// render_d3d8_drawing.cpp.
//
//   auto* renderer = new render::RenderD3D8;
//   core::Singleton<render::Render>::Instance()->SetImplementation(renderer);
//   ... the platform's Init calls SetVideoMode, which calls Init ...
//   renderer->SetVirtualSize(800, 600);
//   renderer->BeginFrame(); ... draw ... renderer->EndFrame();
#pragma once

#include <memory>
#include <vector>

#include "compat/d3d8/d3d8.h"
#include "oru/math/color.h"
#include "oru/math/rect.h"
#include "oru/render/render.h"

namespace render {

class BaseTextureD3D8;

class RenderD3D8 : public Render::Implementation
{
public:
    // Side of every texture page.
    static constexpr int kPageSide = 1024;
    // Pictures are decoded up to this many pixels a side; a file whose
    // header names more is refused before decoding.
    static constexpr int kLargestPicture = 4096;

    RenderD3D8();
    // Releases the device, then the Direct3D object, then the pages.
    ~RenderD3D8() override;
    RenderD3D8(const RenderD3D8&) = delete;
    RenderD3D8& operator=(const RenderD3D8&) = delete;

    bool Init(int width, int height, int bits, bool fullscreen) override;
    void Restore() override;
    bool ChangeVideoMode(int, int, int, bool) override { return true; }
    bool ChangeResolution(int, int) override { return true; }
    bool SetFullscreen(bool fullscreen) override;
    void BeginFrame() override;
    void EndFrame() override;
    void Clear() override;
    void Reset() override;
    bool IsInFrame() override { return inFrame_; }
    void Spare1() override {}
    void SetTextureDepth(int bytesPerPixel) override { textureDepth_ = bytesPerPixel; }
    void SetVirtualSize(float width, float height) override;

    void PushWorld() override;
    void PopWorld() override;
    void SetWorld(const math::Matrix& matrix) override;
    void MultiplyWorld(const math::Matrix& matrix) override;
    math::Matrix GetWorld() override;
    void PushView() override;
    void PopView() override;
    void SetView(const math::Matrix& matrix) override;
    void MultiplyView(const math::Matrix& matrix) override;
    math::Matrix GetView() override;

    ITexture* CreateTexture(Image& picture) override;
    ITexture* LoadTexture(const core::ptr<io::IStream>& stream) override;
    TextureD3D8* CreateBlankTexture(int width, int height) override;
    int CollectUnusedTextures() override;

    void SetBlendMode(int mode) override;
    void SetFiltering(int mode) override;
    int GetBlendMode() override { return blendMode_; }
    int GetFiltering() override { return filtering_; }

    void SetClipRect(const math::Rect& rect) override;
    void DisableClip() override;
    math::Rect GetClipRect() override { return clipRect_; }
    void PushClip() override;
    void PopClip() override;

    void EnableMask() override;
    void DisableMask() override;
    void ClearMask() override;
    void BeginMaskWrite() override;
    void EndMaskWrite() override;

    void FillTriangle(const math::Vector2& a, const math::Vector2& b, const math::Vector2& c,
                      const math::Color& color) override;
    void FillRect(const math::Rect& rect, const math::Color& color) override;
    void DrawTexture(const math::Rect& destination, const math::Color& color, ITexture* texture,
                     const math::Rect& source) override;
    void DrawTile(const math::Rect& destination, const Tile& tile) override;
    void FillQuad(const math::Quad& quad, const math::Color& color) override;
    void DrawTexturedQuad(const math::Quad& quad, const math::Color& color, TextureD3D8* texture,
                          const math::Rect& source) override;
    void DrawTileQuad(const math::Quad& quad, const Tile& tile) override;
    void DrawDualTexture(const math::Rect& destination, const math::Color& firstColor, TextureD3D8* first,
                         const math::Rect& source, const math::Color& secondColor, TextureD3D8* second) override;

    IVertexBuffer* CreateVertexBuffer(uint32_t vertexCount) override;
    void DrawTriangles(IVertexBuffer* vertices, ITexture* texture) override;
    IIndexBuffer* CreateIndexBuffer(uint32_t indexCount) override;
    void DrawIndexedTriangles(IVertexBuffer* vertices, IIndexBuffer* indices, ITexture* texture) override;

    void MultiplyColor(const math::Color& color) override;
    void ResetColor() override;
    void MultiplyAlpha(float alpha) override;
    void ResetAlpha() override;
    void PushColor() override;
    void PopColor() override;

    void SetCursor(const core::ptr<ITexture>& cursor) override;

    // Decodes a PNG or JPEG stream into a texture of its own, square and a
    // power of two on each side, the picture at its top left.
    virtual TextureD3D8* CreateTextureFromMemory(const core::ptr<io::IStream>& stream);

    // The largest texture side the device takes (0 without a device).
    // Pictures larger than a page get a texture of their own up to this
    // size, and are scaled down to it beyond.
    virtual int GetMaxTextureSide() const;

    // The device the texture pages make their textures on; null before Init.
    IDirect3DDevice8* GetDevice() const { return device_; }
    // The texture pages, in the order they were made.
    const std::vector<std::unique_ptr<BaseTextureD3D8>>& GetPages() const { return pages_; }

private:
    // One vertex of the rectangle buffer, as Direct3D reads it.
    struct RectVertex
    {
        float x, y, z;
        DWORD color;
        float u, v;
    };

    // A texture of its own for a picture larger than a page, border
    // dropped, scaled down once when the device cannot hold it.
    ITexture* CreateOwnTexture(const Image& picture);
    // For a 16-bit back buffer: the first depth-stencil format the adapter
    // pairs with the desktop's, or none.
    void ChooseDepthStencil();
    // The device in the current mode, with its rectangle buffer; false
    // (logged) when none could be made.
    bool OpenDevice(HWND window);
    // Places a picture file of this size (its border included) in a page
    // and decodes it there; null when it cannot be decoded.
    ITexture* DecodeIntoPage(const std::string& file, unsigned width, unsigned height);
    // A picture file that is there but does not decode, into the log by its
    // name and to the application as a damaged file.
    void ReportUndecodable(const io::IStream& stream) const;
    bool CreateRectBuffer();
    void ReleaseRectBuffer();
    // The four clip planes around the clip rectangle, switched on.
    void ApplyClipPlanes();
    // The draw's own colour under the colour and alpha modulation.
    math::Color Modulated(const math::Color& color) const;
    // Writes the rectangle into the rectangle buffer; false (logged) when
    // the buffer cannot be locked, and the draw is skipped.
    bool FillRectBuffer(const math::Rect& destination, const math::Color& color, const math::Rect& source);
    // Copies the shadow vertices into the rectangle buffer.
    bool WriteRectBuffer();
    // Draws the rectangle buffer as a fan of that many triangles.
    void DrawRectBuffer(IDirect3DBaseTexture8* texture, UINT triangles);

    IDirect3D8* d3d_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
    int videoWidth_ = 0;
    int videoHeight_ = 0;
    float virtualWidth_ = 0.0f;
    float virtualHeight_ = 0.0f;
    // Whether a virtual size was ever stored: the resets apply it again.
    bool virtualSizeSet_ = false;
    std::vector<D3DMATRIX> worldStack_;
    std::vector<D3DMATRIX> viewStack_;
    int textureDepth_ = 4;
    math::Rect clipRect_;
    std::vector<math::Rect> clipStack_;
    bool inFrame_ = false;
    D3DPRESENT_PARAMETERS* current_ = nullptr;
    D3DPRESENT_PARAMETERS windowed_{};
    D3DPRESENT_PARAMETERS fullscreen_{};
    IDirect3DVertexBuffer8* rectBuffer_ = nullptr;
    // What the rectangle buffer was last given: a triangle keeps the
    // texture coordinates of the rectangle before it.
    RectVertex rectVertices_[4] = {};
    bool colorModulation_ = false;
    bool alphaModulation_ = false;
    math::Color modulation_;
    std::vector<bool> colorOnStack_;
    std::vector<bool> alphaOnStack_;
    std::vector<math::Color> colorStack_;
    // Before the first frame: what a new device does (no blending, point
    // sampling).
    int blendMode_ = 0;
    int filtering_ = 1;
    std::vector<std::unique_ptr<BaseTextureD3D8>> pages_;
};

} // namespace render
