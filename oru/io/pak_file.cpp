#include "oru/io/pak_file.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

#include "oru/core/log.h"
#include "oru/io/file.h"
#include "oru/io/memory_stream.h"
#include "oru/io/stream_io.h"

namespace io {

namespace {

// A read-only window onto one item of the archive file. Each window keeps
// its own position and reads only inside its item, so items may be read
// interleaved.
class ItemStream : public IStream {
public:
    ItemStream(core::ptr<IStream> inner, std::uint32_t start, std::uint32_t length,
               std::string name)
        : inner_(std::move(inner)), start_(start), length_(length), name_(std::move(name))
    {
    }

    bool IsOpen() const override { return inner_ && inner_->IsOpen(); }
    bool CanRead() const override { return inner_ && inner_->CanRead(); }
    bool CanWrite() const override { return false; }
    std::uint32_t Size() const override { return length_; }
    bool Eof() const override { return !IsOpen() || position_ >= length_; }
    std::uint32_t Seek(std::uint32_t position) override
    {
        position_ = std::min(position, length_);
        return position_;
    }
    std::uint32_t Tell() const override { return position_; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override
    {
        const std::uint32_t wanted = std::min(count, length_ - position_);
        if (wanted == 0 || !IsOpen())
            return 0;
        if (inner_->Seek(start_ + position_) != start_ + position_)
            return 0;
        const std::uint32_t got = inner_->Read(buffer, wanted);
        position_ += got;
        return got;
    }
    void Write(const void*, std::uint32_t) override {}
    std::string GetName() const override { return name_; }

private:
    core::ptr<IStream> inner_;
    std::uint32_t start_;
    std::uint32_t length_;
    std::uint32_t position_ = 0;
    std::string name_;
};

// Smallest table entry: name length, offset and size with an empty name.
constexpr std::uint64_t kMinEntrySize = 12;

} // namespace

std::string PakFile::Open(const core::ptr<IStream>& stream, bool preload)
{
    if (!stream || !stream->IsOpen())
        return std::string();
    stream->SetXorKey(key_);
    stream->Seek(0);

    const std::uint64_t file_size = stream->Size();
    std::vector<Item> read;
    std::string problem = ReadTable(stream, file_size, read);
    // Every item must lie inside the file; an earlier entry that does not
    // is the first damage.
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::uint64_t end = std::uint64_t(read[i].data_start) + std::uint64_t(read[i].offset)
                                  + std::uint64_t(read[i].size);
        if (end > file_size) {
            read.resize(i);
            problem = "item " + std::to_string(i) + " lies past the end of the file";
            break;
        }
    }
    if (!problem.empty()) {
        core::Singleton<core::Log>::Instance()->Printf(
            "Damaged pak table in %s: %s; keeping %zu entries", stream->GetName().c_str(),
            problem.c_str(), read.size());
    }
    if (preload)
        Preload(read);
    items_.insert(items_.end(), read.begin(), read.end());
    return problem;
}

// Reads the table entries into read, each checked against the file's size
// before anything is allocated for it. The data starts where the whole table
// ends, so the table is read to its end even past a bad entry; entries from
// the first bad one on are dropped, and all of them when the table itself is
// cut short. Answers what was wrong, or the empty text.
std::string PakFile::ReadTable(const core::ptr<IStream>& source, std::uint64_t file_size,
                               std::vector<Item>& read)
{
    if (file_size < 4)
        return "the file is too short for a table";
    bool ok = true;
    const std::int32_t count = ReadInt(source, &ok);
    if (count < 0 || 4 + kMinEntrySize * std::uint64_t(count) > file_size)
        return "bad item count " + std::to_string(count);

    std::uint64_t position = 4;
    std::string problem;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string entry = "entry " + std::to_string(i);
        const std::int32_t length = ReadInt(source, &ok);
        if (!ok || length < 0 || position + 4 + std::uint64_t(length) + 8 > file_size) {
            read.clear();
            return "the name of " + entry + " reaches past the end of the file";
        }
        Item item;
        item.name.resize(std::size_t(length));
        const bool whole = source->Read(item.name.data(), std::uint32_t(length))
                           == std::uint32_t(length);
        // Names end at their first zero byte, as texts do everywhere else.
        item.name.resize(std::min(item.name.find('\0'), item.name.size()));
        item.offset = ReadInt(source, &ok);
        item.size = ReadInt(source, &ok);
        if (!whole || !ok) {
            read.clear();
            return entry + " is cut short";
        }
        position += 12 + std::uint64_t(length);
        if (!problem.empty())
            continue;
        if (item.offset < 0 || item.size < 0) {
            problem = entry + " has a negative offset or size";
            continue;
        }
        item.archive = source;
        read.push_back(std::move(item));
    }
    for (Item& item : read)
        item.data_start = std::uint32_t(position);
    return problem;
}

void PakFile::Preload(std::vector<Item>& items)
{
    for (Item& item : items) {
        // Sizes were checked against the file, so the block is bounded by it.
        std::string bytes(std::size_t(item.size), '\0');
        std::uint32_t got = 0;
        const std::uint32_t start = item.data_start + std::uint32_t(item.offset);
        if (item.archive->Seek(start) == start)
            got = item.archive->Read(bytes.data(), std::uint32_t(item.size));
        bytes.resize(got);
        auto* memory = new MemoryStream(std::move(bytes));
        memory->SetName(item.name);
        item.stream = core::ptr<IStream>(memory);
    }
}

core::ptr<IStream> PakFile::OpenItem(const std::string& name) const
{
    for (const Item& item : items_) {
        if (item.name == name) {
            return core::ptr<IStream>(new ItemStream(
                item.archive, item.data_start + std::uint32_t(item.offset),
                std::uint32_t(item.size), item.name));
        }
    }
    return core::ptr<IStream>();
}

void PakFile::AddItem(const std::string& name, const core::ptr<IStream>& /*stream*/)
{
    Item item;
    item.name = name;
    items_.push_back(std::move(item));
    RecomputeOffsets();
}

void PakFile::RemoveItem(const std::string& name)
{
    auto found = std::find_if(items_.begin(), items_.end(),
                              [&](const Item& item) { return item.name == name; });
    if (found == items_.end())
        return;
    items_.erase(found);
    RecomputeOffsets();
}

void PakFile::RecomputeOffsets()
{
    std::int64_t running = 0;
    for (Item& item : items_) {
        core::ptr<IStream> stream = item.stream;
        if (!stream)
            stream = core::ptr<IStream>(new File(item.name, File::kRead));
        const std::int64_t size = stream->Size();
        // Sizes beyond the format's signed 32-bit fields show as negative
        // and make Write refuse the archive.
        item.size = size > std::numeric_limits<std::int32_t>::max() ? -1 : std::int32_t(size);
        item.offset = running > std::numeric_limits<std::int32_t>::max() ? -1 : std::int32_t(running);
        item.stream.reset();
        running += size;
    }
}

void PakFile::Write(const core::ptr<IStream>& destination)
{
    std::cerr << "writing pak" << std::endl;
    if (!destination || !destination->IsOpen()) {
        std::cerr << "dst is not opened" << std::endl;
        return;
    }
    for (const Item& item : items_) {
        if (item.offset < 0 || item.size < 0
            || std::int64_t(item.offset) + item.size > std::numeric_limits<std::int32_t>::max()) {
            std::cerr << "items too large for a pak: " << item.name << std::endl;
            return;
        }
    }
    destination->SetXorKey(key_);

    WriteInt(destination, std::int32_t(items_.size()));
    std::cerr << "wrote size " << items_.size() << std::endl;
    for (const Item& item : items_) {
        WriteString(destination, item.name);
        WriteInt(destination, item.offset);
        WriteInt(destination, item.size);
    }
    std::cerr << "header " << std::endl;

    for (Item& item : items_) {
        core::ptr<IStream> stream = item.stream;
        if (!stream)
            stream = core::ptr<IStream>(new File(item.name, File::kRead));
        std::cerr << "writing item " << item.name << std::endl;
        const std::uint32_t size = stream->Size();
        std::cerr << "size " << size << std::endl;
        std::string bytes = ReadAll(stream, std::numeric_limits<std::uint32_t>::max()).value_or("");
        std::cerr << "reading src done" << std::endl;
        // Exactly the size the table promised, whatever the source does now.
        bytes.resize(std::size_t(item.size));
        destination->Write(bytes.data(), std::uint32_t(bytes.size()));
        std::cerr << "writing to pak done" << std::endl;
        std::cerr << "done" << std::endl;
        item.stream.reset();
    }
}

void PakFile::Clear()
{
    items_.clear();
}

std::vector<PakFile::Item> PakFile::GetItems() const
{
    std::vector<Item> result;
    for (const Item& item : items_) {
        Item copy;
        copy.name = item.name;
        copy.size = item.size;
        result.push_back(std::move(copy));
    }
    return result;
}

} // namespace io
