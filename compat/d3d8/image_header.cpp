#include "compat/d3d8/image_header.h"

namespace compat_d3d8 {

namespace {

uint32_t Big32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t Big16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | p[1];
}

bool ReadPng(const uint8_t* data, size_t size, ImageHeader* header)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Signature, then the IHDR chunk: length, type, width, height, depth, colour type.
    if (size < 8 + 8 + 10)
        return false;
    for (int i = 0; i < 8; ++i)
        if (data[i] != signature[i])
            return false;
    const uint8_t* ihdr = data + 8;
    if (ihdr[4] != 'I' || ihdr[5] != 'H' || ihdr[6] != 'D' || ihdr[7] != 'R')
        return false;
    header->kind = ImageHeader::Png;
    header->width = Big32(ihdr + 8);
    header->height = Big32(ihdr + 12);
    const uint8_t colorType = ihdr[17];
    header->alpha = colorType == 3 || colorType == 4 || colorType == 6;
    return true;
}

// Walks the markers up to the first frame header (SOF0..SOF15 but DHT,
// JPG and DAC), which holds the size.
bool ReadJpeg(const uint8_t* data, size_t size, ImageHeader* header)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t p = 2;
    while (p + 4 <= size) {
        if (data[p] != 0xFF)
            return false;
        const uint8_t marker = data[p + 1];
        if (marker == 0xFF) {   // fill byte
            ++p;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {   // no length
            p += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)   // end of image, or scan data before any frame
            return false;
        const size_t length = Big16(data + p + 2);
        if (length < 2)
            return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || p + 2 + 7 > size)
                return false;
            header->kind = ImageHeader::Jpeg;
            header->height = Big16(data + p + 5);
            header->width = Big16(data + p + 7);
            header->alpha = false;
            return true;
        }
        p += 2 + length;
    }
    return false;
}

// Chunk by chunk from the signature: length, type, data, checksum.
bool PngReachesIend(const uint8_t* data, size_t size)
{
    size_t p = 8;
    while (p + 12 <= size) {
        const size_t length = Big32(data + p);
        const uint8_t* type = data + p + 4;
        if (length > size - p - 12)
            return false;
        if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D')
            return true;
        p += 12 + length;
    }
    return false;
}

// Marker by marker; a scan's entropy-coded data runs to the next marker that
// is neither a stuffed zero nor a restart.
bool JpegReachesEoi(const uint8_t* data, size_t size)
{
    size_t p = 2;
    while (p + 2 <= size) {
        if (data[p] != 0xFF) {   // stray bytes between segments, which decoders skip
            ++p;
            continue;
        }
        const uint8_t marker = data[p + 1];
        if (marker == 0xFF) {
            ++p;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            p += 2;
            continue;
        }
        if (p + 4 > size)
            return false;
        const size_t length = Big16(data + p + 2);
        if (length < 2 || length > size - p - 2)
            return false;
        p += 2 + length;
        if (marker != 0xDA)
            continue;
        while (p + 1 < size) {
            const uint8_t next = data[p + 1];
            if (data[p] == 0xFF && next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                break;
            p += data[p] == 0xFF && next != 0xFF ? 2 : 1;
        }
        if (p + 1 >= size)
            return false;
    }
    return false;
}

} // namespace

bool ReachesItsEnd(const uint8_t* data, size_t size, const ImageHeader& header)
{
    if (data == nullptr)
        return false;
    switch (header.kind) {
    case ImageHeader::Png: return PngReachesIend(data, size);
    case ImageHeader::Jpeg: return JpegReachesEoi(data, size);
    case ImageHeader::None: break;
    }
    return false;
}

bool ReadImageHeader(const uint8_t* data, size_t size, ImageHeader* header)
{
    *header = ImageHeader();
    if (data == nullptr)
        return false;
    if (ReadPng(data, size, header) || ReadJpeg(data, size, header))
        return true;
    *header = ImageHeader();
    return false;
}

} // namespace compat_d3d8
