// Internal to compat/d3d8: the device. It keeps Direct3D's state as Direct3D
// has it and hands it to GL when it draws. Where the window shows the back
// buffer one to one (and has the buffers the device asks for), the back
// buffer is the window's own framebuffer, drawn with an upper-left clip
// origin, and Present only swaps. Otherwise it is a framebuffer object of
// the back-buffer size (with a depth-stencil buffer when asked), which
// Present draws into the window, scaled and centred. Either way GL's window
// row y holds Direct3D's row y in the framebuffer object and row
// height - 1 - y in the window, and both draw the same pixels.
//
// Triangles are not drawn at once: consecutive draws under unchanged state
// collect in one batch, drawn with a single GL call when anything that
// affects drawing changes, or when the back buffer is cleared, read,
// presented or reset. A driver does the same; nothing outside can tell.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "compat/d3d8/d3d8.h"
#include "compat/d3d8/device_link.h"
#include "compat/d3d8/test_switches.h"

namespace compat_d3d8 {

class Direct3D8;
class Texture8;
class VertexBuffer8;
class IndexBuffer8;
class Device8;

// The back buffer as a surface: read-only and write locks copy from and to
// the framebuffer. Shares the device's reference count.
class BackBuffer8 final : public IDirect3DSurface8
{
public:
    explicit BackBuffer8(Device8* device) : device_(device) {}

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

private:
    Device8* device_;
    std::vector<uint8_t> pixels_;
    bool locked_ = false;
    bool readOnly_ = false;
};

// Where the fields of a flexible-vertex-format vertex lie.
struct VertexLayout
{
    bool valid = false;
    UINT size = 0;
    int diffuse = -1;
    int specular = -1;
    UINT texSets = 0;
    std::array<UINT, 8> texOffset{};
    std::array<UINT, 8> texFloats{};
};

// A zero back-buffer size takes the window's client size and a zero count
// means one buffer, on creation and on reset alike.
void FillBackBufferDefaults(HWND window, D3DPRESENT_PARAMETERS& parameters);

class Device8 final : public IDirect3DDevice8
{
public:
    static constexpr DWORD kStages = 2;
    static constexpr DWORD kClipPlanes = 6;
    static constexpr UINT kMaxTextureSize = 4096;

    // Makes the GL context and the back buffer; D3DERR_NOTAVAILABLE when GL
    // cannot give them.
    static HRESULT Create(Direct3D8* owner, HWND window, SDL_Window* sdl, const D3DPRESENT_PARAMETERS& parameters,
                          Device8** device);

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface8* bitmap) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** backBuffer) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;

    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT GetVertexShader(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;

    // Draws the batch of triangles collected so far.
    void Flush();

    // Resources that die leave the bindings they had.
    void Forget(Texture8* texture);
    void Forget(VertexBuffer8* buffer);
    void Forget(IndexBuffer8* buffer);

    // For the back-buffer surface and the test read-back.
    bool MakeCurrent() { return link_->MakeCurrent(); }
    UINT BackBufferWidth() const { return width_; }
    UINT BackBufferHeight() const { return height_; }
    D3DFORMAT BackBufferFormat() const { return parameters_.BackBufferFormat; }
    void ReadBackBuffer(uint8_t* pixels, UINT pitch);
    void WriteBackBuffer(const uint8_t* pixels, UINT pitch);
    bool DrawsIntoWindow() const { return direct_; }
    // Reads what the window shows; empty without a live context.
    std::vector<DWORD> ReadWindow(int* width, int* height);

private:
    // Vertices laid out for GL's client arrays: one draw's, or the batch's.
    struct Vertices
    {
        std::vector<float> positions;   // x, y, z
        std::vector<uint8_t> colors;    // r, g, b, a
        std::array<std::vector<float>, kStages> uvs;
        D3DCOLOR specular = 0;          // of the first vertex
        size_t count = 0;
        std::vector<GLuint> triangles;  // the batch's, three per triangle

        void Clear();
        // Room for total vertices.
        void Grow(size_t total);
    };
    // The vertices one draw reads: from the buffer or memory, with a stride.
    struct Source
    {
        const uint8_t* data;
        size_t available;
        UINT stride;
        UINT first;
        UINT count;
    };
    // A batch stops growing here and is drawn.
    static constexpr size_t kBatchVertices = 1 << 16;

    Device8(Direct3D8* owner, HWND window, DeviceLinkPtr link, const D3DPRESENT_PARAMETERS& parameters);
    ~Device8() override;

    // Where the back-buffer picture lands in the window's drawable, in GL's
    // window coordinates.
    struct Placement
    {
        int drawableWidth, drawableHeight;
        int x, y, width, height;
    };

    // Sizes the back buffer from the parameters and picks where it lives.
    bool SetUpBackBuffer();
    // Whether the window's framebuffer can be the back buffer now.
    bool WindowFits();
    bool CreateBackBuffer();
    void DeleteBackBuffer();
    GLuint Target() const { return direct_ ? 0 : framebuffer_; }
    bool HasDepthStencil() const { return direct_ ? parameters_.EnableAutoDepthStencil != FALSE : depthStencil_ != 0; }
    Placement Place() const;
    // Reads the back buffer's rows, top row first, as they stand.
    void ReadPixels(uint8_t* pixels, UINT pitch);
    // The test switch's discarded contents, made visible at first use.
    void Touch();
    void SetDefaultState();
    void ReleaseBindings();

    // Appends the source's vertices.
    void ReadVertices(const Source& source, Vertices* out) const;
    // Checks the source against the vertex format, then batches triangles
    // or draws anything else at once. Indices are relative to the source.
    HRESULT Submit(D3DPRIMITIVETYPE type, UINT primitiveCount, const Source& source,
                   const std::vector<GLuint>* indices);
    void Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const Vertices& vertices,
              const std::vector<GLuint>* indices);
    void ApplyState(const Vertices& vertices);
    // For compat_d3d8_TestRecordDraws, after ApplyState.
    void Record(const Vertices& vertices, const std::vector<GLuint>* indices, GLsizei count,
                std::vector<compat_d3d8_RecordedDraw>* into) const;
    void ApplyStages(const Vertices& vertices);
    void ApplySampler(Texture8* texture, const std::array<DWORD, 32>& stageStates);
    // Whatever other code may have set on GL's texture units or textures
    // since the last draw: the next draw hands its stages to GL in full.
    void ForgetAppliedStages()
    {
        appliedUnits_.reset();
        samplers_.clear();
    }
    // Draws the back buffer scaled and centred into a framebuffer of the
    // window's drawable size (0: the window's own).
    void ComposeToWindow(GLuint target = 0);
    // The copy swap effects promise the back buffer unchanged after Present.
    bool MustKeepAfterPresent() const;
    // Whether the window's framebuffer keeps its colour across a swap.
    bool SwapKeepsWindow();
    void FlipWindow();
    void SwapWindow();
    D3DMATRIX* Transform(D3DTRANSFORMSTATETYPE state);

    ULONG refs_ = 1;
    Direct3D8* owner_;
    HWND window_;
    DeviceLinkPtr link_;
    D3DPRESENT_PARAMETERS parameters_;
    UINT width_ = 0;
    UINT height_ = 0;
    GLuint framebuffer_ = 0;
    GLuint colorTexture_ = 0;
    GLuint depthStencil_ = 0;
    GLuint white_ = 0;   // bound to stages that read no texture
    BackBuffer8 backBuffer_;
    bool inScene_ = false;
    bool direct_ = false;        // the window's framebuffer is the back buffer
    bool clipControl_ = false;   // the context has ARB_clip_control
    bool discarded_ = false;     // presented under the discarding test switch
    std::optional<bool> swapKeepsWindow_;   // seen at each set-up that a copy swap effect makes
    uint8_t swapChecks_ = 0;                // the looks at the swap so far: each fills its own colour
    std::vector<uint8_t> flippedFront_;     // what the window shows, under the flipping test switch

    std::array<DWORD, 256> renderStates_{};
    std::array<std::array<DWORD, 32>, kStages> stageStates_{};
    D3DMATRIX world_{};
    D3DMATRIX view_{};
    D3DMATRIX projection_{};
    std::array<std::array<float, 4>, kClipPlanes> clipPlanes_{};
    std::array<Texture8*, kStages> textures_{};
    DWORD fvf_ = 0;
    VertexLayout layout_;   // of fvf_
    VertexBuffer8* stream_ = nullptr;
    UINT stride_ = 0;
    IndexBuffer8* indices_ = nullptr;
    UINT baseVertex_ = 0;

    Vertices batch_;

    // What the last draw handed GL's texture units, and each texture's
    // addressing and filtering. GL takes any call on texture state as a
    // change and works all of it out again at the next draw, also when the
    // value is the one it had: a draw hands GL only what differs.
    struct Unit
    {
        bool on = false;
        std::array<DWORD, 6> op{};   // colour op and arguments, alpha op and arguments
        D3DCOLOR constant = 0;

        bool operator==(const Unit&) const = default;
    };
    using Units = std::array<Unit, kStages>;
    struct Sampler
    {
        GLint wrapS, wrapT;
        D3DCOLOR border;
        GLint magFilter, minFilter;

        bool operator==(const Sampler&) const = default;
    };
    std::optional<Units> appliedUnits_;
    std::unordered_map<const Texture8*, Sampler> samplers_;

    SDL_Cursor* cursor_ = nullptr;
    bool cursorShown_ = false;
};

} // namespace compat_d3d8
