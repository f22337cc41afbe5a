// High-score tables. Property: a table read and saved reads back the same.
#include "fuzz/fuzz_support.h"
#include "settings/score_table.h"

namespace {

// One entry's visible fields; the defaulted == compares them member by member.
struct Row {
    std::string name;
    std::uint32_t score;
    std::int32_t time;
    bool operator==(const Row&) const = default;
};

// Copies entries 0 to GetCount()-1 in order, so comparing two results also checks the order of the
// rows.
std::vector<Row> Rows(const ScoreTable& table)
{
    std::vector<Row> rows;
    for (std::uint32_t i = 0; i < table.GetCount(); ++i) {
        const core::ptr<ScoreEntry> entry = table.GetEntry(i);
        rows.push_back({entry->GetName(), entry->GetScore(), entry->GetTime()});
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Load and Save take paths, so the input goes through a scratch file.
    const std::string path = fuzz::ScratchPath("table.sc");
    const std::string copy = fuzz::ScratchPath("copy.sc");
    fuzz::PutFile(path, fuzz::Bytes(data, size));
    ScoreTable table;
    table.Load(path);
    // The loaded count must stay within kCapacity, whatever count the file's bytes claim.
    FUZZ_CHECK(table.GetCount() <= ScoreTable::kCapacity);
    table.Save(copy);
    ScoreTable again;
    again.Load(copy);
    // The reread copy must match what the first load kept, not the raw input, which may hold rows
    // the load dropped.
    FUZZ_CHECK(Rows(again) == Rows(table));
    // Both scratch files are removed so the next input starts without them.
    std::remove(path.c_str());
    std::remove(copy.c_str());
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        fuzz::Raw("\x02\x00\x00\x00" "\x03\x00\x00\x00" "Ann" "\x64\x00\x00\x00" "\x10\x00\x00\x00"
                    "\x03\x00\x00\x00" "Bob" "\x32\x00\x00\x00" "\x20\x00\x00\x00"),
        fuzz::Raw("\xff\xff\xff\x7f"),
        "",
    };
}
