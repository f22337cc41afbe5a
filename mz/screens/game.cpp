#include "mz/screens/game.h"

#include <cmath>

#include "compat/win32/windows.h"
#include "mz/board/ball.h"
#include "mz/board/level_check.h"
#include "oru/core/context.h"
#include "oru/core/functor.h"
#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/core/value.h"
#include "oru/effects/effect.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/effect_list.h"
#include "oru/gui/root_window.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/i_render.h"
#include "oru/render/render.h"
#include "oru/xml/localization.h"
#include "settings/config.h"
#include "settings/level.h"
#include "settings/level_set.h"
#include "settings/powerup_set.h"
#include "settings/users.h"

namespace mz {

namespace {

const char* const kCommandNames[4] = {"game_reset", "game_pause", "game_resume", "game_stop_effect"};
const char* const kAllPowerups =
    "remove_color:1;rnd_bombs:1;remove_rb:1;remove_col:1;remove_block:1;remove_row:1;recolor:1";
// Levels up to this id end their win with "after_win", later ones with
// "after_last_level".
constexpr uint32_t kLastOrdinaryLevel = 202;
constexpr uint32_t kTimerTutorialAfter = 9999;
constexpr uint32_t kFirstRemoveChanges = 5;

// The win effect's template, one for the program; a service, so it goes
// before the caches and the renderer it was loaded through.
struct WinEffectTemplate {
    core::ptr<effects::Effect> effect;
};

core::Context* Data()
{
    return core::Singleton<core::Context>::Instance();
}

core::ptr<User> Player()
{
    return core::Singleton<Users>::Instance()->GetSelected();
}

uint32_t PlayerValue(const core::ptr<User>& player, const char* name)
{
    return player ? player->Get(name).AsUInt32() : 0;
}

bool CustomPlay()
{
    return Data()->Get("custom_play").AsBool();
}

// The position of the level the player asked for on the map: the selected
// player's "last_level" in a custom game, else its "max_level"; 0 without a
// player.
uint32_t AskedLevel()
{
    return PlayerValue(Player(), CustomPlay() ? "last_level" : "max_level");
}

// The position of the level a new playing field plays: the asked one, or
// level 0 when the set has no such level.
uint32_t LevelToPlay()
{
    const uint32_t index = AskedLevel();
    return core::Singleton<LevelSet>::Instance()->GetLevel(index) ? index : 0;
}

} // namespace

Game::Game(const TiXmlElement* element)
    : gui::ClickableWindow(element), board(kBoardWidth, kBoardHeight), view(rect, &board, false), link(new Link())
{
    link->object = this;
    enabled = true;
    board.cellWidth = (rect.right - rect.left) / float(kBoardWidth);
    board.cellHeight = (rect.bottom - rect.top) / float(kBoardHeight);
    ChooseLevel();
    Reset();
}

Game::~Game()
{
    core::GetLog().Print("Game DELETE");
    if (effects::EffectLayer::Exists())
        effects::EffectLayer::Instance()->StopMouseEffect();
    effects::StopEffect(winEffect);
    winEffect.reset();
    link->object = nullptr;
    UnregisterCommands();
    // The view goes before the board it shows, as the members are declared.
}

gui::Window* Game::Create(const TiXmlElement* element)
{
    return new Game(element);
}

void Game::RegisterType()
{
    core::Singleton<gui::WindowFactory>::Instance()->Register("sg_board", &Game::Create);
}

void Game::PreloadWinEffect()
{
    if (core::Singleton<WinEffectTemplate>::Exists())
        return;
    // Loaded before the holder is made, so that the caches it loads
    // through are older and outlive it.
    core::ptr<effects::Effect> loaded(new effects::Effect(std::string("data/effects/win.xml")));
    core::Singleton<WinEffectTemplate>::Instance()->effect = loaded;
}

bool Game::LevelPlayable()
{
    const uint32_t index = LevelToPlay();
    const core::ptr<Level> level = core::Singleton<LevelSet>::Instance()->GetLevel(index);
    const std::string problem =
        level ? LevelProblem(*level, kBoardWidth, kBoardHeight) : std::string("the level set has no such level");
    const std::string message =
        problem.empty() ? std::string() : core::Singleton<gui::Localization>::Instance()->GetMessage("map.level_damaged");
    Data()->Set("level_problem", Value(message));
    if (problem.empty())
        return true;
    const std::string name = level && !level->GetName().empty() ? " \"" + level->GetName() + "\"" : "";
    // Without a level to fall back on (an unreadable level set), the line
    // names the level the map offered.
    const uint32_t named = level ? index : AskedLevel();
    core::GetLog().Printf("Error: level %u%s cannot be played: %s", named + 1, name.c_str(), problem.c_str());
    return false;
}

void Game::ChooseLevel()
{
    const core::ptr<Level> level = core::Singleton<LevelSet>::Instance()->GetLevel(LevelToPlay());
    LoadBackground(level);
    RegisterCommands();
    PreloadWinEffect();
    winEffectPending = false;
    board.SetLevel(level);
    // An empty set has no level and so no id.
    levelId = level ? uint32_t(level->GetId()) : 0xFFFFFFFFu;
}

void Game::LoadBackground(const core::ptr<Level>& level)
{
    const std::string name = level ? level->Get("background").ToString() : std::string();
    const std::string path = "data/gui/backgrounds/" + name + ".xml";
    core::GetLog().Printf("Replacing BG with %s", path.c_str());
    if (!gui::RootWindow::Exists())
        return;
    if (const core::ptr<gui::Window> back = gui::RootWindow::Instance()->FindChild("back"))
        back->LoadFromFile(path);
}

void Game::RegisterCommands()
{
    commands = core::GuardedFunctors<Game>(link, {&Game::Reset, &Game::Pause, &Game::Resume, &Game::StopWinEffect});
    core::RegisterCommands(kCommandNames, commands);
}

void Game::UnregisterCommands()
{
    core::UnregisterCommands(kCommandNames, commands);
}

void Game::ComputeProgressDivisor()
{
    uint32_t cells = 0;
    for (uint32_t x = 0; x < board.cells.width; ++x)
        for (uint32_t y = 0; y < board.cells.height; ++y) {
            const BoardCell& cell = board.cells.columns[x][y];
            cells += cell.active && !cell.emitter ? 1 : 0;
        }
    progressDivisor = board.level ? cells * Board::kPointsPerBall : 0;
}

void Game::Reset()
{
    frameCount = 0;
    lastScore = 0;
    scoreChangeCount = 0;
    board.Reset();
    ComputeProgressDivisor();
    endStepDone = false;
    Data()->Set("game_score", Value(board.score));
    frameCount = 0;
    timerTutorialShown = false;
    effects::EffectLayer::Instance()->StopMouseEffect();
    powerupTutorialShown = false;
}

void Game::Pause()
{
    // A level that is over is not paused: its win is stored and its time
    // bonus still being paid.
    if (!board.levelOver)
        board.Pause();
}

void Game::Resume()
{
    board.Resume();
}

void Game::StopWinEffect()
{
    effects::StopEffect(winEffect);
}

void Game::HandleEvent(const gui::Event& event)
{
    // A paused field takes no input, cheat keys included: its cover is
    // not the only thing that holds it.
    if (board.levelOver || board.paused)
        return;
    const math::Vector2 local(event.pos.x - rect.left, event.pos.y - rect.top);
    switch (event.type) {
    case gui::Event::MouseMove:
        board.MouseMove(local);
        break;
    case gui::Event::MouseDown:
        if (event.code == 0)
            OnMouseDown(local, event);
        break;
    case gui::Event::MouseUp:
        if (event.code == 0)
            OnMouseUp(local);
        else if (event.code == 1)
            board.ForceSpawn();
        break;
    case gui::Event::KeyUp:
        core::GetLog().Printf("Game: KEY_DOWN: %i", event.code);
        CheatKey(event.code);
        break;
    default:
        break;
    }
}

void Game::OnMouseDown(const math::Vector2& local, const gui::Event& /*event*/)
{
    board.Click(local);
}

void Game::OnMouseUp(const math::Vector2& /*local*/) {}

void Game::CheatKey(int32_t code)
{
    if (!core::Singleton<Config>::Instance()->Get("cheats_enabled").AsBool()) {
        core::GetLog().Print("cheats disabled");
        return;
    }
    switch (code) {
    case VK_F8:
    case VK_F10:
        board.ClearAllPlates();
        core::GetLog().Print("cleaning level");
        break;
    case VK_F11:
        core::GetLog().Print("get all powerups");
        if (const core::ptr<User> player = Player()) {
            player->Set("powerups", Value(std::string(kAllPowerups)));
            core::Singleton<Users>::Instance()->Commit();
        }
        break;
    default:
        break;
    }
}

void Game::Draw()
{
    if (!BeginDraw())
        return;
    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (renderer != nullptr) {
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0));
        view.Draw();
        renderer->PopWorld();
    }
    EndDraw();
}

// One frame of the playing field. A script handler that the step raises may
// load another screen and so take the window out of the tree, which lets go
// of it: the step holds the window while it runs and ends after the first
// handler that took it out (or, for a window outside the tree, destroyed
// it).
class Game::Step {
public:
    explicit Step(Game& game) : game_(game), link_(game.link)
    {
        if (core::PtrRegistry::Contains(&game))
            self_ = core::ptr<gui::Window>(static_cast<gui::Window*>(&game));
        inTree_ = InTree();
    }

    // Raises the event on the window; false when the step must end.
    bool Raise(const std::string& event)
    {
        game_.CallHandler(event);
        return !Gone();
    }

    bool Gone() const { return link_->object == nullptr || (inTree_ && !InTree()); }

    void Run();

private:
    bool InTree() const
    {
        return gui::RootWindow::Exists() && Holds(*gui::RootWindow::Instance(), &game_);
    }
    static bool Holds(const gui::Window& parent, const gui::Window* wanted)
    {
        for (const core::ptr<gui::Window>& child : parent.children.GetWindows())
            if (child.get() == wanted || Holds(*child, wanted))
                return true;
        return false;
    }

    void Running();
    void End();
    void PublishTokens(uint32_t total);

    Game& game_;
    core::ptr<Game::Link> link_;
    core::ptr<gui::Window> self_;
    bool inTree_ = false;
};

void Game::Update()
{
    // The step's hold on the window is the last thing released, so
    // nothing of the window is touched after it.
    Step(*this).Run();
}

void Game::Step::Run()
{
    Game& g = game_;
    Board& board = g.board;
    g.gui::ClickableWindow::Update();
    if (Gone())
        return;
    board.Update();
    g.view.alpha = g.current_state.alpha;
    g.view.Update();
    if (g.frameCount == 0) {
        if (g.levelId == 0 && !Raise("on_first_level_start"))
            return;
        if (!Raise("on_first_frame"))
            return;
    }
    ++g.frameCount;
    const float fill = board.GetPlatedFraction();
    Data()->Set("board_fill_rate", Value(std::isfinite(fill) ? fill : 0.0f));
    Data()->Set("board_progress",
                Value(g.progressDivisor == 0 ? 0.0f : float(board.score) / float(g.progressDivisor)));
    if (g.winEffectPending) {
        if (!effects::IsEffectAlive(g.winEffect)) {
            g.winEffectPending = false;
            if (!Raise(g.levelId <= kLastOrdinaryLevel ? "after_win" : "after_last_level"))
                return;
        }
        // The count-down only pays into the board what the end already
        // published, stored and reported.
        Data()->Set("game_score", Value(board.FinalScore()));
        return;
    }
    // Without a level there is nothing to win or lose.
    if (!board.level)
        return;
    if (!board.levelOver)
        Running();
    else if (!g.endStepDone)
        End();
}

void Game::Step::Running()
{
    Game& g = game_;
    Board& board = g.board;
    const core::ptr<User> player = Player();
    const uint32_t timeout = core::Singleton<Config>::Instance()->Get("timeout_time").AsUInt32();
    if (board.timeLeft < timeout) {
        if (!Raise("on_timeout"))
            return;
    } else if (!board.paused && !board.ballsFalling) {
        if (!core::Singleton<PowerupSet>::Instance()->IsEmpty() && !g.powerupTutorialShown) {
            g.powerupTutorialShown = true;
            if (!Raise("powerups_tutorial"))
                return;
        } else if (const core::ptr<Ball> ball = board.PopAnnouncedBall()) {
            if (!Raise(ball->locked ? std::string("chain_appear") : ball->GetName() + "_appear"))
                return;
        }
    }
    PublishTokens(PlayerValue(player, "tokens") + board.collectedValue);
    if (board.score != g.lastScore) {
        ++g.scoreChangeCount;
        Data()->Set("game_score", Value(board.score));
        if (g.levelId == 0 && g.scoreChangeCount == kFirstRemoveChanges && !Raise("after_first_remove"))
            return;
        g.lastScore = board.score;
    }
    if (!g.timerTutorialShown && board.elapsed > kTimerTutorialAfter) {
        g.timerTutorialShown = true;
        Raise("timer_tutorial");
    }
}

void Game::Step::PublishTokens(uint32_t total)
{
    Data()->Set("collected_tokens_count", Value(game_.board.collectedValue));
    Data()->Set("total_tokens_count", Value(total));
}

void Game::Step::End()
{
    Game& g = game_;
    Board& board = g.board;
    g.endStepDone = true;
    // Once the level is over there is no pause: the count-down runs out.
    board.Resume();
    board.WriteStatistics();
    if (!board.won) {
        // A group popped in the frame the clock ran out scored after the
        // running step published: the lose panel shows the final figure.
        Data()->Set("game_score", Value(board.score));
        Raise("on_lose");
        return;
    }
    const core::ptr<User> player = Player();
    // Without a player nothing is awarded and no progress is kept.
    if (player && !CustomPlay()) {
        LevelSet* levels = core::Singleton<LevelSet>::Instance();
        const uint32_t reached = PlayerValue(player, "max_level");
        core::ptr<Level> next = levels->GetNextLevel(reached);
        player->Set("tokens", Value(PlayerValue(player, "tokens") + board.collectedValue));
        // The level played is the one at "max_level" when the set has it; won
        // with none after it, the game is finished. "max_level" cannot tell,
        // it stays on the last level, so the finish is a value of its own.
        if (!next && levels->GetLevel(reached))
            player->Set("finished", Value(1u));
        if (!next)
            next = levels->GetNextLevel(0);
        if (next) {
            const uint32_t nextId = uint32_t(next->GetId());
            if (reached < nextId)
                player->Set("max_level", Value(nextId));
            player->Set("last_level", Value(nextId - 1));
        }
        // The award is stored also when the set has no level to go on to.
        core::Singleton<Users>::Instance()->Commit();
    }
    PublishTokens(PlayerValue(player, "tokens"));
    Data()->Set("game_score", Value(board.FinalScore()));
    Data()->Set("play_time", Value(core::FormatTime(board.elapsed / 1000)));
    if (!Raise("on_win"))
        return;
    g.winEffectPending = true;
    const core::ptr<effects::Effect>& prototype = core::Singleton<WinEffectTemplate>::Instance()->effect;
    if (prototype) {
        core::ptr<effects::Effect> copy(prototype->Clone());
        copy->SetPosition(math::Vector2(400, 300));
        g.winEffect = effects::EffectLayer::Instance()->Add(copy);
    }
}

} // namespace mz
