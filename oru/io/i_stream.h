// The byte stream every file access goes through. Streams are shared as
// core::ptr<io::IStream>; an empty handle means there is no stream.
// Positions and sizes are unsigned 32-bit byte counts.
#pragma once

#include <cstdint>
#include <string>

namespace io {

class IStream {
public:
    virtual ~IStream() = default;

    // The stream can be used.
    virtual bool IsOpen() const = 0;
    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    virtual std::uint32_t Size() const = 0;
    // No more bytes to read.
    virtual bool Eof() const = 0;
    // Moves to an absolute position and answers the position reached.
    virtual std::uint32_t Seek(std::uint32_t position) = 0;
    virtual std::uint32_t Tell() const = 0;
    // Answers the number of bytes delivered, which may be fewer than asked.
    virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
    virtual void Write(const void* buffer, std::uint32_t count) = 0;
    virtual std::string GetName() const = 0;
    // One-byte scrambling; only a file honours it.
    virtual void SetXorKey(std::uint8_t /*key*/) {}

protected:
    IStream() = default;
    IStream(const IStream&) = default;
    IStream& operator=(const IStream&) = default;
};

} // namespace io
