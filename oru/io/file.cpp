#include "oru/io/file.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <sys/types.h>

#include "oru/core/log.h"

namespace io {

namespace {

constexpr off_t kMaxPosition = std::numeric_limits<std::uint32_t>::max();

// Positions past 4 GiB do not fit the interface; they answer its largest value.
std::uint32_t Clamp(off_t position)
{
    if (position < 0)
        return 0;
    return static_cast<std::uint32_t>(std::min(position, kMaxPosition));
}

} // namespace

File::File(const std::string& path, std::uint32_t mode) : mode_(mode), path_(path)
{
    if (path_.empty()) {
        core::Singleton<core::Log>::Instance()->Printf("Empty filename was given!");
        return;
    }
    Open();
}

File::File(const char* path, std::uint32_t mode) : mode_(mode), path_(path ? path : "")
{
    if (!path_.empty())
        Open();
}

File::~File()
{
    if (handle_ != nullptr)
        std::fclose(handle_);
}

void File::Open()
{
    // Each open replaces the previous one: the last set bit in the order
    // read, write, append decides. Every mode closes on exec ("e"), so a
    // program the game starts holds none of its files.
    auto reopen = [this](const char* how) {
        if (handle_ != nullptr)
            std::fclose(handle_);
        handle_ = std::fopen(path_.c_str(), how);
    };
    if (mode_ & kRead)
        reopen("rbe");
    if (mode_ & kWrite) {
        reopen("wbe");
        if (mode_ & kAppend)
            reopen("abe");
    } else if (mode_ & kAppend) {
        reopen("abe");
    }
    open_ = handle_ != nullptr;
}

std::uint32_t File::Size() const
{
    if (handle_ == nullptr)
        return 0;
    const off_t here = ftello(handle_);
    if (here < 0 || fseeko(handle_, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(handle_);
    fseeko(handle_, here, SEEK_SET);
    return Clamp(end);
}

bool File::Eof() const
{
    return handle_ == nullptr || std::feof(handle_) != 0;
}

std::uint32_t File::Seek(std::uint32_t position)
{
    if (handle_ == nullptr)
        return 0;
    fseeko(handle_, static_cast<off_t>(position), SEEK_SET);
    return Tell();
}

std::uint32_t File::Tell() const
{
    if (handle_ == nullptr)
        return 0;
    return Clamp(ftello(handle_));
}

std::uint32_t File::Read(void* buffer, std::uint32_t count)
{
    if (handle_ == nullptr || buffer == nullptr || count == 0)
        return 0;
    const std::size_t got = std::fread(buffer, 1, count, handle_);
    if (scrambled_) {
        // Unscrambled in place: the destination already holds the bytes.
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        for (std::size_t i = 0; i < got; ++i)
            bytes[i] ^= key_;
    }
    return static_cast<std::uint32_t>(got);
}

void File::Write(const void* buffer, std::uint32_t count)
{
    if (handle_ == nullptr || buffer == nullptr || count == 0)
        return;
    if (!scrambled_) {
        std::fwrite(buffer, 1, count, handle_);
    } else {
        // Scrambled through a bounded scratch block, not a copy of the whole.
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        std::vector<std::uint8_t> scratch(std::min<std::uint32_t>(count, 64 * 1024));
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t piece = std::min<std::uint32_t>(count - done, scratch.size());
            for (std::uint32_t i = 0; i < piece; ++i)
                scratch[i] = bytes[done + i] ^ key_;
            if (std::fwrite(scratch.data(), 1, piece, handle_) != piece)
                break;
            done += piece;
        }
    }
    std::fflush(handle_);
}

void File::SetXorKey(std::uint8_t key)
{
    scrambled_ = true;
    key_ = key;
}

} // namespace io
