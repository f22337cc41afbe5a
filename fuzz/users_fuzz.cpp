// users.dat, the player profiles. Property: a file that loads saves to
// bytes that load again to the same players, and saving those gives the
// same bytes.
#include "fuzz/fuzz_support.h"
#include "settings/users.h"

namespace {

struct Snapshot {
    std::vector<std::string> names;
    std::vector<core::Options::Map> options;
    std::string selected;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Users* users)
{
    Snapshot snapshot;
    snapshot.names = users->GetNames();
    for (const std::string& name : snapshot.names)
        snapshot.options.push_back(users->Find(name)->GetAll());
    if (users->GetSelected())
        snapshot.selected = users->GetSelected()->GetName();
    return snapshot;
}

// A fresh process-wide store on the file.
Users* Fresh(const std::string& path)
{
    Users::SetFileName("");
    core::Singleton<Users>::Destroy();
    Users::SetFileName(path);
    return core::Singleton<Users>::Instance();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::ScratchPath("users.dat");
    std::remove((path + ".bad").c_str());
    fuzz::PutFile(path, fuzz::Bytes(data, size));
    Users* users = Fresh(path);
    if (fuzz::GetFile(path)) {
        const Snapshot loaded = Take(users);
        users->Save();
        const std::optional<std::string> first = fuzz::GetFile(path);
        users = Fresh(path);
        // A file naming no known player comes back with the first selected.
        Snapshot reloaded = Take(users);
        if (loaded.selected.empty() && !loaded.names.empty())
            reloaded.selected.clear();
        FUZZ_CHECK(reloaded == loaded);
        users->Save();
        FUZZ_CHECK(fuzz::GetFile(path) == first);
    }
    Users::SetFileName("");
    core::Singleton<Users>::Destroy();
    std::remove(path.c_str());
    std::remove((path + ".bad").c_str());
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        fuzz::Raw("\x02\x00\x00\x00" "\x01\x00\x00\x00" "\x02\x00\x00\x00P1" "\x01\x00\x00\x00"
                    "\x06\x00\x00\x00tokens" "\x01\x00\x00\x00" "5" "\x02\x00\x00\x00P1"),
        fuzz::Raw("\xff\xff\xff\xff" "\x02\x00\x00\x00" "\x01\x00\x00\x00A" "\x00\x00\x00\x00"
                    "\x01\x00\x00\x00" "B" "\x00\x00\x00\x00" "\x01\x00\x00\x00" "B"),
        fuzz::Raw("\x01\x00\x00\x00\x00\x00\x00\x00"),
        "\n\n\n\n\n\n\n\n\n\n",
    };
}
