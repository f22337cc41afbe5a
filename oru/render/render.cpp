#include "oru/render/render.h"

#include "oru/render/i_font.h"
#include "oru/render/tile.h"

namespace render {
namespace {

// The glyph's uv rectangle moved to the origin and scaled to the text size.
math::Rect GlyphBox(const Tile& glyph, float scale)
{
    const math::Rect& uv = glyph.uv;
    return math::Rect(0.0f, 0.0f, (uv.right - uv.left) * scale, (uv.bottom - uv.top) * scale);
}

} // namespace

bool Render::SetVideoMode(int width, int height, int bits, bool fullscreen)
{
    videoWidth_ = float(width);
    videoHeight_ = float(height);
    return implementation_ != nullptr && implementation_->Init(width, height, bits, fullscreen);
}

void Render::Restore()
{
    if (implementation_ == nullptr)
        return;
    implementation_->Restore();
    implementation_->SetVirtualSize(virtualWidth_, virtualHeight_);
}

bool Render::ChangeVideoMode(int width, int height, int bits, bool fullscreen)
{
    if (implementation_ == nullptr)
        return false;
    bool changed = implementation_->ChangeVideoMode(width, height, bits, fullscreen);
    videoWidth_ = float(width);
    videoHeight_ = float(height);
    return changed;
}

void Render::ChangeResolution(int width, int height)
{
    if (implementation_ == nullptr)
        return;
    implementation_->ChangeResolution(width, height);
    videoWidth_ = float(width);
    videoHeight_ = float(height);
    implementation_->SetVirtualSize(virtualWidth_, virtualHeight_);
}

bool Render::SetFullscreen(bool fullscreen)
{
    return implementation_ != nullptr && implementation_->SetFullscreen(fullscreen);
}

void Render::SetVirtualSize(float width, float height)
{
    if (implementation_ == nullptr)
        return;
    implementation_->SetVirtualSize(width, height);
    virtualWidth_ = width;
    virtualHeight_ = height;
}

float Render::GetScaleX() const { return videoWidth_ != 0.0f ? virtualWidth_ / videoWidth_ : 1.0f; }

float Render::GetScaleY() const { return videoHeight_ != 0.0f ? virtualHeight_ / videoHeight_ : 1.0f; }

void Render::EnableMask()
{
    if (implementation_ != nullptr)
        implementation_->EnableMask();
}

void Render::DisableMask()
{
    if (implementation_ != nullptr)
        implementation_->DisableMask();
}

float Render::MeasureText(IFont* font, float size, const std::string& text) const
{
    if (font == nullptr)
        return 0.0f;
    const float scale = size * 16.0f;
    float width = 0.0f;
    for (char c : text) {
        math::Rect box = GlyphBox(font->GetGlyph(c), scale);
        width += box.right - box.left;
    }
    return width;
}

void Render::DrawText(IFont* font, float size, float x, float y, const std::string& text, const math::Color& color,
                      int alignment)
{
    if (font == nullptr || implementation_ == nullptr)
        return;
    // 1.
    ITexture* texture = font->GetTexture();
    // 2.
    float offset = 0.0f;
    if (alignment == kAlignRight)
        offset = -MeasureText(font, size, text);
    else if (alignment == kAlignCenter)
        offset = -MeasureText(font, size, text) * 0.5f;
    // 3.
    const float scale = size * 16.0f;
    for (char c : text) {
        const Tile& glyph = font->GetGlyph(c);
        math::Rect box = GlyphBox(glyph, scale);
        box.Offset(x + offset, y);
        implementation_->DrawTexture(box, color, texture, glyph.uv);
        offset += box.right - box.left;
    }
}

void Render::DrawText(IFont* font, float size, const math::Vector2& position, const std::string& text,
                      const math::Color& color, int alignment)
{
    DrawText(font, size, position.x, position.y, text, color, alignment);
}

void Render::DrawText(IFont* font, float size, float x, float y, const char* text, const math::Color& color,
                      int alignment)
{
    DrawText(font, size, x, y, std::string(text != nullptr ? text : ""), color, alignment);
}

void Render::DrawText(IFont* font, float size, const math::Vector2& position, const char* text,
                      const math::Color& color, int alignment)
{
    DrawText(font, size, position.x, position.y, text, color, alignment);
}

void Render::SetCursor(const core::ptr<ITexture>& cursor)
{
    if (implementation_ != nullptr)
        implementation_->SetCursor(cursor);
}

} // namespace render
