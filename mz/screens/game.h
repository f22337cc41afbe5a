// The playing field of the game screen, the window of the gui element
// "sg_board": it owns a 22 by 16 ball board and the board view that draws
// it, picks the level from the selected player's progress, passes the
// pointer and buttons to the board, and once per frame steps the board,
// publishes the game values, raises the screen's script events and, when a
// level is won, awards the tokens and advances the progress.
//
//   mz::Game::RegisterType();   // at start-up, after the widget tags
//   root->LoadGui("data/gui/game.xml", true);
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mz/board/board.h"
#include "mz/screens/level_view.h"
#include "oru/core/functor.h"
#include "oru/core/ptr.h"
#include "oru/gui/clickable_window.h"

class TiXmlElement;

namespace effects {
class Effect;
}

namespace mz {

class Game : public gui::ClickableWindow {
public:
    explicit Game(const TiXmlElement* element);
    ~Game() override;

    // The factory's creator for "sg_board".
    static gui::Window* Create(const TiXmlElement* element);
    static void RegisterType();
    // Loads the win effect's template once per process.
    static void PreloadWinEffect();
    // False when the level a new playing field would play does not read
    // (it would be won or lost at once): a log line names the level and
    // what is wrong, and "level_problem" holds the player's message, empty
    // otherwise.
    static bool LevelPlayable();

    static constexpr uint32_t kBoardWidth = 22;
    static constexpr uint32_t kBoardHeight = 16;

    void Draw() override;
    void Update() override;
    void HandleEvent(const gui::Event& event) override;

    // The commands "game_reset", "game_pause", "game_resume" and
    // "game_stop_effect".
    void Reset();
    void Pause();
    void Resume();
    void StopWinEffect();

    Board& GetBoard() { return board; }
    LevelView& GetView() { return view; }
    uint32_t GetLevelId() const { return levelId; }
    bool IsWinEffectPending() const { return winEffectPending; }
    const core::ptr<effects::Effect>& GetWinEffect() const { return winEffect; }
    // What "board_progress" divides the score by: the points of clearing
    // every playing cell once (10 a ball).
    uint32_t GetProgressDivisor() const { return progressDivisor; }

    // Shared with the commands, cleared when the window dies.
    using Link = core::GuardedFunctor<Game>::Link;

protected:
    void OnMouseDown(const math::Vector2& local, const gui::Event& event) override;
    void OnMouseUp(const math::Vector2& local) override;

private:
    class Step;

    void ChooseLevel();
    void LoadBackground(const core::ptr<Level>& level);
    void RegisterCommands();
    void UnregisterCommands();
    void CheatKey(int32_t code);
    void ComputeProgressDivisor();

    Board board;
    LevelView view;
    bool winEffectPending = false;
    core::ptr<effects::Effect> winEffect;
    uint32_t levelId = 0xFFFFFFFFu;
    uint32_t frameCount = 0;
    uint32_t scoreChangeCount = 0;
    uint32_t lastScore = 0;
    bool timerTutorialShown = false;
    bool powerupTutorialShown = false;
    // The end of the level (statistics, award, "on_win" or "on_lose") has
    // run since the last reset; it runs once per round.
    bool endStepDone = false;
    uint32_t progressDivisor = 0;
    core::ptr<Link> link;
    std::array<core::ptr<core::Functor>, 4> commands;
};

} // namespace mz
