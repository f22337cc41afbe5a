/*
 * A textured grid mesh whose vertices ripple with time. The constructor reads the wave parameters,
 * grid size, texture, filtering and function name, then builds a GridMesh sized to the rect and
 * keeps the columns and rows the mesh reports. Each Update sets every vertex to Offset at the
 * seconds since construction, and Draw translates to the rect and draws the mesh.
 */
#include "oru/gui/widgets/dmesh.h"

#include <tinyxml.h>

#include <cmath>
#include <string>

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/grid_mesh.h"
#include "oru/render/i_render.h"
#include "oru/render/texture_manager.h"

namespace gui {

DMesh::DMesh(const TiXmlElement* element) : DrawableWindow(element)
{
    // The base time for the wave; Update measures from it.
    creation_time = core::Singleton<core::Clock>::Instance()->GetTime();
    const char* names[] = {"param0", "param1", "param2", "param3", "param4"};
    float* params[] = {&param0, &param1, &param2, &param3, &param4};
    for (size_t n = 0; n < 5; ++n)
        if (const char* text = element->Attribute(names[n]))
            *params[n] = core::ToFloat(text);
    if (const char* text = element->Attribute("mesh_w"))
        mesh_w = core::ToUInt(text);
    if (const char* text = element->Attribute("mesh_h"))
        mesh_h = core::ToUInt(text);
    core::ptr<render::ITexture> texture;
    if (const char* name = element->Attribute("texture"))
        texture = core::Singleton<render::TextureManager>::Instance()->Get(name);
    // The grid stays 10 by 10 unless mesh_w or mesh_h is given.
    mesh = core::ptr<render::GridMesh>(new render::GridMesh(
        mesh_w, mesh_h, texture, math::Vector2(rect.right - rect.left, rect.bottom - rect.top)));
    // A grid the mesh refused has no cells to move.
    mesh_w = mesh->GetColumns();
    mesh_h = mesh->GetRows();
    if (const char* text = element->Attribute("filtering")) {
        const std::string word = text;
        // An unknown word gives 0, which Draw takes as leaving filtering alone.
        filtering = word == "point" ? 1 : word == "linear" ? 2 : word == "anisotropic" ? 3 : 0;
    }
    if (const char* text = element->Attribute("function"))
        function = std::string(text) == "vwaves" ? kVWaves : kWaves1;
}

DMesh::~DMesh()
{
    mesh.reset();
}

Window* DMesh::Create(const TiXmlElement* element)
{
    return new DMesh(element);
}

void DMesh::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("dmesh", &DMesh::Create);
}

math::Vector2 DMesh::Offset(uint32_t i, uint32_t j, float t) const
{
    // A zero grid step gives no phase advance rather than a division by 0.
    auto along = [this](float steps) { return param1 != 0.0f ? steps / param1 : 0.0f; };
    if (function == kVWaves) {
        // Rows move only vertically, and the phase steps by row counted from the bottom. The
        // amplitude grows down the grid: with mesh_h 10, row 4 gets 0.5 of param2, row 9 gets 1.0
        // and row 10 gets 1.1.
        const float phase = t * param0 + along(float(mesh_h - j));
        const float grow = mesh_h != 0 ? float(j + 1) / float(mesh_h) : 0.0f;
        return math::Vector2(0, param2 * std::sin(phase) * grow);
    }
    // Each vertex circles with radius param2, and its phase steps along the diagonal i + j.
    // Example: param0 1, param1 2, t 0 and i + j = 4 give a phase of 2 radians.
    const float phase = t * param0 + along(float(i + j));
    return math::Vector2(param2 * std::cos(phase), param2 * std::sin(phase));
}

void DMesh::Update()
{
    // A grid without cells has nothing to move.
    if (mesh_w == 0 || mesh_h == 0)
        return;
    // Unsigned subtraction keeps the elapsed time right across a clock wrap; t is in seconds.
    const uint32_t elapsed = core::Singleton<core::Clock>::Instance()->GetTime() - creation_time;
    const float t = float(elapsed) / 1000.0f;
    const math::Color white(1, 1, 1, 1);
    // The vertex writes are made between Lock and Unlock.
    mesh->Lock();
    // The loops run to mesh_w and mesh_h inclusive, covering all (mesh_w + 1) * (mesh_h + 1)
    // vertices.
    for (uint32_t i = 0; i <= mesh_w; ++i) {
        for (uint32_t j = 0; j <= mesh_h; ++j) {
            const math::Vector2 d = Offset(i, j, t);
            mesh->SetVertex(i, j, {d.x, d.y, 0}, white);
        }
    }
    mesh->Unlock();
}

void DMesh::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer != nullptr) {
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0));
        // Filtering is changed only when one was given, and is set back to 1 after the mesh is
        // drawn.
        if (filtering != 0)
            renderer->SetFiltering(filtering);
        mesh->Draw();
        if (filtering != 0)
            renderer->SetFiltering(1);
        renderer->PopWorld();
    }
    EndDraw();
}

} // namespace gui
