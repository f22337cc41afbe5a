// The playing field as a window: the level it chooses, the background it
// loads, input by event and button, the cheat keys, its four commands and
// the board drawn at its place.
#include "mz/screens/game.h"

#include "tests/mz/screens/game_fixture.h"

namespace game_test {
namespace {

// Each case rebuilds the fixture, so the player and the custom_play flag of one case never reach
// the next. No player gives level 0. A custom game takes last_level (5). A story game takes
// max_level (7). A saved level past the set, such as max_level 20 or last_level 10, falls back to
// level 0.
TEST_F(GameTest, TheLevelComesFromTheSelectedPlayersProgress)
{
    const struct {
        bool player;
        bool custom;
        uint32_t lastLevel;
        uint32_t maxLevel;
        uint32_t expected;
    } cases[] = {
        {false, true, 5, 7, 0},
        {true, true, 5, 7, 5},
        {true, false, 5, 7, 7},
        {true, false, 0, 20, 0},
        {true, true, 10, 3, 0},
    };
    for (const auto& c : cases) {
        // SetUp and TearDown are called by hand because the fixture runs them only once around the
        // whole test body, and every case needs a fresh field.
        SetUp();
        if (c.player)
            AddPlayer({{"last_level", c.lastLevel}, {"max_level", c.maxLevel}});
        Data()->Set("custom_play", Value(std::string(c.custom ? "1" : "0")));
        mz::Game* game = LoadGame();
        ASSERT_NE(game, nullptr);
        // The case's fields are streamed, so a failing row can be told apart from the others.
        EXPECT_EQ(game->GetLevelId(), c.expected) << c.player << c.custom << c.lastLevel << c.maxLevel;
        // The board must hold the same level object that the LevelSet singleton hands out for that
        // id, not just the same number.
        EXPECT_EQ(game->GetBoard().level, core::Singleton<LevelSet>::Instance()->GetLevel(c.expected));
        TearDown();
    }
}

// LevelPlayable is static: it judges the level the players' progress points at before any field
// exists. The faulty level sits at id 2 and is played through max_level 2, so its message says
// "level 3"; the custom case plays last_level 0 and says "level 1".
TEST_F(GameTest, OnlyALevelThatReadsIsPlayableAndARefusalNamesTheLevelAndTheField)
{
    // With emitters along the top row.
    auto fed = [](LevelOptionsAndMap level) {
        // Emitters are switched on for every level that should read, so each case fails only for
        // the one fault it builds in.
        level.emitters = true;
        return level;
    };
    // Levels 0 and 1 stay sound in every case, so only the level actually chosen can cause the
    // refusal.
    const LevelOptionsAndMap first = fed(LevelOptionsAndMap{0});
    const LevelOptionsAndMap second = fed(LevelOptionsAndMap{1});
    const struct {
        const char* what;
        std::vector<LevelOptionsAndMap> levels;
        bool custom;
        std::string line;
    } cases[] = {
        {"reads", {first, second, fed(LevelOptionsAndMap{2})}, false, ""},
        {"letters in the map", {first, second, fed(LevelOptionsAndMap{2, "", 'x'})}, false,
         "Error: level 3 cannot be played: map part 0 (area) has 'x' at 0"},
        {"nothing to clear", {first, second, fed(LevelOptionsAndMap{2, "", '1', '0'})}, false,
         "Error: level 3 cannot be played: map has no plate in the playing area"},
        {"the custom game's level", {fed(LevelOptionsAndMap{0, "", '9'}), second, fed(LevelOptionsAndMap{2})}, true,
         "Error: level 1 cannot be played: map part 0 (area) has '9' at 0"},
        {"no ball ever falls", {first, second, fed(LevelOptionsAndMap{2, "", '1', '1', "0"})}, false,
         "Error: level 3 cannot be played: colors \"0\" gives no colour, no c_0 to c_7 bonus is enabled and nothing "
         "else makes a ball"},
        {"no emitter", {first, second, LevelOptionsAndMap{2}}, false,
         "Error: level 3 cannot be played: map has no emitter above a cell in play and no preplaced ball"},
        // An unreadable level set: the line names the level the map offered.
        {"no level at all", {}, false, "Error: level 3 cannot be played: the level set has no such level"},
    };
    for (const auto& c : cases) {
        SetUp();
        SetLevels(c.levels);
        AddPlayer({{"last_level", 0}, {"max_level", 2}});
        Data()->Set("custom_play", Value(std::string(c.custom ? "1" : "0")));
        // A stale level_problem is planted first: success must clear it to an empty string and
        // failure must overwrite it.
        Data()->Set("level_problem", Value(std::string("an earlier message")));
        test_support::LogCapture log;
        // The level counts as playable exactly when the case expects no log line.
        EXPECT_EQ(mz::Game::LevelPlayable(), c.line.empty()) << c.what;
        if (c.line.empty()) {
            EXPECT_EQ(Data()->Get("level_problem").ToString(), "") << c.what;
        } else {
            EXPECT_TRUE(log.Contains(c.line)) << c.what;
            // No translation table here: the message is its key.
            EXPECT_EQ(Data()->Get("level_problem").ToString(), "map.level_damaged") << c.what;
        }
        TearDown();
    }
}

// The loop has no SetUp, so the second case also shows that a fresh LoadGame drops the picture the
// first case put into the back window.
TEST_F(GameTest, TheLevelsBackgroundIsLoadedIntoTheBackWindow)
{
    // Only the reef background exists in the scratch folder, so the empty name builds the path
    // "backgrounds/.xml", logs it and loads nothing.
    test_support::ScratchFolder::Put("data/gui/backgrounds/reef.xml",
                                     "<gui><container id=\"reef_picture\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></gui>");
    const struct {
        std::string background;
        std::string line;
        bool loaded;
    } cases[] = {
        {"reef", "Replacing BG with data/gui/backgrounds/reef.xml", true},
        {"", "Replacing BG with data/gui/backgrounds/.xml", false},
    };
    for (const auto& c : cases) {
        SetLevels({LevelOptionsAndMap{0, c.background}});
        test_support::LogCapture log;
        LoadGame();
        EXPECT_TRUE(log.Contains(c.line)) << c.background;
        EXPECT_EQ(bool(gui::RootWindow::Instance()->FindChild("back/reef_picture")), c.loaded) << c.background;
    }
}

// 30 is the board's size shared out over its 22 by 16 cells.
TEST_F(GameTest, TheCellSizeAndGameScoreComeFromTheWindowAndTheFreshLevel)
{
    // A stale 77 is planted before loading: loading a fresh level must publish a score of 0.
    Data()->Set("game_score", Value(77u));
    mz::Game* game = LoadGame();
    EXPECT_FLOAT_EQ(game->GetBoard().cellWidth, 30.0f);
    EXPECT_FLOAT_EQ(game->GetBoard().cellHeight, 30.0f);
    EXPECT_EQ(Data()->Get("game_score").AsUInt32(), 0u);
    // game_reset must clear both the board's own score (40) and the published 77.
    game->GetBoard().score = 40;
    Data()->Set("game_score", Value(77u));
    Command("game_reset");
    EXPECT_EQ(Data()->Get("game_score").AsUInt32(), 0u);
}

// Neither a level that is over nor a paused one takes input.
TEST_F(GameTest, InputReachesTheBoardByEventAndButtonUntilTheLevelIsOverOrWhilePaused)
{
    mz::Game* game = LoadGame();
    mz::Board& board = game->GetBoard();
    // kMove moves the pointer, kClick also stamps lastClickTime, and kSpawn brings spawnCounter up
    // to spawnPeriod.
    enum Effect { kNothing, kMove, kClick, kSpawn };
    const struct {
        gui::Event event;
        Effect effect;
    } cases[] = {
        {gui::Event(gui::Event::MouseMove, 0, math::Vector2(100, 75), math::Vector2(100, 75)), kMove},
        {gui::Event(gui::Event::MouseDown, 0, math::Vector2(100, 75)), kClick},
        {gui::Event(gui::Event::MouseDown, 1, math::Vector2(100, 75)), kNothing},
        {gui::Event(gui::Event::MouseDown, 2, math::Vector2(100, 75)), kNothing},
        {gui::Event(gui::Event::MouseUp, 0, math::Vector2(100, 75)), kNothing},
        {gui::Event(gui::Event::MouseUp, 1, math::Vector2(100, 75)), kSpawn},
        {gui::Event(gui::Event::MouseUp, 2, math::Vector2(100, 75)), kNothing},
        {gui::Event(gui::Event::MouseEnter), kNothing},
    };
    enum Phase { kRunning, kOver, kPaused };
    for (Phase phase : {kRunning, kOver, kPaused}) {
        for (const auto& c : cases) {
            // levelOver and the pause are set anew for every event, and Resume below undoes the
            // pause, so no phase leaks into the next case.
            board.levelOver = phase == kOver;
            if (phase == kPaused)
                board.Pause();
            // The event lands at (100, 75); on a board placed at (70, 60) that is pointer (30,
            // 15). Starting from -1 means only a handled event can produce those values.
            board.pointerX = board.pointerY = -1;
            board.lastClickTime = 0;
            board.spawnCounter = 0;
            Frame();
            game->HandleEvent(c.event);
            // Outside the running phase every event must do nothing, whatever it would do on a
            // live board.
            const Effect expected = phase != kRunning ? kNothing : c.effect;
            const bool moved = board.pointerX == 30.0f && board.pointerY == 15.0f;
            EXPECT_EQ(moved, expected == kMove || expected == kClick) << c.event.type << "/" << c.event.code;
            EXPECT_EQ(board.lastClickTime != 0, expected == kClick) << c.event.type << "/" << c.event.code;
            // Only a release of button 1 sets spawnCounter to spawnPeriod. Presses of buttons 1
            // and 2 and releases of buttons 0 and 2 do nothing.
            EXPECT_EQ(board.spawnCounter == board.spawnPeriod, expected == kSpawn) << c.event.type << "/" << c.event.code;
            board.Resume();
        }
    }
}

TEST_F(GameTest, CheatKeysActOnReleaseOnlyWhenEnabled)
{
    core::ptr<User> player = AddPlayer({});
    mz::Game* game = LoadGame();
    mz::Board& board = game->GetBoard();
    // Counts plated cells over all 22 by 16 cells, so a fully plated level gives 352.
    auto platesLeft = [&] {
        int plated = 0;
        for (uint32_t x = 0; x < 22; ++x)
            for (uint32_t y = 0; y < 16; ++y)
                plated += board.cells.columns[x][y].plate != 0;
        return plated;
    };
    {
        test_support::LogCapture log;
        // With cheats off, a release of key 121 only logs the two lines and leaves all plates in
        // place.
        game->HandleEvent(gui::Event(gui::Event::KeyUp, 121));
        EXPECT_EQ(log.Lines(), (Strings{"Game: KEY_DOWN: 121", "cheats disabled"}));
        EXPECT_EQ(platesLeft(), 352);
    }
    core::Singleton<Config>::Instance()->Set("cheats_enabled", Value(std::string("yes")));
    // A paused field takes no cheat either.
    Command("game_pause");
    // Both cheat keys are sent while paused, and neither the plates nor the player's powerups may
    // change.
    game->HandleEvent(gui::Event(gui::Event::KeyUp, 121));
    game->HandleEvent(gui::Event(gui::Event::KeyUp, 122));
    EXPECT_EQ(platesLeft(), 352);
    EXPECT_EQ(player->Get("powerups").ToString(), "");
    Command("game_resume");
    // A press of key 121 and a release of key 120 must do nothing, because only the release of key
    // 121 or 122 is a cheat.
    game->HandleEvent(gui::Event(gui::Event::KeyDown, 121));
    game->HandleEvent(gui::Event(gui::Event::KeyUp, 120));
    EXPECT_EQ(platesLeft(), 352);
    {
        test_support::LogCapture log;
        // Releasing key 121 while running with cheats on removes every plate.
        game->HandleEvent(gui::Event(gui::Event::KeyUp, 121));
        EXPECT_TRUE(log.Contains("cleaning level"));
        EXPECT_EQ(platesLeft(), 0);
    }
    // A higher Users generation afterwards shows the granted powerups were recorded as a change to
    // the player store.
    const uint32_t generation = core::Singleton<Users>::Instance()->GetGeneration();
    // Key 122 grants exactly one of each of the seven powerups.
    game->HandleEvent(gui::Event(gui::Event::KeyUp, 122));
    EXPECT_EQ(player->Get("powerups").ToString(),
              "remove_color:1;rnd_bombs:1;remove_rb:1;remove_col:1;remove_block:1;remove_row:1;recolor:1");
    EXPECT_GT(core::Singleton<Users>::Instance()->GetGeneration(), generation);
}

// A second pause and a second resume must leave the paused flag where the first call put it.
TEST_F(GameTest, PauseAndResumeReachTheBoardOnce)
{
    mz::Game* game = LoadGame();
    Command("game_pause");
    Command("game_pause");
    EXPECT_TRUE(game->GetBoard().paused);
    Command("game_resume");
    EXPECT_FALSE(game->GetBoard().paused);
    Command("game_resume");
    EXPECT_FALSE(game->GetBoard().paused);
}

TEST_F(GameTest, CommandsFollowTheNewestFieldAndNeverReachADestroyedOne)
{
    LoadGame();
    // Clearing the root destroys the field, so the four commands below find no owner and must do
    // nothing.
    gui::RootWindow::Instance()->Clear();
    // Nobody took them over: they do nothing.
    for (const char* name : {"game_reset", "game_pause", "game_resume", "game_stop_effect"})
        Command(name);

    // A field made while another lives takes the commands over, and keeps
    // them when the older one goes.
    mz::Game* first = LoadGame();
    const std::string second = "second.xml";
    test_support::ScratchFolder::Put(
        second, "<gui><sg_board id=\"board2\" x=\"0\" y=\"0\" w=\"220\" h=\"160\"/></gui>");
    // Passing false keeps the existing windows, so the first field stays alive next to the new
    // one.
    gui::RootWindow::Instance()->LoadGui(second, false);
    auto* newer = dynamic_cast<mz::Game*>(gui::RootWindow::Instance()->FindChild("board2").get());
    ASSERT_NE(newer, nullptr);
    Command("game_pause");
    EXPECT_TRUE(newer->GetBoard().paused);
    EXPECT_FALSE(first->GetBoard().paused);
    // Removing the older field must not take the commands away from the newer one.
    gui::RootWindow::Instance()->children.Remove("board");
    Command("game_resume");
    EXPECT_FALSE(newer->GetBoard().paused);
}

TEST_F(GameTest, TheBoardIsDrawnAtTheWindowsPlace)
{
    // A level whose area is all '1' but whose plates are '0' leaves the first cell showing only
    // the background.
    SetLevels({LevelOptionsAndMap{0, "", '1', '0'}});
    LoadGame();
    Frame();
    render::RenderD3D8* renderer = screens_test::Renderer();
    renderer->BeginFrame();
    renderer->Clear();
    renderer->SetBlendMode(1);
    gui::RootWindow::Instance()->Draw();
    const std::vector<uint32_t> pixels = screens_test::ReadBack();
    renderer->EndFrame();
    // Inside the first cell, the background; left of the board the ring's
    // outside-left piece; beyond the ring nothing.
    EXPECT_EQ(screens_test::At(pixels, 85, 75), screens_test::kBackground);
    // At x 55, left of the board's edge at 70, the ring draws its piece 14.
    EXPECT_EQ(screens_test::At(pixels, 55, 200), screens_test::PieceColour(14));
    // At x 20 nothing is drawn, so the cleared frame reads 0.
    EXPECT_EQ(screens_test::At(pixels, 20, 200), 0u);
}

} // namespace
} // namespace game_test
