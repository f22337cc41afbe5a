// Shared pieces of the game window tests: one real renderer for the whole
// process (the board view's shared pictures are loaded once per process and
// must not outlive the device they live on), a scratch data folder with the
// board's pictures in solid colours of their own, the fake script engine,
// the game clock under the test's hand, and the board view's layers read
// back from the device buffers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compat/d3d8/d3d8.h"
#include "mz/board/board.h"
#include "mz/screens/level_view.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/factory.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"
#include "oru/render/vertex_buffer_d3d8.h"
#include "settings/config.h"
#include "settings/users.h"
#include "tests/support/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace screens_test {

// 0xRRGGBB of the pictures.
constexpr uint32_t kBackground = 0x2040c0;
constexpr uint32_t kSpreadPlate[3] = {0x20c020, 0x40d040, 0x60e060};
constexpr uint32_t kCellPlate[3] = {0xc0c000, 0xd0d010, 0xe0e020};
constexpr uint32_t kLock = 0xff0000;

// Piece i is drawn in a colour of its own.
inline uint32_t PieceColour(int piece)
{
    return 0x800000u | uint32_t(piece * 12) << 8 | uint32_t(255 - piece * 10);
}

inline std::string SolidPng(int w, int h, uint32_t rgb)
{
    const std::vector<uint8_t> png =
        test_support::WritePng(test_support::PngKind::Rgba, w, h, [rgb](int, int) { return 0xff000000u | rgb; });
    return std::string(png.begin(), png.end());
}

inline render::RenderD3D8*& Renderer()
{
    static render::RenderD3D8* renderer = nullptr;
    return renderer;
}

// The data files and the renderer, made once before the first test.
class ScreensData : public ::testing::Environment {
public:
    void SetUp() override
    {
        Users::SetFileName("");
        Config::SetFileName("");
        folder_ = std::make_unique<test_support::ScratchFolder>();
        // The board's statistics go to the per-user data folder.
        setenv("XDG_DATA_HOME", folder_->Path().c_str(), 1);
        Put("data/defaults.cfg", "fall_delay = 300\nwow1 = 300\nwow2 = 600\nwow3 = 1000\n");
        core::Singleton<Config>::Instance()->LoadDefaults("data/defaults.cfg");
        effects::RegisterEffects();

        Put("data/tilemaps/board.xml", "<tilemap><tile name=\"lock\" color=\"ff0000\"/></tilemap>");
        Put("data/sprites/highlight.xml", "<sprite x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>");
        Put("data/sprites/highlight2.xml", "<sprite x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>");
        Put("data/gfx/board/board_01.png", SolidPng(22, 16, kBackground));
        for (int k = 0; k < 3; ++k) {
            Put("data/gfx/board/board_0" + std::to_string(k + 2) + ".png", SolidPng(22, 16, kSpreadPlate[k]));
            Put("data/gfx/board/t_0" + std::to_string(k + 1) + "h.png", SolidPng(8, 8, kCellPlate[k]));
        }
        for (int i = 0; i < mz::kBorderPieceCount; ++i)
            Put(mz::kBorderPieceFiles[i], SolidPng(8, 8, PieceColour(i)));

        // The renderer stays for the process: the shared pictures are
        // released at exit, after the tests, and their device must still
        // be there. It is reachable from here, so it is no leak.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto* platform = new platform::PlatformWin32;
        core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
        Renderer() = new render::RenderD3D8;
        core::Singleton<render::Render>::Instance()->SetImplementation(Renderer());
        platform->Init(800, 600, 32, false, "screens test");
        Renderer()->SetVirtualSize(800, 600);
    }

    void TearDown() override { folder_.reset(); }

    static void Put(const std::string& name, const std::string& bytes)
    {
        test_support::ScratchFolder::Put(name, bytes);
    }

private:
    std::unique_ptr<test_support::ScratchFolder> folder_;
};

inline ::testing::Environment* const screensData = ::testing::AddGlobalTestEnvironment(new ScreensData());

// One vertex as the device buffer holds it.
struct LayerVertex {
    float x, y, z;
    DWORD colour;
    float u, v;
};

inline std::vector<LayerVertex> Vertices(render::IVertexBuffer* layer)
{
    std::vector<LayerVertex> out;
    auto* buffer = dynamic_cast<render::VertexBufferD3D8*>(layer);
    if (buffer == nullptr)
        return out;
    out.resize(buffer->GetUsedCount());
    if (out.empty())
        return out;
    BYTE* data = nullptr;
    EXPECT_EQ(buffer->GetD3DBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    std::memcpy(out.data(), data, out.size() * sizeof(LayerVertex));
    buffer->GetD3DBuffer()->Unlock();
    return out;
}

using Position = std::pair<int, int>;

// The pieces each position got, read from the border layers: the top-left
// corner of every quad names its position.
inline std::map<Position, std::vector<int>> PlacedPieces(const LevelView& view)
{
    std::map<Position, std::vector<int>> placed;
    for (int piece = 0; piece < mz::kBorderPieceCount; ++piece) {
        const std::vector<LayerVertex> vertices = Vertices(view.GetBorderLayer(piece));
        for (size_t q = 0; q + 5 < vertices.size(); q += 6) {
            const Position at(int(std::lround(vertices[q].x / view.GetCellWidth())),
                              int(std::lround(vertices[q].y / view.GetCellHeight())));
            placed[at].push_back(piece);
        }
    }
    return placed;
}

// Cells from rows of text: '.' an inactive cell, a digit an active one
// with that plate level.
inline void SetCells(mz::Board& board, const std::vector<std::string>& rows)
{
    for (uint32_t y = 0; y < board.cells.height; ++y)
        for (uint32_t x = 0; x < board.cells.width; ++x) {
            mz::BoardCell& cell = board.cells.columns[x][y];
            const char c = y < rows.size() && x < rows[y].size() ? rows[y][x] : '.';
            cell.active = c != '.';
            cell.plate = cell.active ? c - '0' : 0;
        }
}

// The back buffer, top row first, as 0xRRGGBB.
inline std::vector<uint32_t> ReadBack()
{
    IDirect3DSurface8* surface = nullptr;
    Renderer()->GetDevice()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface);
    D3DLOCKED_RECT locked{};
    std::vector<uint32_t> pixels(800 * 600);
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        for (int y = 0; y < 600; ++y)
            std::memcpy(&pixels[size_t(y) * 800], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch, 800 * 4);
        surface->UnlockRect();
    }
    surface->Release();
    for (uint32_t& p : pixels)
        p &= 0xffffff;
    return pixels;
}

inline uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
{
    return pixels[size_t(y) * 800 + size_t(x)];
}

} // namespace screens_test
