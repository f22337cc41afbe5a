/*
 * Parts each own a vertex buffer and share a texture; Draw hands the parts to the renderer in
 * order.
 */
#include "oru/render/text_mesh.h"

#include "oru/render/i_render.h"
#include "oru/render/i_texture.h"
#include "oru/render/i_vertex_buffer.h"

namespace render {

TextMesh::Part::Part(const core::ptr<ITexture>& texture_, IVertexBuffer* buffer_)
    : texture(texture_), buffer(buffer_)
{
}

TextMesh::Part::~Part() = default;

void TextMesh::Draw(IRender& renderer) const
{
    // Null parts and parts without a buffer are skipped.
    for (const core::ptr<Part>& part : parts)
        if (part && part->buffer)
            renderer.DrawTriangles(part->buffer.get(), part->texture.get());
}

}  // namespace render
