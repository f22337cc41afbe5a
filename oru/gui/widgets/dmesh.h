// A picture stretched over the window and rippling like a surface (tag
// "dmesh"): it lies on a grid mesh whose vertices a wave function of the
// time since the window was built moves every frame.
#pragma once

#include <cstdint>

#include "oru/core/ptr.h"
#include "oru/gui/drawable_window.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace render {
class GridMesh;
}

namespace gui {

class DMesh : public DrawableWindow
{
public:
    enum Function : int32_t { kWaves1 = 0, kVWaves = 1 };

    explicit DMesh(const TiXmlElement* element);
    ~DMesh() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    // Moves the vertices only: no children, no "on_update", no transition.
    void Update() override;
    void Draw() override;

    // The displacement of vertex (i, j) at t seconds.
    math::Vector2 Offset(uint32_t i, uint32_t j, float t) const;

    const core::ptr<render::GridMesh>& GetMesh() const { return mesh; }
    int32_t GetFiltering() const { return filtering; }
    int32_t GetFunction() const { return function; }

private:
    core::ptr<render::GridMesh> mesh;
    uint32_t creation_time = 0;
    uint32_t mesh_w = 10;
    uint32_t mesh_h = 10;
    float param0 = 1.0f;
    float param1 = 1.0f;
    float param2 = 1.0f;
    float param3 = 1.0f;
    float param4 = 1.0f;
    int32_t filtering = 0;
    int32_t function = kWaves1;
};

} // namespace gui
