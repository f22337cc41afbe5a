// The game screen played for 600 frames on the offscreen driver: the
// playing field over a full level (its board view, balls and effects), a
// background picture and a time bar bound to the board's time, all drawn
// through the window tree; a group is clicked every 20th frame. Once the
// game's screen file and level set are in the source tree's data/, it plays
// the first level of the shipped set on the real game screen (its scripts
// are not run: no script engine is installed); until then it writes its own
// screen file, level and pictures.
// Prints, over the 300 frames that are timed (every other one), the median
// and 95th percentile frame times, the update and draw shares, the ratio of
// the median against a plain OpenGL frame that draws what the screen drew
// (the same triangles from the same texture pages with the same filters and
// blending, in the same order and calls, recorded from the frame before),
// and the floor: one full-screen textured quad from a page:
//
//   game_screen: median X ms, p95 Y ms (llvmpipe threads N)
//   game_screen: update median U ms, draw median D ms; ...
//   game_screen: engine X ms, the same Q quads in plain OpenGL R ms, ratio Z
//   game_screen: floor, one full-screen quad from a page F ms
//
// The game clock advances 16 ms a frame through its time source, so every
// run plays the same game; each frame ends by waiting for the GL to finish.
#include "bench/ball_data.h"
#include "bench/bench_support.h"
#include "compat/d3d8/test_switches.h"
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mz/board/ball.h"
#include "mz/screens/game.h"
#include "mz/screens/level_view.h"
#include "oru/core/clock.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/gui/root_window.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/gui/window_factory.h"
#include "oru/io/memory_stream.h"
#include "settings/config.h"
#include "settings/level_set.h"
#include "settings/users.h"

namespace {

constexpr int kWidth = 22;
constexpr int kHeight = 16;
constexpr int kColours = 5;
constexpr int kFrames = 300;
constexpr int kWarmUp = 20;
constexpr int kClickEvery = 20;
constexpr uint32_t kFrameMs = 16;
constexpr float kLeft = 70.0f;
constexpr float kTop = 60.0f;

uint32_t gTime = 100000;

void WriteData()
{
    bench::Put("data/defaults.cfg", "fall_delay = 150\nwow1 = 100\nwow2 = 200\nwow3 = 400\n");
    bench::WriteBalls("30", "30");
    bench::Put("bench/back.png", bench::Png(400, 300, [](int, int y) { return 0xff000000u | uint32_t(20 + y / 4) << 8 | uint32_t(80 + y / 3); }));
    bench::Put("bench/bar.png", bench::Png(16, 64, [](int, int) { return 0xff40c0e0u; }));
    bench::Put("data/gfx/board/board_01.png", bench::Png(220, 160, [](int x, int y) { return 0xe0102840u + uint32_t((x ^ y) & 7); }));
    for (int k = 0; k < 3; ++k) {
        const uint32_t sand = 0xc0a08060u + uint32_t(k) * 0x101010u;
        bench::Put("data/gfx/board/board_0" + std::to_string(k + 2) + ".png", bench::Png(220, 160, [sand](int, int) { return sand; }));
        bench::Put("data/gfx/board/t_0" + std::to_string(k + 1) + "h.png",
            bench::Png(30, 30, [sand](int x, int y) { return (x + y) % 7 == 0 ? 0x60000000u : sand; }));
    }
    for (int i = 0; i < mz::kBorderPieceCount; ++i)
        bench::Put(mz::kBorderPieceFiles[i], bench::Png(30, 30, [i](int x, int y) {
                return (x < 4 || y < 4 || x > 25 || y > 25) ? 0xff606870u + uint32_t(i) : 0x40303840u;
            }));
    bench::Put("data/tilemaps/board.xml", "<tilemap><tile name=\"lock\" texture=\"data/gfx/board/t_03h.png\"/></tilemap>");
    bench::Put("data/gui/game.xml",
        "<gui>"
        "<image id=\"back\" x=\"0\" y=\"0\" w=\"800\" h=\"600\" texture=\"bench/back.png\"/>"
        "<sg_board id=\"board\" x=\"70\" y=\"60\" w=\"660\" h=\"480\"/>"
        "<progress id=\"time\" x=\"750\" y=\"60\" w=\"20\" h=\"480\" value_key=\"game_time_progress\">"
        "<back texture=\"bench/bar.png\" color=\"404040\"/><front texture=\"bench/bar.png\"/></progress>"
        "</gui>");
}

// The whole board is playing area with a plate on every cell, emitters
// along the top row, every cell starting with a ball.
std::string LevelSetXml()
{
    const size_t cells = size_t(kWidth) * kHeight;
    std::string emitters(cells, '0'), balls(cells, '0');
    core::Random* random = core::Singleton<core::Random>::Instance();
    for (size_t i = 0; i < cells; ++i) {
        if (i < size_t(kWidth))
            emitters[i] = '1';
        balls[i] = char('1' + random->RangeInt(0, kColours - 1));
    }
    const std::string map = std::string(cells, '1') + ";" + emitters + ";" + std::string(cells, '1') + ";" + balls;
    return "<levelset><level id=\"0\"><options><option name=\"map\" value=\"" + map +
           "\"/><option name=\"colors\" value=\"" + std::to_string(kColours) +
           "\"/><option name=\"time_limit\" value=\"600\"/></options></level></levelset>";
}

// The centre of a cell whose ball has a matching right and lower neighbour,
// or of a cell chosen at random, in the screen's coordinates.
math::Vector2 GroupPoint(mz::Board& board)
{
    for (int x = 0; x + 1 < kWidth; ++x)
        for (int y = 0; y + 1 < kHeight; ++y) {
            const core::ptr<mz::Ball>& ball = board.balls.columns[x][y];
            if (mz::BallsMatch(ball, board.balls.columns[x + 1][y]) && mz::BallsMatch(ball, board.balls.columns[x][y + 1]))
                return math::Vector2(kLeft + board.cellWidth * (float(x) + 0.5f), kTop + board.cellHeight * (float(y) + 0.5f));
        }
    core::Random* random = core::Singleton<core::Random>::Instance();
    return math::Vector2(kLeft + board.cellWidth * (float(random->RangeInt(0, kWidth - 1)) + 0.5f),
                         kTop + board.cellHeight * (float(random->RangeInt(0, kHeight - 1)) + 0.5f));
}

// The screen's frame drawn again in plain OpenGL: every draw the device
// made, in its order, with its texture page, filters and blending, from the
// vertices it drew.
class SameFrame
{
public:
    explicit SameFrame(std::vector<compat_d3d8_RecordedDraw> draws) : draws_(std::move(draws)) {}

    int Quads() const
    {
        size_t triangles = 0;
        for (const compat_d3d8_RecordedDraw& draw : draws_)
            triangles += draw.triangles.size() / 3;
        return int(triangles / 2);
    }
    size_t Draws() const { return draws_.size(); }
    // A page the screen drew from, 0 when it drew none.
    GLuint Page() const
    {
        for (const compat_d3d8_RecordedDraw& draw : draws_)
            if (draw.texture != 0)
                return draw.texture;
        return 0;
    }

    void Frame(SDL_Window* window)
    {
        bench::BeginRawFrame(0);
        // The vertices are in clip coordinates already.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (const compat_d3d8_RecordedDraw& draw : draws_) {
            if (draw.texture != 0) {
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, draw.texture);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, draw.minFilter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, draw.magFilter);
            } else {
                glDisable(GL_TEXTURE_2D);
            }
            if (draw.blend) {
                glEnable(GL_BLEND);
                glBlendFunc(GLenum(draw.blendSource), GLenum(draw.blendDestination));
            } else {
                glDisable(GL_BLEND);
            }
            glVertexPointer(4, GL_FLOAT, 0, draw.positions.data());
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, draw.colors.data());
            glTexCoordPointer(2, GL_FLOAT, 0, draw.uvs.data());
            glDrawElements(GL_TRIANGLES, GLsizei(draw.triangles.size()), GL_UNSIGNED_INT, draw.triangles.data());
        }
        bench::EndRawFrame(window);
    }

private:
    std::vector<compat_d3d8_RecordedDraw> draws_;
};

// The floor: one full-screen quad from a texture page, linear filtering,
// ordinary transparency.
void FloorFrame(SDL_Window* window, GLuint page)
{
    static const std::vector<float> positions = {0, 0, 800, 0, 800, 600, 0, 600};
    static const std::vector<float> uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    glBindTexture(GL_TEXTURE_2D, page);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    bench::DrawRawQuads(window, page, positions, uvs);
}

// The first playing field in the tree.
mz::Game* FindGame(const gui::Window& parent)
{
    for (const core::ptr<gui::Window>& child : parent.children.GetWindows()) {
        if (auto* game = dynamic_cast<mz::Game*>(child.get()))
            return game;
        if (mz::Game* inner = FindGame(*child))
            return inner;
    }
    return nullptr;
}

bool gRealData = false;

int Run(render::RenderD3D8* renderer)
{
    core::Singleton<core::Random>::Instance()->Seed(7);
    core::Singleton<Config>::Instance()->LoadDefaults("data/defaults.cfg");
    gui::RegisterWidgets();
    effects::RegisterEffects();
    mz::Game::RegisterType();
    if (gRealData)
        core::Singleton<LevelSet>::Instance()->Load("data/levels.xml");
    else
        core::Singleton<LevelSet>::Instance()->LoadFromStream(
            core::ptr<io::IStream>(new io::MemoryStream(LevelSetXml())));

    gui::RootWindow* root = gui::RootWindow::Instance();
    root->LoadGui("data/gui/game.xml", true);
    mz::Game* game = FindGame(*root);
    if (game == nullptr) {
        std::fprintf(stderr, "game_screen_bench: no playing field\n");
        return 1;
    }

    effects::EffectLayer* layer = effects::EffectLayer::Instance();
    std::vector<double> rawTimes, floorTimes, quads, draws;
    std::unique_ptr<SameFrame> raw;
    std::vector<compat_d3d8_RecordedDraw> recorded;
    SDL_Window* window = nullptr;
    // After the warm-up, frames are recorded and kept in turn: recording
    // costs the device time, so a recorded frame is not timed, and each kept
    // frame is held against the frame before it. The screen draws more as
    // the game goes on (falling balls, effects), so one recording held
    // against every frame would not be the same draws.
    auto recording = [](int frame) { return frame >= kWarmUp && (frame - kWarmUp) % 2 == 0; };
    bench::Scene scene;
    scene.kept = [](int frame) { return frame > kWarmUp && (frame - kWarmUp) % 2 == 1; };
    scene.update = [&](int frame) {
        if (frame % kClickEvery == kClickEvery - 1)
            game->HandleEvent(gui::Event(gui::Event::MouseDown, 0, GroupPoint(game->GetBoard())));
        root->Update();
        layer->Update();
        if (recording(frame)) {
            recorded.clear();
            compat_d3d8_TestRecordDraws(&recorded);
        }
    };
    scene.draw = [&] {
        root->Draw();
        layer->Draw();
    };
    scene.after = [&](int frame) {
        if (recording(frame)) {
            compat_d3d8_TestRecordDraws(nullptr);
            // The device's context is current from the first frame on.
            window = SDL_GL_GetCurrentWindow();
            raw = std::make_unique<SameFrame>(std::move(recorded));
            quads.push_back(raw->Quads());
            draws.push_back(double(raw->Draws()));
        }
        if (!scene.kept(frame))
            return;
        const auto r0 = bench::Steady::now();
        raw->Frame(window);
        rawTimes.push_back(bench::Ms(r0, bench::Steady::now()));
        const auto f0 = bench::Steady::now();
        FloorFrame(window, raw->Page());
        floorTimes.push_back(bench::Ms(f0, bench::Steady::now()));
    };
    const bench::PlayedFrames times = bench::PlayScene(*renderer, gTime, kFrameMs, kWarmUp, 2 * kFrames, scene);

    const char* threads = std::getenv("LP_NUM_THREADS");
    const double median = bench::Percentile(times.frame, 0.5), update = bench::Percentile(times.update, 0.5),
                 draw = bench::Percentile(times.draw, 0.5), batch = bench::Median(rawTimes);
    std::printf("game_screen: median %.3f ms, p95 %.3f ms (llvmpipe threads %s, %s)\n", median,
                bench::Percentile(times.frame, 0.95), threads != nullptr ? threads : "default",
                gRealData ? "the shipped game screen" : "the benchmark's own screen");
    std::printf("game_screen: update median %.3f ms (%.0f%%), draw median %.3f ms (%.0f%%); score %u\n", update,
                100.0 * update / (update + draw), draw, 100.0 * draw / (update + draw), game->GetBoard().score);
    // The reference only draws: it is held against the engine's drawing.
    std::printf("game_screen: engine draw %.3f ms, the same %.0f quads in plain OpenGL (%.0f draws, the same pages, "
                "filters and blending; medians) %.3f ms, ratio %.2f\n",
                draw, bench::Median(quads), bench::Median(draws), batch, draw / batch);
    std::printf("game_screen: floor, one full-screen quad from a page %.3f ms\n", bench::Median(floorTimes));
    raw.reset();
    return 0;
}

} // namespace

int main()
{
    bench::UseHeadlessDrivers();
    const std::string folder = bench::MakeScratchFolder("game_screen");
    if (folder.empty())
        return 1;
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path source(ORU_SOURCE_DIR);
    gRealData = std::filesystem::exists(source / "data/gui/game.xml") && std::filesystem::exists(source / "data/levels.xml");
    if (gRealData) {
        std::filesystem::current_path(source);
    } else {
        std::filesystem::current_path(folder);
        WriteData();
    }
    core::SetRealTimeSource([] { return gTime; });
    Config::SetFileName("");
    Users::SetFileName("");
    setenv("XDG_DATA_HOME", folder.c_str(), 1);

    std::unique_ptr<render::RenderD3D8> renderer;
    const int status = bench::OpenRenderer("game_screen_bench", renderer) ? Run(renderer.get()) : 1;

    // The shared board graphics and the window tree hold textures of the
    // renderer's pages until the process ends; ending here skips releasing
    // them after the renderer, which owns the pages.
    bench::EndRun(previous, folder, status);
}
