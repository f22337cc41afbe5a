// The level preview ("level_preview"): a still picture of one level of the
// level set, its board as the board view draws it over the level's small
// background picture. A script picks the level by its position:
//
//   preview.set("level_id", "0")    # the first level of the set
//
// The window sets the level up on a preview board of its own, lets it take
// one step, pauses it and keeps drawing it; it takes no input and raises no
// events. Reading "level_id" gives "opa", whatever level is shown.
#pragma once

#include "mz/board/board.h"
#include "mz/screens/level_view.h"
#include "oru/core/ptr.h"
#include "oru/core/value.h"
#include "oru/gui/drawable_window.h"

class TiXmlElement;

namespace render {
class ITexture;
}

namespace mz {

class LevelPreview : public gui::DrawableWindow {
public:
    explicit LevelPreview(const TiXmlElement* element);
    // The mini background, then the view, then the board.
    ~LevelPreview() override;
    LevelPreview(const LevelPreview&) = delete;
    LevelPreview& operator=(const LevelPreview&) = delete;

    static void RegisterType();
    static gui::Window* Create(const TiXmlElement* element);

    void Draw() override;
    void Update() override;

    void SetLevelId(const Value& value);
    Value GetLevelId();

    const Board& GetBoard() const { return board; }
    Board& GetBoard() { return board; }
    const LevelView& GetView() const { return view; }
    const core::ptr<render::ITexture>& GetMiniBackground() const { return miniBackground; }

private:
    Board board;
    LevelView view;
    core::ptr<render::ITexture> miniBackground;
};

} // namespace mz
