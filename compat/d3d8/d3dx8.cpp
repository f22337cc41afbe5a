/*
 * Provides the D3DX helpers on SDL and SDL_image: row-vector matrix arithmetic, and decoding PNG
 * or JPEG files into textures and surfaces. Each picture takes a fixed path: ReadImageHeader reads
 * its size and kind, Plausible refuses sizes beyond Device8::kMaxTextureSize, Decode checks that
 * the data reaches its end and decodes at exactly the header's size, and Store converts the result
 * into the target format, padding it with zeros. The texture path writes level 0's bytes directly,
 * and the surface path goes through LockRect and UnlockRect. Every path that decodes frees the
 * decoded SDL_Surface before returning.
 */
#include "compat/d3d8/d3dx8.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "compat/d3d8/device8.h"
#include "compat/d3d8/image_header.h"
#include "compat/d3d8/pixel_format.h"
#include "compat/d3d8/texture8.h"

// ---- Matrices

D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    _11 = m11, _12 = m12, _13 = m13, _14 = m14;
    _21 = m21, _22 = m22, _23 = m23, _24 = m24;
    _31 = m31, _32 = m32, _33 = m33, _34 = m34;
    _41 = m41, _42 = m42, _43 = m43, _44 = m44;
}

// Calls D3DXMatrixMultiply with this as a, so the rows of the result are the rows of this
// multiplied by other.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &other);
    return r;
}

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Built in a local first, because writing into out while a or b still points at it would
    // corrupt entries not yet read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a->m[i][k] * b->m[k][j];
            r.m[i][j] = sum;
        }
    *out = r;   // out may be a or b
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // Uses the same temporary as the multiply, so out == m transposes in place.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

// Example with left 0, right 800, bottom 600, top 0, near 0 and far 1: _11 = 0.0025 and _41 = -1,
// so x 0 maps to -1 and x 800 to 1; _22 = -1/300 and _42 = 1, so y 600 maps to -1 and y 0 to 1.
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                              float zNear, float zFar)
{
    *out = D3DXMATRIX(2.0f / (right - left), 0, 0, 0,
                      0, 2.0f / (top - bottom), 0, 0,
                      0, 0, 1.0f / (zFar - zNear), 0,
                      (left + right) / (left - right), (top + bottom) / (bottom - top), zNear / (zNear - zFar), 1);
    return out;
}

// ---- Pictures

namespace {

using compat_d3d8::ImageHeader;

// Reports each picture as one 2-D level. The format reflects only the header's alpha flag, not
// what the decoder returns, and any kind other than PNG is reported as JPEG.
void FillInfo(const ImageHeader& header, D3DXIMAGE_INFO* info)
{
    info->Width = header.width;
    info->Height = header.height;
    info->Depth = 1;
    info->MipLevels = 1;
    info->Format = header.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = header.kind == ImageHeader::Png ? D3DXIFF_PNG : D3DXIFF_JPG;
}

// A header that names a picture the device could never hold is refused
// before the decoder sees it, so a forged size allocates nothing.
bool Plausible(const ImageHeader& header)
{
    // Both sides must lie from 1 to kMaxTextureSize inclusive, so a header of 512 × 0 fails here.
    return header.width > 0 && header.height > 0 && header.width <= compat_d3d8::Device8::kMaxTextureSize
           && header.height <= compat_d3d8::Device8::kMaxTextureSize;
}

// Decodes at the file's own size, in whatever format the decoder gives; a
// file that stops before its end is bad data, as a damaged picture is.
SDL_Surface* Decode(const ImageHeader& header, const void* data, UINT size)
{
    // Checked before decoding, so a truncated file yields null, which the callers report as
    // D3DXERR_INVALIDDATA.
    if (!compat_d3d8::ReachesItsEnd(static_cast<const uint8_t*>(data), size, header))
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (rw == nullptr)
        return nullptr;
    // The 1 makes SDL_image close the stream itself, so no SDL_RWclose follows.
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, header.kind == ImageHeader::Png ? "PNG" : "JPG");
    // A result whose size differs from the header's is dropped, so Store can take header.width and
    // header.height as the size of the pixels.
    if (decoded != nullptr && (UINT(decoded->w) != header.width || UINT(decoded->h) != header.height)) {
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    return decoded;
}

// Writes the decoded picture as w by h pixels of the format at target, one
// conversion from the decoder's pixels: its top-left block, transparent
// black where the target is larger. Straight alpha, no gamma; a PNG's own
// transparency kept; a non-zero colour key turns that exact ARGB colour
// into transparent black.
bool Store(SDL_Surface* picture, const ImageHeader& header, D3DFORMAT format, D3DCOLOR colorKey, uint8_t* target,
           UINT pitch, UINT w, UINT h)
{
    // The pass helper below always steps 4 bytes per pixel; it runs only in the branch limited to
    // the two 32-bit ARGB formats.
    const UINT bpp = compat_d3d8::BytesPerPixel(format);
    // Only the overlap is copied: a 300 × 200 picture stored into 256 × 256 copies 256 × 200, and
    // rows 200 to 255 are zeroed later.
    const UINT copyW = std::min(w, header.width), copyH = std::min(h, header.height);
    // A JPEG has no transparency; a CMYK one comes back with its black
    // channel where alpha would be.
    const bool opaque = header.kind != ImageHeader::Png;
    // Runs pixel in place on each 4-byte pixel of the copied block, stepping rows by the target
    // pitch.
    auto pass = [&](auto&& pixel) {
        for (UINT y = 0; y < copyH; ++y)
            for (UINT x = 0; x < copyW; ++x)
                pixel(target + size_t(y) * pitch + size_t(x) * 4);
    };
    // Fast path: one SDL_ConvertPixels call straight into the target, used only when no palette or
    // colour key needs SDL_ConvertSurfaceFormat to resolve it.
    if ((format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) && picture->format->palette == nullptr
        && SDL_HasColorKey(picture) == SDL_FALSE) {
        // ARGB8888 is a packed 32-bit value in native byte order, so copying a pixel's 4 bytes
        // gives the same number as a D3DCOLOR.
        if (SDL_ConvertPixels(int(copyW), int(copyH), picture->format->format, picture->pixels, picture->pitch,
                              SDL_PIXELFORMAT_ARGB8888, target, int(pitch)) != 0)
            return false;
        // Alpha is forced only when a JPEG result carries an alpha mask; on a little-endian host
        // byte 3 of an ARGB8888 pixel is alpha.
        if (opaque && picture->format->Amask != 0)
            pass([](uint8_t* p) { p[3] = 0xFF; });
        // Keying runs after the alpha fix, so a JPEG pixel matches only a key of the form
        // 0xFFrrggbb, while a PNG pixel must also match in alpha.
        if (colorKey != 0)
            pass([colorKey](uint8_t* p) {
                uint32_t argb;
                std::memcpy(&argb, p, 4);
                if (argb == colorKey)
                    std::memset(p, 0, 4);
            });
    } else {
        // Palettes, colour keys and the smaller formats go through ARGB.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb == nullptr)
            return false;
        // Through the ARGB copy, each pixel is converted on its own: PackArgb turns the ARGB value
        // into format, and StorePixel writes it bpp bytes apart.
        for (UINT y = 0; y < copyH; ++y) {
            const auto* source = reinterpret_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch;
            uint8_t* row = target + size_t(y) * pitch;
            for (UINT x = 0; x < copyW; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, source + 4 * x, 4);
                // The same order as the fast path: opacity first, then the colour key.
                if (opaque)
                    pixel |= 0xFF000000u;
                if (colorKey != 0 && pixel == colorKey)
                    pixel = 0;
                compat_d3d8::StorePixel(row + size_t(x) * bpp, format, compat_d3d8::PackArgb(format, pixel));
            }
        }
        SDL_FreeSurface(argb);
    }
    // The padding pass covers the full w × h: rows at or past copyH are zeroed whole, and shorter
    // rows are zeroed from copyW × bpp to w × bpp, leaving any pitch beyond that untouched.
    for (UINT y = 0; y < h; ++y) {
        uint8_t* row = target + size_t(y) * pitch;
        if (y >= copyH)
            std::memset(row, 0, size_t(w) * bpp);
        else if (copyW < w)
            std::memset(row + size_t(copyW) * bpp, 0, size_t(w - copyW) * bpp);
    }
    return true;
}

} // namespace

// Reads only the header, so nothing is decoded and no size limit applies; a null info or an
// unreadable header gives D3DXERR_INVALIDDATA.
HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info)
{
    ImageHeader header;
    if (info == nullptr || !compat_d3d8::ReadImageHeader(static_cast<const uint8_t*>(data), size, &header))
        return D3DXERR_INVALIDDATA;
    FillInfo(header, info);
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE8 device, LPCVOID data, UINT size, UINT width,
                                                   UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                                   D3DPOOL pool, DWORD, DWORD, D3DCOLOR colorKey,
                                                   D3DXIMAGE_INFO* sourceInfo, void* palette,
                                                   LPDIRECT3DTEXTURE8* texture)
{
    // The out pointer is checked first so it can be cleared at once, leaving *texture null on
    // every later failure.
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (device == nullptr || data == nullptr || size == 0 || palette != nullptr)
        return D3DERR_INVALIDCALL;
    // One level is built in any case; 0 and D3DX_DEFAULT are accepted as meaning that one level.
    if (mipLevels != 1 && mipLevels != 0 && mipLevels != D3DX_DEFAULT)
        return D3DERR_INVALIDCALL;
    ImageHeader header;
    if (!compat_d3d8::ReadImageHeader(static_cast<const uint8_t*>(data), size, &header) || !Plausible(header))
        return D3DXERR_INVALIDDATA;
    // D3DX_DEFAULT is a UINT, so both sides are compared as DWORD.
    if (format == D3DFMT_UNKNOWN || DWORD(format) == DWORD(D3DX_DEFAULT))
        format = D3DFMT_A8R8G8B8;
    // A format with no known pixel size is refused before anything is decoded.
    if (compat_d3d8::BytesPerPixel(format) == 0)
        return D3DERR_INVALIDCALL;
    // Width or height 0 or D3DX_DEFAULT takes the header's size; any other value is used as given,
    // and a smaller one crops the picture's right or bottom.
    const UINT w = width == D3DX_DEFAULT || width == 0 ? header.width : width;
    const UINT h = height == D3DX_DEFAULT || height == 0 ? header.height : height;

    SDL_Surface* picture = Decode(header, data, size);
    if (picture == nullptr)
        return D3DXERR_INVALIDDATA;
    IDirect3DTexture8* created = nullptr;
    // The texture is created only after decoding succeeded, so a bad file never allocates one.
    HRESULT hr = device->CreateTexture(w, h, 1, usage, format, pool, &created);
    if (FAILED(hr)) {
        SDL_FreeSurface(picture);
        return hr;
    }
    // Written directly: decoding is not one of the caller's locks.
    compat_d3d8::Texture8::LevelData& level = compat_d3d8::AsTexture(created)->Level(0);
    if (!Store(picture, header, format, colorKey, level.bits.data(), level.pitch, w, h)) {
        SDL_FreeSurface(picture);
        // Releasing drops the single reference CreateTexture returned, and *texture stays null.
        created->Release();
        return D3DXERR_INVALIDDATA;
    }
    SDL_FreeSurface(picture);
    // sourceInfo is written only on success, and the caller then owns the texture's one reference.
    if (sourceInfo != nullptr)
        FillInfo(header, sourceInfo);
    *texture = created;
    return D3D_OK;
}

HRESULT WINAPI D3DXLoadSurfaceFromFileInMemory(LPDIRECT3DSURFACE8 surface, const void* palette, const RECT* destRect,
                                               LPCVOID data, UINT size, const RECT* sourceRect, DWORD,
                                               D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo)
{
    // A source rectangle is refused because the whole picture is always loaded.
    if (surface == nullptr || data == nullptr || size == 0 || palette != nullptr || sourceRect != nullptr)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    if (FAILED(surface->GetDesc(&desc)) || compat_d3d8::BytesPerPixel(desc.Format) == 0)
        return D3DERR_INVALIDCALL;
    // Without destRect the rectangle spans the whole surface.
    const RECT whole = {0, 0, LONG(desc.Width), LONG(desc.Height)};
    const RECT& rect = destRect != nullptr ? *destRect : whole;
    ImageHeader header;
    if (!compat_d3d8::ReadImageHeader(static_cast<const uint8_t*>(data), size, &header) || !Plausible(header))
        return D3DXERR_INVALIDDATA;
    SDL_Surface* picture = Decode(header, data, size);
    if (picture == nullptr)
        return D3DXERR_INVALIDDATA;
    D3DLOCKED_RECT locked{};
    // The rectangle goes to LockRect, so pBits points at its top-left corner and Store's offsets
    // count from there.
    HRESULT hr = surface->LockRect(&locked, &rect, D3DLOCK_DISCARD);
    if (FAILED(hr)) {
        SDL_FreeSurface(picture);
        return hr;
    }
    const bool stored = Store(picture, header, desc.Format, colorKey, static_cast<uint8_t*>(locked.pBits),
                              UINT(locked.Pitch), UINT(rect.right - rect.left), UINT(rect.bottom - rect.top));
    // Unlocked before the store result is checked, so a failed store never leaves the surface
    // locked.
    surface->UnlockRect();
    SDL_FreeSurface(picture);
    if (!stored)
        return D3DXERR_INVALIDDATA;
    // sourceInfo is filled only when the picture was stored.
    if (sourceInfo != nullptr)
        FillInfo(header, sourceInfo);
    return D3D_OK;
}
