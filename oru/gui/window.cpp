/*
 * Builds a window and its subtree from a gui XML element, and carries the drawing, updating and
 * property handling its subclasses share. The constructor reads attributes, style, states,
 * handlers, tooltips and an optional create animation, records the rect as the "default" state and
 * raises "on_init". LoadChildren then builds child elements through WindowFactory, or reads them
 * from a separate gui file guarded against cycles and deep nesting. Drawing is bracketed by
 * BeginDraw and EndDraw, which push render state in one order and pop it in the reverse. Update
 * runs the children, then the "on_update" handler, then the state transition.
 */
#include "oru/gui/window.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/text.h"
#include "oru/gui/container.h"
#include "oru/gui/root_services.h"
#include "oru/gui/window_factory.h"
#include "oru/io/loader.h"
#include "oru/io/stream_io.h"
#include "oru/render/affine_animation.h"
#include "oru/render/render.h"
#include "oru/xml/xml_parse.h"

namespace gui {
namespace {

const TiXmlElement* FirstChild(const TiXmlElement* element, const char* name)
{
    return element != nullptr ? element->FirstChildElement(name) : nullptr;
}

render::IRender* Renderer()
{
    return core::Singleton<render::Render>::Instance()->GetImplementation();
}

// Gui files being read on this thread, outermost first.
thread_local std::vector<std::string> openGuiFiles;

// Pushes the name for as long as it lives and pops it when destroyed, so every return path of
// LoadFromFile leaves the stack as it found it.
struct OpenGuiFile
{
    explicit OpenGuiFile(const std::string& name) { openGuiFiles.push_back(name); }
    ~OpenGuiFile() { openGuiFiles.pop_back(); }
    OpenGuiFile(const OpenGuiFile&) = delete;
    OpenGuiFile& operator=(const OpenGuiFile&) = delete;
};

} // namespace

Window::Window(const TiXmlElement* element)
{
    // Attributes come first so that MakeDefaultState records the loaded rect and "on_init" sees a
    // filled-in window.
    LoadAttributes(element);
    MakeDefaultState();
    CallHandler("on_init");
    capture_request = false;
}

Window::Window(const std::string& id_, const math::Rect& rect_) : id(id_), rect(rect_)
{
    MakeDefaultState();
}

Window::~Window()
{
    core::Singleton<core::Log>::Instance()->Printf("DELETE Window #%s", id.c_str());
    // The focus list never keeps a dead window.
    if (RootServices* root = RootServices::Get())
        root->RemoveFocus(this);
    ClearChildren();
}

void Window::MakeDefaultState()
{
    current_state.rect = rect;
    current_state.name = "default";
    from_state = current_state;
    // Overwrites any "default" entry, so in the element constructor it replaces one read from the
    // element's states list.
    states["default"] = current_state;
}

void Window::LoadAttributes(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    if (const char* text = element->Attribute("id"))
        id = text;
    if (const char* text = element->Attribute("visible"))
        visible = core::ToBool(text);
    if (const char* text = element->Attribute("lod"))
        lod = core::ToUInt(text);
    if (const char* text = element->Attribute("max_lod"))
        max_lod = core::ToUInt(text);
    if (const char* text = element->Attribute("state_switch_time"))
        state_switch_time = core::ToUInt(text);
    if (const char* text = element->Attribute("tabstop"))
        tabstop = core::ToInt(text);
    // The rect is reset before loading, so edges the element leaves out take Rect's defaults
    // instead of earlier values.
    rect = math::Rect();
    rect.Load(element);

    if (const TiXmlElement* animation = FirstChild(element, "on_create_animation")) {
        // A "filename" attribute loads the animation from that file; without one, the element
        // itself describes it. A missing file is reported and leaves the window without an
        // animation.
        if (const char* file = animation->Attribute("filename")) {
            core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(file);
            if (stream)
                create_animation = core::ptr<render::AffineAnimation>(new render::AffineAnimation(stream));
            else
                core::ReportMissingFile(file);
        } else {
            create_animation = core::ptr<render::AffineAnimation>(new render::AffineAnimation(animation));
        }
    }
    transform = math::Matrix::Identity;
    if (const TiXmlElement* list = FirstChild(element, "handlers"))
        LoadHandlers(list);
    if (const char* text = element->Attribute("style"))
        LoadStyle(text);
    if (const TiXmlElement* list = FirstChild(element, "states")) {
        for (const TiXmlElement* entry = list->FirstChildElement(); entry != nullptr;
             entry = entry->NextSiblingElement()) {
            const WindowState state(entry);
            // States are keyed by name, so a later entry with the same name replaces an earlier
            // one.
            states[state.name] = state;
            core::Singleton<core::Log>::Instance()->Printf("ading state %s for %s (alpha=%f)", state.name.c_str(),
                                                           id.c_str(), double(state.alpha));
        }
    }
    const auto makeTooltip = [](const TiXmlElement* tip) {
        core::ptr<Window> window(new Container(tip));
        // A tooltip anchored to the window keeps its own top-left corner as its offset from the
        // window.
        if (const char* anchor = tip->Attribute("anchor"); anchor != nullptr && std::string(anchor) == "window") {
            window->anchored = true;
            window->anchor_offset = math::Vector2(window->rect.left, window->rect.top);
        }
        return window;
    };
    if (const TiXmlElement* tip = FirstChild(element, "tooltip"))
        tooltip = makeTooltip(tip);
    if (const TiXmlElement* tip = FirstChild(element, "disabled_tooltip"))
        disabled_tooltip = makeTooltip(tip);
}

void Window::LoadChildren(const TiXmlElement* element, bool ignore_filename)
{
    if (element == nullptr)
        return;
    const char* file = element->Attribute("filename");
    // A filename replaces the inline children entirely. ignore_filename lets a gui file's root
    // element be read for its children without following its filename again.
    if (file != nullptr && !ignore_filename) {
        LoadFromFile(file);
        CallHandler("on_load");
        return;
    }
    WindowFactory* factory = core::Singleton<WindowFactory>::Instance();
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        AddChild(factory->Create(child));
}

void Window::LoadFromFile(const std::string& filename)
{
    // A file already open further up this thread's chain is refused: if a.gui loads b.gui, which
    // loads a.gui, the second a.gui stops with an error instead of recursing.
    if (std::find(openGuiFiles.begin(), openGuiFiles.end(), filename) != openGuiFiles.end()) {
        core::Singleton<core::Log>::Instance()->Print("Error loading gui: " + filename + " : names itself");
        return;
    }
    if (openGuiFiles.size() >= size_t(kMaxGuiFileDepth)) {
        core::Singleton<core::Log>::Instance()->Printf("Error loading gui: %s : nested deeper than %d files",
                                                       filename.c_str(), kMaxGuiFileDepth);
        return;
    }
    const OpenGuiFile open(filename);
    // A part of a screen (a level's background among them): without it the
    // screen is not whole.
    core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(filename);
    if (!stream) {
        core::ReportMissingFile(filename);
        return;
    }
    // A stream that cannot be read in full is reported as damaged, not as missing.
    const std::optional<std::string> bytes = io::ReadAll(stream);
    if (!bytes) {
        core::Singleton<core::Log>::Instance()->Printf("Can't read %s whole", filename.c_str());
        core::ReportDamagedFile(filename, "it cannot be read whole");
        return;
    }
    TiXmlDocument document("gui");
    if (!core::ParseXml(document, *bytes)) {
        core::Singleton<core::Log>::Instance()->Print("Error loading gui: " + filename + " : " + document.ErrorDesc());
        core::ReportDamagedFile(filename, document.ErrorDesc());
        return;
    }
    // A document without a "gui" root element adds nothing and reports nothing.
    const TiXmlElement* gui = document.FirstChildElement("gui");
    if (gui == nullptr)
        return;
    LoadChildren(gui, true);
    // The file's handlers are loaded after its children.
    LoadHandlers(gui);
}

void Window::AddChild(const core::ptr<Window>& child)
{
    // Empty handles are dropped, so a child element for which the factory returns nothing leaves
    // no gap.
    if (child)
        children.Add(child);
}

void Window::ClearChildren()
{
    children.Clear();
}

core::ptr<Window> Window::FindChild(const std::string& path) const
{
    // Splits off the first segment: "panel/ok" finds "panel" and then looks for "ok" inside it.
    // The names "tooltip" and "disabled_tooltip" reach the tooltips rather than children. An empty
    // remainder, as in "panel/", returns the first window found.
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    core::ptr<Window> window;
    if (head == "tooltip")
        window = tooltip;
    else if (head == "disabled_tooltip")
        window = disabled_tooltip;
    else
        window = children.Find(head);
    if (rest.empty() || !window)
        return window;
    return window->FindChild(rest);
}

core::ptr<Window> Window::FindNextTabStop(int tabstop_) const
{
    return children.FindNextTabStop(tabstop_);
}

core::ptr<Window> Window::FindPrevTabStop(int tabstop_) const
{
    return children.FindPrevTabStop(tabstop_);
}

bool Window::Contains(const math::Vector2& point) const
{
    // Edges are inclusive, and the point is in the parent's coordinates, the same space as rect.
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}

void Window::UpdateScreenRect(const math::Vector2& parent_origin)
{
    screen_rect = rect;
    // Example: a rect at (10,20) under a parent origin of (100,50) lands at (110,70) on screen,
    // and its children are offset from that corner.
    screen_rect.Offset(parent_origin.x, parent_origin.y);
    children.UpdateScreenRects(math::Vector2(screen_rect.left, screen_rect.top));
}

void Window::SetTransform(const math::Matrix& m)
{
    transform = m;
    has_transform = true;
}

bool Window::BeginDraw()
{
    const uint32_t level = uint32_t(core::Singleton<render::Render>::Instance()->GetLod());
    // Outside the lod range nothing is pushed and false is returned, so callers must then skip
    // EndDraw, as SpinBox and TextBox do.
    if (level < lod || level > max_lod)
        return false;
    render::IRender* r = Renderer();
    if (create_animation) {
        if (!create_animation_started) {
            // The animation clock starts on the first frame drawn, not when the window is built.
            create_animation_start = core::GameTime();
            create_animation_started = true;
        }
        math::Matrix m = math::Matrix::Identity;
        math::Color c(1.0f, 1.0f, 1.0f, 1.0f);
        create_animation->Evaluate(core::GameTime() - create_animation_start, m, c);
        if (r != nullptr) {
            const float cx = (rect.left + rect.right) * 0.5f;
            const float cy = (rect.top + rect.bottom) * 0.5f;
            r->PushWorld();
            // The animation is applied about the centre of the rect, so scaling or rotation pivots
            // on the middle of the window rather than on its origin.
            r->MultiplyWorld(math::Matrix::Translation(cx, cy, 0.0f));
            r->MultiplyWorld(m);
            r->MultiplyWorld(math::Matrix::Translation(-cx, -cy, 0.0f));
            r->MultiplyColor(c);
        }
    }
    // Push order is animation, clip, transform, colour. EndDraw undoes them in reverse and reads
    // the same flags, so clip, has_transform and the state's alpha must not change between the two
    // calls.
    if (r != nullptr) {
        if (clip) {
            r->PushClip();
            r->SetClipRect(rect);
        }
        if (has_transform) {
            r->PushWorld();
            r->MultiplyWorld(transform);
        }
        if (current_state.alpha != 1.0f) {
            r->PushColor();
            r->MultiplyAlpha(current_state.alpha);
        }
    }
    return true;
}

void Window::EndDraw()
{
    render::IRender* r = Renderer();
    if (r == nullptr)
        return;
    if (current_state.alpha != 1.0f)
        r->PopColor();
    if (has_transform)
        r->PopWorld();
    if (create_animation) {
        r->PopWorld();
        // The colour is reset outright rather than popped, because BeginDraw multiplied in the
        // animation's colour without pushing first.
        r->ResetColor();
    }
    if (clip)
        r->PopClip();
}

void Window::Draw()
{
    if (!BeginDraw())
        return;
    if (!children.IsEmpty()) {
        render::IRender* r = Renderer();
        if (r != nullptr) {
            r->PushWorld();
            // Children are drawn in the window's local space, with their rects relative to its
            // top-left corner.
            r->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0.0f));
        }
        children.DrawChildren();
        if (r != nullptr)
            r->PopWorld();
    }
    EndDraw();
}

void Window::Update()
{
    // Children update before this window's own "on_update" handler and its transition.
    children.UpdateChildren();
    CallHandler("on_update");
    AdvanceTransition();
}

void Window::HandleEvent(const Event& /*event*/) {}

void Window::RestartCreateAnimation()
{
    // Clearing the flag makes the next BeginDraw start the animation clock again, and the children
    // are asked to do the same.
    create_animation_started = false;
    children.RestartCreateAnimation();
}

void Window::AddProperty(const std::string& name, core::BaseProperty* property)
{
    // Wraps the raw pointer in a core::ptr and stores it as the other overload does.
    AddProperty(name, core::ptr<core::BaseProperty>(property));
}

void Window::AddProperty(const std::string& name, const core::ptr<core::BaseProperty>& property)
{
    // A property of the same name is replaced.
    properties[name] = property;
}

Value Window::GetProperty(const std::string& name) const
{
    const auto found = properties.find(name);
    // An unknown name or an empty entry gives a default Value.
    if (found == properties.end() || !found->second)
        return Value();
    return found->second->Get();
}

void Window::SetProperty(const std::string& name, const Value& value)
{
    const auto found = properties.find(name);
    // Unknown names and empty entries are ignored silently.
    if (found == properties.end() || !found->second)
        return;
    // Held for the call: a setter may replace its own table entry.
    const core::ptr<core::BaseProperty> property = found->second;
    property->Set(value);
}

} // namespace gui
