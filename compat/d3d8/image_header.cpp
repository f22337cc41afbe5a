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

// Walks a JPEG's segments after its start-of-image marker, in order, as a
// decoder reads them: fill bytes and stray bytes between segments are
// skipped, and a scan's entropy-coded data runs to the next marker that is
// neither a stuffed zero nor a restart. Each marker goes to
// visit(marker, body, length), with the segment's bytes after its length
// field (none for the markers that have no length), until visit answers
// true. False when the data ends first or a segment does not fit in it.
template <class Visit>
bool WalkJpeg(const uint8_t* data, size_t size, Visit visit)
{
    size_t p = 2;
    while (p + 2 <= size) {
        if (data[p] != 0xFF) {
            ++p;
            continue;
        }
        const uint8_t marker = data[p + 1];
        if (marker == 0xFF) {
            ++p;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xD9) {
            if (marker != 0x00 && visit(marker, data + p + 2, size_t(0)))
                return true;
            p += 2;
            continue;
        }
        if (p + 4 > size)
            return false;
        const size_t length = Big16(data + p + 2);
        if (length < 2 || length > size - p - 2)
            return false;
        if (visit(marker, data + p + 4, length - 2))
            return true;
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

// The size is in the first frame header (SOF0..SOF15 but DHT, JPG and DAC).
bool ReadJpeg(const uint8_t* data, size_t size, ImageHeader* header)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    bool found = false;
    WalkJpeg(data, size, [&](uint8_t marker, const uint8_t* body, size_t length) {
        // The end of the image, or scan data, before any frame.
        if (marker == 0xD9 || marker == 0xDA)
            return true;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame)
            return false;
        // Precision, height, width.
        if (length >= 5) {
            header->kind = ImageHeader::Jpeg;
            header->height = Big16(body + 1);
            header->width = Big16(body + 3);
            header->alpha = false;
            found = true;
        }
        return true;
    });
    return found;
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

bool JpegReachesEoi(const uint8_t* data, size_t size)
{
    return WalkJpeg(data, size, [](uint8_t marker, const uint8_t*, size_t) { return marker == 0xD9; });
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
