// A stream over a file on disk, opened by the constructor and closed by the
// destructor. With a scrambling key set, every byte read or written is
// combined with the key by exclusive or (the pak archive is stored so).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "oru/io/i_stream.h"

namespace io {

class File : public IStream {
public:
    // Mode bits. Only the last set bit in the order read, write, append
    // takes effect; write creates or truncates the file.
    static constexpr std::uint32_t kRead = 1;
    static constexpr std::uint32_t kWrite = 2;
    static constexpr std::uint32_t kAppend = 4;

    // An empty path logs "Empty filename was given!" and opens nothing.
    File(const std::string& path, std::uint32_t mode);
    // As above, but an empty (or null) path opens nothing silently.
    File(const char* path, std::uint32_t mode);
    ~File() override;

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool IsOpen() const override { return open_; }
    // Answer the mode asked for, whatever happened at opening.
    bool CanRead() const override { return (mode_ & kRead) != 0; }
    bool CanWrite() const override { return (mode_ & kWrite) != 0; }
    std::uint32_t Size() const override;
    // True once a read has hit the end (not merely at the last position).
    bool Eof() const override;
    std::uint32_t Seek(std::uint32_t position) override;
    std::uint32_t Tell() const override;
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    // Flushes after every call, so each write is on disk when it returns.
    void Write(const void* buffer, std::uint32_t count) override;
    std::string GetName() const override { return path_; }
    void SetXorKey(std::uint8_t key) override;

private:
    void Open();

    std::uint32_t mode_;
    std::FILE* handle_ = nullptr;
    bool open_ = false;
    std::string path_;
    bool scrambled_ = false;
    std::uint8_t key_ = 0;
};

} // namespace io
