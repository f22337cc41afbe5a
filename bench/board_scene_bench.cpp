// A full 22 by 16 board of 352 balls, their sprites written by the benchmark
// and packed into one texture page, played for 300 frames on the offscreen
// driver: every frame the board is updated and drawn; every 20th frame a
// group is clicked, which leaves ghosts, starts the removal effects and
// refills the board. Prints the median and 95th percentile frame times,
// then where the time went:
//
//   board_scene: median X ms, p95 Y ms (llvmpipe threads N)
//   board_scene: update median U ms (p95 ..), draw median D ms (p95 ..); ...
//
// The game clock advances 16 ms a frame through its time source, so every
// run plays the same scene; each frame ends by waiting for the GL to finish.
#include "bench/ball_data.h"
#include "bench/bench_support.h"
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mz/board/board.h"
#include "oru/core/clock.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"
#include "settings/config.h"
#include "settings/level.h"

namespace {

constexpr int kWidth = 22;
constexpr int kHeight = 16;
constexpr int kColours = 5;
constexpr int kFrames = 300;
constexpr int kWarmUp = 20;
constexpr int kClickEvery = 20;
constexpr uint32_t kFrameMs = 16;

uint32_t gTime = 100000;

// The whole board is playing area, emitters along the top row, and every
// cell starts with a ball.
core::ptr<Level> FullLevel()
{
    const size_t cells = size_t(kWidth) * kHeight;
    std::string emitters(cells, '0'), balls(cells, '0');
    core::Random* random = core::Singleton<core::Random>::Instance();
    for (size_t i = 0; i < cells; ++i) {
        if (i < size_t(kWidth))
            emitters[i] = '1';
        balls[i] = char('1' + random->RangeInt(0, kColours - 1));
    }
    core::ptr<Level> level(new Level());
    level->Set("map", Value(std::string(cells, '1') + ";" + emitters + ";" + std::string(cells, '1') + ";" + balls));
    level->Set("colors", Value(std::to_string(kColours)));
    level->Set("time_limit", Value(std::string("600")));
    return level;
}

// The centre of a cell whose ball has a matching right and lower neighbour,
// or of a cell chosen at random when the board holds no such group.
math::Vector2 GroupCell(mz::Board& board)
{
    for (int x = 0; x + 1 < kWidth; ++x)
        for (int y = 0; y + 1 < kHeight; ++y) {
            const core::ptr<mz::Ball>& ball = board.balls.columns[x][y];
            if (mz::BallsMatch(ball, board.balls.columns[x + 1][y]) && mz::BallsMatch(ball, board.balls.columns[x][y + 1]))
                return math::Vector2(board.cellWidth * (float(x) + 0.5f), board.cellHeight * (float(y) + 0.5f));
        }
    core::Random* random = core::Singleton<core::Random>::Instance();
    return math::Vector2(board.cellWidth * (float(random->RangeInt(0, kWidth - 1)) + 0.5f),
                         board.cellHeight * (float(random->RangeInt(0, kHeight - 1)) + 0.5f));
}

int Run(render::RenderD3D8* renderer)
{
    core::Singleton<core::Random>::Instance()->Seed(7);
    effects::RegisterEffects();

    mz::Board board(kWidth, kHeight);
    board.cellWidth = 36.0f;
    board.cellHeight = 37.5f;
    board.generator.ballSize = math::Vector2(board.cellWidth, board.cellHeight);
    board.generator.spriteSize = board.generator.ballSize;
    board.generator.resizeSprites = true;
    board.SetLevel(FullLevel());

    effects::EffectLayer* layer = core::Singleton<effects::EffectLayer>::Instance();
    int balls = 0;
    bench::Scene scene;
    scene.update = [&](int frame) {
        if (frame % kClickEvery == kClickEvery - 1)
            board.Click(GroupCell(board));
        board.Update();
        layer->Update();
    };
    scene.draw = [&] {
        board.Draw();
        layer->Draw();
    };
    scene.after = [&](int frame) {
        if (frame != kWarmUp)
            return;
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                balls += board.balls.columns[x][y] ? 1 : 0;
    };
    const bench::PlayedFrames times = bench::PlayScene(*renderer, gTime, kFrameMs, kWarmUp, kFrames, scene);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("board_scene: median %.3f ms, p95 %.3f ms (llvmpipe threads %s)\n", bench::Percentile(times.frame, 0.5),
                bench::Percentile(times.frame, 0.95), threads != nullptr ? threads : "default");
    std::printf("board_scene: update median %.3f ms (p95 %.3f ms), draw median %.3f ms (p95 %.3f ms); "
                "%d balls on the board, score %u\n",
                bench::Percentile(times.update, 0.5), bench::Percentile(times.update, 0.95), bench::Percentile(times.draw, 0.5),
                bench::Percentile(times.draw, 0.95), balls, board.score);
    return 0;
}

} // namespace

int main()
{
    // The headless set-up the tests run in.
    bench::UseHeadlessDrivers();

    // The data files live in a folder of their own for the run.
    const std::string folder = bench::MakeScratchFolder("board_scene");
    if (folder.empty())
        return 1;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    bench::WriteBalls("36", "37.5");
    core::SetRealTimeSource([] { return gTime; });
    Config::SetFileName("");

    std::unique_ptr<render::RenderD3D8> renderer;
    const int status = bench::OpenRenderer("board_scene_bench", renderer) ? Run(renderer.get()) : 1;

    // The board's shared prototypes hold textures of the renderer's pages
    // until the process ends; ending here skips releasing them after the
    // renderer, which owns the pages.
    bench::EndRun(previous, folder, status);
}
