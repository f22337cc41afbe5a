// Picture decoding through D3DX: PNG and JPEG into textures at the file's
// own size, straight alpha; sizes read from headers; damaged files refused.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/compat/d3d8/device_fixture.h"
#include "tests/support/picture_files.h"

namespace d3d8_test {
namespace {

using test_support::PngKind;

// What the texture holds around the rectangle, and the colour it is drawn with.
constexpr D3DCOLOR kAround = 0xFF0000FF, kUntinted = 0xFFFFFFFF;

uint32_t Pattern(int x, int y)
{
    // Half-transparent red stays as it is: alpha is not multiplied in.
    if (x == 0 && y == 0)
        return 0x80FF0000;
    return 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 50) << 8 | 0x33;
}

class D3dxTest : public DeviceTest
{
protected:
    IDirect3DTexture8* Decode(const std::vector<uint8_t>& file, D3DXIMAGE_INFO* info, UINT width = D3DX_DEFAULT,
                              UINT height = D3DX_DEFAULT, D3DFORMAT format = D3DFMT_A8R8G8B8,
                              D3DCOLOR colorKey = 0, HRESULT* result = nullptr)
    {
        IDirect3DTexture8* texture = nullptr;
        const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
            device, file.data(), UINT(file.size()), width, height, 1, 0, format, D3DPOOL_SYSTEMMEM,
            D3DX_FILTER_NONE, D3DX_DEFAULT, colorKey, info, nullptr, &texture);
        if (result != nullptr)
            *result = hr;
        return texture;
    }

    static DWORD Pixel(IDirect3DTexture8* texture, UINT x, UINT y)
    {
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
        DWORD value = 0;
        std::memcpy(&value, static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x, 4);
        texture->UnlockRect(0);
        return value;
    }
};

TEST_F(D3dxTest, DecodesAPngAtItsOwnSizeWithStraightAlpha)
{
    const auto file = test_support::WritePng(PngKind::Rgba, 5, 3, Pattern);
    D3DXIMAGE_INFO info{};
    IDirect3DTexture8* texture = Decode(file, &info);
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 5u);
    EXPECT_EQ(desc.Height, 3u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(info.Width, 5u);
    EXPECT_EQ(info.Height, 3u);
    EXPECT_EQ(info.Depth, 1u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    for (UINT y = 0; y < 3; ++y)
        for (UINT x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(texture, x, y), Pattern(int(x), int(y))) << x << "," << y;
    texture->Release();
}

TEST_F(D3dxTest, ALargerTextureKeepsThePictureTopLeftAndTheColourKeyTurnsTransparent)
{
    const auto file = test_support::WritePng(PngKind::Rgb, 2, 2, [](int x, int) {
        return x == 0 ? 0xFF00FF00u : 0xFFFF00FFu;
    });
    IDirect3DTexture8* texture = Decode(file, nullptr, 4, 4, D3DFMT_A8R8G8B8, 0xFFFF00FF);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Pixel(texture, 0, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(texture, 1, 1), 0u);
    EXPECT_EQ(Pixel(texture, 3, 0), 0u);
    EXPECT_EQ(Pixel(texture, 0, 3), 0u);
    texture->Release();
}

// Into a rectangle of a texture, whether its pixels are still in memory or
// in GL alone after a draw: the picture at the top left, transparent black
// where the rectangle is larger, the rest of the texture as it was.
TEST_F(D3dxTest, LoadsAPictureIntoARectangleOfASurface)
{
    const auto file = test_support::WritePng(PngKind::Rgba, 3, 2, Pattern);
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn);
        IDirect3DTexture8* texture = MakeTexture(8, 8, [](UINT, UINT) -> DWORD { return kAround; });
        if (drawn) {
            device->SetTexture(0, texture);
            FillRect(0, 0, 8, 8, kUntinted);
        }
        IDirect3DSurface8* surface = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
        const RECT rect = {2, 2, 6, 5};
        D3DXIMAGE_INFO info{};
        EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, &rect, file.data(), UINT(file.size()), nullptr,
                                                  D3DX_FILTER_NONE, 0, &info),
                  D3D_OK);
        EXPECT_EQ(info.Width, 3u);
        for (UINT y = 0; y < 8; ++y)
            for (UINT x = 0; x < 8; ++x) {
                DWORD expected = kAround;
                if (x >= 2 && x < 6 && y >= 2 && y < 5)
                    expected = x < 5 && y < 4 ? Pattern(int(x - 2), int(y - 2)) : 0u;
                EXPECT_EQ(Pixel(texture, x, y), expected) << x << "," << y;
            }
        const std::vector<uint8_t> damaged(file.begin(), file.begin() + 40);
        EXPECT_NE(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, &rect, damaged.data(), UINT(damaged.size()),
                                                  nullptr, D3DX_FILTER_NONE, 0, nullptr),
                  D3D_OK);
        surface->Release();
        device->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(D3dxTest, SixteenBitFormatsPackTheDecodedColour)
{
    const auto file = test_support::WritePng(PngKind::Rgba, 1, 1, [](int, int) { return 0x80FF8000u; });
    struct Case
    {
        D3DFORMAT format;
        WORD packed;
    } cases[] = {{D3DFMT_R5G6B5, 0xFC00}, {D3DFMT_A4R4G4B4, 0x8F80}, {D3DFMT_A1R5G5B5, 0xFE00}};
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = Decode(file, nullptr, D3DX_DEFAULT, D3DX_DEFAULT, c.format);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(WORD(Pixel(texture, 0, 0)), c.packed) << c.format;
        texture->Release();
    }
}

TEST_F(D3dxTest, ImageInfoComesFromTheHeaderOfBothKinds)
{
    D3DXIMAGE_INFO info{};
    const auto png = test_support::WritePng(PngKind::Grey, 7, 9, Pattern);
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(png.data(), UINT(png.size()), &info), D3D_OK);
    EXPECT_EQ(info.Width, 7u);
    EXPECT_EQ(info.Height, 9u);
    const auto jpeg = test_support::WriteJpeg(24, 16, true, Pattern);
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(jpeg.data(), UINT(jpeg.size()), &info), D3D_OK);
    EXPECT_EQ(info.Width, 24u);
    EXPECT_EQ(info.Height, 16u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
}

// A forged header is refused before anything is decoded; cut and junk data
// are refused too.
TEST_F(D3dxTest, DamagedFilesAreRefused)
{
    auto huge = test_support::WritePng(PngKind::Rgba, 4, 4, Pattern);
    huge[16] = 0x00, huge[17] = 0x10, huge[18] = 0x00, huge[19] = 0x00;   // width 1048576
    auto cut = test_support::WritePng(PngKind::Rgba, 16, 16, Pattern);
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> junk(64, 0x5A);
    auto jpegCut = test_support::WriteJpeg(16, 16, false, Pattern);
    jpegCut.resize(20);
    for (const std::vector<uint8_t>* file : {&huge, &cut, &junk, &jpegCut}) {
        HRESULT hr = D3D_OK;
        EXPECT_EQ(Decode(*file, nullptr, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_A8R8G8B8, 0, &hr), nullptr);
        EXPECT_EQ(hr, D3DXERR_INVALIDDATA);
    }
}

// The decoder would draw a JPEG cut in its scans with grey rows where the
// data stops; the file is refused instead, in both entry points. Bytes after
// a picture's end are no damage.
TEST_F(D3dxTest, APictureThatStopsBeforeItsEndIsRefusedAndBytesAfterItAreNot)
{
    const auto ends = [](std::vector<uint8_t> file, bool cut) {
        if (cut)
            file.resize(file.size() * 4 / 10);
        for (int i = 0; i < 40; ++i)
            file.push_back(uint8_t(0x21 + i * 3));
        return file;
    };
    const auto noisy = [](int x, int y) { return 0xFF000000u | uint32_t((x * 37 + y * 11) % 251) << 16 | 0x4080; };
    const std::vector<uint8_t> files[] = {test_support::WriteJpeg(64, 64, false, noisy, 90),
                                          test_support::WriteJpeg(64, 64, true, noisy, 90),
                                          test_support::WritePng(PngKind::Rgb, 64, 64, noisy)};
    for (const std::vector<uint8_t>& file : files) {
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(cut ? "cut" : "whole");
            const std::vector<uint8_t> data = ends(file, cut);
            HRESULT hr = D3D_OK;
            IDirect3DTexture8* texture = Decode(data, nullptr, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_A8R8G8B8, 0, &hr);
            EXPECT_EQ(texture != nullptr, !cut);
            EXPECT_EQ(hr, cut ? D3DXERR_INVALIDDATA : D3D_OK);
            if (texture != nullptr)
                texture->Release();

            IDirect3DTexture8* target = nullptr;
            ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &target), D3D_OK);
            IDirect3DSurface8* surface = nullptr;
            target->GetSurfaceLevel(0, &surface);
            EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, data.data(), UINT(data.size()),
                                                      nullptr, D3DX_FILTER_NONE, 0, nullptr),
                      cut ? D3DXERR_INVALIDDATA : D3D_OK);
            surface->Release();
            target->Release();
        }
    }
}

// The file with the bytes put in at the offset.
std::vector<uint8_t> Inserted(std::vector<uint8_t> file, size_t at, const std::vector<uint8_t>& bytes)
{
    file.insert(file.begin() + long(at), bytes.begin(), bytes.end());
    return file;
}

// A PNG chunk of the type and data, with its checksum.
std::vector<uint8_t> PngChunk(const char* type, const std::string& data)
{
    std::vector<uint8_t> chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(uint8_t(data.size() >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 4; i < chunk.size(); ++i) {
        crc ^= chunk[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(uint8_t(crc >> shift));
    return chunk;
}

// Where the first chunk of the type starts (its length field).
size_t PngChunkAt(const std::vector<uint8_t>& png, const char* type)
{
    const auto at = std::search(png.begin(), png.end(), type, type + 4);
    return at == png.end() ? png.size() : size_t(at - png.begin()) - 4;
}

// Where the first marker of the kind at or after the offset starts.
size_t JpegMarkerAt(const std::vector<uint8_t>& jpeg, uint8_t marker, size_t from = 2)
{
    for (size_t p = from; p + 1 < jpeg.size(); ++p)
        if (jpeg[p] == 0xFF && jpeg[p + 1] == marker)
            return p;
    return jpeg.size();
}

// A JPEG segment of the marker with these bytes.
std::vector<uint8_t> JpegSegment(uint8_t marker, const std::string& data)
{
    std::vector<uint8_t> segment = {0xFF, marker, uint8_t((data.size() + 2) >> 8), uint8_t(data.size() + 2)};
    segment.insert(segment.end(), data.begin(), data.end());
    return segment;
}

// Whole files written in ways the plain writers do not use read as any
// other, in both entry points, at their size and with their colours.
TEST_F(D3dxTest, WholeButUnusualPicturesRead)
{
    const auto smooth = [](int x, int y) { return 0xFF000000u | uint32_t(x * 5) << 16 | uint32_t(y * 6) << 8 | 0x40; };
    // Restart markers between each row of blocks in the scans.
    const auto jpeg = [&](bool progressive) {
        const auto setup = [progressive](jpeg_compress_struct& cinfo) {
            for (int i = 0; i < cinfo.num_components; ++i)
                cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
            cinfo.restart_in_rows = 1;
            if (progressive)
                jpeg_simple_progression(&cinfo);
        };
        const auto fill = [&](int y, JSAMPLE* row) {
            for (int x = 0; x < 48; ++x) {
                const uint32_t c = smooth(x, y);
                row[x * 3] = JSAMPLE(c >> 16), row[x * 3 + 1] = JSAMPLE(c >> 8), row[x * 3 + 2] = JSAMPLE(c);
            }
        };
        return test_support::detail::CompressJpeg(48, 40, 3, JCS_RGB, 95, setup, fill);
    };
    // Ancillary chunks before the data, after it and empty, then bytes after
    // the end.
    std::vector<uint8_t> png = test_support::WritePng(PngKind::Rgb, 48, 40, smooth);
    png = Inserted(png, PngChunkAt(png, "IDAT"), PngChunk("tEXt", std::string("Comment\0reef", 12)));
    png = Inserted(png, PngChunkAt(png, "IEND"), PngChunk("tIME", std::string("\x07\xea\x0c\x0f\x17\x20\x00", 7)));
    png = Inserted(png, PngChunkAt(png, "IEND"), PngChunk("prVt", ""));
    png.insert(png.end(), {'I', 'E', 'N', 'D', 0x00, 0xFF, 0xD9});
    // An application segment holding what looks like markers, a comment,
    // fill bytes before the end.
    const auto dressed = [](std::vector<uint8_t> file) {
        file = Inserted(file, 2, JpegSegment(0xE1, std::string("Exif\0\0\xFF\xD9\xFF\xDA\x00\x02", 12)));
        file = Inserted(file, JpegMarkerAt(file, 0xDB), JpegSegment(0xFE, "made under the sea"));
        return Inserted(file, file.size() - 2, {0xFF, 0xFF, 0xFF});
    };
    std::vector<uint8_t> progressive = dressed(jpeg(true));
    // A comment between two scans (the first scan after the tables, not in
    // the application segment).
    const size_t firstScan = JpegMarkerAt(progressive, 0xDA, JpegMarkerAt(progressive, 0xDB));
    const size_t secondScan = JpegMarkerAt(progressive, 0xDA, firstScan + 2);
    ASSERT_LT(secondScan, progressive.size());
    progressive = Inserted(progressive, secondScan, JpegSegment(0xFE, "between scans"));
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        int tolerance;
    } cases[] = {
        {"a PNG with ancillary chunks and bytes after its end", png, 0},
        {"a baseline JPEG with restarts, segments and fill bytes", dressed(jpeg(false)), 12},
        {"a progressive JPEG with restarts, segments and a comment between scans", progressive, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        D3DXIMAGE_INFO info{};
        HRESULT hr = D3D_OK;
        IDirect3DTexture8* texture = Decode(c.file, &info, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_A8R8G8B8, 0, &hr);
        ASSERT_NE(texture, nullptr) << std::hex << hr;
        EXPECT_EQ(info.Width, 48u);
        EXPECT_EQ(info.Height, 40u);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{47, 39}, std::pair{20, 30}})
            EXPECT_TRUE(test_support::Near(Pixel(texture, UINT(x), UINT(y)), smooth(x, y), c.tolerance))
                << x << "," << y << ": " << std::hex << Pixel(texture, UINT(x), UINT(y));
        texture->Release();

        IDirect3DTexture8* target = nullptr;
        ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &target), D3D_OK);
        IDirect3DSurface8* surface = nullptr;
        target->GetSurfaceLevel(0, &surface);
        EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, c.file.data(), UINT(c.file.size()),
                                                  nullptr, D3DX_FILTER_NONE, 0, nullptr),
                  D3D_OK);
        surface->Release();
        target->Release();
    }
}

} // namespace
} // namespace d3d8_test
