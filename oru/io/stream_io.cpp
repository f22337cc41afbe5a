/*
 * Encodes and decodes little-endian 32-bit integers and length-prefixed texts on streams, and
 * reads a whole stream into memory. Every reader goes through ReadExactly, which clears the
 * caller's flag on any short read, so a chain of reads is checked once at the end. ReadString
 * tests its length against Remaining before allocating anything. The writers do nothing on a
 * closed stream.
 */
#include "oru/io/stream_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace io {

namespace {

// A null flag means the caller does not track failure.
void Fail(bool* ok)
{
    if (ok != nullptr)
        *ok = false;
}

// Reads exactly n bytes or marks the read failed.
bool ReadExactly(const core::ptr<IStream>& stream, void* buffer, std::uint32_t n, bool* ok)
{
    if (!stream || stream->Read(buffer, n) != n) {
        Fail(ok);
        return false;
    }
    return true;
}

// The bytes between the position and the end, or 0 when the position is at or past the end, so the
// subtraction never wraps.
std::uint32_t Remaining(const IStream& stream)
{
    const std::uint32_t size = stream.Size();
    const std::uint32_t position = stream.Tell();
    return position < size ? size - position : 0;
}

} // namespace

std::int32_t ReadInt(const core::ptr<IStream>& stream, bool* ok)
{
    std::uint8_t bytes[4] = {};
    if (!ReadExactly(stream, bytes, 4, ok))
        return 0;
    // Byte 0 is the lowest. Bytes 01 00 00 00 give 1, and FF FF FF FF give 0xFFFFFFFF, which the
    // cast turns into -1.
    const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}

float ReadFloat(const core::ptr<IStream>& stream, bool* ok)
{
    const std::int32_t bits = ReadInt(stream, ok);
    float value;
    // The four bytes are taken as the float's bit pattern, not converted as a number.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::int8_t ReadInt8(const core::ptr<IStream>& stream, bool* ok)
{
    std::uint8_t byte = 0;
    if (!ReadExactly(stream, &byte, 1, ok))
        return 0;
    return static_cast<std::int8_t>(byte);
}

std::string ReadString(const core::ptr<IStream>& stream, bool* ok)
{
    // A flag of its own, because the caller's may already be false and this length must be judged
    // alone.
    bool length_ok = true;
    const std::int32_t length = ReadInt(stream, &length_ok);
    if (!length_ok || length < 0 || static_cast<std::uint32_t>(length) > Remaining(*stream)) {
        Fail(ok);
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    if (!ReadExactly(stream, text.data(), static_cast<std::uint32_t>(length), ok))
        return std::string();
    // The text ends at its first zero byte.
    text.resize(std::strlen(text.c_str()));
    return text;
}

void WriteInt(const core::ptr<IStream>& stream, std::int32_t value)
{
    if (!stream || !stream->IsOpen())
        return;
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16),
                                   static_cast<std::uint8_t>(bits >> 24)};
    stream->Write(bytes, 4);
}

void WriteString(const core::ptr<IStream>& stream, const std::string& text)
{
    if (!stream || !stream->IsOpen() || text.size() > std::numeric_limits<std::int32_t>::max())
        return;
    WriteInt(stream, static_cast<std::int32_t>(text.size()));
    stream->Write(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::optional<std::string> ReadAll(const core::ptr<IStream>& stream, std::uint64_t cap)
{
    if (!stream || !stream->IsOpen())
        return std::nullopt;
    stream->Seek(0);
    const std::uint64_t size = stream->Size();
    if (size > cap)
        return std::nullopt;

    // Grown chunk by chunk with what arrives, never to the claimed size up front.
    constexpr std::uint64_t kChunk = 1024 * 1024;
    std::string bytes;
    while (bytes.size() < size) {
        const std::size_t have = bytes.size();
        // Each pass asks for at most one chunk, so a 3 MiB stream takes three 1 MiB reads.
        const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - have, kChunk));
        bytes.resize(have + want);
        const std::uint32_t got = stream->Read(bytes.data() + have, want);
        bytes.resize(have + got);
        // A short read means the stream holds less than its size claims, and the partial bytes are
        // dropped.
        if (got < want)
            return std::nullopt;
    }
    return bytes;
}

} // namespace io
