// A stream over a block of memory.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "oru/io/i_stream.h"

namespace io {

class MemoryStream : public IStream {
public:
    // A readable stream over a block it does not own: whoever makes the
    // stream keeps the block alive and unchanged while the stream is used.
    MemoryStream(const void* data, std::uint32_t size);
    // A readable stream that owns its bytes, for streams handed out beyond
    // the lifetime of whoever read them. Blocks beyond 4 GiB are cut there.
    explicit MemoryStream(std::string bytes);
    // An empty writable stream whose writes store bytes at the position,
    // growing the stream; reading them back needs no read mode.
    MemoryStream();

    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    bool IsOpen() const override { return true; }
    bool CanRead() const override { return (mode_ & 1) != 0; }
    bool CanWrite() const override { return (mode_ & 2) != 0; }
    std::uint32_t Size() const override { return size_; }
    bool Eof() const override { return position_ >= size_; }
    // Positions beyond the end stop at the end.
    std::uint32_t Seek(std::uint32_t position) override;
    std::uint32_t Tell() const override { return position_; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    // Stores bytes only in a stream made without a block; others ignore it.
    void Write(const void* buffer, std::uint32_t count) override;
    std::string GetName() const override { return name_; }

    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::uint32_t mode_;
    const std::uint8_t* data_;
    std::uint32_t size_;
    std::uint32_t position_ = 0;
    std::string name_;
    bool growable_ = false;
    std::string owned_;
};

} // namespace io
