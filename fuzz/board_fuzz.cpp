// Level sets played on a board: every level (at most four) is set up on a
// 22 by 16 board, then clicked, updated, drawn and hit with power-ups as the
// input's own bytes choose. Properties: nothing crashes, the queue of tokens
// and the time limit stay within their bounds.
#include "fuzz/fuzz_render.h"
#include "fuzz/fuzz_support.h"
#include "mz/board/board.h"
#include "oru/core/clock.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/render/texture_manager.h"
#include "settings/config.h"
#include "settings/level.h"
#include "settings/level_set.h"
#include "settings/powerup_set.h"
#include "settings/users.h"

namespace {

// The time the game reads, handed over in the one-time setup; each step of Play moves it on by 30
// to 1050 (byte 255 gives 30 + 1020).
uint32_t g_now = 1000;

// The input's bytes, round and round, as the moves of the play.
class Moves
{
public:
    // Holds a reference, so the string must outlive the Moves; here it is the harness's local copy
    // of the input.
    explicit Moves(const std::string& bytes) : bytes_(bytes) {}
    uint32_t Next()
    {
        // Empty input still plays: every move is 0, giving x and y of -1 and AddTime each step.
        if (bytes_.empty())
            return 0;
        // The index wraps, so with 3 bytes the fourth call returns the first byte again.
        const uint32_t value = uint8_t(bytes_[at_ % bytes_.size()]);
        ++at_;
        return value;
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

void Play(mz::Board& board, Moves& moves)
{
    for (int step = 0; step < 40; ++step) {
        g_now += 30 + moves.Next() * 4;
        core::Singleton<core::Clock>::Destroy();
        // Coordinates run from -1 to 22 and -1 to 16, one cell past each edge of the 22 by 16
        // board: byte 0 gives -1, byte 23 gives 22.
        const int32_t x = int32_t(moves.Next() % 24) - 1;
        const int32_t y = int32_t(moves.Next() % 18) - 1;
        // The point is the middle of that 10-unit cell, so x 3 becomes 35 and x -1 becomes -5.
        const math::Vector2 point(float(x) * 10 + 5, float(y) * 10 + 5);
        // Twelve choices: ten power-ups, a mouse move, and a click for 11.
        switch (moves.Next() % 12) {
        case 0: board.AddTime(x, y); break;
        case 1: board.RemoveRow(x, y, moves.Next() % 3); break;
        case 2: board.RemoveCol(x, y, moves.Next() % 3); break;
        case 3: board.RemoveCross(x, y); break;
        case 4: board.RemoveBlock(x, y, int32_t(moves.Next() % 3), true); break;
        case 5: board.Reshuffle(x, y, int32_t(moves.Next() % 3)); break;
        // The casts make -1 into 0xffffffff.
        case 6: board.Recolor(uint32_t(x), uint32_t(y), moves.Next() % 3); break;
        case 7: board.RemoveRandomBlocks(int32_t(moves.Next() % 4)); break;
        case 8: board.InsertRandomBombs(int32_t(moves.Next() % 4)); break;
        case 9: board.RemoveColor(x, y); break;
        case 10: board.MouseMove(point); break;
        default: board.Click(point); break;
        }
        board.Update();
        // Draws only on steps 0, 8, 16, 24 and 32.
        if (step % 8 == 0)
            fuzz::DrawFrame([&] { board.Draw(); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process: time comes from g_now, Config and Users get empty file names, and
    // effects and the renderer are set up.
    static const bool ready = [] {
        core::SetRealTimeSource([] { return g_now; });
        Config::SetFileName("");
        Users::SetFileName("");
        effects::RegisterEffects();
        fuzz::Renderer();
        return true;
    }();
    (void)ready;
    const std::string bytes = fuzz::Bytes(data, size);
    // No files are served.
    fuzz::ServeOnly({});
    {
        LevelSet set;
        // The same bytes are parsed as the level set and then replayed as moves.
        set.LoadFromStream(fuzz::Stream(bytes, "levels.xml"));
        Moves moves(bytes);
        // At most the first four levels, each on a new board, with the moves carrying on where the
        // last level left off.
        for (uint32_t i = 0; i < set.GetCount() && i < 4; ++i) {
            mz::Board board(22, 16);
            // Cells of 10 match the grid that Play's points are built on.
            board.cellWidth = 10;
            board.cellHeight = 10;
            board.generator.ballSize = math::Vector2(10, 10);
            board.SetLevel(set.GetLevel(i));
            FUZZ_CHECK(board.tokenQueue.size() <= 3 * mz::Board::kMaxTokens);
            FUZZ_CHECK(board.generator.bag.size() <= 64 * mz::BallGenerator::kMaxWeight);
            Play(board, moves);
            FUZZ_CHECK(board.timeLimit <= mz::Board::kMaxTimeLimit);
        }
    }
    // Runs after the braces have ended the level set, so the next input starts without the
    // singletons of this one.
    core::Singleton<PowerupSet>::Destroy();
    core::Singleton<Users>::Destroy();
    effects::EffectLayer::Destroy();
    core::Singleton<render::TextureManager>::Destroy();
    return 0;
}

// Each map layer is 352 characters, one per cell of 22 by 16, with ';' between the five layers;
// the fourth puts four other characters at offset 20.
std::vector<std::string> FuzzSeeds()
{
    const std::string map = std::string(352, '1') + ";" + std::string(22, '1') + std::string(330, '0') + ";" +
                            std::string(100, '0') + std::string(100, '2') + std::string(152, '1') + ";" +
                            std::string(20, '0') + "abT0" + std::string(328, '0') + ";" + std::string(352, '0');
    // An ordinary level, one with values far past their limits, and one with a short map followed
    // by an empty level.
    return {
        "<levelset><level name=\"a\"><options><option name=\"map\" value=\"" + map +
            "\"/><option name=\"time_limit\" value=\"90\"/><option name=\"colors\" value=\"4\"/>"
            "<option name=\"tokens_count\" value=\"20\"/><option name=\"tokens5_count\" value=\"3\"/></options>"
            "<bonuses><bonus name=\"remove_row\" prob=\"5\"/><bonus name=\"addtime\" prob=\"3\" delay=\"2\"/>"
            "</bonuses></level></levelset>",
        // Counts, weights and a time limit far beyond their bounds.
        "<levelset><level><options><option name=\"map\" value=\"" + map +
            "\"/><option name=\"time_limit\" value=\"4294967295\"/><option name=\"tokens_count\" "
            "value=\"4294967295\"/><option name=\"tokens10_count\" value=\"4000000000\"/></options>"
            "<bonuses><bonus name=\"c_1\" prob=\"4294967295\"/><bonus name=\"remove_color\" prob=\"4294967295\"/>"
            "</bonuses></level></levelset>",
        "<levelset><level><options><option name=\"map\" value=\"1;;;\"/></options></level><level/></levelset>",
    };
}
