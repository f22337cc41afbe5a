// A horizontal slider over a bound value between 0 and 1 (tag "slider"): a
// track, a fill from the track's left end up to the value and an optional
// knob centred on the fill's end. Any mouse button held on it drags: every
// frame of the drag stores the value under the pointer and raises
// "on_change" with it.
#pragma once

#include "oru/core/context.h"
#include "oru/core/ptr.h"
#include "oru/gui/drawable_window.h"
#include "oru/math/rect.h"

class TiXmlElement;

namespace render {
class Tile;
}

namespace gui {

class Slider : public DrawableWindow, public core::Context::Link
{
public:
    explicit Slider(const TiXmlElement* element);
    ~Slider() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;
    void Update() override;
    void HandleEvent(const Event& event) override;
    // Every notification of the bound name, the slider's own writes included.
    void Notify() override { OnValueChanged(); }
    virtual void OnValueChanged();

    bool IsDragging() const { return dragging; }
    const math::Rect& GetFrontRect() const { return front_rect; }
    const math::Rect& GetBackRect() const { return back_rect; }
    const math::Rect& GetKeyRect() const { return key_rect; }
    const math::Rect& GetCutUv() const { return cut_uv; }

protected:
    core::ptr<render::Tile> front;
    core::ptr<render::Tile> back;
    bool has_key = false;
    core::ptr<render::Tile> key;
    math::Rect front_rect;
    math::Rect back_rect;
    math::Rect front_uv;
    math::Rect cut_uv;
    math::Rect key_rect;
    bool dragging = false;

private:
    void Load(const TiXmlElement* element);
    float KeyWidth() const { return key_rect.right - key_rect.left; }
    float KeyHeight() const { return key_rect.bottom - key_rect.top; }
    void EndDrag();
};

} // namespace gui
