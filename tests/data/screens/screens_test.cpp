// Every shipped screen loads through the real root window with the real
// Ruby engine: its script is found, its "on_load" runs without a script
// error, and every handler it names is a method its scripts define.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/core/functor.h"
#include "oru/core/functor_registry.h"
#include "oru/core/singleton.h"
#include "oru/effects/factory.h"
#include "oru/gui/event.h"
#include "oru/gui/root_window.h"
#include "oru/gui/window.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/gui/window_factory.h"
#include "oru/io/file_system_source.h"
#include "oru/io/loader.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "settings/powerup_set.h"
#include "settings/powerup_table.h"
#include "settings/users.h"
#include "tests/oru/script/ruby/ruby_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::string kRoot = DATA_ROOT "/";

// The screens with the name each logs when it loads.
const std::vector<std::pair<std::string, std::string>> kScreens = {
    {"splash/splash1", "splash1"}, {"logo", "logo"}, {"logo_not_loaded", "logo_not_loaded"},
    {"logo_loaded", "logo_loaded"}, {"load", "load"}, {"load_nl", "load_nl"}, {"main", "main"},
    {"map2", "map2"}, {"map", "map"}, {"game", "game"}, {"jigsaw", "jigsaw"}, {"gallery", "gallery"},
    {"garden", "garden"}, {"garden2", "garden2"}, {"garden3", "garden3"}, {"shop", "shop"},
    {"profiles", "profiles"}, {"options", "options"}, {"credits", "credits"}, {"help", "help"}};

std::vector<std::string> ScriptErrors(const test_support::LogCapture& log)
{
    std::vector<std::string> found;
    for (const std::string& line : log.Lines())
        if (line.rfind("EngineRuby:", 0) == 0 || line.find("Error loading gui") != std::string::npos ||
            line.find("require: Error") != std::string::npos || line.find("no functor") != std::string::npos)
            found.push_back(line);
    return found;
}

class Screens : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ruby_test::Engine();
        io::Loader* loader = core::Singleton<io::Loader>::Instance();
        loader->Clear();
        loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource(kRoot)));
        gui::RegisterWidgets();
        effects::RegisterEffects();
        core::Singleton<PowerupTable>::Instance()->LoadTable("data/powerups.xml");
        gui::Window::InitRuby();
        PowerupSet::InitRuby();
    }

    void SetUp() override
    {
        // Player files go to a scratch folder; data comes from the tree.
        Users::SetFileName((folder_.Path() / "users.dat").string());
    }

    test_support::ScratchFolder folder_;
};

TEST_F(Screens, EachLoadsAndRunsItsScriptWithoutErrors)
{
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    for (const auto& [file, name] : kScreens) {
        SCOPED_TRACE(file);
        test_support::LogCapture log;
        root->LoadGui("data/gui/" + file + ".xml", true);
        EXPECT_TRUE(log.Contains("screen " + name));
        EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    }
    root->Clear();
}

// Without a player the menu opens the players' screen over itself; a new
// player starts with 20 tokens and OK goes back to the menu.
TEST_F(Screens, FirstStartAddsAPlayerAndReturnsToTheMenu)
{
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    test_support::LogCapture log;
    root->LoadGui("data/gui/main.xml", true);
    EXPECT_TRUE(log.Contains("screen profiles"));
    ruby_test::Engine()->Eval("context_set('$', 'Tess'); profiles_add");
    EXPECT_TRUE(log.Contains("profile added Tess"));
    EXPECT_EQ(ruby_test::EvalText("seluser_get_option('tokens')"), "20");
    ruby_test::Engine()->Eval("profiles_ok");
    EXPECT_TRUE(root->FindChild("play") != nullptr);
    EXPECT_EQ(ruby_test::EvalText("context_get('player_name')"), "Tess");
    EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    ruby_test::Engine()->Eval("user_delete('Tess')");
    root->Clear();
}

int CountLines(const test_support::LogCapture& log, const std::string& line)
{
    return int(std::count(log.Lines().begin(), log.Lines().end(), line));
}

bool Shown(const char* path)
{
    const core::ptr<gui::Window> window = core::Singleton<gui::RootWindow>::Instance()->FindChild(path);
    return window && window->visible;
}

// Sweeping balls keep coming all level: their hints show once for the
// player, one after the other, each for a few seconds of play or until a
// click, over the board and never over the clock or the token count.
TEST_F(Screens, EachHintShowsOnceForThePlayerClearOfTheClockAndTokens)
{
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    // The front screens' script, which every screen's start uses, is
    // loaded by the first screen.
    ruby_test::Engine()->Eval("require 'data/scripts/main.rb'; user_add('Hana')");
    root->LoadGui("data/gui/game.xml", true);
    test_support::LogCapture log;
    ruby_test::Engine()->Eval("context_set('game_time', '1000')");
    for (int i = 0; i < 10; ++i)
        ruby_test::Engine()->Eval("game_hint('tut.remove_row'); game_hint('tut.remove_col')");
    EXPECT_EQ(CountLines(log, "hint tut.remove_row"), 1);
    EXPECT_EQ(CountLines(log, "hint tut.remove_col"), 0);
    ASSERT_TRUE(Shown("hint"));
    // Wherever its states take it.
    for (const auto& [name, state] : root->FindChild("hint")->states)
        for (const char* hud : {"timebar", "token_icon", "tokens"})
            EXPECT_FALSE(state.rect.Intersects(root->FindChild(hud)->GetRect())) << name << " over " << hud;

    // A click lets it go and the waiting one follows.
    ruby_test::Engine()->Eval("game_hint_close");
    EXPECT_EQ(CountLines(log, "hint tut.remove_col"), 1);
    // Five seconds of play later it goes by itself.
    ruby_test::Engine()->Eval("context_set('game_time', '5999'); game_hint_tick");
    EXPECT_TRUE(Shown("hint"));
    ruby_test::Engine()->Eval("context_set('game_time', '6000'); game_hint_tick");
    EXPECT_FALSE(Shown("hint"));

    // Kept with the player's options, so a new start shows them no more.
    core::Singleton<Users>::Instance()->Load();
    root->LoadGui("data/gui/game.xml", true);
    ruby_test::Engine()->Eval("game_hint('tut.remove_row'); game_hint('tut.remove_col')");
    EXPECT_EQ(CountLines(log, "hint tut.remove_row"), 1);
    EXPECT_EQ(CountLines(log, "hint tut.remove_col"), 1);
    EXPECT_FALSE(Shown("hint"));

    // "Show hints" off shows none.
    ruby_test::Engine()->Eval("seluser_set_option('hints', '0'); game_hint('tut.badball')");
    EXPECT_FALSE(log.ContainsText("hint tut.badball"));
    EXPECT_FALSE(Shown("hint"));
    EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    ruby_test::Engine()->Eval("user_delete('Hana')");
    root->Clear();
}

// Once the picture is solved only a click on it leads on: Skip goes, and the
// line that says so leaves the news to the win banner.
TEST_F(Screens, SkipGoesOnceTheJigsawIsSolved)
{
    core::Singleton<gui::Localization>::Instance()->Load("data/i18n/en.xml");
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    ruby_test::Engine()->Eval("require 'data/scripts/main.rb'; user_add('Jo')");
    root->LoadGui("data/gui/jigsaw.xml", true);
    EXPECT_TRUE(Shown("skip"));
    ruby_test::Engine()->Eval("jigsaw_after_win");
    EXPECT_FALSE(Shown("skip"));
    EXPECT_TRUE(Shown("solved"));
    const std::string line = ruby_test::EvalText("RootWindow.get_child('solved/text').get('text')");
    EXPECT_NE(line, "");
    TiXmlDocument win;
    ASSERT_TRUE(win.LoadFile((kRoot + "data/effects/jigsaw/win.xml").c_str()));
    // The banner's words, wherever the effect's tree holds them.
    int banners = 0;
    std::vector<const TiXmlElement*> todo = {win.RootElement()};
    while (!todo.empty()) {
        const TiXmlElement* element = todo.back();
        todo.pop_back();
        if (element->ValueStr() == "text" && element->GetText() != nullptr) {
            ++banners;
            EXPECT_EQ(line.find(element->GetText()), std::string::npos) << line;
        }
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            todo.push_back(child);
    }
    EXPECT_EQ(banners, 1);
    ruby_test::Engine()->Eval("user_delete('Jo')");
    root->Clear();
    core::Singleton<gui::Localization>::Destroy();
}

// A shop button's place on the screen, at the size its style gives (no
// fonts here, so the style is not applied to the window).
math::Rect ShopButton(const std::string& path)
{
    const core::ptr<gui::Window> row = core::Singleton<gui::RootWindow>::Instance()->FindChild(path.substr(0, path.find('/')));
    math::Rect place = row->FindChild(path.substr(path.find('/') + 1))->GetRect();
    place.Offset(row->GetRect().left, row->GetRect().top);
    TiXmlDocument style;
    EXPECT_TRUE(style.LoadFile((kRoot + "data/gui/styles/btn_buy.xml").c_str()));
    const TiXmlElement* size = style.RootElement()->FirstChildElement("size");
    place.right = place.left + std::stof(size->Attribute("x"));
    place.bottom = place.top + std::stof(size->Attribute("y"));
    return place;
}

// Every Buy and Sell of the shop, disabled and at its style's size, with its
// place on the screen.
std::vector<std::pair<std::string, math::Rect>> DisabledShopButtons()
{
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    std::vector<std::pair<std::string, math::Rect>> buttons;
    for (const core::ptr<gui::Window>& row : root->children.GetWindows())
        if (row->id.rfind("row_", 0) == 0)
            for (const char* button : {"/buy", "/sell"}) {
                const std::string path = row->id + button;
                const math::Rect place = ShopButton(path);
                const core::ptr<gui::Window> window = root->FindChild(path);
                math::Rect local = place;
                local.Offset(-row->GetRect().left, -row->GetRect().top);
                window->SetRect(local);
                window->enabled = false;
                buttons.emplace_back(path, place);
            }
    return buttons;
}

// The tooltip the root shows with the pointer at (x, y), passed down the
// window tree as a pointer move; null when none shows.
const gui::Window* TooltipAt(float x, float y)
{
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    root->HandleEvent(gui::Event(gui::Event::MouseMove, 0, math::Vector2(x, y), math::Vector2(x, y)));
    return root->GetOverlay().get();
}

// Wherever the pointer stands on a disabled Buy or Sell, the tooltip that
// shows leaves every other Buy and Sell in sight, its own row's included.
TEST_F(Screens, TheShopsTooltipsCoverNoOtherButton)
{
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    root->LoadGui("data/gui/shop.xml", true);
    const std::vector<std::pair<std::string, math::Rect>> buttons = DisabledShopButtons();
    ASSERT_EQ(buttons.size(), 16u);
    for (const auto& [path, area] : buttons) {
        const core::ptr<gui::Window> tip = root->FindChild(path + "/disabled_tooltip");
        ASSERT_TRUE(tip) << path;
        for (float x = area.left; x <= area.right; x += 4)
            for (float y = area.top; y <= area.bottom; y += 2) {
                ASSERT_EQ(TooltipAt(x, y), tip.get()) << path << " at " << x << "," << y;
                for (const auto& [other, place] : buttons) {
                    if (other == path)
                        continue;
                    ASSERT_FALSE(tip->GetRect().Intersects(place))
                        << path << " at " << x << "," << y << " covers " << other;
                }
            }
    }
    root->ClearOverlay();
    root->Clear();
}

// The picture after a won level, and the lose panel's way out, lead back to
// the screen the level was started from (Escape, Skip or a click on the
// solved picture): the replay of won levels, or the story path (also for an earlier level
// played again from it).
TEST_F(Screens, TheJigsawGoesBackWhereTheLevelWasStarted)
{
    struct Count : core::Functor {
        Count(std::vector<std::string>& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
        void operator()() override { calls_.push_back(name_); }
        std::vector<std::string>& calls_;
        std::string name_;
    };
    std::vector<std::string> calls;
    core::FunctorRegistry* registry = core::Singleton<core::FunctorRegistry>::Instance();
    std::vector<std::pair<std::string, core::ptr<core::Functor>>> counted;
    for (const char* name : {"preload_map", "preload_custom", "preload_game", "jigsaw_stop_effect"}) {
        counted.emplace_back(name, core::ptr<core::Functor>(new Count(calls, name)));
        registry->Register(name, counted.back().second);
    }
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    test_support::LogCapture log;
    ruby_test::Engine()->Eval("require 'data/scripts/main.rb'; user_add('Ria'); seluser_set_option('max_level', '3')");
    const struct {
        const char* screen;
        const char* start;
        const char* leave;
        const char* back;
    } cases[] = {
        {"map", "map_replay_change(2); map_replay_play", "escape", "preload_custom"},
        {"map", "map_replay_play", "jigsaw_after_win; jigsaw_leave", "preload_custom"},
        {"map2", "map_play", "escape", "preload_map"},
        {"map2", "map_pick(0); map_play", "escape", "preload_map"},
        {"map2", "map_play", "jigsaw_leave", "preload_map"},
        // The lose panel's way out.
        {"map", "map_replay_play", "require 'data/scripts/game.rb'; game_to_map", "preload_custom"},
        {"map2", "map_play", "require 'data/scripts/game.rb'; game_to_map", "preload_map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ": " + c.start + ", " + c.leave);
        root->LoadGui(std::string("data/gui/") + c.screen + ".xml", true);
        calls.clear();
        ruby_test::Engine()->Eval(c.start);
        EXPECT_EQ(calls, std::vector<std::string>{"preload_game"});
        root->LoadGui("data/gui/jigsaw.xml", true);
        calls.clear();
        if (std::string(c.leave) == "escape")
            root->CallHandler("on_esc");
        else
            ruby_test::Engine()->Eval(c.leave);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.back);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(c.back)), 1);
    }
    EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    ruby_test::Engine()->Eval("user_delete('Ria')");
    root->Clear();
    for (const auto& [name, functor] : counted)
        registry->UnregisterOwn(name, functor);
}

// A Buy that cannot be bought says which reason holds, and wherever the
// pointer stands on it, its hint stands by the button: right above it
// (the pointer's picture hangs down), on the screen, and right of everything
// the row shows before Buy (its name, words, level and price), so none of
// them is covered.
TEST_F(Screens, TheShopsDisabledBuySaysWhyByTheButton)
{
    core::Singleton<gui::Localization>::Instance()->Load("data/i18n/en.xml");
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    test_support::LogCapture log;
    ruby_test::Engine()->Eval("require 'data/scripts/main.rb'; user_add('Pia'); seluser_set_option('tokens', '5');"
                              "seluser_set_option('powerups', 'remove_row:2')");
    root->LoadGui("data/gui/shop.xml", true);
    const auto why = [](const std::string& kind) {
        return ruby_test::EvalText("RootWindow.get_child('row_" + kind + "/buy/disabled_tooltip/why').get('text')");
    };
    EXPECT_EQ(why("remove_row"), "At the top level");
    EXPECT_EQ(why("remove_col"), "Not enough tokens");
    EXPECT_EQ(why("reshuffle"), "Not enough tokens");

    DisabledShopButtons();
    int rows = 0;
    for (const core::ptr<gui::Window>& row : root->children.GetWindows()) {
        if (row->id.rfind("row_", 0) != 0)
            continue;
        ++rows;
        const math::Rect area = ShopButton(row->id + "/buy");
        for (const char* part : {"icon", "name", "about", "lvl", "token", "price"})
            ASSERT_LT(row->GetRect().left + row->FindChild(part)->GetRect().left, area.left) << row->id << " " << part;
        const core::ptr<gui::Window> tip = row->FindChild("buy/disabled_tooltip");
        ASSERT_TRUE(tip) << row->id;
        for (float x = area.left; x <= area.right; x += 4)
            for (float y = area.top; y <= area.bottom; y += 2) {
                ASSERT_EQ(TooltipAt(x, y), tip.get()) << row->id << " at " << x << "," << y;
                const math::Rect place = tip->GetRect();
                const std::string at = row->id + " at " + std::to_string(int(x)) + "," + std::to_string(int(y));
                EXPECT_GE(place.left, area.left) << at;
                EXPECT_LE(place.left, area.left + 8) << at;
                EXPECT_LE(place.bottom, area.top) << at;
                EXPECT_GE(place.bottom, area.top - 4) << at;
                EXPECT_GE(place.top, 0) << at;
                EXPECT_LE(place.right, 800) << at;
                EXPECT_LE(place.bottom, 600) << at;
            }
    }
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    root->ClearOverlay();
    ruby_test::Engine()->Eval("user_delete('Pia')");
    root->Clear();
    core::Singleton<gui::Localization>::Destroy();
}

// While the pause panel shows, a cover lies over the playing field: it hides
// the field and takes the pointer there, while the pause button and the
// panel stay above it. The field itself stays up (a hidden window is not
// updated, and a paused field still lets its balls fall). The cover goes on
// resume and when a win or a loss closes the pause. (The playing field
// stands in as a plain window here: its kind needs the whole game to be
// built.)
TEST_F(Screens, ThePauseCoversTheBoard)
{
    gui::WindowFactory* factory = core::Singleton<gui::WindowFactory>::Instance();
    const bool registered = factory->IsRegistered("sg_board");
    if (!registered)
        factory->Register("sg_board", [](const TiXmlElement* element) {
            gui::Window* board = new gui::Window(element);
            board->enabled = true;  // as the real field, which takes clicks
            return board;
        });
    // The commands that hold and free the playing field's clock.
    struct Nothing : core::Functor {
        void operator()() override {}
    };
    core::FunctorRegistry* registry = core::Singleton<core::FunctorRegistry>::Instance();
    const core::ptr<core::Functor> pause(new Nothing), resume(new Nothing);
    registry->Register("game_pause", pause);
    registry->Register("game_resume", resume);
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    ruby_test::Engine()->Eval("require 'data/scripts/main.rb'");
    test_support::LogCapture log;
    // The window a click at the point goes to.
    const auto under = [root](float x, float y) {
        const core::ptr<gui::Window> hit = root->children.HitTest(math::Vector2(x, y));
        return hit ? hit->id : std::string("nothing");
    };
    const std::pair<const char*, bool> steps[] = {
        {"game_escape", true},       {"game_escape", false}, {"game_pause_click", true},
        {"game_resume_click", false}, {"game_pause_click", true},
    };
    for (const char* end : {"game_win", "game_lose"}) {
        SCOPED_TRACE(end);
        root->LoadGui("data/gui/game.xml", true);
        const core::ptr<gui::Window> board = root->FindChild("board");
        const core::ptr<gui::Window> cover = root->FindChild("cover");
        ASSERT_TRUE(board);
        ASSERT_TRUE(cover);
        EXPECT_FALSE(cover->visible);
        EXPECT_EQ(under(90, 80), "board");
        // Front first: the pause panel lies above the cover.
        std::vector<std::string> order;
        for (const core::ptr<gui::Window>& window : root->children.GetWindows())
            order.push_back(window->id);
        const auto at = [&order](const char* id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
        EXPECT_LT(at("pause"), at("cover"));
        std::vector<std::pair<const char*, bool>> round(std::begin(steps), std::end(steps));
        round.emplace_back(end, false);
        for (const auto& [script, covered] : round) {
            ruby_test::Engine()->Eval(script);
            EXPECT_TRUE(board->visible) << script;
            EXPECT_EQ(cover->visible, covered) << script;
            // Two corners of the field, clear of the pause panel.
            const std::string field = covered ? "cover" : "board";
            EXPECT_EQ(under(90, 80), field) << script;
            EXPECT_EQ(under(710, 520), field) << script;
            EXPECT_EQ(under(732, 570), "pausebtn") << script;
        }
    }
    EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    root->Clear();
    registry->UnregisterOwn("game_pause", pause);
    registry->UnregisterOwn("game_resume", resume);
}

// Tokens picked up in a lost try are not kept: the lose panel says so when
// the try picked some up.
TEST_F(Screens, TheLosePanelSaysTheTokensOfALostTryAreNotKept)
{
    core::Singleton<gui::Localization>::Instance()->Load("data/i18n/en.xml");
    ruby_test::Engine()->Eval("require 'data/scripts/main.rb'");
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    test_support::LogCapture log;
    root->LoadGui("data/gui/game.xml", true);
    for (const char* collected : {"3", "0"}) {
        SCOPED_TRACE(collected);
        ruby_test::Engine()->Eval(std::string("$game_over = false; context_set('collected_tokens_count', '") +
                                  collected + "'); game_lose");
        const std::string line = ruby_test::EvalText("RootWindow.get_child('lose/tokens').get('text')");
        EXPECT_EQ(line, collected == std::string("0") ? "" : "The tokens picked up in this try are not kept.");
    }
    EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    root->Clear();
    core::Singleton<gui::Localization>::Destroy();
}

// A new name that differs from a player's only in letter case is refused as
// taken, and the player of that name is left as it was.
TEST_F(Screens, APlayersNameInOtherLettersIsTaken)
{
    core::Singleton<gui::Localization>::Instance()->LoadLanguage("en");
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    root->LoadGui("data/gui/profiles.xml", true);
    test_support::LogCapture log;
    ruby_test::Engine()->Eval("context_set('$', 'Coral'); profiles_add; seluser_set_option('tokens', '33')");
    for (const char* name : {"coral", "CORAL", "Coral"}) {
        SCOPED_TRACE(name);
        ruby_test::Engine()->Eval(std::string("context_set('$', '") + name + "'); profiles_add");
        EXPECT_EQ(ruby_test::EvalText("context_get('profile_msg')"), "That name is already taken");
        EXPECT_EQ(ruby_test::EvalText("userlist_size.to_s + ' ' + userlist_selected"), "1 Coral");
        EXPECT_EQ(ruby_test::EvalText("seluser_get_option('tokens')"), "33");
    }
    EXPECT_FALSE(log.ContainsText("profile added coral"));
    EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    ruby_test::Engine()->Eval("user_delete('Coral')");
    root->Clear();
    core::Singleton<gui::Localization>::Destroy();
}

// Delete asks first, naming the player; No keeps everyone, Escape is No,
// and Yes deletes the player it named, once.
TEST_F(Screens, DeletingAPlayerAsksFirstAndNoKeepsThePlayer)
{
    core::Singleton<gui::Localization>::Instance()->LoadLanguage("en");
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    root->LoadGui("data/gui/profiles.xml", true);
    test_support::LogCapture log;
    ruby_test::Engine()->Eval("context_set('$', 'Anna'); profiles_add; context_set('$', 'Bob'); profiles_add");
    const auto players = [] { return ruby_test::EvalText("userlist_size.to_s + ' ' + userlist_selected.to_s"); };
    const auto asking = [] { return Shown("ask"); };
    ASSERT_EQ(players(), "2 Bob");
    ASSERT_TRUE(root->FindChild("ask") != nullptr) << "the players' screen has no question";
    ASSERT_FALSE(asking());

    for (const char* answer : {"profiles_delete_no", "profiles_escape"}) {
        SCOPED_TRACE(answer);
        ruby_test::Engine()->Eval("profiles_delete");
        EXPECT_TRUE(asking());
        EXPECT_EQ(ruby_test::EvalText("context_get('profile_ask')"), "Delete the player Bob?");
        EXPECT_EQ(players(), "2 Bob");
        ruby_test::Engine()->Eval(answer);
        EXPECT_FALSE(asking());
        EXPECT_EQ(players(), "2 Bob");
    }
    EXPECT_TRUE(root->FindChild("ok") != nullptr);  // Escape answered; the screen stays

    // The answer deletes the player the question named, even when the list
    // changed meanwhile; a second Yes finds no question and deletes nothing.
    ruby_test::Engine()->Eval("profiles_delete; user_select('Anna'); profiles_delete_yes; profiles_delete_yes");
    EXPECT_EQ(players(), "1 Anna");
    EXPECT_EQ(ruby_test::EvalText("user_exists?('Anna').to_s"), "true");
    EXPECT_FALSE(asking());
    EXPECT_TRUE(log.Contains("profile kept Bob"));
    EXPECT_TRUE(log.Contains("profile deleted Bob"));
    EXPECT_FALSE(log.Contains("profile deleted Anna"));
    EXPECT_EQ(ScriptErrors(log), std::vector<std::string>());
    ruby_test::Engine()->Eval("user_delete('Anna')");
    root->Clear();
    core::Singleton<gui::Localization>::Destroy();
}

// The first word of every handler's code is a method of the scripts or a
// script function.
TEST_F(Screens, EveryHandlerNamesADefinedMethod)
{
    for (const char* script : {"main", "profiles", "options", "map", "game", "jigsaw", "shop", "garden"})
        ruby_test::Engine()->Eval(std::string("require 'data/scripts/") + script + ".rb'");
    const std::regex first_word("^\\s*([a-z_][a-z_0-9]*[?!]?)");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot + "data/gui")) {
        if (entry.path().extension() != ".xml")
            continue;
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(entry.path().string().c_str())) << entry.path();
        std::vector<const TiXmlElement*> stack{document.RootElement()};
        while (!stack.empty()) {
            const TiXmlElement* element = stack.back();
            stack.pop_back();
            for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
                stack.push_back(child);
            if (element->ValueStr() != "handler" || element->GetText() == nullptr)
                continue;
            std::smatch match;
            const std::string code = element->GetText();
            if (std::regex_search(code, match, first_word) && match[1] != "require")
                names.insert(match[1]);
        }
    }
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_EQ(ruby_test::EvalText("respond_to?(:" + name + ", true).to_s"), "true") << name;
}

} // namespace
