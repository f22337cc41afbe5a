/*
 * Implements a Direct3D 8 device on an SDL OpenGL 2.1 context by turning its transforms, render
 * states, texture stages and draw calls into fixed-function GL. The back buffer is one of two
 * things. It is the window's own framebuffer when WindowFits finds a one-to-one, alpha-free match.
 * Otherwise it is a framebuffer object with a colour texture and an optional depth-stencil
 * renderbuffer, which Present composes into the window, letterboxed. Triangle draws are copied
 * into a shared batch as indexed triangle lists, and points and lines are drawn at once. The
 * setters for transforms, clip planes, render states, stage states and textures call Flush before
 * a real change, because ApplyState reads the stored state only when the batch is drawn.
 * BackBuffer8 shares the device's reference count and moves pixels through it, while switches from
 * TestState force device loss, failed allocations and altered swap behaviour.
 */
#include "compat/d3d8/device8.h"

#include <algorithm>
#include <cstring>

#include "compat/d3d8/buffer8.h"
#include "compat/d3d8/direct3d8.h"
#include "compat/d3d8/gl_api.h"
#include "compat/d3d8/pixel_format.h"
#include "compat/d3d8/switches.h"
#include "compat/d3d8/texture8.h"
#include "compat/d3d8/window_capture.h"
#include "compat/win32/sdl_bridge.h"

namespace compat_d3d8 {

namespace {

// Returns the identity matrix, which SetDefaultState gives to world, view and projection.
D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Row-vector product: a applies first, then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Each entry r[i][j] is row i of a dotted with column j of b, so ApplyState's Multiply(world_,
    // view_) gives world then view for row-vector positions.
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// These are the formats Reset accepts for a back buffer. All of them are stored and read as 32-bit
// BGRA, and every one but A8R8G8B8 reads back with its alpha forced to 0xFF.
bool IsBackBufferFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return true;
    default:
        return false;
    }
}

// Unknown comparison values fall to GL_ALWAYS along with D3DCMP_ALWAYS, so such a test passes
// every fragment.
GLenum CompareToGl(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// Any blend factor not listed becomes GL_ONE.
GLenum BlendToGl(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// D3DBLENDOP_ADD and any unknown value map to GL_FUNC_ADD. GL_MIN and GL_MAX ignore the blend
// factors.
GLenum BlendOpToGl(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Direct3D's saturating INCRSAT and DECRSAT are GL's clamping INCR and DECR. Its wrapping INCR and
// DECR need the _WRAP ops, and KEEP or anything unknown keeps the value.
GLenum StencilOpToGl(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// WRAP and any unknown mode give GL_REPEAT. BORDER uses the colour ApplySampler takes from
// D3DTSS_BORDERCOLOR.
GLint AddressToGl(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// Splits a D3DCOLOR laid out as 0xAARRGGBB into GL's red, green, blue, alpha order on 0..1. For
// example, 0x80FF0000 gives 1, 0, 0 and 128/255 ≈ 0.502.
void ColorToFloats(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xff) / 255.0f;
    out[1] = float((c >> 8) & 0xff) / 255.0f;
    out[2] = float(c & 0xff) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// Vertices a primitive count needs; 0 for an unknown type.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    // For 10 primitives this gives 10 points, 20 list vertices, 11 strip vertices, 30
    // triangle-list vertices, or 12 strip or fan vertices. Draw also uses it to turn a batch's
    // triangle count back into its index count.
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

// Triangle lists and anything unknown draw as GL_TRIANGLES; the draw calls have already refused
// unknown types through VertexCount returning 0.
GLenum PrimitiveToGl(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Works out where each vertex field sits in an FVF vertex, in Direct3D's fixed field order. Only
// the fields ReadVertices uses get offsets; the others only widen the size. For XYZ | DIFFUSE with
// one two-float set, the position is at 0..11, diffuse at 12, set 0 at 16, and the size is 24. A
// layout whose valid flag stays unset makes SetVertexShader and Submit refuse the call.
VertexLayout Layout(DWORD fvf)
{
    VertexLayout l;
    if ((fvf & 0x00E) != D3DFVF_XYZ)
        return l;   // only untransformed positions
    l.size = 12;
    if (fvf & D3DFVF_NORMAL)
        l.size += 12;
    if (fvf & 0x020)   // point size
        l.size += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = int(l.size);
        l.size += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = int(l.size);
        l.size += 4;
    }
    // A texture-set count over 8 returns before valid is set, so the layout is refused.
    l.texSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (l.texSets > 8)
        return l;
    for (UINT i = 0; i < l.texSets; ++i) {
        // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static const UINT floats[4] = {2, 3, 4, 1};
        l.texFloats[i] = floats[(fvf >> (16 + 2 * i)) & 3];
        // Offsets are in bytes from the vertex start. A three- or four-float set still advances
        // its full width, though ReadVertices reads at most two floats from it.
        l.texOffset[i] = l.size;
        l.size += 4 * l.texFloats[i];
    }
    l.valid = true;
    return l;
}

// memcpy reads a possibly unaligned float out of vertex bytes without breaking aliasing rules.
float ReadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

DWORD ReadDword(const uint8_t* p)
{
    DWORD d;
    std::memcpy(&d, p, 4);
    return d;
}

// Only these two back buffer formats carry alpha. WindowFits keeps them off the window, whose
// framebuffer it requires to have no alpha bits.
bool FormatHasAlpha(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5;
}

// The extension string names the extension as a word of its own.
bool HasExtension(const char* name)
{
    // Uses the single-string extension query of GL 2.1, and a null list finds nothing. A hit
    // counts only when it is bounded by the start or a space before and by a space or the end
    // after, so a longer name that begins with the wanted one does not pass.
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const size_t length = std::strlen(name);
    // After a hit that is not a whole word, the search resumes past it.
    for (const char* at = list; at != nullptr && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// Turns rows upside down in place.
void FlipRows(uint8_t* pixels, UINT pitch, UINT rowBytes, UINT height)
{
    // One row of scratch is used. Rows are swapped pairwise from the outside in, so the middle row
    // of an odd height stays put. Only rowBytes of each pitch-wide row move.
    std::vector<uint8_t> row(rowBytes);
    for (UINT top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), pixels + size_t(top) * pitch, rowBytes);
        std::memcpy(pixels + size_t(top) * pitch, pixels + size_t(bottom) * pitch, rowBytes);
        std::memcpy(pixels + size_t(bottom) * pitch, row.data(), rowBytes);
    }
}

// Maps the window's picture into clip space: Direct3D's y runs down and its
// pixel centres lie on whole coordinates, GL's y runs up (here: rows stored
// top row first) and its centres lie halfway; Direct3D's depth runs 0..1,
// GL's -1..1. Column-major, applied after the projection.
void LoadClipFix(UINT width, UINT height)
{
    // In column-major order this gives x' = x + w/width, y' = -y + w/height, z' = 2z - w and w' =
    // w. A pixel spans 2/width in clip space, so w/width is half a pixel; at width 640 the shift
    // is 1/640. Depth 0 lands on -w and depth w on +w.
    const float fix[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.0f / float(width), 1.0f / float(height), -1, 1};
    glLoadMatrixf(fix);
}

// A new target starts black, with depth 1 and stencil 0, whatever masks and
// scissor the engine left set.
void ClearWholeTarget(uint32_t width, uint32_t height, bool depthStencil)
{
    // Every state that could limit the clear is reset and left that way; ApplyState sets its own
    // before each draw.
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClearStencil(0);
    // Depth and stencil are cleared only when the target has them.
    glClear(GL_COLOR_BUFFER_BIT | (depthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
}

} // namespace

// ---- BackBuffer8

ULONG BackBuffer8::AddRef()
{
    // The surface keeps no count of its own. Every reference to it is a reference to the device,
    // whose member it is, so it lives as long as the device does.
    return device_->AddRef();
}

ULONG BackBuffer8::Release()
{
    return device_->Release();
}

// Size is four bytes per pixel whatever the format, matching the 32-bit copy LockRect hands out.
HRESULT BackBuffer8::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    desc->Format = device_->BackBufferFormat();
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = D3DUSAGE_RENDERTARGET;
    desc->Pool = D3DPOOL_DEFAULT;
    desc->Size = device_->BackBufferWidth() * device_->BackBufferHeight() * 4;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = device_->BackBufferWidth();
    desc->Height = device_->BackBufferHeight();
    return D3D_OK;
}

HRESULT BackBuffer8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Only whole-surface locks are taken, one at a time, and only with a current context. The
    // pixels are copied into pixels_ as BGRA, top row first, with a pitch of width × 4, and pBits
    // stays valid until UnlockRect.
    if (locked == nullptr || locked_ || rect != nullptr || !device_->MakeCurrent())
        return D3DERR_INVALIDCALL;
    const UINT pitch = device_->BackBufferWidth() * 4;
    pixels_.assign(size_t(pitch) * device_->BackBufferHeight(), 0);
    device_->ReadBackBuffer(pixels_.data(), pitch);
    locked_ = true;
    // The read-only flag decides whether UnlockRect writes the copy back.
    readOnly_ = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = INT(pitch);
    locked->pBits = pixels_.data();
    return D3D_OK;
}

HRESULT BackBuffer8::UnlockRect()
{
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    // A read-only lock writes nothing back. If the context cannot be made current, the edits are
    // lost but the lock still ends, and pixels_ is emptied either way.
    if (!readOnly_ && device_->MakeCurrent())
        device_->WriteBackBuffer(pixels_.data(), device_->BackBufferWidth() * 4);
    pixels_.clear();
    return D3D_OK;
}

// ---- Device8: life

Device8::Device8(Direct3D8* owner, HWND window, DeviceLinkPtr link, const D3DPRESENT_PARAMETERS& parameters)
    : owner_(owner), window_(window), link_(std::move(link)), parameters_(parameters), backBuffer_(this)
{
    // The device holds a reference on its Direct3D8 for its whole life, and the destructor
    // releases it last. link_ points back at the device until the destructor clears it first
    // thing.
    owner_->AddRef();
    link_->SetDevice(this);
}

Device8::~Device8()
{
    // The order matters. The link forgets the device first. GL names are deleted only while the
    // context can still be made current. The cursor is swapped for SDL's default and freed only
    // while SDL video is still up. The context is deleted before the owner is released.
    link_->SetDevice(nullptr);
    if (link_->MakeCurrent()) {
        DeleteBackBuffer();
        if (white_ != 0)
            glDeleteTextures(1, &white_);
    }
    if (cursor_ != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (cursorShown_)
            SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(cursor_);
    }
    link_->DeleteContext();
    owner_->Release();
}

ULONG Device8::Release()
{
    // A Release on a count already at zero does nothing and returns 0 rather than deleting again.
    if (refs_ == 0)
        return 0;
    ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Device8::Create(Direct3D8* owner, HWND window, SDL_Window* sdl, const D3DPRESENT_PARAMETERS& parameters,
                        Device8** device)
{
    *device = nullptr;
    // Asks SDL for a 2.1 context with no profile or flags, so the fixed-function calls the device
    // uses are available. *device stays null on every failure below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (context == nullptr)
        return D3DERR_NOTAVAILABLE;
    auto link = std::make_shared<DeviceLink>(sdl, context);
    // The GL entry points are loaded only once a context exists. If loading fails, the context is
    // deleted and no device is made.
    if (!LoadGlApi()) {
        link->DeleteContext();
        return D3DERR_NOTAVAILABLE;
    }
    Device8* created = new Device8(owner, window, link, parameters);
    // Clip control needs both the loaded entry point and the name in the extension string.
    // WindowFits requires it, and ApplyState uses it to draw upright into the window.
    created->clipControl_ = Gl().ClipControl != nullptr && HasExtension("GL_ARB_clip_control");
    // A failed back buffer set-up hands the half-made device to Release, whose destructor deletes
    // the context and the link's ties.
    if (!created->SetUpBackBuffer()) {
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    // ApplyStages binds this 1×1 white texture on an enabled stage whose texture is missing or
    // fails to bind, so modulating by it leaves the colour as it was.
    const GLubyte white[4] = {255, 255, 255, 255};
    glGenTextures(1, &created->white_);
    glBindTexture(GL_TEXTURE_2D, created->white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    created->SetDefaultState();
    // Only D3DPRESENT_INTERVAL_ONE turns on vertical sync. Any other value, the default one
    // included, swaps without waiting.
    SDL_GL_SetSwapInterval(parameters.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_ONE ? 1 : 0);
    *device = created;
    return D3D_OK;
}

bool Device8::SetUpBackBuffer()
{
    // Sizes come from the parameters, and a zero or over-large size fails before any GL work.
    // discarded_ is cleared so Touch does not paint over the fresh buffer.
    width_ = parameters_.BackBufferWidth;
    height_ = parameters_.BackBufferHeight;
    discarded_ = false;
    if (width_ == 0 || height_ == 0 || width_ > kMaxTextureSize || height_ > kMaxTextureSize)
        return false;
    // The swap test runs only for copy swap effects, whose contents must outlive Present. Its
    // answer waits in swapKeepsWindow_ for WindowFits.
    if (MustKeepAfterPresent())
        swapKeepsWindow_ = SwapKeepsWindow();
    direct_ = WindowFits();
    if (!direct_)
        return CreateBackBuffer();
    // Drawing straight into the window clears its framebuffer with the same defaults a new
    // framebuffer object gets.
    Gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
    ClearWholeTarget(width_, height_, HasDepthStencil());
    return true;
}

bool Device8::MustKeepAfterPresent() const
{
    // COPY and COPY_VSYNC require the back buffer to still hold the frame after Present.
    return parameters_.SwapEffect == D3DSWAPEFFECT_COPY || parameters_.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC;
}

void Device8::SwapWindow()
{
    // Both switches change what the window's framebuffer holds after a swap; without them this is
    // a single SDL swap.
    if (TestState().windowFlipsSwaps) {
        FlipWindow();
        return;
    }
    SDL_GL_SwapWindow(link_->Window());
    if (!TestState().windowLosesSwaps)
        return;
    // The lost-swap switch paints the window's framebuffer cyan right after the swap, so contents
    // that were assumed to be kept show up as cyan. The device's target is then bound again.
    Gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Gl().BindFramebuffer(GL_FRAMEBUFFER, Target());
}

// The flipping test switch: the swap shows the window's picture, and the
// window's framebuffer then holds what was shown before.
void Device8::FlipWindow()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(link_->Window(), &w, &h);
    const GlApi& gl = Gl();
    // With a zero drawable or no blit entry point, this is an ordinary swap.
    if (w <= 0 || h <= 0 || gl.BlitFramebuffer == nullptr) {
        SDL_GL_SwapWindow(link_->Window());
        return;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // The current picture is read before the swap and kept in flippedFront_ as what the next flip
    // will bring back.
    std::vector<uint8_t> shown(size_t(w) * size_t(h) * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    SDL_GL_SwapWindow(link_->Window());
    // The previous flip's picture comes back now. On the first flip, or after the drawable grew,
    // the missing bytes are zero. Every alpha byte is then set to 255, so that part is opaque
    // black.
    std::vector<uint8_t> before = std::move(flippedFront_);
    before.resize(shown.size(), 0);
    for (size_t k = 3; k < before.size(); k += 4)
        before[k] = 255;
    flippedFront_ = std::move(shown);
    // The old picture goes back into the framebuffer through a texture.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, before.data());
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // Rows are copied as they are: both pictures were read from the same framebuffer in the same
    // bottom-up order, so no flip is needed.
    gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    // Binds the device's target again, since the read and the blit moved off it.
    gl.BindFramebuffer(GL_FRAMEBUFFER, Target());
}

// Asked of the driver where it can be (EGL), then seen: the window's
// framebuffer is filled with a colour no frame has yet, swapped, and read
// back at three places. Under GLX the look is all there is. The swap shows
// that colour, next to black, before the first frame. Each look has a colour
// of its own: a driver that flips buffers gives back the picture of an
// earlier swap, which would show an earlier look's colour.
bool Device8::SwapKeepsWindow()
{
    AskToPreserveSwaps();
    const GlApi& gl = Gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(link_->Window(), &w, &h);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // blue runs 3, 4, … 252 and then wraps, so checks in a row never reuse a colour. These clear
    // colours are exact in 8-bit channels; for example, 1/255 reads back as 1.
    const int blue = 3 + swapChecks_;
    swapChecks_ = uint8_t((swapChecks_ + 1) % 250);
    glClearColor(1.0f / 255, 2.0f / 255, float(blue) / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Goes through SwapWindow rather than a bare SDL swap, so the test switches take part in the
    // check.
    SwapWindow();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // A zero-size drawable counts as not kept, and all three pixels must match.
    bool kept = w > 0 && h > 0;
    const int places[3][2] = {{0, 0}, {w / 2, h / 2}, {w - 1, h - 1}};
    for (const auto& place : places) {
        GLubyte pixel[4] = {};
        glReadPixels(place[0], place[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        kept = kept && pixel[0] == 1 && pixel[1] == 2 && pixel[2] == blue;
    }
    // Pack alignment and clear colour return to the values the rest of the device expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glClearColor(0, 0, 0, 1);
    return kept;
}

Device8::Placement Device8::Place() const
{
    // Fits the back buffer into the client area at the largest uniform scale and centres it. For a
    // 640×480 back buffer in a 1920×1080 client area, scale = min(3, 2.25) = 2.25, giving a
    // 1440×1080 picture at x = 240, y = 0. Neither size drops below one pixel.
    Placement p{};
    SDL_GL_GetDrawableSize(link_->Window(), &p.drawableWidth, &p.drawableHeight);
    int x = 0, y = 0, w = p.drawableWidth, h = p.drawableHeight;
    compat_win32_ClientViewport(window_, &x, &y, &w, &h);
    // Keep the back buffer's proportions inside the client picture.
    const double scale = std::min(double(w) / width_, double(h) / height_);
    p.width = std::max(1, int(width_ * scale + 0.5));
    p.height = std::max(1, int(height_ * scale + 0.5));
    p.x = x + (w - p.width) / 2;
    p.y = y + (h - p.height) / 2;
    return p;
}

// The window's framebuffer serves when it shows the back buffer one to one
// and holds what the back buffer would: 8-bit colour without alpha (a back
// buffer with alpha keeps its own), 24-bit depth and 8-bit stencil when the
// device asked for them. The clip origin keeps the picture the same.
bool Device8::WindowFits()
{
    const GlApi& gl = Gl();
    // Each failed check keeps the back buffer in a framebuffer object. The checks are: a switch
    // forcing that, no clip control or blit, an alpha format, a copy swap effect whose swaps were
    // not seen to keep the picture, or any offset or scaling of the picture.
    if (TestState().forceOffscreen || !clipControl_ || gl.BlitFramebuffer == nullptr
        || FormatHasAlpha(parameters_.BackBufferFormat))
        return false;
    // value_or(false) means that without a swap test result the window's framebuffer is not used
    // for copy swap effects.
    if (MustKeepAfterPresent() && !swapKeepsWindow_.value_or(false))
        return false;
    const Placement p = Place();
    if (p.x != 0 || p.y != 0 || p.width != p.drawableWidth || p.height != p.drawableHeight
        || UINT(p.width) != width_ || UINT(p.height) != height_)
        return false;
    // When the surface size can be learnt it must match the drawable too; when it cannot, this
    // check passes.
    int surfaceWidth = 0, surfaceHeight = 0;
    if (CurrentSurfaceSize(&surfaceWidth, &surfaceHeight)
        && (surfaceWidth != p.drawableWidth || surfaceHeight != p.drawableHeight))
        return false;
    // Bit depths are queried on framebuffer 0, and then the device's target is bound again.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    gl.BindFramebuffer(GL_FRAMEBUFFER, Target());
    if (red != 8 || green != 8 || blue != 8 || alpha != 0)
        return false;
    // Without auto depth-stencil the depth and stencil bits do not matter. With it, 24-bit depth
    // and at least 8 stencil bits match what the framebuffer object would get.
    return !parameters_.EnableAutoDepthStencil || (depth == 24 && stencil >= 8);
}

bool Device8::CreateBackBuffer()
{
    // Builds the off-screen target: a BGRA colour texture of the back buffer's size with one
    // level, nearest filtering and edge clamping, attached to framebuffer_. When auto
    // depth-stencil is on, one packed depth-stencil renderbuffer serves both attachments. An
    // incomplete framebuffer undoes all of it and returns false.
    const GlApi& gl = Gl();
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width_), GLsizei(height_), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    gl.GenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    if (parameters_.EnableAutoDepthStencil) {
        // Every depth-stencil format gets 24-bit depth and 8-bit stencil.
        gl.GenRenderbuffers(1, &depthStencil_);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width_), GLsizei(height_));
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    }
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DeleteBackBuffer();
        return false;
    }
    // depthStencil_ being non-zero decides the depth and stencil clear, since the renderbuffer is
    // made just above or not at all.
    ClearWholeTarget(width_, height_, depthStencil_ != 0);
    return true;
}

void Device8::DeleteBackBuffer()
{
    const GlApi& gl = Gl();
    // Framebuffer 0 is bound first so no deleted object stays bound. The names are zeroed so a
    // later call, such as the destructor's after Present dropped the buffer, deletes nothing
    // twice.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer_ != 0)
        gl.DeleteFramebuffers(1, &framebuffer_);
    if (depthStencil_ != 0)
        gl.DeleteRenderbuffers(1, &depthStencil_);
    if (colorTexture_ != 0)
        glDeleteTextures(1, &colorTexture_);
    framebuffer_ = depthStencil_ = colorTexture_ = 0;
}

// The state a new or reset device starts from.
void Device8::SetDefaultState()
{
    // Every render state not set below starts at 0, and Z testing is on only when the device has a
    // depth-stencil buffer.
    renderStates_.fill(0);
    renderStates_[D3DRS_ZENABLE] = parameters_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    renderStates_[D3DRS_FILLMODE] = D3DFILL_SOLID;
    renderStates_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    renderStates_[D3DRS_ZWRITEENABLE] = TRUE;
    renderStates_[D3DRS_ALPHATESTENABLE] = FALSE;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    renderStates_[D3DRS_ALPHAREF] = 0;
    renderStates_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    renderStates_[D3DRS_ALPHABLENDENABLE] = FALSE;
    renderStates_[D3DRS_STENCILENABLE] = FALSE;
    renderStates_[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    renderStates_[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    renderStates_[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    renderStates_[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    renderStates_[D3DRS_STENCILREF] = 0;
    renderStates_[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    renderStates_[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    renderStates_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    renderStates_[D3DRS_CLIPPING] = TRUE;
    renderStates_[D3DRS_LIGHTING] = TRUE;
    renderStates_[D3DRS_COLORVERTEX] = TRUE;
    renderStates_[D3DRS_CLIPPLANEENABLE] = 0;
    renderStates_[D3DRS_COLORWRITEENABLE] = 0xF;
    renderStates_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    // Stage 0 modulates the texture by the current colour and takes the texture's alpha. The other
    // stages start disabled. Each stage reads the coordinate set equal to its own index.
    for (DWORD s = 0; s < kStages; ++s) {
        auto& st = stageStates_[s];
        st.fill(0);
        st[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        st[D3DTSS_TEXCOORDINDEX] = s;
        st[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        st[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        st[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        st[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        st[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    }
    // Transforms start as identity and clip planes as all zeros.
    world_ = view_ = projection_ = Identity();
    for (auto& p : clipPlanes_)
        p.fill(0.0f);
    ForgetAppliedStages();
    // ReleaseBindings leaves layout_ at Layout(0), which is invalid, so draws fail until
    // SetVertexShader names a usable FVF.
    ReleaseBindings();
}

void Device8::ReleaseBindings()
{
    textures_.fill(nullptr);
    stream_ = nullptr;
    stride_ = 0;
    indices_ = nullptr;
    baseVertex_ = 0;
    fvf_ = 0;
    layout_ = Layout(0);
}

void Device8::Forget(Texture8* texture)
{
    // A pending batch may still draw with this texture, so the batch is flushed before the stage
    // lets it go.
    for (auto& t : textures_)
        if (t == texture) {
            Flush();
            t = nullptr;
        }
    // Another texture may come at its address.
    samplers_.erase(texture);
}

void Device8::Forget(VertexBuffer8* buffer)
{
    // Vertex data is copied into the batch when a draw is submitted, so dropping the buffer needs
    // no Flush; the same holds for index buffers.
    if (stream_ == buffer)
        stream_ = nullptr;
}

void Device8::Forget(IndexBuffer8* buffer)
{
    if (indices_ == buffer)
        indices_ = nullptr;
}

// ---- Device8: device and presentation

HRESULT Device8::TestCooperativeLevel()
{
    // Returns whatever cooperativeLevel the test switches hold; Present and Reset read the same
    // value.
    return TestState().cooperativeLevel;
}

HRESULT Device8::GetDeviceCaps(D3DCAPS8* caps)
{
    // Every cap not set here is zero. MaxStreams of 1 matches SetStreamSource taking only stream
    // 0, and MaxSimultaneousTextures matches the stage arrays.
    if (caps == nullptr)
        return D3DERR_INVALIDCALL;
    *caps = D3DCAPS8{};
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = 0;
    caps->MaxTextureWidth = kMaxTextureSize;
    caps->MaxTextureHeight = kMaxTextureSize;
    caps->MaxSimultaneousTextures = kStages;
    caps->MaxUserClipPlanes = kClipPlanes;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 1;
    caps->MaxStreamStride = 255;
    return D3D_OK;
}

HRESULT Device8::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface8* bitmap)
{
    // Only this device's own A8R8G8B8 surfaces, with the hot spot inside the image, become
    // cursors.
    auto* surface = dynamic_cast<Surface8*>(bitmap);
    if (surface == nullptr || surface->Texture()->Format() != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    Texture8::LevelData& level = surface->Texture()->Level(surface->Level());
    if (hotSpotX >= level.width || hotSpotY >= level.height)
        return D3DERR_INVALIDCALL;
    // Pixels that only GL held and that could not be read back are not there.
    if (level.bits.size() < size_t(level.pitch) * level.height)
        return D3DERR_INVALIDCALL;
    // The SDL surface wraps level.bits without copying. SDL_CreateColorCursor takes its own copy,
    // so the wrapper is freed straight after.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(level.bits.data(), int(level.width), int(level.height),
                                                            32, int(level.pitch), SDL_PIXELFORMAT_ARGB8888);
    if (image == nullptr)
        return D3DERR_INVALIDCALL;
    SDL_Cursor* cursor = SDL_CreateColorCursor(image, int(hotSpotX), int(hotSpotY));
    SDL_FreeSurface(image);
    if (cursor == nullptr)
        return D3DERR_INVALIDCALL;
    // The new cursor is shown before the old one is freed, so SDL never shows a freed cursor.
    // While hidden, the new cursor waits for ShowCursor.
    if (cursorShown_)
        SDL_SetCursor(cursor);
    if (cursor_ != nullptr)
        SDL_FreeCursor(cursor_);
    cursor_ = cursor;
    return D3D_OK;
}

BOOL Device8::ShowCursor(BOOL show)
{
    // Returns the previous visibility. Without a cursor from SetCursorProperties only the flag
    // changes, and the cursor on screen stays as it is.
    const BOOL was = cursorShown_ ? TRUE : FALSE;
    cursorShown_ = show != FALSE;
    if (cursor_ != nullptr)
        SDL_SetCursor(cursorShown_ ? cursor_ : SDL_GetDefaultCursor());
    return was;
}

HRESULT Device8::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    Switches& test = TestState();
    // A set switch or a null pointer refuses the reset. A device still lost refuses with
    // DEVICELOST, while DEVICENOTRESET is the state a successful reset clears.
    if (parameters == nullptr || test.failReset)
        return D3DERR_INVALIDCALL;
    if (test.cooperativeLevel == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    D3DPRESENT_PARAMETERS p = *parameters;
    // A windowed reset with an unknown format keeps the current back buffer format.
    if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed)
        p.BackBufferFormat = parameters_.BackBufferFormat;
    if (!IsBackBufferFormat(p.BackBufferFormat) || p.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    // The filled-in size and count are also written back to the caller's parameters.
    FillBackBufferDefaults(window_, p);
    *parameters = p;
    parameters_ = p;
    // Pending triangles are dropped, not drawn, because the target they belong to is about to go.
    batch_.Clear();
    // The old target goes before SetUpBackBuffer picks a new one for the new size. If that fails,
    // the call returns before the scene flag and default state are reset.
    if (link_->MakeCurrent()) {
        DeleteBackBuffer();
        if (!SetUpBackBuffer())
            return D3DERR_NOTAVAILABLE;
        SDL_GL_SetSwapInterval(p.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_ONE ? 1 : 0);
    }
    inScene_ = false;
    SetDefaultState();
    if (test.cooperativeLevel == D3DERR_DEVICENOTRESET)
        test.cooperativeLevel = D3D_OK;
    return D3D_OK;
}

void Device8::ComposeToWindow(GLuint target)
{
    // Draws the off-screen back buffer into target at Place()'s rectangle, with black bars around
    // it. Present passes no target, while ReadWindow passes a capture framebuffer. The lower-left
    // clip origin is set because this pass uses GL's own row order, not the upper-left one
    // ApplyState picks for drawing into the window.
    const GlApi& gl = Gl();
    const Placement place = Place();
    const int dw = place.drawableWidth, dh = place.drawableHeight;
    const int x = place.x, y = place.y, pw = place.width, ph = place.height;

    gl.BindFramebuffer(GL_FRAMEBUFFER, target);
    if (clipControl_)
        gl.ClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Black bars only where the picture leaves room for them.
    const bool covers = x == 0 && y == 0 && pw == dw && ph == dh;
    if (!covers) {
        glViewport(0, 0, dw, dh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // One to one: a copy, turned upright (the framebuffer's first row is the
    // picture's top row).
    if (UINT(pw) == width_ && UINT(ph) == height_ && gl.BlitFramebuffer != nullptr) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        // The destination y runs from y + ph down to y, which turns the rows over. Source and
        // destination sizes are equal, so GL_NEAREST copies pixel for pixel.
        gl.BlitFramebuffer(0, 0, pw, ph, x, y + ph, x + pw, y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, target);
        return;
    }
    // Otherwise a textured quad scales the picture, after every test, blend, cull and clip plane
    // the engine's state left on has been turned off.
    glViewport(x, y, pw, ph);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    for (DWORD i = 0; i < kClipPlanes; ++i)
        glDisable(GL_CLIP_PLANE0 + i);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // ForgetAppliedStages is called because this pass changes texture units outside ApplyStages.
    ForgetAppliedStages();
    gl.ActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    gl.ActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    // Filtering is linear only when the picture is scaled; a one-to-one picture reaches this path
    // only without a blit entry point.
    const GLint filter = (UINT(pw) == width_ && UINT(ph) == height_) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Identity matrices make the quad's -1..1 corners the edges of the viewport.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The framebuffer's first row is the picture's top row.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

HRESULT Device8::Present(const RECT*, const RECT*, HWND, const void*)
{
    // The source and destination rectangles, override window and dirty region are ignored. A
    // device not at D3D_OK reports DEVICELOST, and without a current context the call succeeds and
    // shows nothing.
    if (TestState().cooperativeLevel != D3D_OK)
        return D3DERR_DEVICELOST;
    if (!link_->MakeCurrent())
        return D3D_OK;
    // The batch is drawn first so the frame is complete before it is composed or swapped.
    Flush();
    if (!direct_)
        ComposeToWindow();
    SwapWindow();
    link_->Presented();
    ForgetAppliedStages();
    // discarded_ from the test switch makes the next use of the back buffer fill it with magenta;
    // see Touch.
    discarded_ = TestState().discardAfterPresent;
    // A resize or a switch to full screen can change where the back buffer
    // belongs. Its contents are not kept across Present on the window's
    // framebuffer, so a change copies nothing.
    const bool fits = WindowFits();
    // Moving onto the window throws the framebuffer object away, and moving off it builds a fresh,
    // cleared one.
    if (fits && !direct_) {
        DeleteBackBuffer();
        direct_ = true;
    } else if (!fits && direct_) {
        direct_ = false;
        // Without a framebuffer object the window's framebuffer serves on,
        // cropped, rather than nothing at all.
        if (!CreateBackBuffer())
            direct_ = true;
    }
    // The framebuffer bound now matches direct_, whichever way it went.
    Gl().BindFramebuffer(GL_FRAMEBUFFER, Target());
    return D3D_OK;
}

HRESULT Device8::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** backBuffer)
{
    if (backBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    *backBuffer = nullptr;
    // Only index 0 of the mono chain exists. The surface handed out is the device's member,
    // counted on the device.
    if (index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    backBuffer_.AddRef();
    *backBuffer = &backBuffer_;
    return D3D_OK;
}

void Device8::ReadBackBuffer(uint8_t* pixels, UINT pitch)
{
    // Flush lands pending draws and Touch applies a pending discard fill before the read, so a
    // lock sees the same pixels a draw would land on.
    Flush();
    Touch();
    ReadPixels(pixels, pitch);
}

void Device8::ReadPixels(uint8_t* pixels, UINT pitch)
{
    // Reads width_ × height_ pixels as BGRA, each row pitch bytes apart. The row length is pitch/4
    // pixels, so pitch is taken as a whole number of 4-byte pixels.
    Gl().BindFramebuffer(GL_FRAMEBUFFER, Target());
    // The window's framebuffer keeps the read buffer it was made with.
    if (!direct_)
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(pitch / 4));
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // The window's framebuffer reads bottom row first, so flipping makes row 0 the top. The
    // framebuffer object already stores its top row first.
    if (direct_)
        FlipRows(pixels, pitch, width_ * 4, height_);
    // Only A8R8G8B8 keeps the alpha GL holds; every other format reads back opaque.
    if (parameters_.BackBufferFormat != D3DFMT_A8R8G8B8)
        for (UINT y = 0; y < height_; ++y)
            for (UINT x = 0; x < width_; ++x)
                pixels[size_t(y) * pitch + 4 * x + 3] = 0xFF;
}

void Device8::WriteBackBuffer(const uint8_t* pixels, UINT pitch)
{
    // Takes width_ × height_ BGRA pixels, top row first, pitch bytes per row. Off-screen they go
    // straight into colorTexture_. On the window they pass through a temporary texture and
    // framebuffer and are blitted upside down onto framebuffer 0.
    Flush();
    Touch();
    const GlApi& gl = Gl();
    GLuint texture = colorTexture_, framebuffer = 0;
    if (direct_) {
        // The window's framebuffer takes pixels through a copy from a
        // framebuffer object, turned upside down on the way.
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width_), GLsizei(height_), 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / 4));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width_), GLsizei(height_), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!direct_)
        return;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A destination y running from height_ to 0 flips the rows onto the window's bottom-up
        // framebuffer. If the temporary framebuffer is incomplete, the pixels are dropped but the
        // temporaries are still deleted.
        gl.BlitFramebuffer(0, 0, GLint(width_), GLint(height_), 0, GLint(height_), GLint(width_), 0,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Leaves framebuffer 0 bound; ApplyState, Clear and ReadPixels bind Target() again before use.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

void Device8::Touch()
{
    // Runs on the first use of the back buffer after a discarding Present. It fills the whole
    // target with magenta once, so anything read or drawn over shows that the contents did not
    // survive. Further calls return at once.
    if (!discarded_)
        return;
    discarded_ = false;
    Gl().BindFramebuffer(GL_FRAMEBUFFER, Target());
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<DWORD> Device8::ReadWindow(int* width, int* height)
{
    *width = *height = 0;
    if (!link_->MakeCurrent())
        return {};
    Flush();
    // A real display server: what it shows.
    std::vector<uint32_t> shown;
    if (CaptureWindow(link_->Window(), &shown, width, height))
        return std::vector<DWORD>(shown.begin(), shown.end());
    // The window's framebuffer is the picture.
    if (direct_) {
        // Drawing is direct only when WindowFits saw the back buffer match the drawable, so the
        // back buffer's size is the window's.
        std::vector<DWORD> picture(size_t(width_) * height_);
        ReadPixels(reinterpret_cast<uint8_t*>(picture.data()), width_ * 4);
        *width = int(width_);
        *height = int(height_);
        return picture;
    }
    // SDL's off-screen driver keeps nothing after presenting, and its
    // surface keeps the size the window was created with: the picture is
    // drawn again, at the drawable's size, into a framebuffer of that size.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(link_->Window(), &dw, &dh);
    if (dw <= 0 || dh <= 0)
        return {};
    const GlApi& gl = Gl();
    // The capture framebuffer takes the drawable's size, so ComposeToWindow letterboxes exactly as
    // it does for Present.
    std::vector<DWORD> rows(size_t(dw) * dh);
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, dw, dh, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        ComposeToWindow(framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, dw, dh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    }
    // The device's target is bound again and the temporaries deleted whether or not the capture
    // worked.
    gl.BindFramebuffer(GL_FRAMEBUFFER, Target());
    gl.DeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    if (!complete)
        return {};
    // GL reads bottom row first.
    std::vector<DWORD> picture(rows.size());
    // Row y of the result is row dh-1-y of the read; with dh = 3, rows 0, 1, 2 come from rows 2,
    // 1, 0.
    for (int y = 0; y < dh; ++y)
        std::memcpy(&picture[size_t(y) * dw], &rows[size_t(dh - 1 - y) * dw], size_t(dw) * 4);
    *width = dw;
    *height = dh;
    return picture;
}

// ---- Device8: resources

HRESULT Device8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                               IDirect3DTexture8** texture)
{
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Sizes from 1 to kMaxTextureSize, a format BytesPerPixel knows, and pools up to
    // D3DPOOL_SYSTEMMEM pass. A test switch can still fail the call as out of memory. The texture
    // shares link_, which SetTexture checks later.
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize
        || BytesPerPixel(format) == 0 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    if (TestState().createTexture.Fails())
        return D3DERR_OUTOFVIDEOMEMORY;
    *texture = new Texture8(link_, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT Device8::CreateVertexBuffer(UINT length, DWORD, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** buffer)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Usage is ignored. fvf goes with the buffer, but draws read vertices through the layout
    // SetVertexShader set.
    if (length == 0 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    if (TestState().createVertexBuffer.Fails())
        return D3DERR_OUTOFVIDEOMEMORY;
    *buffer = new VertexBuffer8(link_, length, fvf);
    return D3D_OK;
}

HRESULT Device8::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer8** buffer)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Only 16- and 32-bit indices are accepted, and a test switch may refuse either format as out
    // of memory.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    if (TestState().failedIndexFormats.count(format) != 0)
        return D3DERR_OUTOFVIDEOMEMORY;
    *buffer = new IndexBuffer8(link_, length, format);
    return D3D_OK;
}

// ---- Device8: scene and state

void FillBackBufferDefaults(HWND window, D3DPRESENT_PARAMETERS& p)
{
    // A zero width or height replaces both with the window's client size, at least 1×1. The only
    // other change is a zero back buffer count, which becomes 1.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        int w = 0, h = 0;
        compat_win32_ClientSize(window, &w, &h);
        p.BackBufferWidth = UINT(std::max(w, 1));
        p.BackBufferHeight = UINT(std::max(h, 1));
    }
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
}

HRESULT Device8::BeginScene()
{
    // Scenes do not nest.
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    // The GL context is the process's: between frames anything may use it.
    ForgetAppliedStages();
    // With a current context, link_->UploadChanged runs before the scene's first draw.
    if (link_->MakeCurrent())
        link_->UploadChanged();
    return D3D_OK;
}

HRESULT Device8::EndScene()
{
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    // The batch is drawn and glFlush issued; the call succeeds even without a context.
    if (link_->MakeCurrent()) {
        Flush();
        glFlush();
    }
    return D3D_OK;
}

HRESULT Device8::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // A depth or stencil clear needs auto depth-stencil, and a rect count needs a rect array.
    // Without a current context the call succeeds doing nothing.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && !parameters_.EnableAutoDepthStencil)
        return D3DERR_INVALIDCALL;
    if (count != 0 && rects == nullptr)
        return D3DERR_INVALIDCALL;
    if (!link_->MakeCurrent())
        return D3D_OK;
    Flush();
    // A clear of the whole target replaces whatever Present left.
    if (count == 0 && (flags & D3DCLEAR_TARGET) != 0)
        discarded_ = false;
    Touch();
    Gl().BindFramebuffer(GL_FRAMEBUFFER, Target());
    // Clearing ignores the write masks and the pipeline's tests.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    float c[4];
    ColorToFloats(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    // Depth is clamped to 0..1 and stencil kept to its low 8 bits, matching the 8-bit stencil
    // buffer.
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glClearStencil(GLint(stencil & 0xFF));
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET)
        bits |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL)
        bits |= GL_STENCIL_BUFFER_BIT;
    // A count of zero clears the whole target.
    if (count == 0) {
        glDisable(GL_SCISSOR_TEST);
        glClear(bits);
        return D3D_OK;
    }
    glEnable(GL_SCISSOR_TEST);
    // Each rect is clamped to the back buffer and skipped when empty. On 640×480, (-10, 5, 100,
    // 700) becomes (0, 5, 100, 480). In the window the scissor then starts at y = 480 - 480 = 0
    // and is 100 wide and 475 high.
    for (DWORD i = 0; i < count; ++i) {
        const LONG x1 = std::clamp<LONG>(rects[i].x1, 0, LONG(width_));
        const LONG y1 = std::clamp<LONG>(rects[i].y1, 0, LONG(height_));
        const LONG x2 = std::clamp<LONG>(rects[i].x2, 0, LONG(width_));
        const LONG y2 = std::clamp<LONG>(rects[i].y2, 0, LONG(height_));
        if (x2 <= x1 || y2 <= y1)
            continue;
        // The window's rows run from the bottom.
        glScissor(x1, direct_ ? LONG(height_) - y2 : y1, x2 - x1, y2 - y1);
        glClear(bits);
    }
    // The scissor is turned off again, and ApplyState also disables it before every draw.
    glDisable(GL_SCISSOR_TEST);
    return D3D_OK;
}

D3DMATRIX* Device8::Transform(D3DTRANSFORMSTATETYPE state)
{
    // Only world, view and projection are kept. Any other transform state gets null, which all
    // three callers turn into D3DERR_INVALIDCALL.
    switch (state) {
    case D3DTS_WORLD: return &world_;
    case D3DTS_VIEW: return &view_;
    case D3DTS_PROJECTION: return &projection_;
    default: return nullptr;
    }
}

HRESULT Device8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* target = Transform(state);
    if (target == nullptr || matrix == nullptr)
        return D3DERR_INVALIDCALL;
    // Drawing happens at Flush with whatever state is stored then, so the pending batch is drawn
    // before a real change. Setting the same matrix again lets the batch keep growing.
    if (std::memcmp(target, matrix, sizeof(D3DMATRIX)) != 0) {
        Flush();
        *target = *matrix;
    }
    return D3D_OK;
}

HRESULT Device8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    D3DMATRIX* source = Transform(state);
    if (source == nullptr || matrix == nullptr)
        return D3DERR_INVALIDCALL;
    *matrix = *source;
    return D3D_OK;
}

HRESULT Device8::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* target = Transform(state);
    if (target == nullptr || matrix == nullptr)
        return D3DERR_INVALIDCALL;
    // Multiply(*matrix, *target) applies the given matrix before the stored one. This call flushes
    // even when the product turns out unchanged.
    Flush();
    *target = Multiply(*matrix, *target);
    return D3D_OK;
}

HRESULT Device8::SetClipPlane(DWORD index, const float* plane)
{
    if (index >= kClipPlanes || plane == nullptr)
        return D3DERR_INVALIDCALL;
    // Follows the same flush-on-change rule as SetTransform.
    if (!std::equal(plane, plane + 4, clipPlanes_[index].begin())) {
        Flush();
        std::copy(plane, plane + 4, clipPlanes_[index].begin());
    }
    return D3D_OK;
}

HRESULT Device8::GetClipPlane(DWORD index, float* plane)
{
    if (index >= kClipPlanes || plane == nullptr)
        return D3DERR_INVALIDCALL;
    std::copy(clipPlanes_[index].begin(), clipPlanes_[index].end(), plane);
    return D3D_OK;
}

HRESULT Device8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The state index is bounded by the array. Values are not checked until ApplyState reads them.
    if (DWORD(state) >= renderStates_.size())
        return D3DERR_INVALIDCALL;
    if (renderStates_[state] != value) {
        Flush();
        renderStates_[state] = value;
    }
    return D3D_OK;
}

HRESULT Device8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (DWORD(state) >= renderStates_.size() || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT Device8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= kStages)
        return D3DERR_INVALIDCALL;
    Texture8* t = nullptr;
    if (texture != nullptr) {
        t = AsTexture(texture);
        // GL names belong to the context of the device that made them.
        if (t == nullptr || t->Link() != link_)
            return D3DERR_INVALIDCALL;
    }
    // Follows the same flush-on-change rule as SetTransform.
    if (textures_[stage] != t) {
        Flush();
        textures_[stage] = t;
    }
    return D3D_OK;
}

HRESULT Device8::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    if (stage >= kStages || texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    // The caller gets its own reference, as COM getters give.
    if (*texture != nullptr)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Every stage has the same number of states, so stage 0's size bounds the type.
    if (stage >= kStages || DWORD(type) >= stageStates_[0].size())
        return D3DERR_INVALIDCALL;
    if (stageStates_[stage][type] != value) {
        Flush();
        stageStates_[stage][type] = value;
    }
    return D3D_OK;
}

HRESULT Device8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kStages || DWORD(type) >= stageStates_[0].size() || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = stageStates_[stage][type];
    return D3D_OK;
}

HRESULT Device8::SetVertexShader(DWORD fvf)
{
    // Only FVF codes that Layout accepts are taken. Vertices already in the batch were copied with
    // the old layout, so no Flush is needed.
    const VertexLayout layout = Layout(fvf);
    if (!layout.valid)
        return D3DERR_INVALIDCALL;
    fvf_ = fvf;
    layout_ = layout;
    return D3D_OK;
}

HRESULT Device8::GetVertexShader(DWORD* fvf)
{
    if (fvf == nullptr)
        return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

HRESULT Device8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    // Only stream 0 is accepted. The stride is checked against the layout at draw time, not here.
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    VertexBuffer8* b = nullptr;
    if (buffer != nullptr) {
        b = dynamic_cast<VertexBuffer8*>(buffer);
        if (b == nullptr)
            return D3DERR_INVALIDCALL;
    }
    stream_ = b;
    stride_ = stride;
    return D3D_OK;
}

HRESULT Device8::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    IndexBuffer8* b = nullptr;
    if (buffer != nullptr) {
        b = dynamic_cast<IndexBuffer8*>(buffer);
        if (b == nullptr)
            return D3DERR_INVALIDCALL;
    }
    indices_ = b;
    // baseVertexIndex is added to the first vertex each indexed draw reads.
    baseVertex_ = baseVertexIndex;
    return D3D_OK;
}

// ---- Device8: drawing

// The arrays keep their size from batch to batch: a batch writes its
// vertices over what the last one left, and the arrays only grow.
void Device8::Vertices::Clear()
{
    specular = 0;
    count = 0;
    // triangles keeps its capacity but not its contents.
    triangles.clear();
}

void Device8::Vertices::Grow(size_t total)
{
    // Grows every array together so all hold at least total vertices, at least doubling. With 100
    // vertices held and 150 needed, room becomes max(150, 200) = 200.
    if (positions.size() >= total * 3)
        return;
    const size_t room = std::max(total, positions.size() / 3 * 2);
    positions.resize(room * 3);
    colors.resize(room * 4);
    for (auto& set : uvs)
        set.resize(room * 2);
}

void Device8::ReadVertices(const Source& source, Vertices* out) const
{
    // Appends source.count vertices after out->count. Each gets the first 12 bytes as its
    // position, the diffuse ARGB colour reordered into RGBA bytes (opaque white when absent), and
    // two coordinates per stage from the set that stage's TEXCOORDINDEX names.
    const VertexLayout& layout = layout_;
    const size_t base = out->count;
    const size_t total = base + source.count;
    out->Grow(total);
    std::array<UINT, kStages> sets{};
    for (DWORD s = 0; s < kStages; ++s)
        sets[s] = stageStates_[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    for (UINT i = 0; i < source.count; ++i) {
        const uint8_t* v = source.data + (size_t(source.first) + i) * source.stride;
        const size_t at = base + i;
        std::memcpy(&out->positions[at * 3], v, 12);
        const DWORD c = layout.diffuse >= 0 ? ReadDword(v + layout.diffuse) : 0xFFFFFFFFu;
        uint8_t* rgba = &out->colors[at * 4];
        rgba[0] = uint8_t(c >> 16);
        rgba[1] = uint8_t(c >> 8);
        rgba[2] = uint8_t(c);
        rgba[3] = uint8_t(c >> 24);
        for (DWORD s = 0; s < kStages; ++s) {
            float* uv = &out->uvs[s][at * 2];
            // A stage naming a set the vertex lacks gets (0, 0). A one-float set gets v = 0, and
            // sets of three or four floats give only their first two values.
            if (sets[s] >= layout.texSets) {
                uv[0] = uv[1] = 0.0f;
                continue;
            }
            const uint8_t* in = v + layout.texOffset[sets[s]];
            uv[0] = ReadFloat(in);
            uv[1] = layout.texFloats[sets[s]] > 1 ? ReadFloat(in + 4) : 0.0f;
        }
    }
    // The specular colour is taken from the first vertex of the batch's first draw; Submit starts
    // a new batch when it would differ.
    if (base == 0 && layout.specular >= 0 && source.count != 0)
        out->specular = ReadDword(source.data + size_t(source.first) * source.stride + layout.specular);
    out->count = total;
}

HRESULT Device8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const UINT count = VertexCount(type, primitiveCount);
    if (stream_ == nullptr || primitiveCount == 0 || count == 0)
        return D3DERR_INVALIDCALL;
    // The stream's whole byte size is what Submit checks the vertex range against.
    const Source source = {stream_->Bytes().data(), stream_->Bytes().size(), stride_, startVertex, count};
    return Submit(type, primitiveCount, source, nullptr);
}

HRESULT Device8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                      UINT primitiveCount)
{
    const UINT count = VertexCount(type, primitiveCount);
    if (stream_ == nullptr || indices_ == nullptr || primitiveCount == 0 || count == 0 || vertexCount == 0)
        return D3DERR_INVALIDCALL;
    // The index range must lie inside the index buffer before any index is read.
    if (size_t(startIndex) + count > indices_->Count())
        return D3DERR_INVALIDCALL;
    // Only the vertices the call names are read; indices outside them refuse
    // the draw instead of reading past the buffer.
    std::vector<GLuint> indices(count);
    // Indices are rebased to minIndex. With minIndex 10 and vertexCount 4, index 12 becomes 2,
    // while 9 and 14 refuse the draw. The source then starts at baseVertex_ + minIndex.
    for (UINT i = 0; i < count; ++i) {
        const uint32_t index = indices_->Index(startIndex + i);
        if (index < minIndex || index - minIndex >= vertexCount)
            return D3DERR_INVALIDCALL;
        indices[i] = index - minIndex;
    }
    const Source source = {stream_->Bytes().data(), stream_->Bytes().size(), stride_, baseVertex_ + minIndex,
                           vertexCount};
    return Submit(type, primitiveCount, source, &indices);
}

HRESULT Device8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* data, UINT stride)
{
    const UINT count = VertexCount(type, primitiveCount);
    if (data == nullptr || primitiveCount == 0 || count == 0)
        return D3DERR_INVALIDCALL;
    // available is count × stride, so the memory is taken to hold exactly the vertices the call
    // needs.
    const Source source = {static_cast<const uint8_t*>(data), size_t(count) * stride, stride, 0, count};
    const HRESULT result = Submit(type, primitiveCount, source, nullptr);
    // As on the platform, drawing from memory forgets the stream source.
    if (SUCCEEDED(result)) {
        stream_ = nullptr;
        stride_ = 0;
    }
    return result;
}

HRESULT Device8::Submit(D3DPRIMITIVETYPE type, UINT primitiveCount, const Source& source,
                        const std::vector<GLuint>* indices)
{
    const VertexLayout& layout = layout_;
    // Refuses a missing layout, an empty source or a stride below the layout size. It then checks
    // that the last vertex ends inside the data: first 0, count 3, stride 24 and size 24 need 2 ×
    // 24 + 24 = 72 bytes.
    if (!layout.valid || source.count == 0 || source.stride < layout.size)
        return D3DERR_INVALIDCALL;
    const size_t last = size_t(source.first) + source.count - 1;
    if (last * source.stride + layout.size > source.available)
        return D3DERR_INVALIDCALL;

    // Points and lines are not batched. The batch is drawn first, then this draw goes to GL alone
    // from a local copy.
    if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) {
        Flush();
        Vertices vertices;
        ReadVertices(source, &vertices);
        // Without a current context the draw is dropped, yet the call still returns D3D_OK.
        if (link_->MakeCurrent())
            Draw(type, primitiveCount, vertices, indices);
        return D3D_OK;
    }
    // GL takes one constant colour per stage: a draw whose first specular
    // colour differs starts a batch of its own.
    const D3DCOLOR specular =
        layout.specular >= 0 ? ReadDword(source.data + size_t(source.first) * source.stride + layout.specular) : 0;
    // A batch also flushes when this draw would take it past kBatchVertices.
    if (batch_.count != 0 && (batch_.specular != specular || batch_.count + source.count > kBatchVertices))
        Flush();
    // The new vertices follow the batch's, so their indices are offset by base.
    const GLuint base = GLuint(batch_.count);
    ReadVertices(source, &batch_);
    // Strips and fans become lists with the same winding.
    auto vertex = [&](UINT k) { return base + (indices != nullptr ? (*indices)[k] : GLuint(k)); };
    auto& out = batch_.triangles;
    const size_t at = out.size();
    out.resize(at + 3 * size_t(primitiveCount));
    GLuint* t = out.data() + at;
    // List triangle p uses 3p..3p+2, and fan triangle p uses 0, p+1, p+2. Strip triangle p uses p,
    // p+1, p+2, with the first two swapped on odd p. Strip triangle 1 thus becomes (2, 1, 3),
    // keeping triangle 0's winding.
    for (UINT p = 0; p < primitiveCount; ++p, t += 3) {
        UINT a = p, b = p + 1, c = p + 2;
        if (type == D3DPT_TRIANGLELIST) {
            a = 3 * p;
            b = 3 * p + 1;
            c = 3 * p + 2;
        } else if (type == D3DPT_TRIANGLEFAN) {
            a = 0;
        } else if (p % 2 == 1) {
            std::swap(a, b);
        }
        t[0] = vertex(a);
        t[1] = vertex(b);
        t[2] = vertex(c);
    }
    return D3D_OK;
}

void Device8::Flush()
{
    // Draws the batch as one indexed triangle list and empties it. Without a current context the
    // batch is dropped.
    if (!batch_.triangles.empty() && link_->MakeCurrent())
        Draw(D3DPT_TRIANGLELIST, UINT(batch_.triangles.size() / 3), batch_, &batch_.triangles);
    batch_.Clear();
}

void Device8::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const Vertices& vertices,
                   const std::vector<GLuint>* indices)
{
    const GlApi& gl = Gl();
    // Touch comes first so the discard fill lies under the new draw, and then ApplyState sets the
    // whole pipeline. Every stage gets a coordinate array, used or not, so the arrays must hold
    // coordinates for every stage.
    Touch();
    ApplyState(vertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.positions.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, vertices.colors.data());
    for (DWORD s = 0; s < kStages; ++s) {
        gl.ClientActiveTexture(GL_TEXTURE0 + s);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, vertices.uvs[s].data());
    }
    // For a flushed batch this is 3 × triangles, the length of the index array.
    const GLsizei count = GLsizei(VertexCount(type, primitiveCount));
    // Triangle lists are recorded only when a test has asked for it.
    if (TestState().recordedDraws != nullptr && type == D3DPT_TRIANGLELIST)
        Record(vertices, indices, count, TestState().recordedDraws);
    // Indices are 32-bit and count from the arrays' first vertex.
    if (indices != nullptr)
        glDrawElements(PrimitiveToGl(type), count, GL_UNSIGNED_INT, indices->data());
    else
        glDrawArrays(PrimitiveToGl(type), 0, count);
    // The arrays belong to this call.
    for (DWORD s = 0; s < kStages; ++s) {
        gl.ClientActiveTexture(GL_TEXTURE0 + s);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    gl.ClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void Device8::Record(const Vertices& vertices, const std::vector<GLuint>* indices, GLsizei count,
                     std::vector<compat_d3d8_RecordedDraw>* into) const
{
    // Captures what a test checks of a triangle-list draw: the texture on the active unit, which
    // ApplyStages leaves at unit 0, and its filters; the blend setup; positions through
    // world·view·projection; colours; stage-0 coordinates; and the index list.
    compat_d3d8_RecordedDraw draw;
    GLint texture = 0;
    if (glIsEnabled(GL_TEXTURE_2D))
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    draw.texture = unsigned(texture);
    if (texture != 0) {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &draw.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &draw.magFilter);
    }
    draw.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC, &draw.blendSource);
    glGetIntegerv(GL_BLEND_DST, &draw.blendDestination);
    auto multiply = [](const D3DMATRIX& a, const D3DMATRIX& b) {
        D3DMATRIX r{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    r.m[i][j] += a.m[i][k] * b.m[k][j];
        return r;
    };
    // Each position is the row vector (x, y, z, 1) times world·view·projection, giving four
    // clip-space values per vertex without LoadClipFix's adjustment.
    const D3DMATRIX all = multiply(multiply(world_, view_), projection_);
    for (size_t i = 0; i < vertices.count; ++i) {
        const float* p = &vertices.positions[i * 3];
        for (int c = 0; c < 4; ++c)
            draw.positions.push_back(p[0] * all.m[0][c] + p[1] * all.m[1][c] + p[2] * all.m[2][c] + all.m[3][c]);
    }
    draw.colors.assign(vertices.colors.begin(), vertices.colors.begin() + long(vertices.count * 4));
    draw.uvs.assign(vertices.uvs[0].begin(), vertices.uvs[0].begin() + long(vertices.count * 2));
    for (GLsizei i = 0; i < count; ++i)
        draw.triangles.push_back(indices != nullptr ? (*indices)[size_t(i)] : unsigned(i));
    into->push_back(std::move(draw));
}

void Device8::ApplyState(const Vertices& vertices)
{
    // Sets the GL pipeline from the stored Direct3D state before each draw. It covers target and
    // clip origin, viewport, matrices and clip planes, rasterising, the fragment tests, blending,
    // the colour mask and the texture stages.
    const auto& rs = renderStates_;
    Gl().BindFramebuffer(GL_FRAMEBUFFER, Target());
    // In the window, whose rows run from the bottom, the upper-left origin
    // turns the picture upright while the matrices, the winding and the
    // pixels each triangle covers stay those of the framebuffer object.
    if (clipControl_)
        Gl().ClipControl(direct_ ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glViewport(0, 0, GLsizei(width_), GLsizei(height_));
    glDepthRange(0.0, 1.0);
    glDisable(GL_SCISSOR_TEST);

    // Transforms: Direct3D's row-vector matrices are GL's column-major
    // matrices as they stand. Clip planes are given in world space, so they
    // are handed to GL under the view matrix alone.
    glMatrixMode(GL_PROJECTION);
    // The projection stack holds LoadClipFix's matrix times the projection, so the projection
    // applies first.
    LoadClipFix(width_, height_);
    glMultMatrixf(&projection_.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view_.m[0][0]);
    // Bit i of D3DRS_CLIPPLANEENABLE turns on plane i, for each of the kClipPlanes planes.
    for (DWORD i = 0; i < kClipPlanes; ++i) {
        if (rs[D3DRS_CLIPPLANEENABLE] & (1u << i)) {
            const GLdouble eq[4] = {clipPlanes_[i][0], clipPlanes_[i][1], clipPlanes_[i][2], clipPlanes_[i][3]};
            glClipPlane(GL_CLIP_PLANE0 + i, eq);
            glEnable(GL_CLIP_PLANE0 + i);
        } else {
            glDisable(GL_CLIP_PLANE0 + i);
        }
    }
    // The modelview then becomes world × view for the vertices themselves.
    const D3DMATRIX worldView = Multiply(world_, view_);
    glLoadMatrixf(&worldView.m[0][0]);

    // Rasterising. The window coordinates equal Direct3D's screen
    // coordinates, so Direct3D's clockwise is GL's counter-clockwise.
    glPolygonMode(GL_FRONT_AND_BACK,
                  rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                  : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                            : GL_FILL);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        // D3DCULL_CW culls GL's front faces, and D3DCULL_CCW, the default, culls its back faces.
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }

    // Per-fragment tests and blending.
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && HasDepthStencil()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareToGl(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_ALPHATESTENABLE]) {
        glEnable(GL_ALPHA_TEST);
        // The alpha reference uses its low 8 bits, so 128 becomes 128/255 ≈ 0.502.
        glAlphaFunc(CompareToGl(rs[D3DRS_ALPHAFUNC]), float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    // Blend factors and the equation are set only while blending is on.
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendToGl(rs[D3DRS_SRCBLEND]), BlendToGl(rs[D3DRS_DESTBLEND]));
        Gl().BlendEquation(BlendOpToGl(rs[D3DRS_BLENDOP]));
    } else {
        glDisable(GL_BLEND);
    }
    if (rs[D3DRS_STENCILENABLE] && HasDepthStencil()) {
        glEnable(GL_STENCIL_TEST);
        // Only the low 8 bits of the reference count, and the masks pass as given.
        glStencilFunc(CompareToGl(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF] & 0xFF),
                      GLuint(rs[D3DRS_STENCILMASK]));
        glStencilOp(StencilOpToGl(rs[D3DRS_STENCILFAIL]), StencilOpToGl(rs[D3DRS_STENCILZFAIL]),
                    StencilOpToGl(rs[D3DRS_STENCILPASS]));
        glStencilMask(GLuint(rs[D3DRS_STENCILWRITEMASK]));
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // COLORWRITEENABLE bits 1, 2, 4 and 8 are red, green, blue and alpha.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    ApplyStages(vertices);
}

namespace {

GLenum SourceToGl(DWORD arg)
{
    // D3DTA_TFACTOR and D3DTA_SPECULAR share GL's one constant colour. ApplyStages puts the factor
    // there when a stage reads it, and otherwise the batch's specular colour. D3DTA_CURRENT and
    // any other selector give the previous unit's result, which on unit 0 is the vertex colour.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR:
    case D3DTA_SPECULAR: return GL_CONSTANT;
    default: return GL_PREVIOUS;
    }
}

GLenum OperandToGl(DWORD arg, bool alpha)
{
    // The alpha half always reads alpha. ALPHAREPLICATE makes a colour argument read alpha too,
    // and COMPLEMENT gives one minus the value.
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE) != 0)
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// The arguments an operation reads.
int ArgumentsRead(DWORD op)
{
    // The result is a bit mask, 1 for arg1 and 2 for arg2; every operation not listed counts as
    // reading both.
    switch (op) {
    case D3DTOP_DISABLE: return 0;
    case D3DTOP_SELECTARG1: return 1;
    case D3DTOP_SELECTARG2: return 2;
    default: return 3;
    }
}

bool Reads(DWORD op, DWORD arg1, DWORD arg2, DWORD source)
{
    // True when the operation reads source through an argument it uses, or implicitly as the
    // weight of BLENDTEXTUREALPHA or BLENDFACTORALPHA.
    const int read = ArgumentsRead(op);
    if ((read & 1) && (arg1 & D3DTA_SELECTMASK) == source)
        return true;
    if ((read & 2) && (arg2 & D3DTA_SELECTMASK) == source)
        return true;
    if ((op == D3DTOP_BLENDTEXTUREALPHA && source == D3DTA_TEXTURE)
        || (op == D3DTOP_BLENDFACTORALPHA && source == D3DTA_TFACTOR))
        return true;
    return false;
}

// One half (colour or alpha) of a texture stage as a GL combiner.
void SetCombiner(bool alpha, DWORD op, DWORD arg1, DWORD arg2)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum source[3] = {GLenum(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB), GLenum(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                              GLenum(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
    const GLenum operand[3] = {GLenum(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                               GLenum(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                               GLenum(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
    const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    auto arg = [&](int i, DWORD a) {
        glTexEnvi(GL_TEXTURE_ENV, source[i], GLint(SourceToGl(a)));
        glTexEnvi(GL_TEXTURE_ENV, operand[i], GLint(OperandToGl(a, alpha)));
    };
    // The scale is reset every time, because combiner settings stay with the unit from one draw to
    // the next.
    glTexEnvf(GL_TEXTURE_ENV, scale, 1.0f);
    switch (op) {
    case D3DTOP_DISABLE:   // alpha only: the colour half decides
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        arg(0, D3DTA_CURRENT);
        break;
    case D3DTOP_SELECTARG1:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        arg(0, arg1);
        break;
    case D3DTOP_SELECTARG2:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        arg(0, arg2);
        break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_SUBTRACT:
        glTexEnvi(GL_TEXTURE_ENV, combine,
                  op == D3DTOP_ADD ? GL_ADD : op == D3DTOP_ADDSIGNED ? GL_ADD_SIGNED : GL_SUBTRACT);
        arg(0, arg1);
        arg(1, arg2);
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA: {
        // GL_INTERPOLATE gives arg1 × w + arg2 × (1 − w), where w is the alpha of the weighting
        // source.
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE);
        arg(0, arg1);
        arg(1, arg2);
        const DWORD weight = op == D3DTOP_BLENDDIFFUSEALPHA   ? D3DTA_DIFFUSE
                             : op == D3DTOP_BLENDTEXTUREALPHA ? D3DTA_TEXTURE
                                                              : D3DTA_TFACTOR;
        glTexEnvi(GL_TEXTURE_ENV, source[2], GLint(SourceToGl(weight)));
        glTexEnvi(GL_TEXTURE_ENV, operand[2], GL_SRC_ALPHA);
        break;
    }
    default:   // the modulations, and what GL's combiners cannot do
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
        // MODULATE2X and MODULATE4X double or quadruple the product; every other operation here
        // multiplies at scale 1.
        glTexEnvf(GL_TEXTURE_ENV, scale, op == D3DTOP_MODULATE2X ? 2.0f : op == D3DTOP_MODULATE4X ? 4.0f : 1.0f);
        arg(0, arg1);
        arg(1, arg2);
        break;
    }
}

GLint FilterToGl(DWORD filter)
{
    // Linear and anisotropic give GL_LINEAR; point, none and anything else give GL_NEAREST.
    return filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST;
}

} // namespace

// Texture stages in order; the cascade ends at a disabled stage and at a
// stage that reads a texture it does not have (so an untextured draw gives
// the diffuse colour, as on the platform).
void Device8::ApplyStages(const Vertices& vertices)
{
    const GlApi& gl = Gl();
    // Which stages draw and how each combines: worked out first, so that
    // GL gets them only when they differ from the last draw's.
    Units units{};
    bool ended = false;
    // A stage ends the cascade when its colour op is disabled or it reads a texture its slot
    // lacks. Every later stage then stays off, whatever its own state says.
    for (DWORD s = 0; s < kStages; ++s) {
        const auto& st = stageStates_[s];
        const DWORD colorOp = st[D3DTSS_COLOROP], alphaOp = st[D3DTSS_ALPHAOP];
        const bool readsTexture = Reads(colorOp, st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2], D3DTA_TEXTURE)
                                  || Reads(alphaOp, st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2], D3DTA_TEXTURE);
        if (!ended && colorOp != D3DTOP_DISABLE && readsTexture && textures_[s] == nullptr)
            ended = true;
        if (ended || colorOp == D3DTOP_DISABLE) {
            ended = true;
            continue;
        }
        // GL has one constant per stage: the texture factor when the stage
        // reads it, otherwise the first vertex's specular colour.
        const bool readsFactor = Reads(colorOp, st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2], D3DTA_TFACTOR)
                                 || Reads(alphaOp, st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2], D3DTA_TFACTOR);
        // Each Unit holds whether the stage is on, its six op and argument values, and the
        // constant colour it needs.
        units[s] = {true,
                    {colorOp, st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2], alphaOp, st[D3DTSS_ALPHAARG1],
                     st[D3DTSS_ALPHAARG2]},
                    readsFactor ? renderStates_[D3DRS_TEXTUREFACTOR] : vertices.specular};
    }
    // When nothing changed, off units are left alone and on units only get their texture bound
    // again.
    const bool sameUnits = appliedUnits_ == units;
    for (DWORD s = 0; s < kStages; ++s) {
        const Unit& unit = units[s];
        if (!unit.on && sameUnits)
            continue;
        gl.ActiveTexture(GL_TEXTURE0 + s);
        if (!unit.on) {
            glDisable(GL_TEXTURE_2D);
            continue;
        }
        // A texture may have changed, or other code bound another.
        Texture8* texture = textures_[s];
        // A missing texture, or one that fails to bind, draws with the white texture, whose
        // sampler settings are never changed.
        if (texture == nullptr || !texture->Bind())
            glBindTexture(GL_TEXTURE_2D, white_);
        else
            ApplySampler(texture, stageStates_[s]);
        if (sameUnits)
            continue;
        glEnable(GL_TEXTURE_2D);
        const auto& op = unit.op;
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        SetCombiner(false, op[0], op[1], op[2]);
        SetCombiner(true, op[3], op[4], op[5]);
        float constant[4];
        ColorToFloats(unit.constant, constant);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    }
    // Unit 0 is left active, which Record relies on when it reads the bound texture.
    gl.ActiveTexture(GL_TEXTURE0);
    appliedUnits_ = units;
}

// Addressing and filtering belong to the texture in GL: each texture keeps
// what it was last given.
void Device8::ApplySampler(Texture8* texture, const std::array<DWORD, 32>& st)
{
    // Mip filtering is added only for textures with more than one level. For example, linear
    // minification with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST.
    GLint minFilter = FilterToGl(st[D3DTSS_MINFILTER]);
    if (texture->GetLevelCount() > 1 && st[D3DTSS_MIPFILTER] != D3DTEXF_NONE) {
        const bool linearMip = FilterToGl(st[D3DTSS_MIPFILTER]) == GL_LINEAR;
        if (minFilter == GL_LINEAR)
            minFilter = linearMip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
        else
            minFilter = linearMip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    const Sampler sampler = {AddressToGl(st[D3DTSS_ADDRESSU]), AddressToGl(st[D3DTSS_ADDRESSV]),
                             st[D3DTSS_BORDERCOLOR], FilterToGl(st[D3DTSS_MAGFILTER]), minFilter};
    // samplers_ keeps each texture's last settings, so an unchanged texture costs no GL calls;
    // Forget removes the entry when the texture goes.
    auto known = samplers_.find(texture);
    if (known != samplers_.end() && known->second == sampler)
        return;
    // The texture must already be bound on the active unit, as ApplyStages has just done.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampler.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampler.wrapT);
    float border[4];
    ColorToFloats(sampler.border, border);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampler.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampler.minFilter);
    samplers_[texture] = sampler;
}

} // namespace compat_d3d8
