// The render facade: holds the installed renderer and hands it out; drawing
// callers fetch it with GetImplementation and call the interface on it. The
// facade forwards the display-mode operations, the virtual size, the mask
// switch and the cursor, keeps the level of detail, and draws bitmap text
// glyph by glyph.
//
//   render::Render::Implementation* r = core::Singleton<render::Render>::Instance()->GetImplementation();
//   r->DrawTile(rect, tile);
#pragma once

#include <string>

#include "oru/core/ptr.h"
#include "oru/core/singleton.h"
#include "oru/math/color.h"
#include "oru/math/vector2.h"
#include "oru/render/i_render.h"

namespace render {

class IFont;
class ITexture;

// Destroyed only through its own type, so its destructor is not virtual.
class Render final : public core::Singleton<Render>
{
public:
    // The type of the installed renderer.
    class Implementation : public IRender
    {
    public:
        ~Implementation() override = default;
    };

    // Text alignment relative to the x given to DrawText.
    enum Alignment { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };

    Render() = default;
    ~Render() = default;
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // Not owned: the renderer lives until the process ends. Replaces an
    // earlier one without deleting or telling it.
    void SetImplementation(Implementation* implementation) { implementation_ = implementation; }
    Implementation* GetImplementation() const { return implementation_; }

    // Windows draw only while the level of detail lies within their range.
    int GetLod() const { return lod_; }
    void SetLod(int lod) { lod_ = lod; }

    // The display-mode operations are defined here, in the header, so that
    // the platform layer can call them without linking the renderer.

    // Stores the video size, then the renderer's Init; false without one.
    bool SetVideoMode(int width, int height, int bits, bool fullscreen)
    {
        videoWidth_ = float(width);
        videoHeight_ = float(height);
        return implementation_ != nullptr && implementation_->Init(width, height, bits, fullscreen);
    }
    void Restore()
    {
        if (implementation_ == nullptr)
            return;
        implementation_->Restore();
        implementation_->SetVirtualSize(virtualWidth_, virtualHeight_);
    }
    bool ChangeVideoMode(int width, int height, int bits, bool fullscreen)
    {
        if (implementation_ == nullptr)
            return false;
        bool changed = implementation_->ChangeVideoMode(width, height, bits, fullscreen);
        videoWidth_ = float(width);
        videoHeight_ = float(height);
        return changed;
    }
    // Without a renderer nothing changes, not even the stored video size.
    void ChangeResolution(int width, int height)
    {
        if (implementation_ == nullptr)
            return;
        implementation_->ChangeResolution(width, height);
        videoWidth_ = float(width);
        videoHeight_ = float(height);
        implementation_->SetVirtualSize(virtualWidth_, virtualHeight_);
    }
    bool SetFullscreen(bool fullscreen)
    {
        return implementation_ != nullptr && implementation_->SetFullscreen(fullscreen);
    }
    void SetVirtualSize(float width, float height)
    {
        if (implementation_ == nullptr)
            return;
        implementation_->SetVirtualSize(width, height);
        virtualWidth_ = width;
        virtualHeight_ = height;
    }
    // Virtual size over video size; 1 while no video mode was set.
    float GetScaleX() const { return videoWidth_ != 0.0f ? virtualWidth_ / videoWidth_ : 1.0f; }
    float GetScaleY() const { return videoHeight_ != 0.0f ? virtualHeight_ / videoHeight_ : 1.0f; }
    void EnableMask()
    {
        if (implementation_ != nullptr)
            implementation_->EnableMask();
    }
    void DisableMask()
    {
        if (implementation_ != nullptr)
            implementation_->DisableMask();
    }

    // Each byte's glyph drawn size * 16 times its share of the font texture.
    float MeasureText(IFont* font, float size, const std::string& text) const;
    void DrawText(IFont* font, float size, float x, float y, const std::string& text, const math::Color& color,
                  int alignment);
    void DrawText(IFont* font, float size, const math::Vector2& position, const std::string& text,
                  const math::Color& color, int alignment);
    void DrawText(IFont* font, float size, float x, float y, const char* text, const math::Color& color,
                  int alignment);
    void DrawText(IFont* font, float size, const math::Vector2& position, const char* text,
                  const math::Color& color, int alignment);

    virtual void SetCursor(const core::ptr<ITexture>& cursor)
    {
        if (implementation_ != nullptr)
            implementation_->SetCursor(cursor);
    }

private:
    Implementation* implementation_ = nullptr;
    int lod_ = 10;
    float virtualWidth_ = 640.0f;
    float virtualHeight_ = 480.0f;
    float videoWidth_ = 0.0f;
    float videoHeight_ = 0.0f;
};

} // namespace render
