// The pak archive: a table of named items followed by their bytes, the
// whole file scrambled with a one-byte key. The reader hands out each item
// as a read-only window onto the archive file; the writer builds an archive
// from files on disk.
//
// Layout (little-endian signed 32-bit integers): item count, then per item
// the name length, the name, the offset from the end of the table and the
// size; then the item data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/io/i_stream.h"

#ifndef ORU_PAK_KEY
#error "ORU_PAK_KEY is set by the build (the ORU_PAK_KEY cache entry)"
#endif

namespace io {

// The archive key the build was configured with.
inline constexpr std::uint8_t kPakKey = ORU_PAK_KEY;
static_assert(ORU_PAK_KEY >= 0 && ORU_PAK_KEY <= 255, "the pak key is one byte");

class PakFile {
public:
    struct Item {
        std::string name;
        std::int32_t offset = 0;  // from the end of the table
        std::int32_t size = 0;
        // The writer's source of the item's bytes; filled by a preloading Open.
        core::ptr<IStream> stream;
        // Where the reader finds the bytes: the archive the item came from
        // and the end of that archive's table.
        core::ptr<IStream> archive;
        std::uint32_t data_start = 0;
    };

    explicit PakFile(std::uint8_t key = kPakKey) : key_(key) {}

    // Reads the table of the archive on the stream and adds its entries to
    // those of archives opened before. A damaged entry keeps the entries
    // before it and logs one line; a table cut short keeps none (where the
    // data starts is unknown). Answers what was damaged, or the empty text.
    std::string Open(const core::ptr<IStream>& stream, bool preload);
    // A stream over the named item (exact bytes, first match), positioned
    // at its start; empty when the archive lacks the name.
    core::ptr<IStream> OpenItem(const std::string& name) const;

    // Writer side: item bytes are taken from the file on disk whose path is
    // the item's name.
    void AddItem(const std::string& name, const core::ptr<IStream>& stream);
    void RemoveItem(const std::string& name);
    void RecomputeOffsets();
    // Progress lines go to standard error.
    void Write(const core::ptr<IStream>& destination);
    void Clear();

    // Name and size of every item, in table order.
    std::vector<Item> GetItems() const;

private:
    std::string ReadTable(const core::ptr<IStream>& source, std::uint64_t file_size,
                          std::vector<Item>& read);
    static void Preload(std::vector<Item>& items);

    std::vector<Item> items_;
    std::uint8_t key_;
};

} // namespace io
