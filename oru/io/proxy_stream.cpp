#include "oru/io/proxy_stream.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace io {

ProxyStream::ProxyStream(core::ptr<IStream> inner, std::uint32_t start, std::uint32_t length,
                         std::string name)
    : inner_(std::move(inner)), start_(start), length_(length), name_(std::move(name))
{
}

bool ProxyStream::IsOpen() const
{
    return inner_ && inner_->IsOpen();
}

bool ProxyStream::CanRead() const
{
    return inner_ && inner_->CanRead();
}

bool ProxyStream::Eof() const
{
    if (!inner_ || inner_->Eof())
        return true;
    // Unsigned on purpose: an inner position before the window counts as past it.
    return inner_->Tell() - start_ >= length_;
}

std::uint32_t ProxyStream::Seek(std::uint32_t position)
{
    if (!inner_)
        return 0;
    // The target is kept within 32 bits rather than wrapped to the inner start.
    const std::uint64_t target = std::uint64_t{start_} + position;
    const std::uint32_t reached = inner_->Seek(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(target, std::numeric_limits<std::uint32_t>::max())));
    return reached - start_;
}

std::uint32_t ProxyStream::Tell() const
{
    if (!inner_)
        return 0;
    return inner_->Tell() - start_;
}

std::uint32_t ProxyStream::Read(void* buffer, std::uint32_t count)
{
    if (!inner_)
        return 0;
    return inner_->Read(buffer, count);
}

} // namespace io
