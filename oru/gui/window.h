// The base of every element of a screen. A screen is a gui file whose
// elements the window factory turns into a tree of windows; each window has
// a name, a rectangle in its parent's coordinates, flags, children,
// tooltips, named states, script handlers and named properties.
//
//   core::ptr<gui::Window> button = screen->FindChild("panel/ok");
//   button->CallHandler("on_click");
//
// Windows are used on the main-loop thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "oru/core/ptr.h"
#include "oru/core/property.h"
#include "oru/core/value.h"
#include "oru/gui/event.h"
#include "oru/gui/window_list.h"
#include "oru/gui/window_state.h"
#include "oru/math/matrix.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace render {
class AffineAnimation;
}

namespace gui {

class ButtonStyle;

class Window
{
public:
    // The script handler of one event name: code text, or the name of a
    // script function called with one argument when there is no code.
    struct Handler
    {
        std::string code;
        std::string function;
    };

    // Reads the common attributes, makes the state "default" from the
    // rectangle and runs "on_init" before any subclass reads its own.
    explicit Window(const TiXmlElement* element);
    // Defaults except id and rect; no handler runs.
    Window(const std::string& id, const math::Rect& rect);
    // Logs "DELETE Window #id", then releases the children, then the rest.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Defines the script classes Window and RootWindow, once, after the
    // script engine is installed. Defined with the script classes in
    // oru/script.
    static void InitRuby();

    // Every Draw has the form: if (!BeginDraw()) return; ...; EndDraw();
    virtual void Draw();
    // Children, then "on_update", then the running state transition.
    virtual void Update();
    // The base ignores input.
    virtual void HandleEvent(const Event& event);

    // Loading.
    void LoadAttributes(const TiXmlElement* element);
    // A "filename" attribute (unless ignored) loads that gui file and runs
    // "on_load"; otherwise every child element goes through the factory.
    void LoadChildren(const TiXmlElement* element, bool ignore_filename);
    // The <gui> root's window elements become children and its <handler>
    // elements this window's handlers. Errors are logged; nothing throws.
    // A file already being read (a file that names itself, directly or through
    // others) is refused, and so is one nested deeper than kMaxGuiFileDepth.
    void LoadFromFile(const std::string& filename);
    static constexpr int kMaxGuiFileDepth = 16;

    // Children and lookup.
    void AddChild(const core::ptr<Window>& child);
    void ClearChildren();
    // Ids separated by "/", one level each; "tooltip" and
    // "disabled_tooltip" name the tooltip windows. Empty when not found.
    core::ptr<Window> FindChild(const std::string& path) const;
    core::ptr<Window> FindNextTabStop(int tabstop) const;
    core::ptr<Window> FindPrevTabStop(int tabstop) const;

    // Geometry.
    const math::Rect& GetRect() const { return rect; }
    void SetRect(const math::Rect& r) { rect = r; }
    // Parent coordinates, all four edges included.
    bool Contains(const math::Vector2& point) const;
    // screen_rect := rect moved by the origin; children follow.
    void UpdateScreenRect(const math::Vector2& parent_origin);
    const math::Rect& GetScreenRect() const { return screen_rect; }
    void SetTransform(const math::Matrix& m);

    // The drawing bracket. BeginDraw gives false, having pushed nothing,
    // when the renderer's level of detail lies outside lod..max_lod.
    bool BeginDraw();
    void EndDraw();
    // The creation animation plays again from the next draw, here and in
    // every descendant.
    void RestartCreateAnimation();

    // Script handlers.
    void SetHandlerCode(const std::string& event, const std::string& code);
    void SetHandlerFunction(const std::string& event, const std::string& function);
    // Reads the <handler> children of the element; adds to the table.
    void LoadHandlers(const TiXmlElement* element);
    // Code is evaluated; a function is called with the integer 0.
    void CallHandler(const std::string& event);
    // Code reads the value from the script global "$value"; a function
    // gets it as its argument.
    void CallHandlerFloat(const std::string& event, float value);
    void CallHandlerInt(const std::string& event, int value);
    void CallHandlerString(const std::string& event, const std::string& value);

    // States: switches this window and every descendant; time 0 switches
    // at once.
    void SetState(const std::string& name, uint32_t time);
    // The descendants get this window's time, not their own.
    void SetStateDefaultTime(const std::string& name);

    // Named properties.
    // Takes the property into the table (joining an existing handle's
    // count); replaces one stored under the same name.
    void AddProperty(const std::string& name, core::BaseProperty* property);
    void AddProperty(const std::string& name, const core::ptr<core::BaseProperty>& property);
    // UNSET when no property has the name.
    Value GetProperty(const std::string& name) const;
    // Nothing when no property has the name.
    void SetProperty(const std::string& name, const Value& value);

    // Fields, in the order the window is described. Subclasses, the root
    // window and the script classes read and write them directly.
    std::string id;
    math::Rect rect;         // parent coordinates
    math::Rect screen_rect;  // root coordinates, after UpdateScreenRect
    // Set by a widget while it handles a MouseDown to ask its container for
    // the mouse capture; cleared when its drag ends.
    bool capture_request = false;
    uint32_t transition_time = 1000;
    uint32_t state_switch_time = 1000;
    bool transition_running = false;
    uint32_t transition_start = 0;
    WindowState current_state;
    WindowState from_state;
    WindowState to_state;
    std::map<std::string, WindowState> states;
    std::map<std::string, core::ptr<core::BaseProperty>> properties;
    int32_t tabstop = -1;
    bool visible = true;
    bool enabled = false;  // containers and clickable windows set it
    bool clip = false;
    bool has_transform = false;
    math::Matrix transform = math::Matrix::Identity;
    core::ptr<ButtonStyle> style;
    WindowList children;
    core::ptr<render::AffineAnimation> create_animation;
    uint32_t create_animation_start = 0;
    bool create_animation_started = false;
    std::map<std::string, Handler> handlers;
    uint32_t lod = 0;
    uint32_t max_lod = 10;
    core::ptr<Window> tooltip;
    core::ptr<Window> disabled_tooltip;
    // A tooltip window with "anchor" = "window" in its element stands by the
    // window it explains, its own x and y measured from that window's
    // top-left corner, instead of following the pointer.
    bool anchored = false;
    math::Vector2 anchor_offset;

private:
    // The state "default" from rect with alpha 1, made current.
    void MakeDefaultState();
    // The transition step of Update.
    void AdvanceTransition();
    // The attribute "style": the shared style of that file from the style
    // cache. Defined in window_style.cpp, which belongs with the style cache.
    void LoadStyle(const std::string& name);
};

} // namespace gui
