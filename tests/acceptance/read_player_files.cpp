// Prints what the game stored in a per-user folder, read with the game's own
// readers, for the play-through driver to check: one line per profile, then
// the options the run changes, then the stored volume.
//
//   read_player_files <folder>
#include <cstdio>
#include <string>

#include "oru/core/singleton.h"
#include "oru/io/file_system_source.h"
#include "oru/io/loader.h"
#include "settings/config.h"
#include "settings/user.h"
#include "settings/users.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_player_files <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    core::Singleton<io::Loader>::Instance()->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource()));
    Users::SetFileName(folder + "/users.dat");
    Users* users = core::Singleton<Users>::Instance();
    const core::ptr<User> selected = users->GetSelected();
    for (const std::string& name : users->GetNames()) {
        const core::ptr<User> user = users->Find(name);
        std::printf("user %s selected=%d\n", name.c_str(), selected && selected->GetName() == name ? 1 : 0);
        for (const char* key : {"max_level", "last_level", "tokens", "powerups"})
            std::printf("option %s %s=%s\n", name.c_str(), key, user->Get(key).ToString().c_str());
    }
    Config::SetFileName(folder + "/config.cfg");
    Config* config = core::Singleton<Config>::Instance();
    config->LoadUserFile();
    std::printf("config sfx_volume=%s\n", config->Get("sfx_volume").ToString().c_str());
    return 0;
}
