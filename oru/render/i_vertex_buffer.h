// Vertices of a mesh that is not a single rectangle (text, particles, the
// deformable grid). Written between Lock and Unlock, then drawn by the
// renderer's DrawTriangles or DrawIndexedTriangles:
//
//   buffer->Lock();
//   buffer->SetVertex(0, {x, y, 0}, {u, v}, color); ...
//   buffer->Unlock();
//   buffer->SetUsedCount(count);
//   renderer->DrawTriangles(buffer, texture);
//
// The renderer makes buffers; whoever asked for one owns it.
#pragma once

#include <cstdint>

#include "oru/math/color.h"
#include "oru/math/matrix.h"
#include "oru/math/vector2.h"

namespace render {

class IVertexBuffer
{
public:
    virtual ~IVertexBuffer() = default;

    // The number of vertices drawn.
    virtual void SetUsedCount(uint32_t count) = 0;
    virtual uint32_t GetUsedCount() const = 0;
    // The number of vertices the buffer holds.
    virtual uint32_t GetCapacity() const = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Ignored unless locked and index < capacity.
    virtual void SetVertex(uint32_t index, const math::Matrix::Point3& position, const math::Vector2& uv,
                           const math::Color& color) = 0;
};

} // namespace render
