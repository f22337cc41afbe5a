// A read-only window onto another stream, as an item inside an archive is
// read. Every proxy over one inner stream shares that stream's position;
// positions here are relative to the window's start. Reads are passed to the
// inner stream unchanged and are not cut at the window's end: callers read
// the item whole from its start, asking for Size bytes.
#pragma once

#include <cstdint>
#include <string>

#include "oru/core/ptr.h"
#include "oru/io/i_stream.h"

namespace io {

class ProxyStream : public IStream {
public:
    // Does not move the inner stream; the creator seeks the proxy to 0.
    ProxyStream(core::ptr<IStream> inner, std::uint32_t start, std::uint32_t length,
                std::string name);

    bool IsOpen() const override;
    bool CanRead() const override;
    bool CanWrite() const override { return false; }
    std::uint32_t Size() const override { return length_; }
    bool Eof() const override;
    // Not limited to the window.
    std::uint32_t Seek(std::uint32_t position) override;
    std::uint32_t Tell() const override;
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    void Write(const void*, std::uint32_t) override {}
    std::string GetName() const override { return name_; }

private:
    core::ptr<IStream> inner_;
    std::uint32_t start_;
    std::uint32_t length_;
    std::string name_;
};

} // namespace io
