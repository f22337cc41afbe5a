// Level sets. Property: a set read and saved reads back with the same
// levels, names, unique ids and options.
#include "fuzz/fuzz_support.h"
#include "oru/io/file.h"
#include "settings/level.h"
#include "settings/level_set.h"

namespace {

// One level as the property compares it; the defaulted equality compares name, uid and options
// field by field.
struct Row {
    std::string name;
    std::uint32_t uid;
    core::Options::Map options;
    bool operator==(const Row&) const = default;
};

// Levels go in index order, so a set whose levels come back reordered also breaks the property.
std::vector<Row> Rows(const LevelSet& set)
{
    std::vector<Row> rows;
    for (std::uint32_t i = 0; i < set.GetCount(); ++i) {
        const core::ptr<Level> level = set.GetLevel(i);
        rows.push_back({level->GetName(), level->GetUid(), level->GetAll()});
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LevelSet set;
    set.LoadFromStream(fuzz::Stream(fuzz::Bytes(data, size), "levels.xml"));
    // Save takes a path, so the set goes through a real file in this process's scratch folder.
    const std::string path = fuzz::ScratchPath("levels.xml");
    set.Save(path);
    LevelSet again;
    // Reads the saved file from disk rather than from memory, exactly as written.
    again.LoadFromStream(core::ptr<io::IStream>(new io::File(path, io::File::kRead)));
    FUZZ_CHECK(Rows(again) == Rows(set));
    // Only the file goes here; the folder itself goes when the process ends.
    std::remove(path.c_str());
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    // Seeds with episodes, escaped entities, a byte beyond ASCII and a repeated uid, then a last
    // uid at its upper limit with levels lacking a uid.
    return {
        "<?xml version=\"1.0\"?>\n<levelset name=\"main\" last_uid=\"100\">\n"
        "  <episode id=\"1\" name=\"E1\"><level id=\"7\" name=\"a\"/><level name=\"Caf\xE9\"/></episode>\n"
        "  <level name=\"A &amp; &quot;B&quot;\" uid=\"7\" revision=\"2\"><options><option name=\"map\" "
        "value=\"a&lt;b\"/></options><bonuses><bonus name=\"z\" prob=\"1\" delay=\"2\"/></bonuses></level>\n"
        "</levelset>",
        "<levelset last_uid=\"4294967295\"><level/><level uid=\"0\"/></levelset>",
    };
}
