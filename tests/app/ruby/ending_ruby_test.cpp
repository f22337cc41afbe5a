// The end of a level and of the story on the game's own screens, scripts
// and data, in the real frame loop with the interpreter, played as a player
// plays: clicks, the cheat key that clears the plates, the clock running
// out. A profile that has opened the last level wins it: the panel, the last
// picture, the credits as the game's last page, the map, the stored profile
// and, after a restart, the map and the credits again; the last picture,
// left unsolved, comes again with the next win of that level. The win and
// lose panels show the figures of the level that ended. A pause covers the
// field, which runs on beneath, and holds it and the power-ups that need no
// aim.
#include <algorithm>
#include <memory>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mz/screens/game.h"
#include "mz/screens/jigsaw.h"
#include "oru/core/random.h"
#include "oru/gui/root_window.h"
#include "oru/script/engine.h"
#include "oru/script/ruby/engine_ruby.h"
#include "settings/powerup.h"
#include "settings/powerup_set.h"
#include "settings/user.h"
#include "tests/app/app_fixture.h"
#include "tests/app/ruby/driven_app.h"
#include "tests/support/log_capture.h"

namespace app_test {
namespace {

// One step of a play: once the named screen stands (and the condition
// holds, when there is one), the action runs once; or, with an end, again at
// each turn until the end holds.
struct PlayStep
{
    PlayStep(std::string screen_, std::function<bool()> ready_, std::function<void()> action_,
             std::function<bool()> until_ = nullptr)
        : screen(std::move(screen_)), ready(std::move(ready_)), action(std::move(action_)), until(std::move(until_))
    {
    }

    std::string screen;
    std::function<bool()> ready;
    std::function<void()> action;
    std::function<bool()> until;
};

using Marks = std::vector<std::string>;

gui::RootWindow* Root()
{
    return core::Singleton<gui::RootWindow>::Instance();
}

std::string ShownScreen()
{
    const std::vector<std::string>& files = Root()->GetLoadedFiles();
    return files.empty() ? std::string() : files.back();
}

std::string TextOf(const char* path)
{
    const core::ptr<gui::Window> window = Root()->FindChild(path);
    return window ? window->GetProperty("text").ToString() : "(no " + std::string(path) + ")";
}

bool IsShown(const char* path)
{
    const core::ptr<gui::Window> window = Root()->FindChild(path);
    return window && window->visible;
}

mz::Game* PlayingField()
{
    return dynamic_cast<mz::Game*>(Root()->FindChild("board").get());
}

// The story path's marks, first level first.
Marks MapMarks()
{
    Marks marks;
    for (int i = 0; i < 30; ++i)
        marks.push_back(core::Singleton<core::Context>::Instance()->Get("lvl_" + std::to_string(i)).ToString());
    return marks;
}

Marks StoryMarks(int done, const char* last)
{
    Marks marks(30, "locked");
    for (int i = 0; i < done; ++i)
        marks[size_t(i)] = "done";
    if (done < 30)
        marks[size_t(done)] = last;
    return marks;
}

// A clock as the panels show it: "1:05", or "1:02:07" past an hour.
std::string ClockText(uint32_t ms)
{
    const auto twoDigits = [](uint32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const uint32_t seconds = ms / 1000;
    const std::string minutes = std::to_string(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
    return seconds < 3600 ? minutes : std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
                                          twoDigits(seconds % 60);
}

class EndingRubyTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The shipped data, as it is, in place of the fixture's few files.
        std::filesystem::remove_all("data");
        std::filesystem::create_directory("data");
        for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DATA))
            std::filesystem::create_symlink(entry.path(), "data" / entry.path().filename());
        // The interpreter measures its stack from where it starts: here,
        // not deeper inside the loop.
        script::EngineRuby::Install();
        // The same boards in every run.
        core::Singleton<core::Random>::Instance()->Seed(kSeed);
    }

    static constexpr uint32_t kSeed = 20261215;

    std::string PlayerFolder() const { return platform->GetDataFolder(0, "Brinemark"); }

    // The player Tess with these options, stored, and the cheat keys on.
    void StorePlayer(const std::map<std::string, std::string>& options)
    {
        Users::SetFileName(PlayerFolder() + "/users.dat");
        core::ptr<User> player(new User("Tess"));
        for (const auto& [name, value] : options)
            player->Set(name, Value(value));
        core::Singleton<Users>::Instance()->Add(player);
        core::Singleton<Users>::Instance()->Save();
        folder.Put(PlayerFolder() + "/config.cfg", "cheats_enabled = 1\n");
    }

    // The stored profile, read afresh from its file.
    std::map<std::string, std::string> StoredOptions(std::initializer_list<const char*> names = {"finished", "max_level",
                                                                                                  "last_level"})
    {
        core::Singleton<Users>::Destroy();
        Users::SetFileName(PlayerFolder() + "/users.dat");
        std::map<std::string, std::string> options;
        if (const core::ptr<User> player = core::Singleton<Users>::Instance()->Find("Tess"))
            for (const char* name : names)
                options[name] = player->Get(name).ToString();
        return options;
    }

    // A new start of the program in the same folders.
    void Restart()
    {
        UninstallPlatform();
        ForgetServices();
        InstallPlatform(&renderer);
    }

    // Plays the steps from the start of the program, a step every few
    // frames (a click's three messages are taken one a frame); false when
    // they did not all run.
    bool Play(std::vector<PlayStep> steps)
    {
        constexpr int kMaxFrames = 20000;
        size_t next = 0;
        auto* game = new DrivenApp;  // as in the game, never deleted
        game->afterFrame = [&](int frame) {
            // The recording renderer's lines are of no use here.
            journal.clear();
            if (next == steps.size() || frame >= kMaxFrames) {
                game->Exit();
                return;
            }
            if (frame % 4 != 0)
                return;
            const PlayStep& step = steps[next];
            if (ShownScreen() != "data/gui/" + step.screen + ".xml" || (step.ready && !step.ready()))
                return;
            if (step.until && step.until()) {
                ++next;
                return;
            }
            if (!step.until)
                ++next;
            step.action();
        };
        core::Singleton<platform::Platform>::Instance()->Run(game);
        EXPECT_EQ(next, steps.size()) << "stopped before the step on " << steps[std::min(next, steps.size() - 1)].screen;
        return next == steps.size();
    }

    void Click(const char* path)
    {
        const core::ptr<gui::Window> window = Root()->FindChild(path);
        ASSERT_TRUE(window) << path;
        const math::Rect r = window->GetScreenRect();
        ClickAtPoint(int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
    }

    void ClickAtPoint(int x, int y)
    {
        Pointer(SDL_MOUSEMOTION, x, y);
        Pointer(SDL_MOUSEBUTTONDOWN, x, y);
        Pointer(SDL_MOUSEBUTTONUP, x, y);
    }

    void Key(SDL_Keycode key)
    {
        for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e = {};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(compat_win32_SDLWindow(platform->GetWindowHandle()));
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            SDL_PushEvent(&e);
        }
    }

    // The steps to the main menu from the splash screen.
    std::vector<PlayStep> ToTheMenu()
    {
        return {{"splash/splash1", nullptr, [this] { Click("anywhere"); }},
                {"logo_loaded", nullptr, [this] { Click("continue"); }}};
    }

    // One ball clicked after another, from the bottom row up, until the
    // condition holds.
    PlayStep ClickBallsUntil(std::function<bool()> until)
    {
        auto cell = std::make_shared<int>(0);
        return {"game", nullptr,
                [this, cell] {
                    const int x = *cell % 22, y = 15 - *cell / 22 % 16;
                    ++*cell;
                    ClickAtPoint(70 + 30 * x + 15, 60 + 30 * y + 15);
                },
                std::move(until)};
    }

    // The clock moves on in steps of 10 s until the condition holds, each
    // with a click beside the board (50 s without a click would put the game
    // to sleep).
    PlayStep PlayOnUntil(std::function<bool()> until)
    {
        return {"game", nullptr,
                [this] {
                    now += 10000;
                    ClickAtPoint(770, 300);
                },
                std::move(until)};
    }

    // The clock moved on to some seconds before the end; then the pointer
    // goes from ball to ball until it is over a group that pops, and the
    // click on it lands in the frame in which the clock runs out. The score
    // just before the pop goes to *before.
    std::vector<PlayStep> PopAsTheClockRunsOut(std::shared_ptr<uint32_t> before)
    {
        auto cell = std::make_shared<int>(-1);
        const auto point = [cell] { return std::pair{70 + 30 * (*cell % 22) + 15, 60 + 30 * (15 - *cell / 22 % 16) + 15}; };
        const auto overGroup = [cell] {
            if (*cell < 0)
                return false;
            const mz::Board& board = PlayingField()->GetBoard();
            const core::ptr<mz::Ball>& ball = board.balls.columns[*cell % 22][15 - *cell / 22 % 16];
            return ball && ball->over && !board.ballsFalling;
        };
        return {PlayOnUntil([] {
                    const mz::Board& board = PlayingField()->GetBoard();
                    return board.timeLimit - board.elapsed < 20000;
                }),
                {"game", nullptr,
                 [this, cell, point] {
                     ++*cell;
                     const auto [x, y] = point();
                     Pointer(SDL_MOUSEMOTION, x, y);
                 },
                 overGroup},
                {"game", nullptr, [this, point, before] {
                     const mz::Board& board = PlayingField()->GetBoard();
                     *before = board.score;
                     // The next frame's clock is past the limit.
                     now = board.startTime + board.pausedTotal + board.timeLimit + 1;
                     const auto [x, y] = point();
                     Pointer(SDL_MOUSEBUTTONDOWN, x, y);
                     Pointer(SDL_MOUSEBUTTONUP, x, y);
                 }}};
    }

    // The score of the last row of the statistics file.
    std::string StatisticsScore() const
    {
        std::ifstream file(PlayerFolder() + "/playing_stat.csv", std::ios::binary);
        std::string line, last;
        while (std::getline(file, line))
            if (!line.empty())
                last = line;
        std::vector<std::string> fields;
        std::stringstream row(last);
        for (std::string field; std::getline(row, field, ';');)
            fields.push_back(field);
        return fields.size() > 4 ? fields[4] : "(no row: " + last + ")";
    }

    // A group popped, a minute and a bit of play, the level's plates cleared
    // by the cheat key, then balls clicked until a group pops and the level
    // is won.
    std::vector<PlayStep> WinTheLevel(const test_support::LogCapture& log)
    {
        return {ClickBallsUntil([] { return PlayingField()->GetBoard().score > 0; }),
                PlayOnUntil([] { return PlayingField()->GetBoard().elapsed > 65000; }),
                // The keys go to the window clicked last.
                {"game", nullptr, [this] { ClickAtPoint(400, 300); }},
                {"game", nullptr, [this] { Key(SDLK_F8); }},
                ClickBallsUntil([&log] { return Logged(log, "on_win "); })};
    }

    // The picture put together as a player does: a loose piece, then the
    // place where it belongs, until every piece is home.
    PlayStep SolveThePicture()
    {
        const auto jigsaw = [] { return dynamic_cast<mz::Jigsaw*>(Root()->FindChild("jigsaw").get()); };
        return {"jigsaw", nullptr,
                [this, jigsaw] {
                    mz::Jigsaw* board = jigsaw();
                    if (board->IsAnimating())
                        return;
                    const math::Rect r = board->GetScreenRect();
                    const auto clickCell = [&](int32_t column, int32_t row) {
                        ClickAtPoint(int(r.left + (float(column) + 0.5f) * (r.right - r.left) / mz::Jigsaw::kColumns),
                                     int(r.top + (float(row) + 0.5f) * (r.bottom - r.top) / mz::Jigsaw::kRows));
                    };
                    if (!board->IsAwaitingFirstPick()) {
                        const mz::Jigsaw::Cell picked = board->GetSelected();
                        const mz::Jigsaw::Tile& piece = board->GetPieces().At(picked.column, picked.row);
                        clickCell(piece.homeColumn, piece.homeRow);
                        return;
                    }
                    for (int32_t column = 0; column < mz::Jigsaw::kColumns; ++column)
                        for (int32_t row = 0; row < mz::Jigsaw::kRows; ++row)
                            if (!board->IsHome(mz::Jigsaw::Cell{column, row})) {
                                clickCell(column, row);
                                return;
                            }
                },
                [jigsaw] { return jigsaw()->IsWon() && !jigsaw()->IsAnimating(); }};
    }

    static bool Logged(const test_support::LogCapture& log, const std::string& start)
    {
        for (const std::string& line : log.Lines())
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    static int Times(const test_support::LogCapture& log, const std::string& line)
    {
        return int(std::count(log.Lines().begin(), log.Lines().end(), line));
    }
};

// The ways on from the credits after the last level.
struct WayOn
{
    const char* name;
    const char* button;
    const char* screen;
    bool solve;       // the last picture solved, else skipped
    const char* url;  // the address in both web shortcuts
};

void PrintTo(const WayOn& c, std::ostream* out) { *out << c.name; }

class FinaleRubyTest : public EndingRubyTest, public ::testing::WithParamInterface<WayOn>
{
};

// An old profile (no "finished") at the last level: the map shows it open.
// Won, it says what comes next, then the whole reef's picture, then the
// credits as the last page, on to the map (every level won) or the menu.
// The profile keeps "max_level" and "last_level" as the end of a level
// writes them and stores the finish, which the map, the replay screen and
// the credits show after a restart: "The End" from the menu, and the last
// picture in the gallery once solved. The menu and the credits show a link
// to a web page only when its shortcut holds an address.
TEST_P(FinaleRubyTest, WinningTheLastLevelFinishesTheGameAndStaysFinished)
{
    const WayOn& way = GetParam();
    StorePlayer({{"max_level", "29"}, {"last_level", "28"}, {"tokens", "40"}, {"hints", "0"}});
    for (const char* shortcut : {"play.url", "website.url"})
        folder.Put(shortcut, std::string("[InternetShortcut]\r\nURL=") + way.url + "\r\n");
    const bool linked = *way.url != '\0';
    test_support::LogCapture log;
    Marks mapBefore, mapAfter;
    std::map<std::string, std::string> panel, jigsaw, credits;
    uint32_t score = 0, elapsed = 0, collected = 0;
    bool websiteShown = !linked;

    std::vector<PlayStep> steps = ToTheMenu();
    // Not finished yet: the menu's credits are the credits.
    steps.push_back({"main", nullptr, [&] {
                         websiteShown = IsShown("website");
                         Click("credits");
                     }});
    steps.push_back({"credits", nullptr, [&] {
                         credits["before"] = TextOf("title") + (IsShown("finale") ? " and the finale" : "");
                         Click("map");
                     }});
    steps.push_back({"map2", nullptr, [&] {
                         mapBefore = MapMarks();
                         Click("play");
                     }});
    for (PlayStep& step : WinTheLevel(log))
        steps.push_back(step);
    steps.push_back({"game", [&] { return Logged(log, "on_win "); }, [&] {
                         for (const char* line : {"win/title", "win/body", "win/body2", "win/score", "win/time",
                                                  "win/tokens", "win/note"})
                             panel[line] = TextOf(line);
                         const mz::Board& board = PlayingField()->GetBoard();
                         score = board.FinalScore();
                         elapsed = board.elapsed;
                         collected = board.collectedValue;
                     }});
    steps.push_back({"jigsaw", nullptr, [&] {
                         jigsaw["title"] = TextOf("title");
                         jigsaw["help"] = IsShown("help") ? TextOf("help") : "";
                         if (!way.solve)
                             Click("skip");
                     }});
    if (way.solve) {
        steps.push_back(SolveThePicture());
        steps.push_back({"jigsaw", nullptr, [&] {
                             jigsaw["solved help"] = IsShown("help") ? TextOf("help") : "";
                             Click("jigsaw");
                         }});
    }
    steps.push_back({"credits", nullptr, [&] {
                         credits["title"] = TextOf("title");
                         credits["finale"] = IsShown("finale") ? TextOf("finale") : "";
                         credits["play page"] = IsShown("play_page") ? "shown" : "";
                         Click(way.button);
                     }});
    steps.push_back({way.screen, nullptr, [&] { mapAfter = MapMarks(); }});
    ASSERT_TRUE(Play(steps));

    EXPECT_EQ(mapBefore, StoryMarks(29, "open"));
    EXPECT_EQ(panel["win/title"], "The sea is clear!");
    EXPECT_EQ(panel["win/body"], "You have cleared the last and deepest level.");
    EXPECT_EQ(panel["win/body2"], "One last picture waits for you, then the end.");
    EXPECT_EQ(panel["win/score"], std::to_string(score));
    EXPECT_GT(score, 0u);
    EXPECT_EQ(panel["win/time"], ClockText(elapsed));
    EXPECT_EQ(panel["win/tokens"], "+" + std::to_string(collected));
    EXPECT_EQ(panel["win/note"], "");
    EXPECT_TRUE(log.Contains("jigsaw data/gfx/backgrounds/walps/04_wp_x1280b.jpg 6 5"));
    EXPECT_EQ(jigsaw["title"], "The last picture");
    EXPECT_EQ(jigsaw["help"], "Click a piece, then the place where it belongs.");
    if (way.solve) {
        EXPECT_EQ(jigsaw["solved help"], "");
    }
    EXPECT_EQ(credits["before"], "Credits");
    EXPECT_EQ(credits["title"], "The End");
    EXPECT_EQ(credits["finale"], "Every plate of the sea is gone: you have won the game!");
    EXPECT_EQ(credits["play page"], linked ? "shown" : "");
    EXPECT_EQ(websiteShown, linked);
    // The credits' way on: the second visit of the map or the menu.
    EXPECT_EQ(Times(log, std::string("screen ") + way.screen), 2);
    if (way.screen == std::string("map2")) {
        EXPECT_EQ(mapAfter, StoryMarks(30, ""));
    }
    EXPECT_EQ(Times(log, "screen splash1"), 1);

    Restart();
    const std::map<std::string, std::string> stored = StoredOptions();
    EXPECT_EQ(stored, (std::map<std::string, std::string>{{"finished", "1"}, {"max_level", "29"}, {"last_level", "0"}}));

    // After a restart: the map, the replay screen, then the credits from the
    // menu, which are the credits again and lead on to the map, not to the
    // splash screen; the last level played from the map is a replay now.
    test_support::LogCapture again;
    Marks mapRestarted;
    std::map<std::string, std::string> menuCredits;
    std::string replayLast, played, gallery;
    steps = ToTheMenu();
    steps.push_back({"main", nullptr, [this] { Click("play"); }});
    steps.push_back({"map2", nullptr, [&] {
                         mapRestarted = MapMarks();
                         Click("back");
                     }});
    steps.push_back({"main", nullptr, [this] { Click("replay"); }});
    steps.push_back({"map", nullptr, [&] {
                         replayLast = core::Singleton<core::Context>::Instance()->Get("replay_level").ToString();
                         Click("back");
                     }});
    steps.push_back({"main", nullptr, [this] { Click("gallery"); }});
    steps.push_back({"gallery", nullptr, [&] {
                         gallery = core::Singleton<core::Context>::Instance()->Get("gal_9").ToString() +
                                   (IsShown("gal9") ? " shown" : "");
                         Click("back");
                     }});
    steps.push_back({"main", nullptr, [this] { Click("credits"); }});
    steps.push_back({"credits", nullptr, [&] {
                         menuCredits["title"] = TextOf("title");
                         menuCredits["finale"] = IsShown("finale") ? "shown" : "";
                         Click("map");
                     }});
    steps.push_back({"map2", nullptr, [this] { Click("play"); }});
    steps.push_back({"game", nullptr, [&] {
                         core::Context* data = core::Singleton<core::Context>::Instance();
                         played = data->Get("level_id").ToString() + " custom " + data->Get("custom_play").ToString();
                     }});
    ASSERT_TRUE(Play(steps));
    EXPECT_EQ(mapRestarted, StoryMarks(30, ""));
    EXPECT_EQ(replayLast, "30");
    EXPECT_EQ(played, "30 custom 1");
    EXPECT_EQ(menuCredits["title"], "The End");
    EXPECT_EQ(menuCredits["finale"], "shown");
    EXPECT_EQ(gallery, way.solve ? "solved shown" : "locked");
    EXPECT_EQ(Times(again, "screen splash1"), 1);
    for (const std::string& line : again.Lines())
        EXPECT_EQ(line.find("EngineRuby:"), std::string::npos) << line;
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("EngineRuby:"), std::string::npos) << line;
}

// How the last picture was left unsolved, and how level 30 is won again.
struct LastPictureLeft
{
    const char* name;
    const char* way;  // "kill", "escape", "skip"; none: a finish stored by the previous version
    bool fromStory;   // the next win of level 30 played from the story path, else from Replay
};

void PrintTo(const LastPictureLeft& c, std::ostream* out) { *out << c.name; }

class LastPictureRubyTest : public EndingRubyTest, public ::testing::WithParamInterface<LastPictureLeft>
{
protected:
    std::string UsersFile() const
    {
        std::ifstream file(PlayerFolder() + "/users.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // From the menu to level 30 of a finished player, won.
    std::vector<PlayStep> WinLevel30Again(bool fromStory, const test_support::LogCapture& log)
    {
        std::vector<PlayStep> steps = ToTheMenu();
        if (fromStory) {
            steps.push_back({"main", nullptr, [this] { Click("play"); }});
            steps.push_back({"map2", nullptr, [this] { Click("play"); }});
        } else {
            steps.push_back({"main", nullptr, [this] { Click("replay"); }});
            steps.push_back({"map", nullptr, [this] { Click("replay"); }});
        }
        steps.push_back({"game", nullptr, [this] {
                             core::Context* data = core::Singleton<core::Context>::Instance();
                             played = data->Get("level_id").ToString() + " custom " + data->Get("custom_play").ToString();
                         }});
        for (PlayStep& step : WinTheLevel(log))
            steps.push_back(step);
        return steps;
    }

    std::string played;
};

// The finish is stored as level 30 is won, before the last picture: left
// unsolved (the program killed while it shows, Escape, Skip) or never seen
// (a finished profile of the previous version, whose gallery has no "reef"),
// it comes again after each win of level 30, from the story path or Replay,
// until it is solved; then that level gives its ordinary picture, and the
// gallery shows the last picture's place.
TEST_P(LastPictureRubyTest, ComesAgainUntilSolved)
{
    const LastPictureLeft& c = GetParam();
    constexpr const char* kLastPicture = "jigsaw data/gfx/backgrounds/walps/04_wp_x1280b.jpg 6 5";
    constexpr const char* kOrdinaryPicture = "jigsaw data/gfx/backgrounds/walps/e3_3.jpg 6 5";
    std::vector<PlayStep> steps;

    if (c.way == nullptr) {
        // As the previous version left a finished player.
        StorePlayer({{"finished", "1"},
                     {"max_level", "29"},
                     {"last_level", "0"},
                     {"tokens", "40"},
                     {"hints", "0"},
                     {"gallery", "e1_1,e1_2,e3_3"}});
    } else {
        StorePlayer({{"max_level", "29"}, {"last_level", "28"}, {"tokens", "40"}, {"hints", "0"}});
        test_support::LogCapture first;
        std::string title, atThePicture;
        steps = ToTheMenu();
        steps.push_back({"main", nullptr, [this] { Click("play"); }});
        steps.push_back({"map2", nullptr, [this] { Click("play"); }});
        for (PlayStep& step : WinTheLevel(first))
            steps.push_back(step);
        steps.push_back({"jigsaw", nullptr, [&] {
                             title = TextOf("title");
                             atThePicture = UsersFile();
                             if (c.way == std::string("escape"))
                                 Key(SDLK_ESCAPE);
                             else if (c.way == std::string("skip"))
                                 Click("skip");
                         }});
        if (c.way != std::string("kill"))
            steps.push_back({"credits", nullptr, [] {}});
        ASSERT_TRUE(Play(steps));
        EXPECT_TRUE(first.Contains(kLastPicture));
        EXPECT_EQ(title, "The last picture");
        Restart();
        // Killed: nothing written after the picture showed (the store, gone
        // first, would write its newer profile back).
        if (c.way == std::string("kill")) {
            core::Singleton<Users>::Destroy();
            folder.Put(PlayerFolder() + "/users.dat", atThePicture);
        }
    }
    EXPECT_EQ(StoredOptions({"finished", "max_level"}),
              (std::map<std::string, std::string>{{"finished", "1"}, {"max_level", "29"}}));
    EXPECT_EQ(StoredOptions({"gallery"})["gallery"].find("reef"), std::string::npos);

    // Won again: the last picture, solved this time, then the credits.
    test_support::LogCapture again;
    std::string title, credits;
    Restart();
    steps = WinLevel30Again(c.fromStory, again);
    steps.push_back({"jigsaw", nullptr, [&] { title = TextOf("title"); }});
    steps.push_back(SolveThePicture());
    steps.push_back({"jigsaw", nullptr, [this] { Click("jigsaw"); }});
    steps.push_back({"credits", nullptr, [&] { credits = TextOf("title"); }});
    ASSERT_TRUE(Play(steps));
    EXPECT_EQ(played, "30 custom 1");
    EXPECT_TRUE(again.Contains(kLastPicture));
    EXPECT_FALSE(again.Contains(kOrdinaryPicture));
    EXPECT_EQ(title, "The last picture");
    EXPECT_EQ(credits, "The End");

    // Solved: the next win of level 30 gives its ordinary picture, and the
    // gallery has the last picture's place.
    test_support::LogCapture later;
    std::string gallery;
    Restart();
    steps = WinLevel30Again(c.fromStory, later);
    steps.push_back({"jigsaw", nullptr, [&] {
                         title = TextOf("title");
                         Click("skip");
                     }});
    steps.push_back({c.fromStory ? "map2" : "map", nullptr, [this] { Click("back"); }});
    steps.push_back({"main", nullptr, [this] { Click("gallery"); }});
    steps.push_back({"gallery", nullptr, [&] {
                         gallery = core::Singleton<core::Context>::Instance()->Get("gal_9").ToString() +
                                   (IsShown("gal9") ? " shown" : "");
                     }});
    ASSERT_TRUE(Play(steps));
    EXPECT_EQ(played, "30 custom 1");
    EXPECT_TRUE(later.Contains(kOrdinaryPicture));
    EXPECT_FALSE(later.Contains(kLastPicture));
    EXPECT_NE(title, "The last picture");
    EXPECT_EQ(gallery, "solved shown");
    Restart();
    const std::string stored = StoredOptions({"gallery"})["gallery"];
    EXPECT_NE(stored.find("reef"), std::string::npos) << stored;
    for (const test_support::LogCapture* log : {&again, &later})
        for (const std::string& line : log->Lines())
            EXPECT_EQ(line.find("EngineRuby:"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Left, LastPictureRubyTest,
                         ::testing::Values(LastPictureLeft{"KilledInIt", "kill", false},
                                           LastPictureLeft{"EscapeInIt", "escape", false},
                                           LastPictureLeft{"SkipInIt", "skip", true},
                                           LastPictureLeft{"FinishedByThePreviousVersion", nullptr, false}),
                         [](const ::testing::TestParamInfo<LastPictureLeft>& info) {
                             return std::string(info.param.name);
                         });

// The balls of the grid, cell by cell: which ball lies where.
std::vector<const void*> BallPlaces(const mz::Board& board)
{
    std::vector<const void*> places;
    for (uint32_t x = 0; x < board.balls.width; ++x)
        for (uint32_t y = 0; y < board.balls.height; ++y)
            places.push_back(board.balls.columns[x][y].get());
    return places;
}

// A pause that comes while balls fall: the field lies under the cover and
// runs on beneath it, so its balls land and settle, while its clock stands
// and clicks on it in the pause (every cell of the two rows below the
// panel) score nothing. Resumed, the cover goes and clicks score again.
TEST_F(EndingRubyTest, APausedFieldSettlesUnderItsCoverAndTakesNoClick)
{
    StorePlayer({{"max_level", "1"}, {"last_level", "0"}, {"tokens", "0"}, {"hints", "0"}});
    test_support::LogCapture log;
    struct Seen
    {
        bool cover = false, field = false, falling = false;
        uint32_t score = 0, elapsed = 0;
        std::vector<const void*> balls;
    } atPause, afterClicks;
    bool coverAfterResume = true;
    uint32_t scoreAfterResume = 0;
    const auto seen = [] {
        const mz::Board& board = PlayingField()->GetBoard();
        return Seen{IsShown("cover"), IsShown("board"), board.ballsFalling, board.score, board.elapsed,
                    BallPlaces(board)};
    };
    auto cell = std::make_shared<int>(0);

    std::vector<PlayStep> steps = ToTheMenu();
    steps.push_back({"main", nullptr, [this] { Click("play"); }});
    steps.push_back({"map2", nullptr, [this] { Click("play"); }});
    steps.push_back(ClickBallsUntil([] { return PlayingField()->GetBoard().score > 0; }));
    // Paused while the popped group's column still falls.
    steps.push_back({"game", [] { return PlayingField()->GetBoard().ballsFalling; }, [this] { Click("pausebtn"); }});
    steps.push_back({"game", [] { return PlayingField()->GetBoard().paused; }, [&] { atPause = seen(); }});
    steps.push_back({"game", nullptr,
                     [this, cell] {
                         ClickAtPoint(70 + 30 * (*cell % 22) + 15, 60 + 30 * (14 + *cell / 22) + 15);
                         ++*cell;
                     },
                     [cell] { return *cell == 44; }});
    // The last click's messages are taken before the field is seen again.
    steps.push_back({"game", nullptr, [] {}});
    steps.push_back({"game", nullptr, [&] {
                         afterClicks = seen();
                         Click("pausebtn");
                     }});
    steps.push_back({"game", [] { return !PlayingField()->GetBoard().paused; },
                     [&] { coverAfterResume = IsShown("cover"); }});
    steps.push_back(ClickBallsUntil([&] { return PlayingField()->GetBoard().score > afterClicks.score; }));
    steps.push_back({"game", nullptr, [&] { scoreAfterResume = PlayingField()->GetBoard().score; }});
    ASSERT_TRUE(Play(steps));

    EXPECT_TRUE(atPause.cover);
    EXPECT_TRUE(atPause.field);
    EXPECT_TRUE(atPause.falling);
    EXPECT_GT(atPause.score, 0u);
    // Beneath the cover the balls came down and settled; nothing else moved.
    EXPECT_TRUE(afterClicks.cover);
    EXPECT_TRUE(afterClicks.field);
    EXPECT_FALSE(afterClicks.falling);
    EXPECT_TRUE(afterClicks.balls != atPause.balls) << "no ball moved in the pause";
    EXPECT_EQ(afterClicks.score, atPause.score);
    EXPECT_EQ(afterClicks.elapsed, atPause.elapsed);
    EXPECT_FALSE(coverAfterResume);
    EXPECT_GT(scoreAfterResume, afterClicks.score);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("EngineRuby:"), std::string::npos) << line;
}

// What the player's acts could change on the field: every cell's ball kind
// (0 for none) and plate, the score, the tokens, the two aimless power-ups'
// charges and the power-up chosen, the waves to come and the play clock.
struct FieldState
{
    std::vector<uint32_t> kinds;
    std::vector<int> plates;
    uint32_t score = 0, collected = 0, elapsed = 0;
    std::string tokens, selected;
    float rockBreaker = 0, depthCharges = 0;
    size_t waves = 0;

    bool operator==(const FieldState&) const = default;
};

float Filling(const char* name)
{
    const core::ptr<Powerup> powerup = core::Singleton<PowerupSet>::Instance()->Find(name);
    return powerup ? powerup->GetFilling() : -1.0f;
}

FieldState StateOfTheField()
{
    const mz::Board& board = PlayingField()->GetBoard();
    FieldState state;
    for (uint32_t x = 0; x < board.balls.width; ++x)
        for (uint32_t y = 0; y < board.balls.height; ++y) {
            const core::ptr<mz::Ball>& ball = board.balls.columns[x][y];
            state.kinds.push_back(ball ? ball->kind : 0);
            state.plates.push_back(board.cells.columns[x][y].plate);
        }
    state.score = board.score;
    state.collected = board.collectedValue;
    state.elapsed = board.elapsed;
    state.tokens = core::Singleton<core::Context>::Instance()->Get("total_tokens_count").ToString();
    state.selected = core::Singleton<PowerupSet>::Instance()->GetSelected();
    state.rockBreaker = Filling("remove_rb");
    state.depthCharges = Filling("rnd_bombs");
    state.waves = board.waves.size();
    return state;
}

// Nothing falls, no ghost waits to let balls fall and no wave runs: the
// field stands as it is until someone acts.
bool FieldAtRest()
{
    const mz::Board& board = PlayingField()->GetBoard();
    for (uint32_t x = 0; x < board.balls.width; ++x)
        for (uint32_t y = 0; y < board.balls.height; ++y)
            if (const core::ptr<mz::Ball>& ball = board.balls.columns[x][y]; ball && ball->kind == 9999)
                return false;
    return !board.ballsFalling && board.waves.empty() && board.beams.empty();
}

// Rock breaker and Depth charges need no aim and their buttons lie below
// the pause's cover. In the pause neither a click on them, nor Enter or
// Space with the pointer on them, nor the scripts' command that fires them
// changes the field, its score, the tokens or their charges; resumed, a
// click on the one and Enter on the other fire them.
TEST_F(EndingRubyTest, ThePauseHoldsTheAimlessPowerupsByButtonKeyAndScript)
{
    StorePlayer({{"max_level", "1"},
                 {"last_level", "0"},
                 {"tokens", "0"},
                 {"hints", "0"},
                 {"powerups", "remove_rb:0;rnd_bombs:0"}});
    FieldState atPause, afterActs, afterResume;
    // The pointer rests on the button, then the key goes down and up.
    const auto onButton = [this](const char* path, SDL_Keycode key) {
        return std::vector<PlayStep>{{"game", nullptr,
                                      [this, path] {
                                          const math::Rect r = Root()->FindChild(path)->GetScreenRect();
                                          Pointer(SDL_MOUSEMOTION, int((r.left + r.right) / 2),
                                                  int((r.top + r.bottom) / 2));
                                      }},
                                     {"game", nullptr, [this, key] { Key(key); }}};
    };
    const auto add = [](std::vector<PlayStep>& to, std::vector<PlayStep> more) {
        to.insert(to.end(), more.begin(), more.end());
    };
    const auto script = [](const char* code) { core::Singleton<script::Engine>::Instance()->Eval(code); };
    const auto waitAWhile = [] {
        auto turns = std::make_shared<int>(0);
        return PlayStep("game", nullptr, [turns] { ++*turns; }, [turns] { return *turns == 40; });
    };

    std::vector<PlayStep> steps = ToTheMenu();
    steps.push_back({"main", nullptr, [this] { Click("play"); }});
    steps.push_back({"map2", nullptr, [this] { Click("play"); }});
    steps.push_back(PlayOnUntil([] { return Filling("remove_rb") >= 1.0f && Filling("rnd_bombs") >= 1.0f; }));
    steps.push_back({"game", FieldAtRest, [this] { Click("pausebtn"); }});
    steps.push_back({"game", [] { return PlayingField()->GetBoard().paused; }, [&] { atPause = StateOfTheField(); }});
    steps.push_back({"game", nullptr, [this] { Click("pu_remove_rb"); }});
    steps.push_back({"game", nullptr, [this] { Click("pu_rnd_bombs"); }});
    add(steps, onButton("pu_remove_rb", SDLK_RETURN));
    add(steps, onButton("pu_rnd_bombs", SDLK_SPACE));
    steps.push_back({"game", nullptr, [&] { script("call_functor(\"remove_random_blocks\")"); }});
    steps.push_back({"game", nullptr, [&] { script("call_functor(\"insert_random_bombs\")"); }});
    // Long enough for a wave to have crossed the field.
    steps.push_back(waitAWhile());
    steps.push_back({"game", nullptr, [&] {
                         afterActs = StateOfTheField();
                         Click("pausebtn");
                     }});
    steps.push_back({"game", [] { return !PlayingField()->GetBoard().paused; }, [this] { Click("pu_remove_rb"); }});
    add(steps, onButton("pu_rnd_bombs", SDLK_RETURN));
    steps.push_back(waitAWhile());
    steps.push_back({"game", nullptr, [&] { afterResume = StateOfTheField(); }});
    ASSERT_TRUE(Play(steps));

    EXPECT_EQ(atPause.rockBreaker, 1.0f);
    EXPECT_EQ(atPause.depthCharges, 1.0f);
    EXPECT_EQ(atPause.waves, 0u);
    EXPECT_TRUE(afterActs == atPause) << "score " << atPause.score << " -> " << afterActs.score << ", charges "
                                      << afterActs.rockBreaker << " " << afterActs.depthCharges << ", waves "
                                      << afterActs.waves << ", chosen \"" << afterActs.selected << "\"";
    EXPECT_GT(afterResume.score, afterActs.score);
    EXPECT_LT(afterResume.rockBreaker, 1.0f);
    EXPECT_LT(afterResume.depthCharges, 1.0f);
    EXPECT_NE(afterResume.kinds, afterActs.kinds);
    EXPECT_EQ(afterResume.selected, "");
}

struct EndOfLevel
{
    const char* name;
    const char* maxLevel;  // the player's progress
    bool replay;           // played from the replay screen, else the story path
    bool win;              // else the clock runs out
};

void PrintTo(const EndOfLevel& c, std::ostream* out) { *out << c.name; }

class PanelRubyTest : public EndingRubyTest, public ::testing::WithParamInterface<EndOfLevel>
{
};

// The panel at the end of a level shows the level's own figures: the score
// (with the time bonus, once won), the time played, and on a win the tokens
// collected, which a replay does not keep; a lost try keeps none, as the
// panel says when it picked some up.
TEST_P(PanelRubyTest, ShowsTheFiguresOfTheLevel)
{
    const EndOfLevel& c = GetParam();
    StorePlayer({{"max_level", c.maxLevel}, {"last_level", "0"}, {"tokens", "40"}, {"hints", "0"}});
    test_support::LogCapture log;
    std::map<std::string, std::string> panel;
    uint32_t score = 0, elapsed = 0, collected = 0, later = 0;
    std::string statistics;
    const auto beforeLastPop = std::make_shared<uint32_t>(0);
    const char* const name = c.win ? "win" : "lose";

    std::vector<PlayStep> steps = ToTheMenu();
    if (c.replay) {
        steps.push_back({"main", nullptr, [this] { Click("replay"); }});
        steps.push_back({"map", nullptr, [this] { Click("replay"); }});
    } else {
        steps.push_back({"main", nullptr, [this] { Click("play"); }});
        steps.push_back({"map2", nullptr, [this] { Click("play"); }});
    }
    if (c.win) {
        for (PlayStep& step : WinTheLevel(log))
            steps.push_back(step);
    } else {
        // A group popped, then the tide comes in as another group pops.
        steps.push_back(ClickBallsUntil([] { return PlayingField()->GetBoard().score > 0; }));
        for (PlayStep& step : PopAsTheClockRunsOut(beforeLastPop))
            steps.push_back(step);
    }
    steps.push_back({"game", [&] { return Logged(log, c.win ? "on_win " : "on_lose "); }, [&] {
                         for (const char* line : {"title", "body", "body2", "score", "time", "tokens", "note"})
                             panel[line] = TextOf((std::string(name) + "/" + line).c_str());
                         const mz::Board& board = PlayingField()->GetBoard();
                         score = c.win ? board.FinalScore() : board.score;
                         elapsed = board.elapsed;
                         collected = board.collectedValue;
                         statistics = StatisticsScore();
                     }});
    // Some frames on: the score at the end stays.
    steps.push_back({"game", nullptr, [&] { later = PlayingField()->GetBoard().FinalScore(); }});
    ASSERT_TRUE(Play(steps));

    // The panel, the statistics row and the board: the score of one moment.
    EXPECT_EQ(panel["score"], std::to_string(score));
    EXPECT_EQ(statistics, std::to_string(score));
    EXPECT_EQ(later, score);
    if (!c.win) {
        EXPECT_GT(score, *beforeLastPop) << "the last pop landed as the clock ran out";
    }
    EXPECT_EQ(panel["time"], ClockText(elapsed));
    EXPECT_GT(score, 0u);
    EXPECT_GT(elapsed, 60000u);
    if (c.win) {
        EXPECT_EQ(panel["title"], "Level cleared!");
        EXPECT_EQ(panel["body"], "Every plate is gone.");
        EXPECT_EQ(panel["body2"], "A picture waits for you next.");
        EXPECT_EQ(panel["tokens"], (c.replay ? "" : "+") + std::to_string(collected));
        EXPECT_EQ(panel["note"], c.replay && collected > 0 ? "A replay keeps your tokens as they were." : "");
    } else {
        EXPECT_EQ(panel["title"], "Out of time");
        EXPECT_EQ(panel["body"], "The tide came in before the plates were cleared.");
        EXPECT_EQ(panel["body2"], "Try once more?");
        EXPECT_EQ(panel["tokens"], collected > 0 ? "The tokens picked up in this try are not kept." : "");
    }
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("EngineRuby:"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Levels, PanelRubyTest,
                         ::testing::Values(EndOfLevel{"StoryWin", "1", false, true},
                                           EndOfLevel{"ReplayWin", "4", true, true},
                                           EndOfLevel{"Lost", "1", false, false}),
                         [](const ::testing::TestParamInfo<EndOfLevel>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Credits, FinaleRubyTest,
                         ::testing::Values(WayOn{"ToTheMap", "map", "map2", true, "https://example.org/play"},
                                           WayOn{"ToTheMenu", "menu", "main", false, ""}),
                         [](const ::testing::TestParamInfo<WayOn>& info) { return std::string(info.param.name); });

} // namespace
} // namespace app_test
