// The grid mesh's vertex and index layout read back from the Direct3D
// buffers the renderer made, its displacement from the resting state and a
// drawn grid in pixels.
#include "oru/render/grid_mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "oru/render/index_buffer_d3d8.h"
#include "oru/render/texture_d3d8.h"
#include "oru/render/vertex_buffer_d3d8.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Mirrors the vertex layout that the readback copies byte for byte: position, packed colour, then
// uv. Its size and field order must match the mesh's vertex format.
struct GridVertex
{
    float x, y, z;
    DWORD color;
    float u, v;
};

class GridMeshTest : public render_test::RenderTest
{
protected:
    // A texture of its own whose picture fills the given share of it.
    core::ptr<render::ITexture> Texture(float scale_u, float scale_v)
    {
        // A 16 by 16 blank texture. SetScale gives the largest u and v that the mesh's texture
        // coordinates reach.
        render::TextureD3D8* texture = renderer->CreateBlankTexture(16, 16);
        texture->SetScale(scale_u, scale_v);
        // The returned ptr takes the texture that the renderer created.
        return core::ptr<render::ITexture>(static_cast<render::ITexture*>(texture));
    }

    static std::vector<GridVertex> Vertices(const render::GridMesh& mesh)
    {
        // Assumes the mesh made a D3D8 buffer. Locking with an offset and size of 0 covers the
        // whole buffer, and only the used vertices are copied before unlocking.
        auto* buffer = dynamic_cast<render::VertexBufferD3D8*>(mesh.GetVertexBuffer());
        std::vector<GridVertex> out(buffer->GetUsedCount());
        BYTE* data = nullptr;
        EXPECT_EQ(buffer->GetD3DBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        std::memcpy(out.data(), data, out.size() * sizeof(GridVertex));
        buffer->GetD3DBuffer()->Unlock();
        return out;
    }

    static std::vector<uint32_t> Indices(const render::GridMesh& mesh)
    {
        auto* buffer = dynamic_cast<render::IndexBufferD3D8*>(mesh.GetIndexBuffer());
        std::vector<uint32_t> out;
        BYTE* data = nullptr;
        EXPECT_EQ(buffer->GetD3DBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        for (uint32_t n = 0; n < buffer->GetUsedCount(); ++n) {
            // Indices are 2 or 4 bytes wide. Each one is copied out with memcpy and widened, so
            // the comparisons hold for either width.
            if (buffer->GetIndexSize() == 2) {
                uint16_t index;
                std::memcpy(&index, data + n * 2, 2);
                out.push_back(index);
            } else {
                uint32_t index;
                std::memcpy(&index, data + n * 4, 4);
                out.push_back(index);
            }
        }
        buffer->GetD3DBuffer()->Unlock();
        return out;
    }
};

TEST_F(GridMeshTest, OneCellHasFourVerticesAndTwoClockwiseTriangles)
{
    // A 1 by 1 grid has (1 + 1) × (1 + 1) = 4 vertices, numbered 0 top-left, 1 top-right, 2
    // bottom-left and 3 bottom-right. The triangles are 0-1-3 and 3-2-0.
    render::GridMesh mesh(1, 1, Texture(1, 1), math::Vector2(10, 10));
    EXPECT_EQ(Vertices(mesh).size(), 4u);
    EXPECT_EQ(Indices(mesh), (std::vector<uint32_t>{0, 1, 3, 3, 2, 0}));
}

TEST_F(GridMeshTest, VerticesRunRowByRowOverTheSizeAndTheTexture)
{
    // Two columns and one row give 3 by 2 vertices. The x step is 100 / 2 = 50 and the y step is
    // 50 / 1; u moves by 0.5 per column.
    render::GridMesh mesh(2, 1, Texture(1, 1), math::Vector2(100, 50));
    const std::vector<GridVertex> v = Vertices(mesh);
    ASSERT_EQ(v.size(), 6u);
    const float expected[6][4] = {{0, 0, 0, 0},    {50, 0, 0.5f, 0},  {100, 0, 1, 0},
                                  {0, 50, 0, 1},   {50, 50, 0.5f, 1}, {100, 50, 1, 1}};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].y, expected[k][1]) << k;
        EXPECT_FLOAT_EQ(v[k].u, expected[k][2]) << k;
        EXPECT_FLOAT_EQ(v[k].v, expected[k][3]) << k;
        EXPECT_EQ(v[k].color, 0xFFFFFFFFu) << k;
    }
    // Each cell uses top-left, top-right, bottom-right, then bottom-right, bottom-left, top-left,
    // where a bottom index is its top index + 3, the row stride. For cell 1 this gives 1, 2, 5, 5,
    // 4, 1.
    EXPECT_EQ(Indices(mesh), (std::vector<uint32_t>{0, 1, 4, 4, 3, 0, 1, 2, 5, 5, 4, 1}));
}

TEST_F(GridMeshTest, APaddedTextureScalesTheTextureCoordinates)
{
    // Rows hold 4 vertices, so v[3] ends the first row at u = 0.75. v[11] is the last vertex, at v
    // = 0.5. The resting copy holds the same scaled uv.
    render::GridMesh mesh(3, 2, Texture(0.75f, 0.5f), math::Vector2(30, 20));
    const std::vector<GridVertex> v = Vertices(mesh);
    EXPECT_FLOAT_EQ(v[3].u, 0.75f);
    EXPECT_FLOAT_EQ(v[11].v, 0.5f);
    EXPECT_FLOAT_EQ(mesh.GetRestingVertex(11)->u, 0.75f);
}

TEST_F(GridMeshTest, VerticesMoveFromTheirRestingPlaceOnlyWhileLocked)
{
    // Cells are 40 / 4 = 10 by 20 / 2 = 10, and a row holds w + 1 = 5 vertices. So v[w] is column
    // 4 of row 0, and v[w + 1] is column 0 of row 1.
    const uint32_t w = 4;
    render::GridMesh mesh(w, 2, Texture(1, 1), math::Vector2(40, 20));
    const math::Color red(1, 0, 0, 1);

    // Written while unlocked, so v[1] stays at its resting x of 1 × 10 = 10.
    mesh.SetVertex(1, 0, {5, 5, 0}, red);  // not locked: ignored
    mesh.Lock();
    mesh.Lock();  // twice is once
    // The position passed is an offset from the resting place: column 4, row 0 rests at (40, 0)
    // and moves to (41, 2).
    mesh.SetVertex(w, 0, {1, 2, 0}, red);
    // Column 0, row 1 rests at (0, 10) and moves to (3, 14), keeping its uv of (0, 0.5).
    mesh.SetVertex(0, 1, {3, 4, 0}, red);
    // Valid columns run from 0 to w and valid rows from 0 to 2, so both of these writes fall
    // outside the grid and are left out.
    mesh.SetVertex(w + 1, 0, {9, 9, 0}, red);  // outside the grid
    mesh.SetVertex(0, 3, {9, 9, 0}, red);
    mesh.Unlock();
    mesh.Unlock();
    EXPECT_FALSE(mesh.IsLocked());
    std::vector<GridVertex> v = Vertices(mesh);
    EXPECT_FLOAT_EQ(v[1].x, 10);
    EXPECT_FLOAT_EQ(v[w].x, 41);
    EXPECT_FLOAT_EQ(v[w].y, 2);
    // Red is packed as ARGB, 0xFFFF0000.
    EXPECT_EQ(v[w].color, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(v[w + 1].x, 3);
    EXPECT_FLOAT_EQ(v[w + 1].y, 14);
    EXPECT_FLOAT_EQ(v[w + 1].u, 0);
    EXPECT_FLOAT_EQ(v[w + 1].v, 0.5f);

    // Offsets never add up from frame to frame.
    mesh.Lock();
    // A zero offset puts the vertex back at its resting (40, 0), because each offset is applied to
    // the resting vertex, not to the last position.
    mesh.SetVertex(w, 0, {0, 0, 0}, math::Color(1, 1, 1, 1));
    mesh.Unlock();
    v = Vertices(mesh);
    EXPECT_FLOAT_EQ(v[w].x, 40);
    EXPECT_FLOAT_EQ(v[w].y, 0);
    // A vertex not written keeps what was written last.
    EXPECT_FLOAT_EQ(v[w + 1].x, 3);
}

TEST_F(GridMeshTest, AGridWithoutCellsOrTextureBuildsAndDrawsNothing)
{
    // With either side at 0 there is no vertex buffer. Lock, SetVertex, Unlock and Draw still run
    // on the empty mesh, and the test expects none of them to fail.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 3}, {3, 0}, {0, 0}}) {
        render::GridMesh mesh(w, h, Texture(1, 1), math::Vector2(10, 10));
        EXPECT_EQ(mesh.GetVertexBuffer(), nullptr);
        mesh.Lock();
        mesh.SetVertex(0, 0, {1, 1, 0}, math::Color(1, 1, 1, 1));
        mesh.Unlock();
        mesh.Draw();
    }
    renderer->BeginFrame();
    renderer->Clear();
    // Without a texture, Draw leaves the filtering at 1 and the screen stays cleared black.
    render::GridMesh untextured(2, 2, core::ptr<render::ITexture>(), math::Vector2(100, 100));
    renderer->SetFiltering(1);
    untextured.Draw();
    EXPECT_EQ(renderer->GetFiltering(), 1);  // nothing was even set up
    EXPECT_EQ(At(ReadBack(), 50, 50), 0xFF000000u);
    renderer->EndFrame();
}

TEST_F(GridMeshTest, GridsBeyondTheBoundAreRefusedWithoutWrapping)
{
    struct Case
    {
        uint32_t w, h;
        bool kept;
    } cases[] = {
        {4294967295u, 1, false},  // (w + 1) wraps to 0 in 32 bits
        {65535, 65535, false},    // (w + 1) * (h + 1) wraps to 0
        {1023, 1023, true},       // exactly the bound
        {1024, 1023, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " by " << c.h);
        test_support::LogCapture log;
        render::GridMesh mesh(c.w, c.h, Texture(1, 1), math::Vector2(10, 10));
        EXPECT_EQ(mesh.GetVertexBuffer() != nullptr, c.kept);
        EXPECT_EQ(mesh.GetColumns(), c.kept ? c.w : 0u);
        EXPECT_EQ(log.ContainsText("refused"), !c.kept);
        mesh.Lock();
        mesh.SetVertex(c.w, c.h, {1, 1, 0}, math::Color(1, 1, 1, 1));
        mesh.Unlock();
    }
}

TEST_F(GridMeshTest, DrawsTheTextureOverTheMovedGridWithLinearFiltering)
{
    // A texture filled with opaque green and then unlocked before it is given to the mesh.
    render::TextureD3D8* texture = renderer->CreateBlankTexture(16, 16);
    texture->Lock(false);
    texture->Fill(math::Color(0, 1, 0, 1));
    texture->Unlock();
    render::GridMesh mesh(2, 2, core::ptr<render::ITexture>(static_cast<render::ITexture*>(texture)),
                          math::Vector2(100, 100));
    mesh.Lock();
    // All nine vertices get the same offset of (200, 100), moving the grid from 0–100 to x 200–300
    // and y 100–200.
    for (uint32_t i = 0; i <= 2; ++i)
        for (uint32_t j = 0; j <= 2; ++j)
            mesh.SetVertex(i, j, {200, 100, 0}, math::Color(1, 1, 1, 1));
    mesh.Unlock();

    renderer->BeginFrame();
    renderer->Clear();
    mesh.Draw();
    // Drawing a textured grid switches the filtering to 2.
    EXPECT_EQ(renderer->GetFiltering(), 2);
    const auto pixels = ReadBack();
    // Points inside the moved grid are green. The grid's resting area at (50, 50) and the point
    // (310, 150) to its right stay black.
    EXPECT_EQ(At(pixels, 250, 150), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 295, 195), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 50, 50), 0xFF000000u);
    EXPECT_EQ(At(pixels, 310, 150), 0xFF000000u);
    renderer->EndFrame();
}

} // namespace
