// A textured rectangle cut into a regular grid of cells whose vertices move
// one by one every frame without rebuilding anything: each vertex keeps its
// resting position and texture coordinate (inside its page for a picture
// in a shared page), and the caller writes a
// displacement per vertex between Lock and Unlock, then draws.
//
//   mesh.Lock();
//   mesh.SetVertex(i, j, {dx, dy, 0}, math::Color(1, 1, 1, 1));
//   mesh.Unlock();
//   mesh.Draw();
#pragma once

#include <cstdint>
#include <memory>

#include "oru/core/ptr.h"
#include "oru/math/color.h"
#include "oru/math/matrix.h"
#include "oru/math/vector2.h"
#include "oru/render/tile.h"

namespace render {

class IIndexBuffer;
class ITexture;
class IVertexBuffer;

class GridMesh
{
public:
    // 1023 by 1023 cells; a mesh on screen uses a few hundred vertices.
    static constexpr uint64_t kMaxVertices = 1u << 20;

    // The resting state of one vertex.
    struct Vertex
    {
        float u, v, x, y, z;
    };

    // w cells across and h down over a mesh of the given size; unlocked.
    // A grid without cells (w or h 0) has no vertices to move and draws
    // nothing; so has a grid of more than kMaxVertices vertices, which is
    // refused with a log line and keeps no cells.
    GridMesh(uint32_t w, uint32_t h, const core::ptr<ITexture>& texture, const math::Vector2& size);
    ~GridMesh();
    GridMesh(const GridMesh&) = delete;
    GridMesh& operator=(const GridMesh&) = delete;

    void Lock();
    // Vertex (column i, row j) at its resting position plus the offset;
    // ignored unless locked and i <= w, j <= h.
    void SetVertex(uint32_t i, uint32_t j, const math::Matrix::Point3& offset, const math::Color& color);
    void Unlock();
    // Linear filtering, then the indexed triangles; nothing unless both
    // buffers and the texture are there.
    void Draw();

    uint32_t GetColumns() const { return w_; }
    uint32_t GetRows() const { return h_; }
    bool IsLocked() const { return locked_; }
    // Null when the renderer made none.
    IVertexBuffer* GetVertexBuffer() const { return vertices_.get(); }
    IIndexBuffer* GetIndexBuffer() const { return indices_.get(); }
    // k = row * (w + 1) + column; null past the last vertex.
    const Vertex* GetRestingVertex(uint32_t k) const;

private:
    bool HasCells() const { return w_ != 0 && h_ != 0; }

    uint32_t w_;
    uint32_t h_;
    std::unique_ptr<IVertexBuffer> vertices_;
    std::unique_ptr<IIndexBuffer> indices_;
    core::ptr<ITexture> texture_;
    bool locked_ = false;
    Tile tile_;
    math::Vector2 size_;
    std::unique_ptr<Vertex[]> resting_;
};

} // namespace render
