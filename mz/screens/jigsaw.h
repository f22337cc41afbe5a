// The jigsaw mini-game ("jigsaw_board"): a picture cut into 6 by 5 pieces
// that start shuffled; the player picks two loose pieces, which trade places
// in a 500 ms animation. A piece in its own cell is fixed. The picture comes
// from the data-context value "jigsaw_image"; scripts hear "after_win" (once,
// at the swap that completes the picture) and "on_win" (each left-button
// release while complete) and drive the window through "jigsaw_reset",
// "jigsaw_pause", "jigsaw_resume" and "jigsaw_stop_effect".
//
//   mz::Jigsaw::RegisterType();   // at start-up, after the playing field
#pragma once

#include <array>
#include <cstdint>

#include "oru/core/functor.h"
#include "oru/core/ptr.h"
#include "oru/game/board.h"
#include "oru/gui/clickable_window.h"
#include "oru/math/vector2.h"
#include "oru/render/tile.h"

class TiXmlElement;

namespace effects {
class Effect;
}
namespace render {
class ITexture;
}

namespace mz {

class Jigsaw : public gui::ClickableWindow {
public:
    // One piece: its part of the picture, the cell it belongs in, and where
    // it is drawn while it moves.
    struct Tile {
        render::Tile tile;
        int32_t homeColumn = 0;
        int32_t homeRow = 0;
        bool moving = false;
        float drawX = 0.0f;
        float drawY = 0.0f;
    };

    // A cell of the grid, (column, row); kNone marks no cell.
    struct Cell {
        int32_t column = kNone;
        int32_t row = kNone;
        bool operator==(const Cell&) const = default;
    };
    static constexpr int32_t kNone = 1000;
    static constexpr uint32_t kSwapDuration = 500;
    // The picture is cut into this many columns and rows.
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 5;

    explicit Jigsaw(const TiXmlElement* element);
    // Stops the win effect; drops the commands this window still owns.
    ~Jigsaw() override;
    Jigsaw(const Jigsaw&) = delete;
    Jigsaw& operator=(const Jigsaw&) = delete;

    static void RegisterType();
    static gui::Window* Create(const TiXmlElement* element);

    void Draw() override;
    void Update() override;
    void HandleEvent(const gui::Event& event) override;

    void Reset();
    void Pause() {}
    void Resume() {}
    void StopEffect();

    // Exchanges the whole records of two cells.
    void SwapTiles(const Cell& a, const Cell& b);
    void UpdateHover(const math::Vector2& local);

    // Read by tests and scripts' views of the game.
    bool IsWon() const { return won; }
    bool IsAnimating() const { return animating; }
    bool IsAwaitingFirstPick() const { return awaitingFirstPick; }
    Cell GetSelected() const { return selected; }
    Cell GetHover() const { return hover; }
    const game::Board<Tile>& GetPieces() const { return *pieces; }
    const core::ptr<render::ITexture>& GetPicture() const { return picture; }
    const core::ptr<effects::Effect>& GetWinEffect() const { return winEffect; }
    // The cell of a window-local point; kNone in both when outside the grid.
    Cell CellAt(const math::Vector2& local) const;
    bool IsHome(const Cell& cell) const;

    // The class-wide templates and borders; loaded with the first window.
    static void LoadStatics();

protected:
    void OnMouseDown(const math::Vector2& local, const gui::Event& event) override;
    void OnMouseUp(const math::Vector2& local) override;

private:
    // Shared with the window's commands: they reach the window only while
    // it lives.
    using Link = core::GuardedFunctor<Jigsaw>::Link;

    void RegisterCommands();
    void UnregisterCommands();
    void Shuffle();
    void LogLayout();
    void CheckWin();
    void PlayEffectAt(const Cell& cell, const core::ptr<effects::Effect>& effect);
    math::Vector2 Origin(const Cell& cell) const;
    float CellWidth() const;
    float CellHeight() const;
    Tile& At(const Cell& cell) { return pieces->At(cell.column, cell.row); }

    bool won = false;
    bool awaitingFirstPick = true;
    Cell selected;
    bool animating = false;
    uint32_t swapStart = 0;
    uint32_t swapDuration = kSwapDuration;
    Cell swapSource;
    Cell swapTarget;
    Cell hover;
    core::ptr<render::ITexture> picture;
    int32_t columns = kColumns;
    int32_t rows = kRows;
    core::ptr<game::Board<Tile>> pieces;
    core::ptr<effects::Effect> winEffect;

    core::ptr<Link> link;
    std::array<core::ptr<core::Functor>, 4> commands;
};

} // namespace mz
