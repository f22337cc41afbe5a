// The jigsaw: the cut and the seeded shuffle, picking and swapping, the
// 500 ms animation, the effects by how many pieces came home, the win events,
// the commands across windows, and the pieces, borders and guide in pixels,
// also for a picture larger than a texture page and without any picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mz/screens/jigsaw.h"
#include "oru/core/context.h"
#include "oru/core/functor_registry.h"
#include "oru/core/random.h"
#include "oru/core/value.h"
#include "oru/gui/event.h"
#include "oru/gui/window_factory.h"
#include "oru/render/i_texture.h"
#include "tests/mz/screens/jigsaw_fixture.h"

namespace jigsaw_test {
namespace {

// The effect templates in the window's table order; template k carries k + 1
// empty children, so a played clone tells which it was.
enum Played { kPlace, kHome, kSwap, kOneHome, kTwoHome, kRefusal, kWin };
const char* const kEffectFiles[] = {"place", "place_orig", "swap", "swap_result", "swap_result2", "no_way", "win"};

constexpr uint32_t kNormal = 0xFF808080u, kHover = 0xFF00FFFFu, kSelection = 0xFFFF00FFu;

// The colour of the part of the picture that belongs in cell (i, j).
uint32_t PartColour(int i, int j)
{
    return 0xFF000000u | uint32_t(i * 40 + 20) << 16 | uint32_t(j * 50 + 20) << 8 | 0x80u;
}

std::string PicturePng(int w, int h)
{
    return Png(w, h, [w, h](int x, int y) { return PartColour(x * 6 / w, y * 5 / h); });
}

// An 8 by 8 frame two pixels wide, transparent inside.
std::string BorderPng(uint32_t colour)
{
    return Png(8, 8, [colour](int x, int y) { return x < 2 || y < 2 || x > 5 || y > 5 ? colour : 0u; });
}

struct Effect {
    int kind;
    float x, y;
};

class JigsawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Put("data/gfx/jigsaw_border_normal.png", BorderPng(kNormal));
        Put("data/gfx/jigsaw_border_active.png", BorderPng(kHover));
        Put("data/gfx/jigsaw_border_start.png", BorderPng(kSelection));
        for (int k = 0; k < 7; ++k) {
            std::string xml = "<effect>";
            for (int c = 0; c <= k; ++c)
                xml += "<effect/>";
            Put(std::string("data/effects/jigsaw/") + kEffectFiles[k] + ".xml", xml + "</effect>");
        }
        Put("data/gfx/backgrounds/walps/04_wp_x1280b.jpg", PicturePng(60, 50));
        Put("data/gfx/pictures/p600.png", PicturePng(600, 500));
        Put("data/gfx/pictures/p1280.png", PicturePng(1280, 960));
        core::Singleton<script::Engine>::Instance()->SetImplementation(&engine);
        mz::Jigsaw::RegisterType();
        Data()->Set("jigsaw_image", Value(std::string("data/gfx/pictures/p600.png")));
        core::Singleton<core::Random>::Instance()->Seed(7);
    }

    void TearDown() override
    {
        effects::EffectLayer::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr);
        Data()->Set("jigsaw_image", Value(std::string()));
    }

    static core::Context* Data() { return core::Singleton<core::Context>::Instance(); }

    // A 600 by 500 window at (100, 50): cells of 100 by 100.
    core::ptr<mz::Jigsaw> Make()
    {
        gui_test::Xml xml("<jigsaw_board x=\"100\" y=\"50\" width=\"600\" height=\"500\"><handlers>"
                          "<handler name=\"after_win\" code=\"after_win\"/><handler name=\"on_win\" code=\"on_win\"/>"
                          "</handlers></jigsaw_board>");
        core::ptr<gui::Window> window = core::Singleton<gui::WindowFactory>::Instance()->Create(xml.Root());
        auto* jigsaw = dynamic_cast<mz::Jigsaw*>(window.get());
        EXPECT_NE(jigsaw, nullptr);
        return core::ptr<mz::Jigsaw>(jigsaw);
    }

    // A press or release of a button at the centre of cell (c, r), in the
    // parent's frame.
    static void Press(mz::Jigsaw& j, int c, int r, int button = 0)
    {
        j.HandleEvent(gui::Event(gui::Event::MouseDown, button, Centre(c, r)));
    }
    static void Release(mz::Jigsaw& j, int c, int r, int button = 0)
    {
        j.HandleEvent(gui::Event(gui::Event::MouseUp, button, Centre(c, r)));
    }
    static math::Vector2 Centre(int c, int r) { return math::Vector2(150.0f + 100.0f * c, 100.0f + 100.0f * r); }

    // Runs the frame in which a running swap has lasted 500 ms.
    void FinishSwap(mz::Jigsaw& j)
    {
        time.Advance(500);
        j.Update();
    }

    // The played effects since the last call, each with its kind and place.
    std::vector<Effect> Played()
    {
        std::vector<Effect> out;
        for (const auto& e : LayerPeek::Entries())
            out.push_back({int(e->GetChildren().size()) - 1, e->GetPosition().x, e->GetPosition().y});
        effects::EffectLayer::Destroy();
        return out;
    }

    static Effect At(int kind, int c, int r) { return {kind, 150.0f + 100.0f * c, 100.0f + 100.0f * r}; }

    static bool Home(const mz::Jigsaw& j, int c, int r)
    {
        const mz::Jigsaw::Tile& t = j.GetPieces().At(c, r);
        return t.homeColumn == c && t.homeRow == r;
    }

    // A loose cell and the cell where its piece belongs.
    static std::pair<mz::Jigsaw::Cell, mz::Jigsaw::Cell> LooseAndItsHome(const mz::Jigsaw& j)
    {
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 5; ++r)
                if (!Home(j, c, r)) {
                    const auto& t = j.GetPieces().At(c, r);
                    return {{c, r}, {t.homeColumn, t.homeRow}};
                }
        return {};
    }

    int Evaluations(const std::string& code) const
    {
        return int(std::count(engine.log.begin(), engine.log.end(), "eval:" + code));
    }

    gui_test::FakeScriptEngine engine;
    gui_test::GameTime time;
};

// Runs a command by name, as a script's call_functor does.
void Call(const std::string& name)
{
    if (core::ptr<core::Functor> f = core::Singleton<core::FunctorRegistry>::Instance()->ParseOne(name))
        (*f)();
}

bool operator==(const Effect& a, const Effect& b)
{
    return a.kind == b.kind && a.x == b.x && a.y == b.y;
}
void PrintTo(const Effect& e, std::ostream* os)
{
    *os << "{" << e.kind << " at " << e.x << "," << e.y << "}";
}

TEST_F(JigsawTest, TheCutAndTheSeededShuffleFollowTheirLoopsInOrder)
{
    core::ptr<mz::Jigsaw> j = Make();
    // The same 100 draws, in the same order, on a model of the grid.
    core::Random* random = core::Singleton<core::Random>::Instance();
    random->Seed(7);
    int homeC[6][5], homeR[6][5];
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 5; ++r)
            homeC[c][r] = c, homeR[c][r] = r;
    for (int n = 0; n < 100; ++n) {
        const int ra = random->RangeInt(0, 4), ca = random->RangeInt(0, 5);
        const int rb = random->RangeInt(0, 4), cb = random->RangeInt(0, 5);
        std::swap(homeC[ca][ra], homeC[cb][rb]);
        std::swap(homeR[ca][ra], homeR[cb][rb]);
    }
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 5; ++r) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
            const mz::Jigsaw::Tile& t = j->GetPieces().At(c, r);
            ASSERT_EQ(t.homeColumn, homeC[c][r]);
            ASSERT_EQ(t.homeRow, homeR[c][r]);
            EXPECT_FALSE(t.moving);
            // The piece's part of the picture is that of its home cell.
            EXPECT_FLOAT_EQ(t.tile.uv.left, float(t.homeColumn) / 6);
            EXPECT_FLOAT_EQ(t.tile.uv.top, float(t.homeRow) / 5);
            EXPECT_FLOAT_EQ(t.tile.uv.right, float(t.homeColumn + 1) / 6);
            EXPECT_FLOAT_EQ(t.tile.uv.bottom, float(t.homeRow + 1) / 5);
            EXPECT_EQ(t.tile.texture.get(), j->GetPicture().get());
        }
    EXPECT_TRUE(j->IsAwaitingFirstPick());
    EXPECT_FALSE(j->IsAnimating());
    EXPECT_FALSE(j->IsWon());
}

TEST_F(JigsawTest, PickingSwappingAndTheAnimation)
{
    core::ptr<mz::Jigsaw> j = Make();
    auto [a, home] = LooseAndItsHome(*j);
    // Right and middle buttons do nothing.
    Press(*j, a.column, a.row, 1);
    Press(*j, a.column, a.row, 2);
    EXPECT_TRUE(j->IsAwaitingFirstPick());
    // Outside the grid: ignored.
    j->HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(99, 60)));
    EXPECT_TRUE(j->IsAwaitingFirstPick());
    Press(*j, a.column, a.row);
    EXPECT_FALSE(j->IsAwaitingFirstPick());
    EXPECT_EQ(j->GetSelected(), a);
    EXPECT_TRUE(Played().empty());
    // The second pick starts the swap at once, on the button-down.
    const uint32_t start = time.Now();
    Press(*j, home.column, home.row);
    EXPECT_TRUE(j->IsAnimating());
    EXPECT_TRUE(j->IsAwaitingFirstPick());
    // Positions at 0, 250 and 499 ms, and clicks ignored meanwhile.
    const math::Vector2 from(100.0f * a.column, 100.0f * a.row), to(100.0f * home.column, 100.0f * home.row);
    for (uint32_t at : {0u, 250u, 499u}) {
        if (at != 0)
            time.Advance(start + at - time.Now());
        j->Update();
        ASSERT_EQ(time.Now() - start, at);
        const float t = float(at) / 500.0f;
        const mz::Jigsaw::Tile& s = j->GetPieces().At(a.column, a.row);
        const mz::Jigsaw::Tile& d = j->GetPieces().At(home.column, home.row);
        EXPECT_TRUE(s.moving && d.moving);
        EXPECT_NEAR(s.drawX, from.x + (to.x - from.x) * t, 1e-3);
        EXPECT_NEAR(s.drawY, from.y + (to.y - from.y) * t, 1e-3);
        EXPECT_NEAR(d.drawX, to.x + (from.x - to.x) * t, 1e-3);
        EXPECT_NEAR(d.drawY, to.y + (from.y - to.y) * t, 1e-3);
        Press(*j, a.column, a.row);
        EXPECT_TRUE(j->IsAwaitingFirstPick());
    }
    EXPECT_TRUE(j->IsAnimating());
    time.Advance(1);
    j->Update();
    EXPECT_FALSE(j->IsAnimating());
    EXPECT_TRUE(Home(*j, home.column, home.row));
    EXPECT_FALSE(j->GetPieces().At(a.column, a.row).moving);
    EXPECT_EQ(j->GetSelected(), mz::Jigsaw::Cell{});
    EXPECT_EQ(j->GetHover(), mz::Jigsaw::Cell{});
    // One piece came home: the home effect there, the place effect (or, when
    // the other came home too, the home effect) at the source, and the
    // result effect at the source.
    const std::vector<Effect> played = Played();
    ASSERT_EQ(played.size(), 3u);
    const bool both = Home(*j, a.column, a.row);
    EXPECT_EQ(played[0], At(both ? kHome : kPlace, a.column, a.row));
    EXPECT_EQ(played[1], At(kHome, home.column, home.row));
    EXPECT_EQ(played[2], At(both ? kTwoHome : kOneHome, a.column, a.row));
    // A home piece refuses, and a selection made before stays.
    auto [b, bHome] = LooseAndItsHome(*j);
    Press(*j, b.column, b.row);
    Press(*j, home.column, home.row);
    EXPECT_EQ(j->GetSelected(), b);
    EXPECT_FALSE(j->IsAnimating());
    EXPECT_EQ(Played(), std::vector<Effect>{At(kRefusal, home.column, home.row)});
    // The selected piece picked again swaps with itself.
    Press(*j, b.column, b.row);
    EXPECT_TRUE(j->IsAnimating());
    FinishSwap(*j);
    EXPECT_EQ(Played(), (std::vector<Effect>{At(kPlace, b.column, b.row), At(kPlace, b.column, b.row),
                                             At(kSwap, b.column, b.row)}));
    (void)bHome;
}

TEST_F(JigsawTest, SolvingRaisesAfterWinOnceAndOnWinAtEachReleaseUntilReset)
{
    core::ptr<mz::Jigsaw> j = Make();
    int swaps = 0;
    while (!j->IsWon() && swaps < 40) {
        auto [a, home] = LooseAndItsHome(*j);
        Press(*j, a.column, a.row);
        Release(*j, a.column, a.row);
        Press(*j, home.column, home.row);
        Release(*j, home.column, home.row);
        EXPECT_EQ(Evaluations("on_win"), 0);
        FinishSwap(*j);
        ++swaps;
        if (!j->IsWon()) {
            EXPECT_EQ(Evaluations("after_win"), 0);
            EXPECT_FALSE(j->GetWinEffect());
        }
        Played();
    }
    ASSERT_TRUE(j->IsWon());
    EXPECT_EQ(Evaluations("after_win"), 1);
    // The win effect plays at the window's centre, in the layer.
    ASSERT_TRUE(j->GetWinEffect());
    EXPECT_EQ(j->GetWinEffect()->GetChildren().size(), size_t(kWin + 1));
    EXPECT_EQ(j->GetWinEffect()->GetPosition().x, 400.0f);
    EXPECT_EQ(j->GetWinEffect()->GetPosition().y, 300.0f);
    EXPECT_TRUE(j->GetWinEffect()->IsRunning());
    // Releases of the left button raise "on_win", each time; others do not.
    Release(*j, 0, 0);
    Release(*j, 5, 4);
    Release(*j, 2, 2, 1);
    EXPECT_EQ(Evaluations("on_win"), 2);
    // Every click on the complete picture is refused.
    Press(*j, 3, 3);
    EXPECT_EQ(Played(), std::vector<Effect>{At(kRefusal, 3, 3)});
    // "jigsaw_stop_effect" stops the win effect.
    Call("jigsaw_stop_effect");
    EXPECT_FALSE(j->GetWinEffect()->IsRunning());
    // "jigsaw_reset" on the complete picture: no more "on_win", and the
    // pieces are shuffled again so that the picture can be won again.
    Call("jigsaw_reset");
    EXPECT_FALSE(j->IsWon());
    Release(*j, 0, 0);
    EXPECT_EQ(Evaluations("on_win"), 2);
    int away = 0;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 5; ++r)
            away += Home(*j, c, r) ? 0 : 1;
    EXPECT_GE(away, 2);
    EXPECT_EQ(Evaluations("after_win"), 1);
}

TEST_F(JigsawTest, ResetKeepsThePiecesAndPauseAndResumeChangeNothing)
{
    core::ptr<mz::Jigsaw> j = Make();
    auto [a, home] = LooseAndItsHome(*j);
    std::map<std::pair<int, int>, std::pair<int, int>> before;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 5; ++r)
            before[{c, r}] = {j->GetPieces().At(c, r).homeColumn, j->GetPieces().At(c, r).homeRow};
    Press(*j, a.column, a.row);
    j->HandleEvent(gui::Event(gui::Event::MouseMove, Centre(a.column, a.row), Centre(a.column, a.row)));
    EXPECT_EQ(j->GetHover(), a);
    Call("jigsaw_reset");
    EXPECT_TRUE(j->IsAwaitingFirstPick());
    EXPECT_EQ(j->GetSelected(), mz::Jigsaw::Cell{});
    EXPECT_EQ(j->GetHover(), mz::Jigsaw::Cell{});
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ((before[{c, r}]), std::make_pair(j->GetPieces().At(c, r).homeColumn, j->GetPieces().At(c, r).homeRow));
    // The next click selects afresh.
    Press(*j, a.column, a.row);
    EXPECT_EQ(j->GetSelected(), a);
    Press(*j, home.column, home.row);
    Call("jigsaw_pause");
    time.Advance(250);
    j->Update();
    Call("jigsaw_resume");
    EXPECT_TRUE(j->IsAnimating());
    time.Advance(250);
    j->Update();
    EXPECT_FALSE(j->IsAnimating());
    // The pointer leaving keeps the hover cell; a point outside the grid too.
    j->HandleEvent(gui::Event(gui::Event::MouseMove, Centre(1, 1), Centre(1, 1)));
    j->HandleEvent(gui::Event(gui::Event::MouseLeave));
    j->HandleEvent(gui::Event(gui::Event::MouseMove, math::Vector2(5, 5), math::Vector2(5, 5)));
    EXPECT_EQ(j->GetHover(), (mz::Jigsaw::Cell{1, 1}));
}

TEST_F(JigsawTest, CommandsNeverReachADestroyedWindow)
{
    core::ptr<mz::Jigsaw> first = Make();
    core::ptr<mz::Jigsaw> second = Make();
    auto [a, home] = LooseAndItsHome(*second);
    Press(*second, a.column, a.row);
    // The older window goes: the newer keeps the commands.
    first = core::ptr<mz::Jigsaw>();
    Call("jigsaw_reset");
    EXPECT_EQ(second->GetSelected(), mz::Jigsaw::Cell{});
    // The last window goes: the commands do nothing.
    second = core::ptr<mz::Jigsaw>();
    for (const char* name : {"jigsaw_reset", "jigsaw_pause", "jigsaw_resume", "jigsaw_stop_effect"})
        Call(name);
    (void)home;
}

TEST_F(JigsawTest, AnUnsetOrEmptyImageTakesTheFallbackPicture)
{
    for (const char* value : {"", "data/gfx/missing.png"}) {
        Data()->Set("jigsaw_image", Value(std::string(value)));
        core::ptr<mz::Jigsaw> j = Make();
        ASSERT_TRUE(j->GetPicture());
        EXPECT_EQ(j->GetPicture()->GetWidth(), 62);   // 60 with the page border
    }
}

// Pixels: the window drawn on a black screen.
class JigsawDrawTest : public JigsawTest {
protected:
    std::vector<DWORD> DrawAndRead(mz::Jigsaw& j)
    {
        render::RenderD3D8* r = Renderer();
        r->BeginFrame();
        r->Clear();
        j.Draw();
        std::vector<DWORD> pixels(800 * 600);
        IDirect3DSurface8* surface = nullptr;
        r->GetDevice()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface);
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            for (int y = 0; y < 600; ++y)
                std::memcpy(&pixels[size_t(y) * 800], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
                            800 * 4);
            surface->UnlockRect();
        }
        surface->Release();
        r->EndFrame();
        return pixels;
    }
    static uint32_t Pixel(const std::vector<DWORD>& p, int x, int y) { return p[size_t(y) * 800 + x] | 0xFF000000u; }

    // Each cell's centre shows its piece's part of the picture; its frame
    // (8 pixels in) the border the cell calls for, none for a piece at home.
    void ExpectPieces(const mz::Jigsaw& j, const std::vector<DWORD>& p, mz::Jigsaw::Cell selected,
                      mz::Jigsaw::Cell hover)
    {
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 5; ++r) {
                SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
                const mz::Jigsaw::Tile& t = j.GetPieces().At(c, r);
                const int x = 100 + 100 * c, y = 50 + 100 * r;
                EXPECT_EQ(Pixel(p, x + 50, y + 50), PartColour(t.homeColumn, t.homeRow));
                const mz::Jigsaw::Cell cell{c, r};
                const uint32_t frame = Home(j, c, r)      ? PartColour(c, r)
                                       : cell == selected ? kSelection
                                       : cell == hover    ? kHover
                                                          : kNormal;
                EXPECT_EQ(Pixel(p, x + 8, y + 8), frame);
            }
    }
};

TEST_F(JigsawDrawTest, PiecesBordersAndTheGuideInPixels)
{
    core::ptr<mz::Jigsaw> j = Make();
    auto [a, home] = LooseAndItsHome(*j);
    ExpectPieces(*j, DrawAndRead(*j), {}, {});
    // Selection and hover.
    Press(*j, a.column, a.row);
    const mz::Jigsaw::Cell other = home;
    j->HandleEvent(gui::Event(gui::Event::MouseMove, Centre(other.column, other.row), Centre(other.column, other.row)));
    ExpectPieces(*j, DrawAndRead(*j), a, other);
    // Half-way through a swap both pieces lie over all others at their draw
    // positions, the later one in the drawing order on top; where neither
    // is any more, the guide shows the solved picture at half alpha.
    Press(*j, home.column, home.row);
    time.Advance(250);
    j->Update();
    const std::vector<DWORD> p = DrawAndRead(*j);
    const mz::Jigsaw::Cell later =
        a.column > home.column || (a.column == home.column && a.row > home.row) ? a : home;
    const mz::Jigsaw::Tile& top = j->GetPieces().At(later.column, later.row);
    EXPECT_EQ(Pixel(p, 100 + int(top.drawX) + 50, 50 + int(top.drawY) + 50), PartColour(top.homeColumn, top.homeRow));
    const mz::Jigsaw::Tile& s = j->GetPieces().At(a.column, a.row);
    // The source cell's corner away from the way the piece went.
    const int gx = 100 + 100 * a.column + (s.drawX > 100.0f * a.column ? 10 : 90);
    const int gy = 50 + 100 * a.row + (s.drawY > 100.0f * a.row ? 10 : 90);
    if (std::abs(s.drawX - 100.0f * a.column) >= 20 || std::abs(s.drawY - 100.0f * a.row) >= 20) {
        const uint32_t guide = Pixel(p, gx, gy), full = PartColour(a.column, a.row);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((guide >> shift) & 0xFF), int((full >> shift) & 0xFF) / 2, 2) << shift;
    }
    FinishSwap(*j);
}

TEST_F(JigsawDrawTest, APictureLargerThanAPageIsCutAndDrawnWhole)
{
    Data()->Set("jigsaw_image", Value(std::string("data/gfx/pictures/p1280.png")));
    core::ptr<mz::Jigsaw> j = Make();
    ASSERT_TRUE(j->GetPicture());
    EXPECT_EQ(j->GetPicture()->GetWidth(), 1280);
    ExpectPieces(*j, DrawAndRead(*j), {}, {});
}

TEST_F(JigsawDrawTest, WithoutAnyPictureTheBordersStillDrawAndThePictureCanBeWon)
{
    Data()->Set("jigsaw_image", Value(std::string("data/gfx/missing.png")));
    std::remove("data/gfx/backgrounds/walps/04_wp_x1280b.jpg");
    core::ptr<mz::Jigsaw> j = Make();
    EXPECT_FALSE(j->GetPicture());
    const std::vector<DWORD> p = DrawAndRead(*j);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 5; ++r) {
            const int x = 100 + 100 * c, y = 50 + 100 * r;
            EXPECT_EQ(Pixel(p, x + 50, y + 50), 0xFF000000u);
            EXPECT_EQ(Pixel(p, x + 8, y + 8), Home(*j, c, r) ? 0xFF000000u : kNormal);
        }
    for (int swaps = 0; !j->IsWon() && swaps < 40; ++swaps) {
        auto [a, home] = LooseAndItsHome(*j);
        Press(*j, a.column, a.row);
        Press(*j, home.column, home.row);
        FinishSwap(*j);
    }
    EXPECT_TRUE(j->IsWon());
    EXPECT_EQ(Evaluations("after_win"), 1);
}

} // namespace
} // namespace jigsaw_test
