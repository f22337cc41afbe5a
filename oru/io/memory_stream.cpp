/*
 * Serves reads from data_ and size_, which point at a borrowed block or at owned_; writes grow
 * owned_ and re-point both, keeping position_ within 0 to size_.
 */
#include "oru/io/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace io {

namespace {

constexpr std::uint32_t kMaxSize = std::numeric_limits<std::uint32_t>::max();

} // namespace

MemoryStream::MemoryStream(const void* data, std::uint32_t size)
    : mode_(1), data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0)
{
}

MemoryStream::MemoryStream(std::string bytes) : mode_(1), owned_(std::move(bytes))
{
    data_ = reinterpret_cast<const std::uint8_t*>(owned_.data());
    size_ = static_cast<std::uint32_t>(std::min<std::size_t>(owned_.size(), kMaxSize));
}

MemoryStream::MemoryStream() : mode_(2), data_(nullptr), size_(0), growable_(true)
{
}

std::uint32_t MemoryStream::Seek(std::uint32_t position)
{
    position_ = std::min(position, size_);
    return position_;
}

std::uint32_t MemoryStream::Read(void* buffer, std::uint32_t count)
{
    if (Eof() || buffer == nullptr)
        return 0;
    // Example: size 10, position 8, count 5 delivers 2 bytes and leaves the position at 10.
    const std::uint32_t delivered = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, delivered);
    position_ += delivered;
    return delivered;
}

void MemoryStream::Write(const void* buffer, std::uint32_t count)
{
    // The last test rejects a write whose end would pass 4 GiB, so position_ cannot wrap around.
    if (!growable_ || buffer == nullptr || count == 0 || count > kMaxSize - position_)
        return;
    const std::size_t end = std::size_t{position_} + count;
    if (owned_.size() < end)
        owned_.resize(end);
    std::memcpy(owned_.data() + position_, buffer, count);
    // Resizing can move owned_'s buffer, so data_ is taken again after every write.
    data_ = reinterpret_cast<const std::uint8_t*>(owned_.data());
    size_ = static_cast<std::uint32_t>(owned_.size());
    position_ += count;
}

} // namespace io
