/*
 * Decodes PNG and JPEG bytes into a bordered 0xAARRGGBB pixel array through D3DX on the renderer's
 * Direct3D 8 device, and composes pictures by filling and clipped copying. The stream Load reads
 * all bytes and hands them to the byte Load. That Load tests the signature, checks the header
 * size, decodes into a system-memory texture and copies its rows inside a one-pixel border. Both
 * Loads clear the picture first, so each failure leaves it empty and not valid.
 */
#include "oru/render/image.h"
#include "oru/render/vertex_color.h"

#include <algorithm>
#include <iostream>

#include "compat/d3d8/d3dx8.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/io/stream_io.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"

namespace render {

namespace {

void Report(const char* line)
{
    std::cerr << line << std::endl;
}

} // namespace

bool Image::LooksLikePicture(const std::string& data)
{
    const auto at = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() >= 4 && at(0) == 0x89 && at(1) == 'P' && at(2) == 'N' && at(3) == 'G')
        return true;
    return data.size() >= 11 && at(6) == 'J' && at(7) == 'F' && at(8) == 'I' && at(9) == 'F' && at(10) == 0;
}

namespace {

IDirect3DDevice8* Device()
{
    // Null unless the active renderer is the Direct3D 8 one.
    auto* renderer = dynamic_cast<RenderD3D8*>(core::Singleton<Render>::Instance()->GetImplementation());
    return renderer != nullptr ? renderer->GetDevice() : nullptr;
}

} // namespace

uint32_t PackColor(float r, float g, float b, float a)
{
    // Alpha goes to the top byte: PackColor(1, 0, 0, 1) gives 0xFFFF0000.
    return VertexChannel(a) << 24 | VertexChannel(r) << 16 | VertexChannel(g) << 8 | VertexChannel(b);
}

// The pixel count is multiplied in size_t so large sizes do not wrap in 32 bits.
Image::Image(unsigned w, unsigned h) : width(w), height(h), pixels(size_t(w) * h, 0u), valid(true) {}

void Image::Fill(float r, float g, float b, float a)
{
    std::fill(pixels.begin(), pixels.end(), PackColor(r, g, b, a));
}

void Image::CopyFrom(const Image& source, int dx, int dy, int sx, int sy, unsigned w, unsigned h)
{
    // Clip against this picture, then against the source.
    long long x0 = dx, y0 = dy, s0 = sx, t0 = sy, cw = w, ch = h;
    // Worked: dx = -3, sx = 5, w = 10 moves the source start to 8, shortens the block to 7 and
    // writes from x 0.
    if (x0 < 0) {
        s0 -= x0;
        cw += x0;
        x0 = 0;
    }
    if (y0 < 0) {
        t0 -= y0;
        ch += y0;
        y0 = 0;
    }
    if (s0 < 0) {
        x0 -= s0;
        cw += s0;
        s0 = 0;
    }
    if (t0 < 0) {
        y0 -= t0;
        ch += t0;
        t0 = 0;
    }
    // Then the block is cut to what remains of each picture's width past its start.
    cw = std::min({cw, (long long)width - x0, (long long)source.width - s0});
    ch = std::min({ch, (long long)height - y0, (long long)source.height - t0});
    // The size checks cover width or height fields that do not match the pixel vector, since all
    // of them are public.
    if (cw <= 0 || ch <= 0 || pixels.size() < size_t(width) * height
        || source.pixels.size() < size_t(source.width) * source.height)
        return;
    for (long long i = 0; i < ch; ++i)
        std::copy_n(&source.pixels[size_t((t0 + i) * source.width + s0)], size_t(cw),
                    &pixels[size_t((y0 + i) * width + x0)]);
}

void Image::Load(const core::ptr<io::IStream>& stream)
{
    width = height = 0;
    pixels.clear();
    valid = false;
    if (!stream || !stream->IsOpen())
        return;
    // An unreadable stream is no picture.
    Load(io::ReadAll(stream).value_or(std::string()), stream->GetName());
}

void Image::Load(const std::string& data, const std::string& name)
{
    width = height = 0;
    pixels.clear();
    valid = false;
    if (!LooksLikePicture(data)) {
        Report("not png or jpg image");
        return;
    }
    // A picture larger than any texture we make is refused from its header,
    // before the decoder allocates anything for it.
    D3DXIMAGE_INFO header{};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(data.data(), UINT(data.size()), &header))) {
        Report("Error: D3DXCreateTextureFromFileInMemoryEx");
        return;
    }
    // Compared wide: a width near 2^32 plus the border wraps in 32 bits.
    if (std::uint64_t(header.Width) > std::uint64_t(RenderD3D8::kLargestPicture) ||
        std::uint64_t(header.Height) > std::uint64_t(RenderD3D8::kLargestPicture)) {
        Report("Error: picture too large");
        core::GetLog().Printf("Picture %s of %u by %u refused: larger than %d by %d", name.c_str(),
                              unsigned(header.Width), unsigned(header.Height), RenderD3D8::kLargestPicture,
                              RenderD3D8::kLargestPicture);
        return;
    }
    IDirect3DTexture8* decoded = nullptr;
    D3DXIMAGE_INFO info{};
    // Decoded to A8R8G8B8 in system memory with one level and no filter, so pixels come out as
    // stored.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(Device(), data.data(), UINT(data.size()), D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                   D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info, nullptr, &decoded))) {
        Report("Error: D3DXCreateTextureFromFileInMemoryEx");
        return;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(decoded->GetLevelDesc(0, &desc)) || FAILED(decoded->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        Report("Can't lock texture surface");
        // The decoded texture is released down to no references on this path, as on success.
        while (decoded->Release() > 0) {
        }
        return;
    }
    // The picture with its transparent border.
    const unsigned fileWidth = std::min(info.Width, desc.Width), fileHeight = std::min(info.Height, desc.Height);
    // info holds the file's size and desc the surface's, and the smaller of each is copied; a 100
    // by 50 file gives 102 by 52, its first pixel at index 1 * 102 + 1 = 103.
    width = fileWidth + 2;
    height = fileHeight + 2;
    pixels.assign(size_t(width) * height, 0u);
    for (unsigned r = 0; r < fileHeight; ++r) {
        // Rows are stepped by the locked pitch in bytes, which can exceed four bytes per pixel
        // times the width.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + size_t(r) * locked.Pitch);
        std::copy_n(row, fileWidth, &pixels[size_t(r + 1) * width + 1]);
    }
    decoded->UnlockRect(0);
    while (decoded->Release() > 0) {
    }
    // valid is set only once every row is copied.
    valid = true;
}

} // namespace render
