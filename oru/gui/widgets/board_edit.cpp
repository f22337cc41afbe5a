/*
 * Keeps a grid of character cells, one board per layer, in step with a text value in the shared
 * data context. The constructor reads the sides, colour, key and each layer's tile map from the
 * element, then loads the text. LoadData splits that text on ";" and copies each part into its
 * layer row by row. HandleEvent turns a press or drag into a painted or erased cell, and SaveData
 * writes the whole grid back as text. Draw fills the background, then draws each layer's tile for
 * every cell character, so later layers cover earlier ones.
 */
#include "oru/gui/widgets/board_edit.h"

#include <tinyxml.h>

#include <cmath>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/i_render.h"
#include "oru/render/tile.h"

namespace gui {

namespace {

// The character of an empty or erased cell; new layers start filled with it.
constexpr char kEmpty = '0';

// The shared context that carries the grid text and the script's layer and character choices.
core::Context* Data()
{
    return core::Singleton<core::Context>::Instance();
}

} // namespace

// The editor owns this link and resets it in its destructor, so the raw owner pointer is not kept
// past the editor's lifetime.
BoardEdit::DataLink::DataLink(BoardEdit* owner, const std::string& name) : owner_(owner)
{
    // Bound with the empty text, so the name keeps a STRING value.
    SetValue(Value(std::string()));
    Bind(name);
}

void BoardEdit::DataLink::Changed()
{
    owner_->LoadData();
}

// Cells are addressed column first (columns[x][y]). With a side of 0, the loops do nothing and the
// board stays empty.
BoardEdit::Layer::Layer(uint32_t w, uint32_t h) : cells(new game::Board<char>(w, h))
{
    for (uint32_t x = 0; x < w; ++x)
        for (uint32_t y = 0; y < h; ++y)
            cells->columns[x][y] = kEmpty;
}

// Each layer holds board_w * board_h cells: a side is cut to kMaxSide with a log line.
uint32_t BoardEdit::ReadSide(const TiXmlElement* element, const char* name)
{
    // A missing attribute gives a side of 0, and Draw and HandleEvent then skip the grid.
    const char* text = element->Attribute(name);
    if (text == nullptr)
        return 0;
    const uint32_t side = core::ToUInt(text);
    // For example, board_w="300" logs the cut and returns 256, so a layer never holds more than
    // 256 * 256 cells.
    if (side <= kMaxSide)
        return side;
    core::Singleton<core::Log>::Instance()->Printf("Board editor: %s %u is more than %u, cut to it", name, side,
                                                   kMaxSide);
    return kMaxSide;
}

BoardEdit::BoardEdit(const TiXmlElement* element)
    : ClickableWindow(element), bgcolor(math::Color::FromHex("000000"))
{
    // The sides are read first because LoadLayers sizes every new layer from them.
    board_w = ReadSide(element, "board_w");
    board_h = ReadSide(element, "board_h");
    if (const char* text = element->Attribute("bgcolor"))
        bgcolor = math::Color::FromHex(text);
    // Without a key, no link is made, so later changes to the data text are not reloaded. The name
    // is set to empty text before the link binds to it.
    if (const char* text = element->Attribute("key")) {
        key = text;
        Data()->Set(DataName(), Value(std::string()));
        data_link = core::ptr<DataLink>(new DataLink(this, DataName()));
    }
    // LoadData only fills layers that already exist, so the layers must be built first.
    LoadLayers(element);
    LoadData();
}

BoardEdit::~BoardEdit()
{
    layers.clear();
    data_link.reset();
}

Window* BoardEdit::Create(const TiXmlElement* element)
{
    return new BoardEdit(element);
}

void BoardEdit::Register()
{
    WindowFactory* factory = core::Singleton<WindowFactory>::Instance();
    // Both spellings create the same widget.
    factory->Register("boardedit", &BoardEdit::Create);
    factory->Register("board_edit", &BoardEdit::Create);
}

void BoardEdit::LoadLayers(const TiXmlElement* element)
{
    // layer_count rises with each push_back, so it equals layers.size() as long as layers starts
    // empty, which holds when this runs from the constructor.
    layer_count = 0;
    const TiXmlElement* list = element->FirstChildElement("layers");
    if (list == nullptr)
        return;
    for (const TiXmlElement* layer_element = list->FirstChildElement("layer"); layer_element != nullptr;
         layer_element = layer_element->NextSiblingElement("layer")) {
        // A layer element with no tilemap still adds an empty, board-sized layer, which keeps the
        // layer indices aligned with the ";" parts.
        core::ptr<Layer> layer(new Layer(board_w, board_h));
        layers.push_back(layer);
        ++layer_count;
        const TiXmlElement* tilemap = layer_element->FirstChildElement("tilemap");
        if (tilemap == nullptr)
            continue;
        for (const TiXmlElement* tile = tilemap->FirstChildElement(); tile != nullptr;
             tile = tile->NextSiblingElement()) {
            // The tile's key is the first character of its "key" attribute. A tile without one is
            // stored under '0', so it is drawn on every empty cell. A repeated key replaces the
            // earlier tile.
            char c = kEmpty;
            if (const char* tile_key = tile->Attribute("key"))
                c = tile_key[0];
            layer->tiles[c] = core::ptr<render::Tile>(new render::Tile(tile));
            core::Singleton<core::Log>::Instance()->Printf("set tilekey %i, %c", int(layer_count - 1), c);
        }
    }
}

void BoardEdit::LoadData()
{
    // Layer i takes part i; extra parts or extra layers are ignored. A part shorter than board_w *
    // board_h leaves its layer unchanged, and a longer part uses only its first cells.
    const std::string text = Data()->Get(DataName()).ToString();
    const std::vector<std::string> parts = core::Split(text, ";");
    const size_t cells = size_t(board_w) * board_h;
    for (size_t i = 0; i < parts.size() && i < layers.size(); ++i) {
        const std::string& part = parts[i];
        if (board_w == 0 || part.size() < cells)
            continue;
        game::Board<char>& board = *layers[i]->cells;
        // Example: on a 3 by 2 board the part "abcdef" gives row 0 = a b c and row 1 = d e f, so
        // cell (1, 1) = part[1 * 3 + 1] = 'e'.
        for (uint32_t y = 0; y < board_h; ++y)
            for (uint32_t x = 0; x < board_w; ++x)
                board.At(int(x), int(y)) = part[size_t(y) * board_w + x];
    }
}

std::string BoardEdit::DataText() const
{
    // Uses the same layout LoadData reads, with every layer, the last included, followed by ';'.
    // For example, two 2 by 1 layers holding "ab" and "00" give "ab;00;".
    std::string text;
    for (const core::ptr<Layer>& layer : layers) {
        for (uint32_t y = 0; y < board_h; ++y)
            for (uint32_t x = 0; x < board_w; ++x)
                text.push_back(layer->cells->At(int(x), int(y)));
        text.push_back(';');
    }
    return text;
}

void BoardEdit::SaveData()
{
    // Notifies this editor's own link too, which reloads what was written.
    Data()->Set(DataName(), Value(DataText()));
}

// Callers keep layer below layer_count and cx, cy inside the board; HandleEvent checks all three
// before calling.
void BoardEdit::Paint(uint32_t layer, int cx, int cy, char c)
{
    layers[layer]->cells->At(cx, cy) = c;
}

void BoardEdit::HandleEvent(const Event& event)
{
    // Leaving the widget ends any drag, so painting resumes only after a new press.
    if (event.type == Event::MouseLeave) {
        paint_mode = 0;
        return;
    }
    if (board_w == 0 || board_h == 0)
        return;
    // The cell size in pixels. Example: a 220 pixel wide rect with board_w 22 gives w = 10, and a
    // pointer 35 pixels in floors to column 3.
    const float w = (rect.right - rect.left) / float(board_w);
    const float h = (rect.bottom - rect.top) / float(board_h);
    // A collapsed or inverted rect gives no cell.
    if (!(w > 0) || !(h > 0))
        return;
    const double column = std::floor(double(event.pos.x - rect.left) / w);
    const double row = std::floor(double(event.pos.y - rect.top) / h);
    // Points left of or above the grid floor to negative values and are rejected, as are points on
    // or past the right and bottom edges.
    if (!(column >= 0 && column < board_w && row >= 0 && row < board_h))
        return;
    const int cx = int(column);
    const int cy = int(row);

    // The layer and character are read again on every event, so a script can switch them in the
    // middle of a drag.
    const uint32_t layer = Data()->Get(key + ".layer").AsUInt32();
    const std::string chosen = Data()->Get(key + ".char").ToString();
    if (layer >= layer_count)
        return;
    // An empty choice paints nothing: no zero byte enters the level text.
    const bool can_paint = !chosen.empty() && chosen[0] != '\0';
    const char c = can_paint ? chosen[0] : kEmpty;

    // paint_mode 1 means a left drag paints, 2 means a right drag erases, and 0 means idle.
    switch (event.type) {
    case Event::MouseMove:
        if (paint_mode == 1 && can_paint) {
            Paint(layer, cx, cy, c);
            SaveData();
        } else if (paint_mode == 2) {
            Paint(layer, cx, cy, kEmpty);
            SaveData();
        }
        break;
    case Event::MouseDown:
        if (event.code == 0) {
            paint_mode = 1;
            // A left press with no character chosen still enters mode 1, but it and the drag after
            // it change no cell.
            if (!can_paint)
                break;
            Paint(layer, cx, cy, c);
        } else if (event.code == 1) {
            paint_mode = 2;
            Paint(layer, cx, cy, kEmpty);
        }
        // Every press is saved, whichever button it was. Each save notifies the link, which
        // reloads the layers from the written text.
        SaveData();
        break;
    case Event::MouseUp:
        paint_mode = 0;
        SaveData();
        break;
    default:
        break;
    }
}

void BoardEdit::Draw()
{
    if (renderer == nullptr)
        return;
    // The background is filled even when the board has no cells.
    renderer->FillRect(rect, bgcolor);
    if (board_w == 0 || board_h == 0)
        return;
    const float w = (rect.right - rect.left) / float(board_w);
    const float h = (rect.bottom - rect.top) / float(board_h);
    renderer->PushWorld();
    // Cell positions below are relative to the widget's top-left corner.
    renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0));
    for (const core::ptr<Layer>& layer : layers) {
        for (uint32_t x = 0; x < board_w; ++x) {
            for (uint32_t y = 0; y < board_h; ++y) {
                // A character with no tile in this layer leaves the cell showing whatever lies
                // below it.
                auto tile = layer->tiles.find(layer->cells->columns[x][y]);
                if (tile == layer->tiles.end() || !tile->second)
                    continue;
                const float left = float(x) * w;
                const float top = float(y) * h;
                // The one-pixel inset on each side leaves a two-pixel gap between neighbours.
                // Example: with w = 10, column 3 covers 31 to 39.
                renderer->DrawTile(math::Rect(left + 1, top + 1, left + w - 1, top + h - 1), *tile->second);
            }
        }
    }
    renderer->PopWorld();
}

} // namespace gui
