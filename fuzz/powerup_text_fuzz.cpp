// The player's power-up text. Property: the text a set writes parses to a
// set that writes the same text.
#include "fuzz/fuzz_support.h"
#include "settings/powerup_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PowerupSet set(fuzz::Bytes(data, size));
    const std::string text = set.ToString();
    PowerupSet again(text);
    FUZZ_CHECK(again.ToString() == text);
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {"recolor:2;bomb:0", "recolor:2:5000;;x", ":", "a:4294967296;a:1", ""};
}
