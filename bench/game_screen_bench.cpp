// The game screen played for 300 frames on the offscreen driver: the
// playing field over a full level (its board view, balls and effects), a
// background picture and a time bar bound to the board's time, all drawn
// through the window tree; a group is clicked every 20th frame. Once the
// game's screen file and level set are in the source tree's data/, it plays
// the first level of the shipped set on the real game screen (its scripts
// are not run: no script engine is installed); until then it writes its own
// screen file, level and pictures.
// Prints the median and 95th percentile frame times, the update and draw
// shares, and the ratio of the median against a plain OpenGL frame that
// draws as many textured quads as the engine did, in one batched call:
//
//   game_screen: median X ms, p95 Y ms (llvmpipe threads N)
//   game_screen: update median U ms, draw median D ms; ...
//   game_screen: engine X ms, raw batch of Q quads R ms, ratio Z
//
// The game clock advances 16 ms a frame through its time source, so every
// run plays the same game; each frame ends by waiting for the GL to finish.
#include "bench/ball_data.h"
#include "bench/bench_support.h"
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "oru/render/i_vertex_buffer.h"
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
constexpr int kSide = 32;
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

// The quads the engine drew in one frame: the board view's layers, one per
// ball, the screen's pictures.
int CountQuads(mz::Game& game)
{
    int quads = 3;
    LevelView& view = game.GetView();
    auto add = [&quads](render::IVertexBuffer* layer) {
        if (layer != nullptr)
            quads += int(layer->GetUsedCount() / 6);
    };
    add(view.GetBackgroundLayer());
    for (int k = 1; k <= 3; ++k) {
        add(view.GetSpreadPlateLayer(k));
        add(view.GetCellPlateLayer(k));
    }
    for (int i = 0; i < mz::kBorderPieceCount; ++i)
        add(view.GetBorderLayer(i));
    mz::Board& board = game.GetBoard();
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y)
            quads += board.balls.columns[x][y] ? 1 : 0;
    return quads;
}

// As many quads of the same sizes in one client-array draw: the screen's
// background and the time bar's two pictures, then cell-sized quads over
// the board.
class RawBatch
{
public:
    explicit RawBatch(int quads)
    {
        std::vector<uint32_t> pixels(size_t(kSide) * kSide, 0xffc08040u);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        for (int i = 0; i < quads; ++i) {
            float l = kLeft + float(i % kWidth) * 30.0f, t = kTop + float((i / kWidth) % kHeight) * 30.0f;
            float r = l + 30.0f, b = t + 30.0f;
            if (i == 0) {
                l = 0, t = 0, r = 800, b = 600;
            } else if (i < 3) {
                l = 750, t = 60, r = 770, b = 540;
            }
            const float corners[4][4] = {{l, t, 0, 0}, {r, t, 1, 0}, {r, b, 1, 1}, {l, b, 0, 1}};
            for (const auto& c : corners) {
                positions_.insert(positions_.end(), {c[0], c[1]});
                uvs_.insert(uvs_.end(), {c[2], c[3]});
            }
        }
    }
    ~RawBatch() { glDeleteTextures(1, &texture_); }

    void Frame(SDL_Window* window) { bench::DrawRawQuads(window, texture_, positions_, uvs_); }

private:
    GLuint texture_ = 0;
    std::vector<float> positions_;
    std::vector<float> uvs_;
};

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

    core::Clock* clock = core::Singleton<core::Clock>::Instance();
    effects::EffectLayer* layer = effects::EffectLayer::Instance();
    using Steady = std::chrono::steady_clock;
    auto ms = [](Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> frameTimes, updateTimes, drawTimes, rawTimes;
    std::unique_ptr<RawBatch> raw;
    SDL_Window* window = nullptr;
    int quads = 0;
    for (int frame = 0; frame < kWarmUp + kFrames; ++frame) {
        gTime += kFrameMs;
        clock->Update();
        const auto t0 = Steady::now();
        if (frame % kClickEvery == kClickEvery - 1)
            game->HandleEvent(gui::Event(gui::Event::MouseDown, 0, GroupPoint(game->GetBoard())));
        root->Update();
        layer->Update();
        const auto t1 = Steady::now();
        renderer->BeginFrame();
        renderer->Clear();
        renderer->SetBlendMode(1);
        root->Draw();
        layer->Draw();
        renderer->EndFrame();
        glFinish();
        const auto t2 = Steady::now();
        if (frame == kWarmUp - 1) {
            // The device's context is current from the first frame on.
            quads = CountQuads(*game);
            window = SDL_GL_GetCurrentWindow();
            raw = std::make_unique<RawBatch>(quads);
        }
        if (frame >= kWarmUp) {
            frameTimes.push_back(ms(t2 - t0));
            updateTimes.push_back(ms(t1 - t0));
            drawTimes.push_back(ms(t2 - t1));
            const auto r0 = Steady::now();
            raw->Frame(window);
            rawTimes.push_back(ms(Steady::now() - r0));
        }
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    const double median = bench::Percentile(frameTimes, 0.5), update = bench::Percentile(updateTimes, 0.5),
                 draw = bench::Percentile(drawTimes, 0.5), batch = bench::Median(rawTimes);
    std::printf("game_screen: median %.3f ms, p95 %.3f ms (llvmpipe threads %s, %s)\n", median,
                bench::Percentile(frameTimes, 0.95), threads != nullptr ? threads : "default",
                gRealData ? "the shipped game screen" : "the benchmark's own screen");
    std::printf("game_screen: update median %.3f ms (%.0f%%), draw median %.3f ms (%.0f%%); score %u\n", update,
                100.0 * update / (update + draw), draw, 100.0 * draw / (update + draw), game->GetBoard().score);
    std::printf("game_screen: engine %.3f ms, raw batch of %d quads %.3f ms, ratio %.2f\n", median, quads, batch,
                median / batch);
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
