// The game's own window types. Each comes from the game's screens library;
// a type whose header is not in the tree yet is left out.
#include "app/nx_app.h"

#if __has_include("mz/screens/game.h")
#include "mz/screens/game.h"
#endif
#if __has_include("mz/screens/jigsaw.h")
#include "mz/screens/jigsaw.h"
#endif
#if __has_include("mz/screens/level_preview.h")
#include "mz/screens/level_preview.h"
#endif

void RegisterGameWindowTypes()
{
#if __has_include("mz/screens/game.h")
    mz::Game::RegisterType();
#endif
#if __has_include("mz/screens/jigsaw.h")
    mz::Jigsaw::RegisterType();
#endif
#if __has_include("mz/screens/level_preview.h")
    mz::LevelPreview::RegisterType();
#endif
}
