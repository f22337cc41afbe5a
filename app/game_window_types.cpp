// The game's own window types, registered after the widgets, the effect kinds
// and the script engine, in this order.
#include "app/nx_app.h"

#include "mz/screens/game.h"
#include "mz/screens/jigsaw.h"
#include "mz/screens/level_preview.h"

void RegisterGameWindowTypes()
{
    mz::Game::RegisterType();
    mz::Jigsaw::RegisterType();
    mz::LevelPreview::RegisterType();
}
