/*
 * Runs the jigsaw mini-game window: a picture is cut into a grid of pieces held on a board,
 * shuffled, and put back by swapping two pieces at a time. A left click goes from HandleEvent to
 * OnMouseDown, which refuses a piece already home, remembers the first pick and, on the second,
 * starts a timed swap. Update moves both pieces each frame, exchanges their records when the time
 * is up, plays effects and checks for a win. Draw shows a faint guide, the still pieces with their
 * borders, then the moving pieces on top. The effect templates and border tiles live in one shared
 * singleton, loaded by the first window.
 */
#include "mz/screens/jigsaw.h"

#include <cmath>
#include <string>

#include "oru/core/context.h"
#include "oru/core/clock.h"
#include "oru/core/functor.h"
#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/effect_list.h"
#include "oru/gui/event.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/i_render.h"
#include "oru/render/i_texture.h"
#include "oru/render/render.h"
#include "oru/render/texture_manager.h"

namespace mz {

namespace {

const char* const kJigsawCommands[4] = {"jigsaw_reset", "jigsaw_pause", "jigsaw_resume", "jigsaw_stop_effect"};
// Used when "jigsaw_image" is empty or names a texture that does not load.
const char* const kJigsawFallback = "data/gfx/backgrounds/walps/04_wp_x1280b.jpg";
// Random swaps of one shuffle.
constexpr int kShuffleSwaps = 100;

// The templates and borders every jigsaw shares, loaded with the first one
// and kept for the program; a service, so they go at exit in order with the
// caches they came from.
class JigsawStatics : public core::Singleton<JigsawStatics> {
public:
    // Indexes into effects; kEffectCount also sizes effectFiles, so a new effect needs an entry in
    // both, in the same order.
    enum { kPlace, kHome, kSwap, kOneHome, kTwoHome, kRefusal, kWin, kEffectCount };

    void Load()
    {
        // Later windows find everything already loaded, so the files are read once per process.
        if (loaded)
            return;
        loaded = true;
        static const char* const effectFiles[kEffectCount] = {
            "data/effects/jigsaw/place.xml",       "data/effects/jigsaw/place_orig.xml",
            "data/effects/jigsaw/swap.xml",        "data/effects/jigsaw/swap_result.xml",
            "data/effects/jigsaw/swap_result2.xml", "data/effects/jigsaw/no_way.xml",
            "data/effects/jigsaw/win.xml"};
        for (int i = 0; i < kEffectCount; ++i)
            effects[i] = core::ptr<effects::Effect>(new effects::Effect(std::string(effectFiles[i])));
        render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
        normal = render::Tile(textures->Get("data/gfx/jigsaw_border_normal.png"));
        hover = render::Tile(textures->Get("data/gfx/jigsaw_border_active.png"));
        selection = render::Tile(textures->Get("data/gfx/jigsaw_border_start.png"));
    }

    bool loaded = false;
    core::ptr<effects::Effect> effects[kEffectCount];
    render::Tile normal;
    render::Tile hover;
    render::Tile selection;
};

JigsawStatics& Statics()
{
    return *core::Singleton<JigsawStatics>::Instance();
}

} // namespace

// The link is made first so the commands registered below can reach this window through it.
Jigsaw::Jigsaw(const TiXmlElement* element) : gui::ClickableWindow(element), link(new Link)
{
    link->object = this;
    LoadStatics();
    RegisterCommands();

    render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
    const std::string name = core::Singleton<core::Context>::Instance()->Get("jigsaw_image").ToString();
    // An empty name skips the lookup. A named texture is optional, so if it is missing the
    // fallback is loaded instead of failing.
    picture = name.empty() ? core::ptr<render::ITexture>() : textures->Get(name, core::FileNeed::kOptional);
    if (!picture)
        picture = textures->Get(kJigsawFallback);

    columns = kColumns;
    rows = kRows;
    pieces = core::ptr<game::Board<Tile>>(new game::Board<Tile>(uint32_t(columns), uint32_t(rows)));
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            Tile& piece = pieces->At(i, j);
            // Each piece takes its own share of the picture in 0..1 texture space. For example,
            // column 2 of 6 covers u from 0.333 to 0.5.
            const math::Rect uv(float(i) / float(columns), float(j) / float(rows), float(i + 1) / float(columns),
                                float(j + 1) / float(rows));
            piece.tile = render::Tile(picture, uv);
            piece.homeColumn = i;
            piece.homeRow = j;
            piece.moving = false;
        }
    Shuffle();
    awaitingFirstPick = true;
    animating = false;
}

Jigsaw::~Jigsaw()
{
    // The win effect is stopped, then the link is cleared so that commands still held elsewhere no
    // longer reach this window, and only then are the commands dropped.
    effects::StopEffect(winEffect);
    link->object = nullptr;
    UnregisterCommands();
}

void Jigsaw::RegisterType()
{
    core::Singleton<gui::WindowFactory>::Instance()->Register("jigsaw_board", &Jigsaw::Create);
}

gui::Window* Jigsaw::Create(const TiXmlElement* element)
{
    return new Jigsaw(element);
}

void Jigsaw::LoadStatics()
{
    Statics().Load();
}

void Jigsaw::RegisterCommands()
{
    commands =
        core::GuardedFunctors<Jigsaw>(link, {&Jigsaw::Reset, &Jigsaw::Pause, &Jigsaw::Resume, &Jigsaw::StopEffect});
    core::RegisterCommands(kJigsawCommands, commands);
}

void Jigsaw::UnregisterCommands()
{
    core::UnregisterCommands(kJigsawCommands, commands);
}

void Jigsaw::Shuffle()
{
    core::Random* random = core::Singleton<core::Random>::Instance();
    // A picture left complete refuses every click and could never be won:
    // such a shuffle is drawn again until two pieces at least are away.
    for (;;) {
        // A pair may name the same cell, in which case that swap changes nothing.
        for (int n = 0; n < kShuffleSwaps; ++n) {
            Cell a, b;
            a.row = random->RangeInt(0, rows - 1);
            a.column = random->RangeInt(0, columns - 1);
            b.row = random->RangeInt(0, rows - 1);
            b.column = random->RangeInt(0, columns - 1);
            SwapTiles(a, b);
        }
        // Counts the pieces outside their home cell. Any shuffle that leaves the picture
        // unfinished puts at least two pieces away, so the loop only repeats when every piece is
        // home.
        int away = 0;
        for (int32_t i = 0; i < columns; ++i)
            for (int32_t j = 0; j < rows; ++j)
                away += IsHome(Cell{i, j}) ? 0 : 1;
        if (away >= 2)
            break;
    }
    LogLayout();
}

void Jigsaw::LogLayout()
{
    // Where each piece lies, row by row, as its home "column,row": a player's
    // report (or a test driving the game from outside) can replay the round.
    std::string line = "Jigsaw: pieces";
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i) {
            const Tile& piece = pieces->At(i, j);
            // A board whose first row starts with the piece from home (3,1) logs "Jigsaw: pieces
            // 3,1 ...".
            line += " " + std::to_string(piece.homeColumn) + "," + std::to_string(piece.homeRow);
        }
    core::GetLog().Print(line);
}

void Jigsaw::SwapTiles(const Cell& a, const Cell& b)
{
    // Exchanges the whole records, including the moving flag and the draw position, so both travel
    // with the piece.
    std::swap(At(a), At(b));
}

float Jigsaw::CellWidth() const
{
    return (rect.right - rect.left) / float(columns);
}

float Jigsaw::CellHeight() const
{
    return (rect.bottom - rect.top) / float(rows);
}

math::Vector2 Jigsaw::Origin(const Cell& cell) const
{
    return math::Vector2(float(cell.column) * CellWidth(), float(cell.row) * CellHeight());
}

Jigsaw::Cell Jigsaw::CellAt(const math::Vector2& local) const
{
    const float cw = CellWidth(), ch = CellHeight();
    // A window with no width or height has no cells; this also keeps the division below finite.
    if (!(cw > 0.0f) || !(ch > 0.0f))
        return Cell{};
    // floor sends small negative offsets to -1, so they fall outside the grid. For example, with
    // 100 by 100 cells, (250, 420) gives column 2, row 4, and (-1, 10) gives column -1, which is
    // no cell.
    const float c = std::floor(local.x / cw), r = std::floor(local.y / ch);
    if (!(c >= 0.0f && c < float(columns) && r >= 0.0f && r < float(rows)))
        return Cell{};
    return Cell{int32_t(c), int32_t(r)};
}

bool Jigsaw::IsHome(const Cell& cell) const
{
    const Tile& piece = pieces->At(cell.column, cell.row);
    return piece.homeColumn == cell.column && piece.homeRow == cell.row;
}

void Jigsaw::UpdateHover(const math::Vector2& local)
{
    const Cell cell = CellAt(local);
    // A point outside the grid leaves the last hovered cell as it was.
    if (cell.column != kNone && !(cell == hover))
        hover = cell;
}

void Jigsaw::HandleEvent(const gui::Event& event)
{
    // The event position is made window-local, the same space used by CellAt and Origin.
    const math::Vector2 local(event.pos.x - rect.left, event.pos.y - rect.top);
    if (event.type == gui::Event::MouseDown && event.code == 0)
        OnMouseDown(local, event);
    else if (event.type == gui::Event::MouseUp && event.code == 0)
        OnMouseUp(local);
    else if (event.type == gui::Event::MouseMove)
        UpdateHover(local);
}

void Jigsaw::OnMouseDown(const math::Vector2& local, const gui::Event&)
{
    // Clicks during a swap are ignored, so a third piece cannot join the pair.
    if (animating)
        return;
    const Cell cell = CellAt(local);
    if (cell.column == kNone)
        return;
    // A piece already in its home cell is fixed: it plays the refusal effect and the pick state
    // stays as it was.
    if (IsHome(cell)) {
        PlayEffectAt(cell, Statics().effects[JigsawStatics::kRefusal]);
        return;
    }
    if (awaitingFirstPick) {
        selected = cell;
        awaitingFirstPick = false;
        return;
    }
    awaitingFirstPick = true;
    animating = true;
    swapSource = selected;
    swapTarget = cell;
    // Both pieces start drawing at their own cells and are moved by Update from here on.
    swapStart = core::GameTime();
    for (const Cell& c : {swapSource, swapTarget}) {
        Tile& piece = At(c);
        piece.moving = true;
        const math::Vector2 origin = Origin(c);
        piece.drawX = origin.x;
        piece.drawY = origin.y;
    }
}

void Jigsaw::OnMouseUp(const math::Vector2&)
{
    // While the picture is complete this fires on every button release, because the won flag stays
    // set until Reset.
    if (won)
        CallHandler("on_win");
}

void Jigsaw::Update()
{
    gui::Window::Update();
    if (!animating)
        return;
    const uint32_t elapsed = core::GameTime() - swapStart;
    // t runs from 0 to 1 over swapDuration. At 250 of 500 ms, t is 0.5 and each piece is drawn
    // halfway toward the other's cell.
    const float t = float(elapsed) / float(swapDuration);
    const math::Vector2 from = Origin(swapSource), to = Origin(swapTarget);
    Tile& source = At(swapSource);
    const math::Vector2 s = math::Lerp(from, to, t);
    source.drawX = s.x;
    source.drawY = s.y;
    Tile& target = At(swapTarget);
    const math::Vector2 d = math::Lerp(to, from, t);
    target.drawX = d.x;
    target.drawY = d.y;
    // The records are exchanged only once the time is up. Until then each piece still sits in its
    // original cell and is only drawn elsewhere.
    if (elapsed < swapDuration)
        return;

    animating = false;
    SwapTiles(swapSource, swapTarget);
    // Cleared after the swap, because SwapTiles moves the flags along with the records.
    At(swapSource).moving = false;
    At(swapTarget).moving = false;
    LogLayout();
    JigsawStatics& statics = Statics();
    int home = 0;
    for (const Cell& c : {swapSource, swapTarget}) {
        if (IsHome(c)) {
            PlayEffectAt(c, statics.effects[JigsawStatics::kHome]);
            ++home;
        } else {
            PlayEffectAt(c, statics.effects[JigsawStatics::kPlace]);
        }
    }
    // One extra effect rates the move at the source cell: both pieces home, one piece home, or
    // neither.
    PlayEffectAt(swapSource, statics.effects[home == 2   ? JigsawStatics::kTwoHome
                                             : home == 1 ? JigsawStatics::kOneHome
                                                         : JigsawStatics::kSwap]);
    hover = Cell{};
    selected = Cell{};
    // The swap that completes the picture raises "after_win". Once complete, every piece refuses
    // clicks, so no further swap can raise it again.
    CheckWin();
    if (won)
        CallHandler("after_win");
}

void Jigsaw::CheckWin()
{
    // Once won, the scan and the win effect are skipped until Reset clears the flag.
    if (won)
        return;
    won = true;
    // The outer condition ends the scan as soon as the inner loop finds a piece away from home.
    for (int32_t i = 0; i < columns && won; ++i)
        for (int32_t j = 0; j < rows; ++j)
            if (!IsHome(Cell{i, j})) {
                won = false;
                break;
            }
    if (!won)
        return;
    const core::ptr<effects::Effect>& proto = Statics().effects[JigsawStatics::kWin];
    core::ptr<effects::Effect> started;
    if (proto) {
        core::ptr<effects::Effect> clone(proto->Clone());
        // The win effect is centred on the window. Only this one is kept in winEffect, so
        // StopEffect can end it.
        clone->SetPosition(math::Vector2((rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f));
        started = effects::EffectLayer::Instance()->Add(clone);
    }
    winEffect = started;
}

void Jigsaw::PlayEffectAt(const Cell& cell, const core::ptr<effects::Effect>& effect)
{
    if (!effect)
        return;
    core::ptr<effects::Effect> clone(effect->Clone());
    // Centres the effect on the cell in screen space. For example, with rect.left 100 and cells
    // 100 wide, column 2 lands at x = 350.
    clone->SetPosition(math::Vector2(rect.left + (float(cell.column) + 0.5f) * CellWidth(),
                                     rect.top + (float(cell.row) + 0.5f) * CellHeight()));
    // These cell effects are not kept, so StopEffect cannot end them.
    effects::EffectLayer::Instance()->AddEffect(clone);
}

void Jigsaw::Reset()
{
    // A complete picture would refuse every click from now on: it is
    // shuffled again so that it can be played.
    bool complete = true;
    for (int32_t i = 0; i < columns && complete; ++i)
        for (int32_t j = 0; j < rows && complete; ++j)
            complete = IsHome(Cell{i, j});
    // A reset during a swap does not shuffle; the swap in progress finishes in Update as usual.
    if (complete && !animating)
        Shuffle();
    won = false;
    hover = Cell{};
    selected = Cell{};
    awaitingFirstPick = true;
}

void Jigsaw::StopEffect()
{
    effects::StopEffect(winEffect);
}

void Jigsaw::Draw()
{
    if (!BeginDraw())
        return;
    render::IRender* r = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (r == nullptr) {
        EndDraw();
        return;
    }
    // The guide beneath the pieces; a picture that is missing draws none.
    if (picture)
        r->DrawTexture(rect, math::Color(1.0f, 1.0f, 1.0f, 0.5f), picture.get(), math::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    r->PushWorld();
    // After this translation, Origin and the draw positions, which are window-local, land on the
    // window.
    r->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0.0f));
    r->SetFiltering(2);
    const float cw = CellWidth(), ch = CellHeight();
    const JigsawStatics& statics = Statics();
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            const Cell cell{i, j};
            const Tile& piece = pieces->At(i, j);
            // Moving pieces are skipped here and drawn in the second pass, so they appear on top
            // of the still ones.
            if (piece.moving)
                continue;
            const math::Vector2 o = Origin(cell);
            const math::Rect place(o.x, o.y, o.x + cw, o.y + ch);
            // Without a picture a piece has nothing to show; its border
            // still marks it.
            if (picture)
                r->DrawTile(place, piece.tile);
            // A piece in its home cell gets no border. A loose piece shows the selection border
            // first, else the hover border, else the normal one.
            if (IsHome(cell))
                continue;
            r->DrawTile(place, cell == selected ? statics.selection : cell == hover ? statics.hover : statics.normal);
        }
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            const Tile& piece = pieces->At(i, j);
            // Drawn at the positions Update last set, which can lie between cells.
            if (piece.moving && picture)
                r->DrawTile(math::Rect(piece.drawX, piece.drawY, piece.drawX + cw, piece.drawY + ch), piece.tile);
        }
    r->PopWorld();
    EndDraw();
}

} // namespace mz
