// Vertex and index buffers as the renderer makes them: staging vertices
// packed into Direct3D's 24-byte vertices, the locking rules, re-colouring
// by the modulation, and 16- or 32-bit indices.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "oru/render/index_buffer_d3d8.h"
#include "oru/render/vertex_buffer_d3d8.h"
#include "tests/oru/render/render_fixture.h"

namespace render_test {
namespace {

// Each test gets a buffer from the running renderer through Vertices and writes through its locked
// staging interface. Contents then reads the Direct3D buffer back as Packed records, whose 24-byte
// layout must match the device's. The tests follow that round trip through colour packing, the
// lock rules, the modulation DrawTriangles applies to the used vertices, and index buffers that
// switch to 4-byte indices when the compat layer refuses 16-bit ones.
struct Packed
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

class BufferTest : public RenderTest
{
protected:
    std::unique_ptr<render::VertexBufferD3D8> Vertices(uint32_t count)
    {
        // The renderer returns the base buffer type; the cast assumes its Direct3D 8 kind, and the
        // unique_ptr takes ownership.
        return std::unique_ptr<render::VertexBufferD3D8>(
            static_cast<render::VertexBufferD3D8*>(renderer->CreateVertexBuffer(count)));
    }

    // What the Direct3D buffer holds.
    static std::vector<Packed> Contents(render::VertexBufferD3D8& buffer)
    {
        BYTE* data = nullptr;
        // The whole capacity is read, used or not, so unwritten vertices can be checked; a failed
        // lock leaves all zeros.
        std::vector<Packed> out(buffer.GetCapacity());
        if (SUCCEEDED(buffer.GetD3DBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            std::memcpy(out.data(), data, out.size() * sizeof(Packed));
            buffer.GetD3DBuffer()->Unlock();
        }
        return out;
    }
};

TEST_F(BufferTest, ColoursPackAsClampedTruncatedArgb)
{
    auto buffer = Vertices(4);
    struct Case
    {
        math::Color color;
        uint32_t packed;
    } cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF7F00},
        {{1, 0.5f, 0.25f, 1}, 0xFFFF7F3F},
        {{2, -1, 0.25f, 1.5f}, 0xFFFF003F},
        {{0, 0, 0, 0}, 0x00000000},
    };
    // 0.5 * 255 = 127.5 truncates to 0x7F and 0.25 gives 0x3F; (2, -1, 0.25, 1.5) clamps to (1, 0,
    // 0.25, 1) before packing.
    buffer->Lock();
    for (uint32_t i = 0; i < 4; ++i)
        buffer->SetVertex(i, {float(i), 2, 3}, {4, 5}, cases[i].color);
    buffer->Unlock();
    const auto packed = Contents(*buffer);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(packed[i].color, cases[i].packed) << i;
    // Position and texture coordinates pass through unchanged: vertex 3 has x = i = 3, z = 3 and v
    // = 5.
    EXPECT_EQ(packed[3].x, 3.0f);
    EXPECT_EQ(packed[3].z, 3.0f);
    EXPECT_EQ(packed[3].v, 5.0f);
}

TEST_F(BufferTest, WritesCountOnlyWhileLockedAndUnlockWritesEveryVertex)
{
    auto buffer = Vertices(0);
    // A request for zero vertices still gets room for four.
    EXPECT_EQ(buffer->GetCapacity(), 4u);
    buffer->SetVertex(0, {1, 1, 1}, {1, 1}, {1, 1, 1, 1});   // not locked
    buffer->Unlock();                                         // nothing
    buffer->Lock();
    buffer->SetVertex(4, {9, 9, 9}, {9, 9}, {1, 1, 1, 1});   // past the capacity
    buffer->SetVertex(1, {7, 8, 0}, {0.5f, 0.25f}, {0, 0, 1, 1});
    buffer->Unlock();
    auto packed = Contents(*buffer);
    // Vertices never written pack as zero.
    EXPECT_EQ(packed[0].x, 0.0f);
    EXPECT_EQ(packed[0].color, 0u);
    EXPECT_EQ(packed[1].y, 8.0f);
    EXPECT_EQ(packed[1].color, 0xFF0000FFu);

    // Each lock discards; the staging copy writes vertex 1 again.
    buffer->Lock();
    buffer->SetVertex(0, {3, 0, 0}, {0, 0}, {1, 0, 0, 1});
    buffer->SetColor(2, {0, 1, 0, 1});
    buffer->SetAlpha(1, 0.5f);
    buffer->Unlock();
    packed = Contents(*buffer);
    EXPECT_EQ(packed[0].x, 3.0f);
    EXPECT_EQ(packed[1].y, 8.0f);
    // SetAlpha keeps vertex 1's blue and sets alpha 0.5, which truncates to 0x7F.
    EXPECT_EQ(packed[1].color, 0x7F0000FFu);
    // SetColor changes only the colour of vertex 2, whose position stays as written.
    EXPECT_EQ(packed[2].color, 0xFF00FF00u);

    buffer->SetUsedCount(9);
    // The used count is clamped to the capacity of 4.
    EXPECT_EQ(buffer->GetUsedCount(), 4u);

    // A refused lock leaves it unlocked: writes are ignored.
    compat_d3d8_TestFailBufferLockAfter(0);
    buffer->Lock();
    EXPECT_FALSE(buffer->IsLocked());
    buffer->SetVertex(0, {5, 0, 0}, {0, 0}, {1, 0, 0, 1});
    // After the reset, a plain lock and unlock writes the staging copy out again. x is still 3, so
    // the write made during the refused lock never reached the staging copy.
    compat_d3d8_TestReset();
    buffer->Lock();
    buffer->Unlock();
    EXPECT_EQ(Contents(*buffer)[0].x, 3.0f);
}

// The modulation goes into the used vertices only when it differs from what
// the buffer was last given; an alpha alone keeps the vertices' colours.
TEST_F(BufferTest, DrawingRecoloursTheUsedVerticesOnlyWhenTheModulationChanges)
{
    auto buffer = Vertices(6);
    auto own = [&] {
        buffer->Lock();
        for (uint32_t i = 0; i < 6; ++i)
            buffer->SetVertex(i, {0, 0, 0}, {0, 0}, {0, 0, 1, 1});
        buffer->Unlock();
    };
    own();
    // Only the first three vertices are used; vertex 3 shows that unused ones keep their colour.
    buffer->SetUsedCount(3);
    renderer->DrawTriangles(buffer.get(), nullptr);
    // With no modulation set, drawing leaves the vertices alone and records no applied colour.
    EXPECT_FALSE(buffer->HasAppliedColor());

    renderer->MultiplyColor({1, 0, 0, 1});
    renderer->DrawTriangles(buffer.get(), nullptr);
    auto packed = Contents(*buffer);
    // The modulation replaces the vertices' blue: red (1, 0, 0, 1) packs as 0xFFFF0000.
    EXPECT_EQ(packed[2].color, 0xFFFF0000u);
    EXPECT_EQ(packed[3].color, 0xFF0000FFu);   // not used
    EXPECT_TRUE(buffer->HasAppliedColor());

    // The same modulation again does not touch the vertices.
    own();
    renderer->DrawTriangles(buffer.get(), nullptr);
    // own() rewrote the vertices in blue, and the same red again counts as no change, so the blue
    // stays.
    EXPECT_EQ(Contents(*buffer)[0].color, 0xFF0000FFu);

    renderer->ResetColor();
    renderer->MultiplyAlpha(0.5f);
    renderer->DrawTriangles(buffer.get(), nullptr);
    EXPECT_EQ(Contents(*buffer)[0].color, 0x7F0000FFu);
    // After ResetColor, an alpha of 0.5 alone is recorded as (0, 0, 0, 0.5), and only the alpha of
    // the used vertices changes.
    EXPECT_EQ(buffer->GetAppliedColor(), math::Color(0, 0, 0, 0.5f));
}

TEST_F(BufferTest, IndexBuffersFallBackToFourByteIndices)
{
    struct Case
    {
        bool refuse16;
        int size;
        uint32_t stored;
    } cases[] = {{false, 2, 4464}, {true, 4, 70000}};
    // When 16-bit indices are refused the buffer uses 4 bytes. A 16-bit slot keeps 70000 - 65536 =
    // 4464, and a 32-bit slot keeps 70000.
    for (const Case& c : cases) {
        compat_d3d8_TestFailIndexFormat(D3DFMT_INDEX16, c.refuse16);
        std::unique_ptr<render::IndexBufferD3D8> buffer(
            static_cast<render::IndexBufferD3D8*>(renderer->CreateIndexBuffer(4)));
        ASSERT_NE(buffer->GetD3DBuffer(), nullptr);
        EXPECT_EQ(buffer->GetIndexSize(), c.size);
        // Ignored while unlocked, so index 0 stays 0.
        buffer->Set(0, 1);   // not locked
        buffer->Lock();
        buffer->Set(2, 70000);
        buffer->Set(4, 5);   // past the capacity
        buffer->Unlock();
        buffer->SetUsedCount(7);
        // Clamped to the capacity of 4.
        EXPECT_EQ(buffer->GetUsedCount(), 4u);
        BYTE* data = nullptr;
        ASSERT_EQ(buffer->GetD3DBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        uint32_t stored = 0, first = 0;
        // Copies only index-size bytes into the low end of a zeroed uint32_t, which yields the
        // index on a little-endian machine.
        std::memcpy(&stored, data + 2 * c.size, size_t(c.size));
        std::memcpy(&first, data, size_t(c.size));
        buffer->GetD3DBuffer()->Unlock();
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(first, 0u);
    }
}

} // namespace
} // namespace render_test
