// Indices into a vertex buffer, three per triangle, for the renderer's
// DrawIndexedTriangles. Written between Lock and Unlock like the vertices;
// whoever asked the renderer for the buffer owns it.
#pragma once

#include <cstdint>

namespace render {

class IIndexBuffer
{
public:
    virtual ~IIndexBuffer() = default;

    // The number of indices drawn.
    virtual void SetUsedCount(uint32_t count) = 0;
    virtual uint32_t GetUsedCount() const = 0;
    // The number of indices the buffer holds.
    virtual uint32_t GetCapacity() const = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Ignored unless locked and index < capacity.
    virtual void Set(uint32_t index, uint32_t value) = 0;
};

} // namespace render
