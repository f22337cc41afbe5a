// Test fixtures: small PNG and JPEG files written in memory with libpng and
// libjpeg, so decoding tests build exactly the file kind they need.
#pragma once

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace test_support {

// Colour of pixel (x, y) as 0xAARRGGBB.
using PixelFn = std::function<uint32_t(int x, int y)>;

enum class PngKind { Rgba, Rgb, Grey, GreyAlpha, Rgba16, PaletteAlpha };

namespace detail {

inline void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void PngFlush(png_structp) {}

} // namespace detail

// A PNG of the kind; each pixel keeps what the kind can hold: grey kinds take
// the red channel, kinds without alpha drop it, 16-bit channels repeat the
// byte (v * 257), the palette kind stores every distinct colour with its
// alpha in the transparency chunk (at most 256 colours).
inline std::vector<uint8_t> WritePng(PngKind kind, int width, int height, const PixelFn& pixel)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, detail::PngWrite, detail::PngFlush);
    int colorType = PNG_COLOR_TYPE_RGBA, depth = 8, channels = 4;
    switch (kind) {
    case PngKind::Rgba: break;
    case PngKind::Rgb: colorType = PNG_COLOR_TYPE_RGB; channels = 3; break;
    case PngKind::Grey: colorType = PNG_COLOR_TYPE_GRAY; channels = 1; break;
    case PngKind::GreyAlpha: colorType = PNG_COLOR_TYPE_GRAY_ALPHA; channels = 2; break;
    case PngKind::Rgba16: depth = 16; break;
    case PngKind::PaletteAlpha: colorType = PNG_COLOR_TYPE_PALETTE; channels = 1; break;
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::map<uint32_t, int> index;
    if (kind == PngKind::PaletteAlpha) {
        std::vector<png_color> palette;
        std::vector<png_byte> alpha;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t c = pixel(x, y);
                if (index.count(c) != 0)
                    continue;
                index[c] = int(palette.size());
                palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
                alpha.push_back(png_byte(c >> 24));
            }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
    }
    png_write_info(png, info);
    const int bytesPerChannel = depth / 8;
    std::vector<png_byte> row(size_t(width) * channels * bytesPerChannel);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            const uint8_t a = uint8_t(c >> 24), r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c);
            png_byte* p = &row[size_t(x) * channels * bytesPerChannel];
            switch (kind) {
            case PngKind::Rgba: p[0] = r, p[1] = g, p[2] = b, p[3] = a; break;
            case PngKind::Rgb: p[0] = r, p[1] = g, p[2] = b; break;
            case PngKind::Grey: p[0] = r; break;
            case PngKind::GreyAlpha: p[0] = r, p[1] = a; break;
            case PngKind::Rgba16:
                for (int k = 0; k < 4; ++k) {
                    const uint8_t v = k == 0 ? r : k == 1 ? g : k == 2 ? b : a;
                    p[2 * k] = v, p[2 * k + 1] = v;
                }
                break;
            case PngKind::PaletteAlpha: p[0] = png_byte(index[c]); break;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace detail {

// A JPEG of rows of the given components, each row written by fill before
// it is compressed; setup adds what the kind needs to the defaults and the
// quality.
inline std::vector<uint8_t> CompressJpeg(int width, int height, int components, J_COLOR_SPACE space, int quality,
                                         const std::function<void(jpeg_compress_struct&)>& setup,
                                         const std::function<void(int y, JSAMPLE* row)>& fill)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    setup(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * size_t(components));
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

} // namespace detail

// A colour JPEG (JFIF marker, 4:4:4 sampling so flat blocks keep their
// colour), baseline or progressive.
inline std::vector<uint8_t> WriteJpeg(int width, int height, bool progressive, const PixelFn& pixel,
                                      int quality = 100)
{
    const auto setup = [progressive](jpeg_compress_struct& cinfo) {
        for (int i = 0; i < cinfo.num_components; ++i)
            cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
        if (progressive)
            jpeg_simple_progression(&cinfo);
    };
    const auto fill = [&](int y, JSAMPLE* row) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            row[size_t(x) * 3] = JSAMPLE(c >> 16);
            row[size_t(x) * 3 + 1] = JSAMPLE(c >> 8);
            row[size_t(x) * 3 + 2] = JSAMPLE(c);
        }
    };
    return detail::CompressJpeg(width, height, 3, JCS_RGB, quality, setup, fill);
}

// A CMYK JPEG of one flat colour (with a JFIF marker, so the byte test
// takes it) whose black channel is k: the decoder hands K back where alpha
// goes.
inline std::vector<uint8_t> WriteCmykJpeg(int width, int height, JSAMPLE k)
{
    const auto setup = [](jpeg_compress_struct& cinfo) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
        cinfo.write_JFIF_header = TRUE;
    };
    const auto fill = [width, k](int, JSAMPLE* row) {
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 4] = 200;
            row[size_t(x) * 4 + 1] = 100;
            row[size_t(x) * 4 + 2] = 50;
            row[size_t(x) * 4 + 3] = k;
        }
    };
    return detail::CompressJpeg(width, height, 4, JCS_CMYK, 100, setup, fill);
}

// Whether a file's pixel came through a lossy round trip close enough.
inline bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((a >> shift) & 0xff) - int((b >> shift) & 0xff);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

} // namespace test_support
