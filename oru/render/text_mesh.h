// Text laid out once by a font and drawn every frame from its vertex
// buffers. Positions are relative to the mesh's top-left corner; the caller
// places it with the world matrix.
//
//   core::ptr<render::TextMesh> mesh = font->BuildTextMesh("Score", 10, colour);
//   mesh->Draw(*renderer);
#pragma once

#include <memory>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/math/vector2.h"

namespace render {

class IRender;
class ITexture;
class IVertexBuffer;

class TextMesh
{
public:
    // Triangles drawn with one texture.
    struct Part {
        Part(const core::ptr<ITexture>& texture, IVertexBuffer* buffer);
        ~Part();
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

        core::ptr<ITexture> texture;  // empty: drawn untextured
        std::unique_ptr<IVertexBuffer> buffer;
    };

    // Every part in order, each with its texture or none.
    void Draw(IRender& renderer) const;

    float GetWidth() const { return size.x; }
    float GetHeight() const { return size.y; }

    // Width: the pen position after the last glyph; height: the tallest
    // glyph quad.
    math::Vector2 size;
    std::vector<core::ptr<Part>> parts;
};

}  // namespace render
