// The playing field's frame: the events it raises and their conditions,
// the values it publishes, the progress a won level stores, the end of a
// level happening once per round, and handlers that replace the screen
// from inside the step.
#include "mz/screens/game.h"

#include <cstdio>
#include <fstream>

#include "mz/board/remove_row.h"
#include "tests/mz/screens/game_fixture.h"

namespace game_test {
namespace {

// Queues a ball on board.announced at (30, 30). A special ball is a RemoveRow, otherwise a plain
// Ball. An unlocked special ball announces "remove_row_appear", a locked one "chain_appear", and
// an unlocked plain one "default_appear".
core::ptr<mz::Ball> Announced(mz::Board& board, bool locked, bool special)
{
    core::ptr<mz::Ball> ball(special ? new mz::RemoveRow(core::ptr<game::Sprite>(), math::Vector2(30, 30), 20)
                                     : new mz::Ball(core::ptr<game::Sprite>(), math::Vector2(30, 30), 1));
    ball->locked = locked;
    board.announced.push_back(ball);
    return ball;
}

// Counts the lines of the statistics file under XDG_DATA_HOME. A file that does not exist yet
// reads as 0 lines.
int StatisticsRows()
{
    std::ifstream in(std::string(std::getenv("XDG_DATA_HOME")) + "/Brinemark/playing_stat.csv");
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

// Ends the round as won by setting the board's flags directly, with no play. The next Frame sees
// the finished level.
void Win(mz::Game& game)
{
    game.GetBoard().levelOver = true;
    game.GetBoard().won = true;
}

// Level 0 also raises on_first_level_start. Each reset re-arms the first-frame events exactly
// once.
TEST_F(GameTest, TheFirstFrameRaisesItsEventsOncePerReset)
{
    const struct {
        int level;
        Strings first;
    } cases[] = {
        {0, {"on_first_level_start", "on_first_frame"}},
        {1, {"on_first_frame"}},
    };
    for (const auto& c : cases) {
        SetLevels({LevelOptionsAndMap{c.level}});
        LoadGame();
        // Drains the events raised while loading, so the checks below see only the frame's own
        // events.
        Events();
        Frame();
        EXPECT_EQ(Events(), c.first);
        Frame();
        EXPECT_EQ(Events(), Strings{});
        Command("game_reset");
        Frame();
        EXPECT_EQ(Events(), c.first);
    }
}

TEST_F(GameTest, TheTimeWarningStartsBelowTheConfiguredTimeAndHoldsBackAnnouncements)
{
    // The warning starts when fewer than 10000 ms of the level's limit are left.
    core::Singleton<Config>::Instance()->Set("timeout_time", Value(10000u));
    mz::Game* game = LoadGame();
    // A fall step, then a frame between two, in which the board sees that
    // nothing moves.
    Frame(60);
    Frame();
    Events();
    Announced(game->GetBoard(), false, false);
    // 600 s of limit: 590000 ms played leaves 10000.
    Frame(590000 - 76);
    EXPECT_EQ(game->GetBoard().timeLeft, 10000u);
    // The first announcement appears, and ten seconds of play also bring the timer tutorial.
    EXPECT_EQ(Events(), (Strings{"default_appear", "timer_tutorial"}));
    Announced(game->GetBoard(), false, false);
    // One more millisecond puts the time left below 10000. on_timeout is raised, and the
    // announcement queued just before stays held back.
    Frame(1);
    EXPECT_EQ(Events(), Strings{"on_timeout"});
    Command("game_pause");
    Frame();
    // A paused frame still raises on_timeout and still keeps the held announcement in the queue.
    EXPECT_EQ(Events(), Strings{"on_timeout"});
    EXPECT_EQ(game->GetBoard().announced.size(), 1u);
}

TEST_F(GameTest, ThePowerupTutorialComesFirstThenOneAnnouncementPerFrame)
{
    // Owning a powerup puts the powerup tutorial ahead of any announcement.
    AddPlayer({})->Set("powerups", Value(std::string("remove_row:1")));
    mz::Game* game = LoadGame();
    mz::Board& board = game->GetBoard();
    Frame(60);
    Events();
    Announced(board, false, true);
    Announced(board, true, true);
    Announced(board, false, false);
    // A paused frame raises neither the tutorial nor an announcement.
    board.Pause();
    Frame();
    EXPECT_EQ(Events(), Strings{});
    board.Resume();
    Strings seen;
    // Five frames: the tutorial, then the three announcements one per frame in queue order, and an
    // empty fifth frame.
    for (int i = 0; i < 5; ++i) {
        Frame();
        for (const std::string& event : Events())
            seen.push_back(event);
    }
    EXPECT_EQ(seen, (Strings{"powerups_tutorial", "remove_row_appear", "chain_appear", "default_appear"}));
}

TEST_F(GameTest, WithoutPowerupsAnnouncementsStartAtOnce)
{
    mz::Game* game = LoadGame();
    Frame(60);
    Events();
    Announced(game->GetBoard(), false, true);
    Frame();
    EXPECT_EQ(Events(), Strings{"remove_row_appear"});
}

TEST_F(GameTest, TheFifthScoreChangeOnTheFirstLevelRaisesAfterFirstRemove)
{
    for (int level : {0, 1}) {
        SetLevels({LevelOptionsAndMap{level}});
        mz::Game* game = LoadGame();
        Frame();
        Events();
        Strings seen;
        // Seven frames, each with one score change. On level 0 the fifth change, in the frame with
        // index 4, raises after_first_remove; level 1 never raises it.
        for (int frame = 0; frame < 7; ++frame) {
            // Two changes within one frame count once.
            game->GetBoard().score += 10;
            game->GetBoard().score += 10;
            Frame();
            // The board's score is published as game_score in every frame.
            EXPECT_EQ(Data()->Get("game_score").AsUInt32(), game->GetBoard().score);
            for (const std::string& event : Events())
                seen.push_back(event + "@" + std::to_string(frame));
        }
        EXPECT_EQ(seen, level == 0 ? Strings{"after_first_remove@4"} : Strings{}) << level;
    }
}

TEST_F(GameTest, TheTimerTutorialComesAfterTenSecondsOncePerReset)
{
    mz::Game* game = LoadGame();
    Frame(60);
    Events();
    // 60 + 9939 = 9999 ms elapsed, one short of the tutorial.
    Frame(9999 - 60);
    EXPECT_EQ(game->GetBoard().elapsed, 9999u);
    EXPECT_EQ(Events(), Strings{});
    // The tutorial fires at 10000 ms, and the next 5000 ms do not repeat it.
    Frame(1);
    EXPECT_EQ(Events(), Strings{"timer_tutorial"});
    Frame(5000);
    EXPECT_EQ(Events(), Strings{});
}

TEST_F(GameTest, AWinEndsWithAfterWinUpToId202AndAfterLastLevelFrom203)
{
    const struct {
        int id;
        const char* end;
    } cases[] = {{202, "after_win"}, {203, "after_last_level"}, {-1, "after_last_level"}};
    for (const auto& c : cases) {
        SetLevels({LevelOptionsAndMap{c.id}});
        mz::Game* game = LoadGame();
        Frame();
        Events();
        Win(*game);
        Frame();
        EXPECT_EQ(Events(), Strings{"on_win"});
        // The win effect is pending between on_win and the frame that raises the closing event.
        EXPECT_TRUE(game->IsWinEffectPending());
        Frame();
        EXPECT_EQ(Events(), Strings{c.end});
        EXPECT_FALSE(game->IsWinEffectPending());
    }
}

// The score of the last statistics row.
uint32_t StoredScore()
{
    // Keeps only the last line of the file, which is the newest row.
    std::ifstream in(std::string(std::getenv("XDG_DATA_HOME")) + "/Brinemark/playing_stat.csv");
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    std::vector<std::string> fields;
    // The bound start <= size lets a trailing ';' add a final empty field. For "a;b;c;d;42" the
    // fields are a, b, c, d and 42, so the score is 42.
    for (size_t start = 0, end; start <= last.size(); start = end + 1) {
        end = last.find(';', start);
        if (end == std::string::npos)
            end = last.size();
        fields.push_back(last.substr(start, end - start));
    }
    // A row with fewer than five fields, such as the empty string from a missing file, reads as
    // score 0.
    return fields.size() > 4 ? uint32_t(std::stoul(fields[4])) : 0u;
}

// A win is stored, published and reported in the first frame after it, with
// the whole time bonus; the count-down only pays that bonus into the board,
// and nothing pauses it: a program closed during it has lost nothing.
TEST_F(GameTest, AWinEndsInItsFirstFrameWithTheWholeTimeBonusAndTheCountDownPaysItOut)
{
    const struct {
        const char* name;
        bool pausedAtTheWin;
        uint32_t frame;
    } cases[] = {
        {"frames of 16 ms", false, 16},
        {"a board paused when a beam wins", true, 16},
        {"a frame slower than the count-down", false, 1500},
    };
    Config* config = core::Singleton<Config>::Instance();
    // A count-down of 1000 ms paid out in 7 emissions.
    config->Set("bonus_animation_length", Value(1000u));
    config->Set("bonus_animation_emissions_count", Value(7u));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The statistics file is removed, so a single win writes the header plus one row.
        std::remove((std::string(std::getenv("XDG_DATA_HOME")) + "/Brinemark/playing_stat.csv").c_str());
        // 10 tokens plus the collected 5 must give 15 after the win.
        core::ptr<User> player = AddPlayer({{"tokens", 10}});
        mz::Game* game = LoadGame();
        Frame();
        mz::Board& board = game->GetBoard();
        board.score = 300;
        board.collectedValue = 5;
        // 4321 ms of play leave time on the clock, so the time bonus is not zero.
        Frame(4321);
        if (c.pausedAtTheWin)
            Command("game_pause");
        // Clearing every plate lets CheckLevelComplete decide the win the way play would.
        for (unsigned x = 0; x < board.cells.width; ++x)
            for (unsigned y = 0; y < board.cells.height; ++y)
                board.cells.columns[x][y].plate = 0;
        board.CheckLevelComplete();
        ASSERT_TRUE(board.won);
        // A bonus that 7 does not divide leaves a remainder, so the count-down has to pay out odd
        // shares and still end exactly on the total.
        ASSERT_GT(board.timeBonus % 7, 0u);
        const uint32_t final_score = 300 + board.timeBonus;
        const uint32_t generation = core::Singleton<Users>::Instance()->GetGeneration();
        Events();
        uint32_t reported = 0;
        // The hook reads game_score at the moment on_win is raised, which shows the total is
        // published before the event.
        engine.hooks["on_win"] = [&] { reported = Data()->Get("game_score").AsUInt32(); };

        Frame();
        EXPECT_EQ(Events(), Strings{"on_win"});
        EXPECT_EQ(reported, final_score);
        EXPECT_EQ(StoredScore(), final_score);
        EXPECT_EQ(player->Get("tokens").AsUInt32(), 15u);
        EXPECT_EQ(player->Get("max_level").AsUInt32(), 1u);
        EXPECT_GT(core::Singleton<Users>::Instance()->GetGeneration(), generation);
        EXPECT_FALSE(board.paused);
        // The board's own score still lacks the bonus; the count-down pays it in frame by frame.
        EXPECT_LT(board.score, final_score);

        // Escape or a lost focus asks for a pause: the count-down goes on.
        Command("game_pause");
        // A pause request during the count-down is ignored.
        EXPECT_FALSE(board.paused);
        uint32_t paid = board.score;
        // Just over the 1000 ms animation. The published score stays at the total while the
        // board's score only rises. A 1500 ms frame covers the whole count-down in one step.
        for (uint32_t played = 0; played < 1100; played += c.frame) {
            Frame(c.frame);
            EXPECT_EQ(Data()->Get("game_score").AsUInt32(), final_score);
            EXPECT_GE(board.score, paid);
            paid = board.score;
        }
        EXPECT_EQ(board.score, final_score);
        // Further frames pay nothing more.
        Frame(500);
        EXPECT_EQ(board.score, final_score);
        // The header and the one row.
        EXPECT_EQ(StatisticsRows(), 2);
        engine.hooks.erase("on_win");
        TearDown();
    }
    // Config is set outside the per-case SetUp, so the animation values are put back by hand for
    // later tests.
    config->Set("bonus_animation_length", Value(0u));
    config->Set("bonus_animation_emissions_count", Value(0u));
}

TEST_F(GameTest, AWonLevelAwardsTokensAndAdvancesTheProgressOnce)
{
    const struct {
        const char* name;
        uint32_t maxLevel;
        bool custom;
        uint32_t tokens, newMax, newLast, published;
        // The player's "finished" afterwards: only the set's last level won
        // in a story game finishes it.
        uint32_t finished;
    } cases[] = {
        {"normal", 4, false, 125, 5, 4, 125, 0},
        {"custom", 4, true, 100, 4, 2, 100, 0},
        {"last level of the set", 9, false, 125, 9, 0, 125, 1},
        {"custom, progress at the last level", 9, true, 100, 9, 2, 100, 0},
        // Progress past the set plays the first level, which finishes nothing.
        {"progress past the set", 12, false, 125, 12, 0, 125, 0},
    };
    // Story play of level 4 moves max_level to 5 and stores the played level as last_level. Custom
    // play awards nothing and changes no progress. Winning level 9, the set's last, marks the
    // player as finished and leaves max_level at 9. Progress past the set plays level 0 and
    // finishes nothing.
    for (const auto& c : cases) {
        SetUp();
        core::ptr<User> player = AddPlayer({{"max_level", c.maxLevel}, {"last_level", 2}, {"tokens", 100}});
        Data()->Set("custom_play", Value(std::string(c.custom ? "1" : "0")));
        mz::Game* game = LoadGame();
        Frame();
        game->GetBoard().collectedValue = 25;
        game->GetBoard().score = 480;
        Frame();
        // Before the win the published total is the player's 100 tokens plus the 25 collected.
        EXPECT_EQ(Data()->Get("total_tokens_count").AsUInt32(), 125u) << c.name;
        const uint32_t generation = core::Singleton<Users>::Instance()->GetGeneration();
        Win(*game);
        // Six frames after the win check that the award and the progress change happen only once.
        for (int frame = 0; frame < 6; ++frame)
            Frame();
        EXPECT_EQ(player->Get("tokens").AsUInt32(), c.tokens) << c.name;
        EXPECT_EQ(player->Get("max_level").AsUInt32(), c.newMax) << c.name;
        EXPECT_EQ(player->Get("last_level").AsUInt32(), c.newLast) << c.name;
        EXPECT_EQ(player->Get("finished").AsUInt32(), c.finished) << c.name;
        // Only a story game changes the player store.
        EXPECT_EQ(core::Singleton<Users>::Instance()->GetGeneration() > generation, !c.custom) << c.name;
        EXPECT_EQ(Data()->Get("total_tokens_count").AsUInt32(), c.published) << c.name;
        EXPECT_EQ(Data()->Get("collected_tokens_count").AsUInt32(), 25u) << c.name;
        EXPECT_EQ(Data()->Get("game_score").AsUInt32(), 480u) << c.name;
        TearDown();
    }
}

TEST_F(GameTest, AnAwardIsStoredAlsoWhenTheSetHasNoLevelToGoOnTo)
{
    // A set of one level: the win still pays 5 tokens and saves, while max_level stays 0.
    SetLevels(1);
    core::ptr<User> player = AddPlayer({{"tokens", 10}});
    mz::Game* game = LoadGame();
    Frame();
    game->GetBoard().collectedValue = 5;
    const uint32_t generation = core::Singleton<Users>::Instance()->GetGeneration();
    Win(*game);
    Frame();
    EXPECT_EQ(player->Get("tokens").AsUInt32(), 15u);
    EXPECT_EQ(player->Get("max_level").AsUInt32(), 0u);
    EXPECT_GT(core::Singleton<Users>::Instance()->GetGeneration(), generation);
}

TEST_F(GameTest, WithoutAPlayerAWinAwardsNothingAndGoesOn)
{
    mz::Game* game = LoadGame();
    Frame();
    game->GetBoard().collectedValue = 5;
    Events();
    Win(*game);
    Frame();
    Frame();
    EXPECT_EQ(Events(), (Strings{"on_win", "after_win"}));
    // With no player the token total stays 0 and the play time shows zero.
    EXPECT_EQ(Data()->Get("total_tokens_count").AsUInt32(), 0u);
    EXPECT_EQ(Data()->Get("play_time").ToString(), "00:00:00");
}

TEST_F(GameTest, TheEndOfALevelHappensOncePerRound)
{
    core::ptr<User> player = AddPlayer({{"tokens", 100}});
    mz::Game* game = LoadGame();
    Frame();
    Events();
    // A loss: one statistics row and one "on_lose", however long it stays.
    const int rows = StatisticsRows();
    game->GetBoard().levelOver = true;
    game->GetBoard().won = false;
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(Events(), Strings{"on_lose"});
    // A fresh file gets its header together with the first row, so it grows by 2; an existing file
    // grows by 1.
    EXPECT_EQ(StatisticsRows(), rows + (rows == 0 ? 2 : 1));

    // "game_reset" starts the next round, which is won: one award, one
    // "on_win", one "after_win".
    Command("game_reset");
    Frame();
    Events();
    game->GetBoard().collectedValue = 7;
    Win(*game);
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    EXPECT_EQ(Events(), (Strings{"on_win", "after_win"}));
    // 100 + 7 = 107, paid once over eight frames.
    EXPECT_EQ(player->Get("tokens").AsUInt32(), 107u);

    Command("game_reset");
    Frame();
    // The reset restarts level 0, so both first-frame events come back.
    EXPECT_EQ(Events(), (Strings{"on_first_level_start", "on_first_frame"}));
}

TEST_F(GameTest, AnEmptyLevelSetShowsAnEmptyBoardThatNeverEnds)
{
    // An empty set leaves the board with no level.
    SetLevels(0);
    test_support::LogCapture log;
    mz::Game* game = LoadGame();
    EXPECT_TRUE(log.Contains("No valid level found"));
    EXPECT_FALSE(game->GetBoard().level);
    Frame();
    EXPECT_EQ(Events(), Strings{"on_first_frame"});
    // Five minutes of frames raise no timeout, no end and no tutorial.
    for (int frame = 0; frame < 5; ++frame)
        Frame(60000);
    EXPECT_EQ(Events(), Strings{});
    EXPECT_EQ(Data()->Get("board_fill_rate").AsFloat(), 0.0f);
    EXPECT_EQ(Data()->Get("board_progress").AsFloat(), 0.0f);
    // Drawing a field that has no level is exercised here as well.
    render::RenderD3D8* renderer = screens_test::Renderer();
    renderer->BeginFrame();
    gui::RootWindow::Instance()->Draw();
    renderer->EndFrame();
}

TEST_F(GameTest, FillRateAndProgressArePublishedEveryFrame)
{
    const struct {
        char area;
        float fill;
        float progress;
    } cases[] = {
        // 352 playing cells worth 3520 points; 352 points are a tenth.
        {'1', 1.0f, 0.1f},
        // No playing cell: neither value divides by zero.
        {'0', 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // The area character fills the playing area and '1' plates it.
        SetLevels({LevelOptionsAndMap{0, "", c.area, '1'}});
        mz::Game* game = LoadGame();
        game->GetBoard().score = 352;
        Frame();
        const Value fill = Data()->Get("board_fill_rate"), progress = Data()->Get("board_progress");
        EXPECT_EQ(fill.GetType(), Value(0.0f).GetType());
        EXPECT_FLOAT_EQ(fill.AsFloat(), c.fill) << c.area;
        EXPECT_FLOAT_EQ(progress.AsFloat(), c.progress) << c.area;
        // With 352 cells at 10 points each the divisor is 3520, and 352 points are a tenth of it.
        // With no playing cell the divisor is 0, and both values are published as 0.
        EXPECT_EQ(game->GetProgressDivisor(), c.area == '1' ? 3520u : 0u);
    }
}

// Every event of the step, answered by a handler that loads another screen:
// the step ends there and the frames go on.
TEST_F(GameTest, AHandlerMayReplaceTheScreenFromEveryEventOfTheStep)
{
    test_support::ScratchFolder::Put("other.xml", "<gui><container id=\"other\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></gui>");
    // The values the rest of a step would publish are marked: they stay
    // marked when the step ends at the handler.
    const char* const published[] = {"board_fill_rate", "collected_tokens_count", "game_score"};
    // The handler replaces the whole screen and marks the published values. Any later write by the
    // rest of the step would show up as an overwritten mark.
    engine.hooks["leave"] = [&published] {
        gui::RootWindow::Instance()->LoadGui("other.xml", true);
        for (const char* name : published)
            Data()->Set(name, Value(std::string("left")));
    };
    struct Case {
        std::string event;
        int level;
        std::function<void(mz::Game&)> before;
    };
    // Each case's hook sets up its event. A timeout_time of 700000 lies above the 600000 ms limit,
    // so the warning starts at once. Moving startTime back 20000 ms passes the ten-second
    // tutorial.
    const std::vector<Case> cases = {
        {"on_update", 1, nullptr},
        {"on_first_level_start", 0, nullptr},
        {"on_first_frame", 1, nullptr},
        {"on_timeout", 1,
         [](mz::Game&) { core::Singleton<Config>::Instance()->Set("timeout_time", Value(700000u)); }},
        {"powerups_tutorial", 1, nullptr},
        {"remove_row_appear", 1, [](mz::Game& g) { Announced(g.GetBoard(), false, true); }},
        {"chain_appear", 1, [](mz::Game& g) { Announced(g.GetBoard(), true, false); }},
        {"after_first_remove", 0, [](mz::Game& g) { g.GetBoard().score += 10; }},
        {"timer_tutorial", 1, [](mz::Game& g) { g.GetBoard().startTime -= 20000; }},
        {"on_lose", 1, [](mz::Game& g) { g.GetBoard().levelOver = true; }},
        {"on_win", 1, Win},
        {"after_win", 1, Win},
        {"after_last_level", 1, Win},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.event == "powerups_tutorial")
            AddPlayer({})->Set("powerups", Value(std::string("remove_row:1")));
        if (c.event == "after_last_level")
            SetLevels({LevelOptionsAndMap{203}});
        else
            SetLevels({LevelOptionsAndMap{c.level}});
        // The field is placed at (70, 60) at 660 by 480, with one handler that sends the case's
        // event to the "leave" hook.
        std::string xml = "<gui><sg_board id=\"board\" x=\"70\" y=\"60\" w=\"660\" h=\"480\"><handlers>"
                          "<handler name=\"" + c.event + "\" code=\"leave\"/></handlers></sg_board></gui>";
        const std::string name = "leave_" + c.event + ".xml";
        test_support::ScratchFolder::Put(name, xml);
        gui::RootWindow::Instance()->LoadGui(name, true);
        int frames = 0;
        // Up to 12 frames run until the field is gone: the first frame is 60 ms and the rest are
        // 16 ms. The case's hook acts on the live field from the second frame on.
        for (; frames < 12 && Field() != nullptr; ++frames) {
            if (c.before && frames > 0)
                c.before(*Field());
            Frame(frames == 0 ? 60 : 16);
        }
        EXPECT_EQ(Field(), nullptr) << c.event;
        EXPECT_TRUE(gui::RootWindow::Instance()->FindChild("other")) << c.event;
        for (const char* name : published)
            EXPECT_EQ(Data()->Get(name).ToString(), "left") << c.event << " " << name;
        // Nothing of the old field is reached afterwards.
        Frame();
        for (const char* command : {"game_reset", "game_pause", "game_resume", "game_stop_effect"})
            Command(command);
        Frame();
        TearDown();
    }
}

} // namespace
} // namespace game_test
