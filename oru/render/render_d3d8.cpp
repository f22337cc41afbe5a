// The device, its modes and frames, and making textures.
#include "oru/render/render_d3d8.h"

#include <algorithm>
#include <iostream>

#include "compat/d3d8/d3dx8.h"
#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/io/stream_io.h"
#include "oru/math/next_power_of_two.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/base_texture_d3d8.h"
#include "oru/render/image.h"
#include "oru/render/proxy_texture.h"
#include "oru/render/texture_d3d8.h"

namespace render {

namespace {

// Display formats by preference; ranks 1 to 3 are the 16-bit ones.
int FormatRank(D3DFORMAT format)
{
    // A higher rank is preferred. Rank 0 marks a format the mode search ignores, because a mode
    // replaces the kept one only when its rank exceeds the kept rank, which starts at 0.
    switch (format) {
    case D3DFMT_A8R8G8B8: return 5;
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_A1R5G5B5: return 3;
    case D3DFMT_X1R5G5B5: return 2;
    case D3DFMT_R5G6B5: return 1;
    default: return 0;
    }
}

// These names appear only in log lines; any other format prints as UNKNOWN.
const char* FormatName(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return "A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_A1R5G5B5: return "A1R5G5B5";
    case D3DFMT_X1R5G5B5: return "X1R5G5B5";
    case D3DFMT_R5G6B5: return "R5G6B5";
    default: return "UNKNOWN";
    }
}

// Returns the window handle of the Win32 platform, or null when the installed platform is another
// kind.
HWND PlatformWindow()
{
    auto* platform =
        dynamic_cast<platform::PlatformWin32*>(core::Singleton<platform::Platform>::Instance()->GetImplementation());
    return platform != nullptr ? platform->GetWindowHandle() : nullptr;
}

// The adapter's driver, description and version, into the log.
void LogAdapter(IDirect3D8& d3d)
{
    D3DADAPTER_IDENTIFIER8 id{};
    d3d.GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &id);
    core::GetLog().Printf("D3D Driver: %s", id.Driver);
    core::GetLog().Printf("Description: %s", id.Description);
    // Each 32-bit half holds two 16-bit parts, printed high to low. For example, high 0x00060005
    // and low 0x000A0001 print as 6.5.10.1.
    const DWORD high = DWORD(id.DriverVersion.HighPart), low = id.DriverVersion.LowPart;
    core::GetLog().Printf("Version: %d.%d.%d.%d", int(high >> 16), int(high & 0xFFFF), int(low >> 16), int(low & 0xFFFF));
}

// The desktop's mode. Without one, full screen still goes on, in the video
// size and the usual 32-bit format; a window cannot (false).
bool DesktopMode(IDirect3D8& d3d, int width, int height, bool fullscreen, D3DDISPLAYMODE& desktop)
{
    // An unknown desktop format counts as a failure, the same as a failed call.
    if (FAILED(d3d.GetAdapterDisplayMode(0, &desktop)) || desktop.Format == D3DFMT_UNKNOWN) {
        core::GetLog().Printf("Can't determine desktop video mode");
        if (!fullscreen)
            return false;
        // The fields are width, height, refresh rate and format, so the desktop is taken to be the
        // video size in a 32-bit format.
        desktop = {UINT(width), UINT(height), 0, D3DFMT_X8R8G8B8};
    }
    core::GetLog().Printf("Desktop Mode: %d x %d x %s\n", int(desktop.Width), int(desktop.Height), FormatName(desktop.Format));
    return true;
}

// The best format among the adapter's modes of the video size (16-bit ones
// only for 16 bits); unknown when there is none.
D3DFORMAT BestFullscreenFormat(IDirect3D8& d3d, int width, int height, int bits)
{
    // With keptRank starting at 0, the first matching mode of rank 1 or more is taken, and on ties
    // the earlier mode is kept.
    D3DFORMAT kept = D3DFMT_UNKNOWN;
    int keptRank = 0;
    const UINT modes = d3d.GetAdapterModeCount(0);
    for (UINT i = 0; i < modes; ++i) {
        D3DDISPLAYMODE mode{};
        if (FAILED(d3d.EnumAdapterModes(0, i, &mode)))
            continue;
        if (int(mode.Width) != width || int(mode.Height) != height)
            continue;
        const int rank = FormatRank(mode.Format);
        // For 16 bits, the 32-bit formats (ranks 4 and 5) are passed over; any other bit depth
        // accepts every format. For example, at 800 by 600 with both X8R8G8B8 and R5G6B5 modes, 32
        // bits keeps X8R8G8B8 and 16 bits keeps R5G6B5.
        if (bits == 16 && rank > 3)
            continue;
        if (rank > keptRank) {
            kept = mode.Format;
            keptRank = rank;
        }
    }
    return kept;
}

// One back buffer of the video size with a 24-bit depth and 8-bit stencil
// buffer: copied to the window, or flipped in full screen without waiting
// for the display.
D3DPRESENT_PARAMETERS PresentParameters(int width, int height, D3DFORMAT format, HWND window, bool windowed)
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = UINT(width);
    p.BackBufferHeight = UINT(height);
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = windowed ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_FLIP;
    p.hDeviceWindow = window;
    p.Windowed = windowed ? TRUE : FALSE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.Flags = 0;
    p.FullScreen_RefreshRateInHz = 0;
    p.FullScreen_PresentationInterval = windowed ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size check comes first, so the unsigned subtraction cannot wrap. An empty end matches
    // any text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

RenderD3D8::RenderD3D8() = default;

// The rect buffer is released before the device that made it, and the device before the Direct3D
// object.
RenderD3D8::~RenderD3D8()
{
    ReleaseRectBuffer();
    if (device_ != nullptr)
        device_->Release();
    device_ = nullptr;
    if (d3d_ != nullptr)
        d3d_->Release();
    d3d_ = nullptr;
    pages_.clear();
}

bool RenderD3D8::CreateRectBuffer()
{
    // Each vertex holds a position (12 bytes), a colour (4) and one uv pair (8), 24 bytes in all,
    // so 96 bytes hold four vertices: one rectangle.
    if (device_ == nullptr
        || FAILED(device_->CreateVertexBuffer(96, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_MANAGED,
                                              &rectBuffer_))) {
        // Cleared so that ReleaseRectBuffer finds nothing to release after a failure.
        rectBuffer_ = nullptr;
        core::GetLog().Printf("Error: failed to create rect vertex buffer");
        return false;
    }
    return true;
}

void RenderD3D8::ReleaseRectBuffer()
{
    if (rectBuffer_ != nullptr)
        rectBuffer_->Release();
    rectBuffer_ = nullptr;
}

// The steps run in order: Direct3D object, desktop mode, windowed parameters, best full-screen
// format, then the device in the chosen mode. A window needs a known desktop mode and full screen
// needs a matching adapter mode; if either is missing, false comes back before any device exists.
bool RenderD3D8::Init(int width, int height, int bits, bool fullscreen)
{
    // Stored first because OpenDevice logs these values.
    videoWidth_ = width;
    videoHeight_ = height;
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    if (d3d_ == nullptr) {
        core::GetLog().Printf("Can't create D3D interface");
        return false;
    }
    LogAdapter(*d3d_);
    const HWND window = PlatformWindow();
    D3DDISPLAYMODE desktop{};
    if (!DesktopMode(*d3d_, width, height, fullscreen, desktop))
        return false;
    // The window's back buffer takes the desktop's format, whatever bits asks for.
    windowed_ = PresentParameters(width, height, desktop.Format, window, true);
    const D3DFORMAT kept = BestFullscreenFormat(*d3d_, width, height, bits);
    // A window still opens without a full-screen format; fullscreen_ then keeps an unknown
    // back-buffer format.
    if (kept == D3DFMT_UNKNOWN) {
        core::GetLog().Printf("Can't find appropriate full screen video mode");
        if (fullscreen)
            return false;
    }
    fullscreen_ = PresentParameters(width, height, kept, window, false);
    // OpenDevice creates the device from current_, so current_ must be set before it runs.
    current_ = fullscreen ? &fullscreen_ : &windowed_;
    // A 16-bit current format (ranks 1 to 3) or an unknown one (rank 0) makes the depth format get
    // chosen again instead of the default D24S8.
    if (FormatRank(current_->BackBufferFormat) <= 3)
        ChooseDepthStencil();
    return OpenDevice(window);
}

void RenderD3D8::ChooseDepthStencil()
{
    struct Candidate
    {
        D3DFORMAT format;
        const char* message;
    };
    const Candidate candidates[] = {{D3DFMT_D24S8, "Info: Set ZB format to D3DFMT_D24S8"},
                                    {D3DFMT_D15S1, "Info: Set ZB format to D3DFMT_D15S1"},
                                    {D3DFMT_D24X4S4, "Info: Set ZB format to D3DFMT_D24X4S4"}};
    // Every check is made against the desktop format, even for the full-screen parameters.
    const D3DFORMAT desktopFormat = windowed_.BackBufferFormat;
    for (const Candidate& c : candidates) {
        if (SUCCEEDED(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, desktopFormat, D3DUSAGE_DEPTHSTENCIL,
                                              D3DRTYPE_SURFACE, c.format))
            && SUCCEEDED(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, desktopFormat, desktopFormat, c.format))) {
            // The first format in list order that the adapter supports and can pair with the
            // desktop format wins, and it goes into both parameter sets.
            windowed_.AutoDepthStencilFormat = fullscreen_.AutoDepthStencilFormat = c.format;
            core::GetLog().Printf("%s", c.message);
            return;
        }
    }
    // If no format fits, both modes run without a depth buffer.
    windowed_.EnableAutoDepthStencil = fullscreen_.EnableAutoDepthStencil = FALSE;
    core::GetLog().Printf("Info: Disable ZB");
}

bool RenderD3D8::OpenDevice(HWND window)
{
    if (FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, current_,
                                  &device_))) {
        device_ = nullptr;
        core::GetLog().Printf("Can't create D3D device");
        return false;
    }
    D3DCAPS8 caps{};
    // The caps are read only here, and a failure is only logged; the device stays open either way.
    if (FAILED(device_->GetDeviceCaps(&caps)))
        core::GetLog().Printf("Error: Can't get device caps");
    core::GetLog().Printf("Mode: %d x %d x %s\n", videoWidth_, videoHeight_, FormatName(current_->BackBufferFormat));
    // A failure here is only logged, and OpenDevice still returns true.
    CreateRectBuffer();
    return true;
}

bool RenderD3D8::SetFullscreen(bool fullscreen)
{
    // Both parameter sets were built in Init, so switching is a reset into the other one. The
    // method returns true whatever the reset did.
    current_ = fullscreen ? &fullscreen_ : &windowed_;
    Restore();
    // The new mode gets a new buffer; the old one is given back first.
    ReleaseRectBuffer();
    CreateRectBuffer();
    return true;
}

void RenderD3D8::Restore()
{
    if (d3d_ == nullptr || device_ == nullptr || current_ == nullptr)
        return;
    // A lost device is only logged; Reset is still tried, and its failure is only logged too.
    if (device_->TestCooperativeLevel() == D3DERR_DEVICELOST)
        core::GetLog().Printf("D3D device lost");
    core::GetLog().Printf("Resetting D3D device");
    if (FAILED(device_->Reset(current_)))
        core::GetLog().Printf("Can't reset D3D device");
    // The projection is set again because a reset device loses its transforms and render states.
    if (virtualSizeSet_)
        SetVirtualSize(virtualWidth_, virtualHeight_);
}

// Works like Restore, without the lost-device check or the failure log, and ignores the result of
// Reset.
void RenderD3D8::Reset()
{
    if (device_ == nullptr || current_ == nullptr)
        return;
    core::GetLog().Printf("Restting D3D device");
    device_->Reset(current_);
    if (virtualSizeSet_)
        SetVirtualSize(virtualWidth_, virtualHeight_);
}

void RenderD3D8::BeginFrame()
{
    // Cleared first so that EndFrame ends and presents only a scene that this call began.
    inFrame_ = false;
    if (device_ == nullptr)
        return;
    // A lost device skips the frame; one that can be reset is reset here.
    const HRESULT level = device_->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST)
        return;
    // If the device is not yet reset, a reset is tried now. On failure the thread sleeps 100 ms
    // and skips the frame, so the next BeginFrame tries again.
    if (level == D3DERR_DEVICENOTRESET) {
        if (current_ == nullptr || FAILED(device_->Reset(current_))) {
            Sleep(100);
            return;
        }
        if (virtualSizeSet_)
            SetVirtualSize(virtualWidth_, virtualHeight_);
        core::GetLog().Printf("device->Reset done from within BeginScene");
    }
    device_->BeginScene();
    inFrame_ = true;
    // An alpha test with reference 1 and greater-or-equal drops texels with alpha 0 and keeps all
    // others. Clamping stops uv values at a texture's edge from wrapping around to the other side.
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAREF, 1);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    // Blend mode and filtering are set back to 1 at the start of every frame.
    SetBlendMode(1);
    SetFiltering(1);
}

void RenderD3D8::EndFrame()
{
    if (device_ == nullptr || !inFrame_)
        return;
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    inFrame_ = false;
}

void RenderD3D8::Clear()
{
    // Clears only the colour target, to opaque black; the depth and stencil values passed are not
    // used.
    if (device_ != nullptr)
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
}

void RenderD3D8::SetVirtualSize(float width, float height)
{
    // Without a device nothing is stored, so later resets do not reapply the size.
    if (device_ == nullptr)
        return;
    virtualWidth_ = width;
    virtualHeight_ = height;
    virtualSizeSet_ = true;
    // Virtual x runs from 0 at the left to width, y from 0 at the top to height.
    D3DXMATRIX projection;
    // Top 0 and bottom height make y grow downward. For example, at 640 by 480 the point (640,
    // 480) is the lower right corner.
    D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, width, height, 0.0f, 0.0f, 1.0f);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetTransform(D3DTS_VIEW, &identity);
    // Depth testing is off, so quads draw in call order.
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    SetClipRect(math::Rect(0.0f, 0.0f, width, height));
}

ITexture* RenderD3D8::CreateTexture(Image& picture)
{
    // The pixels must hold width * height 32-bit values; a picture with fewer is refused.
    if (!picture.valid || picture.width == 0 || picture.height == 0
        || picture.pixels.size() < size_t(picture.width) * picture.height)
        return nullptr;
    // No page can hold it: a texture sized to the picture.
    if (picture.width > unsigned(kPageSide) || picture.height > unsigned(kPageSide))
        return CreateOwnTexture(picture);
    // Pages are tried in order and the first fit is used; a new page is added only when every
    // existing page refuses.
    for (const auto& page : pages_) {
        if (PageRect* rect = page->Allocate(picture.width, picture.height)) {
            page->Blit(rect, picture, 0, 0, picture.width, picture.height);
            return new ProxyTexture(page.get(), rect);
        }
    }
    pages_.push_back(std::make_unique<BaseTextureD3D8>(kPageSide));
    BaseTextureD3D8* page = pages_.back().get();
    PageRect* rect = page->Allocate(picture.width, picture.height);
    // Reached only when a fresh page refuses the size; the empty page then stays in pages_ until
    // CollectUnusedTextures removes it.
    if (rect == nullptr)
        return nullptr;
    page->Blit(rect, picture, 0, 0, picture.width, picture.height);
    return new ProxyTexture(page, rect);
}

int RenderD3D8::GetMaxTextureSide() const
{
    D3DCAPS8 caps{};
    if (device_ == nullptr || FAILED(device_->GetDeviceCaps(&caps)))
        return 0;
    // Takes the smaller of the two limits, so a square of that side fits both.
    return int(std::min(caps.MaxTextureWidth, caps.MaxTextureHeight));
}

ITexture* RenderD3D8::CreateOwnTexture(const Image& picture)
{
    // The page border is no part of the picture here.
    if (picture.width <= 2 || picture.height <= 2)
        return nullptr;
    // w and h exclude the border: a 2050 by 1026 picture gives 2048 by 1024.
    const unsigned w = picture.width - 2, h = picture.height - 2;
    const int largest = GetMaxTextureSide();
    if (largest <= 0)
        return nullptr;
    unsigned tw = w, th = h;
    if (w > unsigned(largest) || h > unsigned(largest)) {
        // One factor for both sides keeps the aspect ratio. For example, w 4096, h 1024 and
        // largest 2048 give scale 0.5, so 2048 by 512.
        const double scale = std::min(double(largest) / double(w), double(largest) / double(h));
        tw = std::clamp(unsigned(double(w) * scale), 1u, unsigned(largest));
        th = std::clamp(unsigned(double(h) * scale), 1u, unsigned(largest));
        core::GetLog().Printf("Picture of %u by %u scaled down to %u by %u: the largest texture is %d", w, h, tw, th,
                              largest);
    }
    // The unique_ptr deletes the texture on every early return.
    std::unique_ptr<TextureD3D8> texture(CreateBlankTexture(int(tw), int(th)));
    if (texture->GetD3DTexture() == nullptr)
        return nullptr;
    texture->Lock(false);
    if (!texture->IsLocked())
        return nullptr;
    std::vector<uint32_t> row(tw);
    for (unsigned y = 0; y < th; ++y) {
        // Each texel averages the block of picture pixels it covers,
        // weighted by their alpha so that transparent ones lend no colour.
        const unsigned y0 = unsigned(uint64_t(y) * h / th), y1 = std::max(y0 + 1, unsigned(uint64_t(y + 1) * h / th));
        for (unsigned x = 0; x < tw; ++x) {
            const unsigned x0 = unsigned(uint64_t(x) * w / tw),
                           x1 = std::max(x0 + 1, unsigned(uint64_t(x + 1) * w / tw));
            // A block of one pixel is copied unchanged, alpha included. The + 1 offsets skip the
            // border row and column.
            if (x1 - x0 == 1 && y1 - y0 == 1) {
                row[x] = picture.pixels[size_t(y0 + 1) * picture.width + x0 + 1];
                continue;
            }
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (unsigned sy = y0; sy < y1; ++sy)
                for (unsigned sx = x0; sx < x1; ++sx) {
                    const uint32_t p = picture.pixels[size_t(sy + 1) * picture.width + sx + 1];
                    const uint64_t pa = p >> 24;
                    a += pa;
                    r += pa * ((p >> 16) & 0xFF);
                    g += pa * ((p >> 8) & 0xFF);
                    b += pa * (p & 0xFF);
                }
            const uint64_t count = uint64_t(x1 - x0) * (y1 - y0);
            // Alpha is the block's mean, and colour is the alpha-weighted mean, both rounded to
            // nearest. For example, opaque red with one clear pixel gives alpha (255 + 1) / 2 =
            // 128 and red (65025 + 127) / 255 = 255.
            row[x] = a == 0 ? 0u
                            : uint32_t((a + count / 2) / count) << 24 | uint32_t((r + a / 2) / a) << 16
                                  | uint32_t((g + a / 2) / a) << 8 | uint32_t((b + a / 2) / a);
        }
        // Four bytes per ARGB texel.
        texture->WriteRow(int(y), row.data(), int(tw * 4));
    }
    texture->Unlock();
    return texture.release();
}

ITexture* RenderD3D8::LoadTexture(const core::ptr<io::IStream>& stream)
{
    if (!stream)
        return nullptr;
    // A picture that fits a page goes from its file into its rectangle
    // with one decode; larger ones, and what is no picture, through Image.
    const std::string file =
        stream->IsOpen() ? io::ReadAll(stream).value_or(std::string()) : std::string();
    D3DXIMAGE_INFO header{};
    // The + 2 reserves the one-pixel border, so a 1022 by 1022 file still fits a 1024 page.
    if (device_ != nullptr && Image::LooksLikePicture(file)
        && SUCCEEDED(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &header))
        && header.Width + 2 <= unsigned(kPageSide) && header.Height + 2 <= unsigned(kPageSide)) {
        if (ITexture* texture = DecodeIntoPage(file, header.Width + 2, header.Height + 2)) {
            core::GetLog().Printf("seems like texture file");
            return texture;
        }
        // A page-sized file that fails to decode is not retried through Image.
        std::cerr << "Error: D3DXCreateTextureFromFileInMemoryEx" << std::endl;
        core::GetLog().Printf("not texture file");
        ReportUndecodable(*stream);
        return nullptr;
    }
    // Image is given the file bytes and the stream's name; only a valid result becomes a texture.
    Image picture;
    if (stream->IsOpen())
        picture.Load(file, stream->GetName());
    if (!picture.valid) {
        core::GetLog().Printf("not texture file");
        ReportUndecodable(*stream);
        return nullptr;
    }
    core::GetLog().Printf("seems like texture file");
    return CreateTexture(picture);
}

void RenderD3D8::ReportUndecodable(const io::IStream& stream) const
{
    // Without a device nothing decodes, whatever the file holds.
    if (device_ == nullptr)
        return;
    const std::string name = stream.GetName();
    core::GetLog().Printf("Error loading picture: %s : the picture does not decode", name.c_str());
    core::ReportDamagedFile(name, "the picture does not decode");
}

ITexture* RenderD3D8::DecodeIntoPage(const std::string& file, unsigned width, unsigned height)
{
    // Uses the same first-fit search over pages as CreateTexture.
    BaseTextureD3D8* page = nullptr;
    PageRect* rect = nullptr;
    for (const auto& candidate : pages_)
        if ((rect = candidate->Allocate(width, height)) != nullptr) {
            page = candidate.get();
            break;
        }
    if (rect == nullptr) {
        pages_.push_back(std::make_unique<BaseTextureD3D8>(kPageSide));
        page = pages_.back().get();
        rect = page->Allocate(width, height);
        if (rect == nullptr)
            return nullptr;
    }
    if (!page->Decode(rect, file)) {
        // No texture uses the rectangle: it goes at once.
        page->Collect();
        return nullptr;
    }
    return new ProxyTexture(page, rect);
}

int RenderD3D8::CollectUnusedTextures()
{
    // The scan restarts at 0 after each erase, and i grows only past pages that still hold
    // rectangles. Always returns 0.
    for (size_t i = 0; i < pages_.size();) {
        // Each page is collected before its rectangle count is read.
        pages_[i]->Collect();
        if (pages_[i]->GetRectCount() != 0) {
            ++i;
            continue;
        }
        pages_.erase(pages_.begin() + long(i));
        std::cerr << "removing base texture. " << pages_.size() << " textures currently allocated" << std::endl;
        i = 0;
    }
    return 0;
}

TextureD3D8* RenderD3D8::CreateBlankTexture(int width, int height)
{
    // The object is returned even when Direct3D refuses, with a null Direct3D texture and the
    // requested size; CreateOwnTexture checks GetD3DTexture for this.
    auto* texture = new TextureD3D8;
    if (device_ == nullptr || width <= 0 || height <= 0
        || FAILED(device_->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         texture->D3DTextureSlot()))) {
        texture->SetD3DTexture(nullptr);
        core::GetLog().Printf("Can't create texture");
    }
    texture->SetSize(width, height);
    return texture;
}

TextureD3D8* RenderD3D8::CreateTextureFromMemory(const core::ptr<io::IStream>& stream)
{
    if (!stream)
        return nullptr;
    // An unreadable stream decodes as nothing.
    const std::string data = io::ReadAll(stream).value_or(std::string());
    auto first = std::make_unique<TextureD3D8>();
    first->SetBytesPerPixel(textureDepth_);
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    // With 2-byte textures, names ending in ".jpg" (case-sensitive) get R5G6B5, which has no
    // alpha, and all others get A4R4G4B4.
    if (textureDepth_ == 2)
        format = EndsWith(stream->GetName(), ".jpg") ? D3DFMT_R5G6B5 : D3DFMT_A4R4G4B4;
    // Asks for one level and no filtering; ImageInfo receives the file's header.
    if (device_ == nullptr
        || FAILED(D3DXCreateTextureFromFileInMemoryEx(device_, data.data(), UINT(data.size()), D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 1, 0, format, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_DEFAULT, 0, &first->ImageInfo(), nullptr,
                                                      first->D3DTextureSlot()))) {
        core::GetLog().Printf("Error: D3DXCreateTextureFromFileInMemoryEx");
        return nullptr;
    }
    first->SetScale(1.0f, 1.0f);
    const int w = first->GetWidth(), h = first->GetHeight();
    // The larger of the two rounded sides, so the second texture is square.
    const int side = std::max(math::NextPowerOfTwo(w), math::NextPowerOfTwo(h));
    // A texture that is already square in that size is returned as it is.
    if (w == side && h == side)
        return first.release();
    // Square and a power of two: the picture goes to the top left.
    core::GetLog().Printf("Converting texture to powerof2");
    auto second = std::make_unique<TextureD3D8>();
    second->SetBytesPerPixel(textureDepth_);
    if (FAILED(device_->CreateTexture(UINT(side), UINT(side), 1, 0, format, D3DPOOL_MANAGED,
                                      second->D3DTextureSlot()))) {
        second->SetD3DTexture(nullptr);
        core::GetLog().Printf("Can't create texture");
        // Every failure from here on returns the first texture unchanged, and the second is
        // deleted by its unique_ptr.
        return first.release();
    }
    second->SetSize(side, side);
    // Without a readable source there is nothing to copy: the first stays.
    D3DLOCKED_RECT source{};
    if (FAILED(first->GetD3DTexture()->LockRect(0, &source, nullptr, D3DLOCK_READONLY))) {
        core::GetLog().Printf("Can't lock texture surface");
        return first.release();
    }
    second->Lock(false);
    if (!second->IsLocked()) {
        first->GetD3DTexture()->UnlockRect(0);
        return first.release();
    }
    // Never more than a source row holds, whatever the texture depth says.
    const int rowBytes = std::min(w * textureDepth_, int(source.Pitch));
    for (int row = 0; row < h; ++row)
        second->WriteRow(row, static_cast<const uint8_t*>(source.pBits) + size_t(row) * source.Pitch, rowBytes);
    first->GetD3DTexture()->UnlockRect(0);
    second->Unlock();
    // The scale is the picture's share of the square; for example, 300 of 512 gives about 0.586 in
    // u.
    second->SetScale(float(w) / float(side), float(h) / float(side));
    return second.release();
}

} // namespace render
