// Power-up definitions, read through the document cache.
#include "fuzz/fuzz_support.h"
#include "settings/powerup_definition.h"
#include "settings/powerup_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input is served as the one file at this path, so LoadTable reads only the fuzzed bytes.
    fuzz::ServeOnly({{"powerups.xml", fuzz::Bytes(data, size)}});
    PowerupTable table;
    table.LoadTable("powerups.xml");
    // Every name GetNames lists must come back from Get as a definition with that same name, even
    // when the input repeats a name or leaves one out.
    for (const std::string& name : table.GetNames()) {
        const core::ptr<PowerupDefinition> kind = table.Get(name);
        FUZZ_CHECK(kind && kind->GetName() == name);
        // The result is discarded; the call only walks whatever levels were parsed.
        kind->GetLevelCount();
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        "<powerups><powerup name=\"recolor\" class=\"Recolor\"><level price=\"5\" filling=\"1000,2000\">"
        "<options><option name=\"count\" value=\"3\"/></options></level><level price=\"-1\"/></powerup>"
        "<powerup name=\"recolor\"/><powerup/></powerups>",
        "<powerups><powerup name=\"x\"><level filling=\"99999999999999999999\"/></powerup></powerups>",
    };
}
