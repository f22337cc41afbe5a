/*
 * Builds a deformable grid mesh. The constructor gets a vertex buffer and an index buffer from the
 * renderer, fills both, and keeps a copy of every vertex's resting state. Later, Lock, SetVertex
 * and Unlock rewrite vertices as resting position plus offset, and Draw hands both buffers and the
 * texture to the renderer. locked_ is set only while the vertex buffer is mapped, and resting_
 * exists whenever the vertex buffer does, so SetVertex can rely on both.
 */
#include "oru/render/grid_mesh.h"

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/render/i_index_buffer.h"
#include "oru/render/i_render.h"
#include "oru/render/i_texture.h"
#include "oru/render/i_vertex_buffer.h"
#include "oru/render/render.h"

namespace render {

namespace {

const math::Color kWhite(1, 1, 1, 1);

// The renderer behind the Render singleton; it can be null, which the constructor and Draw check
// before use.
IRender* Renderer()
{
    return core::Singleton<Render>::Instance()->GetImplementation();
}

} // namespace

GridMesh::GridMesh(uint32_t w, uint32_t h, const core::ptr<ITexture>& texture, const math::Vector2& size)
    : w_(w), h_(h), texture_(texture), size_(size)
{
    // A grid without cells would divide by zero below; it keeps no buffers.
    // Sizes come from data files: counted in 64 bits, so no size wraps to a small buffer.
    const uint64_t vertices = (uint64_t(w) + 1) * (uint64_t(h) + 1);
    // 1023 by 1023 cells give 1024 * 1024 = 2^20 vertices and are still accepted; 1024 by 1023
    // cells give 1025 * 1024 and are refused.
    if (HasCells() && vertices > kMaxVertices) {
        core::Singleton<core::Log>::Instance()->Printf("Grid mesh of %u by %u cells is larger than %llu vertices, refused",
                                                       w, h, static_cast<unsigned long long>(kMaxVertices));
        w_ = h_ = 0;
    }
    IRender* renderer = Renderer();
    if (!HasCells() || renderer == nullptr)
        return;
    const uint32_t vertex_count = uint32_t(vertices);
    // Six indices per cell, two triangles: 2 by 1 cells give 12 indices over 6 vertices.
    const uint32_t index_count = 6 * w * h;
    vertices_.reset(renderer->CreateVertexBuffer(vertex_count));
    if (vertices_)
        vertices_->SetUsedCount(vertex_count);
    indices_.reset(renderer->CreateIndexBuffer(index_count));
    if (indices_)
        indices_->SetUsedCount(index_count);

    const float u_step = (tile_.uv.right - tile_.uv.left) / float(w);
    const float v_step = (tile_.uv.bottom - tile_.uv.top) / float(h);
    const float x_step = size.x / float(w);
    const float y_step = size.y / float(h);
    resting_.reset(new Vertex[vertex_count]);
    if (vertices_)
        vertices_->Lock();
    for (uint32_t r = 0; r <= h; ++r) {
        for (uint32_t c = 0; c <= w; ++c) {
            // Without a texture the picture's own coordinates stand.
            const float scale_u = texture_ ? texture_->GetScaleU() : 1.0f;
            const float scale_v = texture_ ? texture_->GetScaleV() : 1.0f;
            // Row-major with w + 1 vertices per row: with w = 2, column 1 of row 1 is k = 1 * 3 +
            // 1 = 4.
            const uint32_t k = r * (w + 1) + c;
            Vertex& rest = resting_[k];
            math::Vector2 uv(float(c) * u_step * scale_u, float(r) * v_step * scale_v);
            // A picture in a shared page is reached through its place in
            // the page; a texture of its own maps unchanged.
            if (texture_)
                uv = texture_->MapPoint(uv);
            rest.u = uv.x;
            rest.v = uv.y;
            rest.x = float(c) * x_step;
            rest.y = float(r) * y_step;
            rest.z = 0;
            if (vertices_)
                vertices_->SetVertex(k, {rest.x, rest.y, rest.z}, math::Vector2(rest.u, rest.v), kWhite);
        }
    }
    if (vertices_)
        vertices_->Unlock();

    if (!indices_)
        return;
    indices_->Lock();
    uint32_t n = 0;
    for (uint32_t r = 0; r < h; ++r) {
        for (uint32_t c = 0; c < w; ++c) {
            const uint32_t tl = r * (w + 1) + c;
            const uint32_t tr = tl + 1;
            const uint32_t bl = (r + 1) * (w + 1) + c;
            const uint32_t br = bl + 1;
            // Triangles tl-tr-br and br-bl-tl cover the cell with the same winding.
            for (uint32_t index : {tl, tr, br, br, bl, tl})
                indices_->Set(n++, index);
        }
    }
    indices_->Unlock();
}

GridMesh::~GridMesh() = default;

void GridMesh::Lock()
{
    if (locked_ || !vertices_)
        return;
    vertices_->Lock();
    locked_ = true;
}

void GridMesh::SetVertex(uint32_t i, uint32_t j, const math::Matrix::Point3& offset, const math::Color& color)
{
    // i == w_ and j == h_ are accepted: they address the last column and row of vertices.
    if (!locked_ || i > w_ || j > h_)
        return;
    const uint32_t k = j * (w_ + 1) + i;
    const Vertex& rest = resting_[k];
    vertices_->SetVertex(k, {rest.x + offset.x, rest.y + offset.y, rest.z + offset.z},
                         math::Vector2(rest.u, rest.v), color);
}

void GridMesh::Unlock()
{
    if (!locked_)
        return;
    vertices_->Unlock();
    locked_ = false;
}

void GridMesh::Draw()
{
    IRender* renderer = Renderer();
    if (!vertices_ || !indices_ || !texture_ || renderer == nullptr)
        return;
    // Filtering is left at linear for whatever is drawn next.
    renderer->SetFiltering(2);
    renderer->DrawIndexedTriangles(vertices_.get(), indices_.get(), texture_.get());
}

const GridMesh::Vertex* GridMesh::GetRestingVertex(uint32_t k) const
{
    // Also null when the grid has no cells or there was no renderer, since resting_ is allocated
    // only then.
    if (!resting_ || k >= (w_ + 1) * (h_ + 1))
        return nullptr;
    return &resting_[k];
}

} // namespace render
