// A grid of cells edited with the mouse (tags "boardedit", "board_edit"):
// board_w by board_h cells holding one character per cell in each of
// several layers, painted with the left button and erased ("0") with the
// right, drawn as the tiles chosen by character. The whole grid is text in
// the data context under the key plus ".data", in the level map's layout:
// each layer's cells row by row, every layer followed by ";". Scripts pick
// the layer and the character through the key plus ".layer" and ".char".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "oru/core/context.h"
#include "oru/core/ptr.h"
#include "oru/game/board.h"
#include "oru/gui/clickable_window.h"
#include "oru/math/color.h"

class TiXmlElement;

namespace render {
class Tile;
}

namespace gui {

class BoardEdit : public ClickableWindow
{
public:
    // The binding to the data name: every setting of it reloads the
    // editor's layers.
    class DataLink : public core::Context::Link
    {
    public:
        DataLink(BoardEdit* owner, const std::string& name);
        void Notify() override { Changed(); }
        void Changed();

    private:
        BoardEdit* owner_;  // owns this link
    };

    struct Layer
    {
        Layer(uint32_t w, uint32_t h);
        std::map<char, core::ptr<render::Tile>> tiles;
        core::ptr<game::Board<char>> cells;
    };

    explicit BoardEdit(const TiXmlElement* element);
    ~BoardEdit() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;
    // Does nothing: no "on_update", no transition.
    void Update() override {}
    // Painting; the clickable window's states and "on_click" do not apply.
    void HandleEvent(const Event& event) override;

    // Layers from the text of the data name.
    void LoadData();
    // The text of the layers into the data name.
    void SaveData();
    // The text SaveData writes.
    std::string DataText() const;

    // The longest side a level grid may have (a level is 22 by 16).
    static constexpr uint32_t kMaxSide = 256;
    uint32_t GetBoardWidth() const { return board_w; }
    uint32_t GetBoardHeight() const { return board_h; }
    const std::vector<core::ptr<Layer>>& GetLayers() const { return layers; }
    int32_t GetPaintMode() const { return paint_mode; }
    std::string DataName() const { return key + ".data"; }

private:
    static uint32_t ReadSide(const TiXmlElement* element, const char* name);
    void LoadLayers(const TiXmlElement* element);
    void Paint(uint32_t layer, int cx, int cy, char c);

    uint32_t board_w = 0;
    uint32_t board_h = 0;
    uint32_t layer_count = 0;
    std::string key;
    core::ptr<DataLink> data_link;
    std::vector<core::ptr<Layer>> layers;
    math::Color bgcolor;
    int32_t paint_mode = 0;
};

} // namespace gui
