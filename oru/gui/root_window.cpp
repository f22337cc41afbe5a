#include "oru/gui/root_window.h"

#include <algorithm>

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/gui/event.h"
#include "oru/input/keyboard.h"
#include "oru/input/mouse.h"
#include "oru/render/render.h"
#include "oru/render/texture_manager.h"
#include "oru/script/engine.h"
#include "oru/xml/xml_cache.h"

namespace gui {
namespace {

constexpr int kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32, kUp = 38, kDown = 40;

core::Log* Log() { return core::Singleton<core::Log>::Instance(); }

} // namespace

RootWindow::RootWindow() : Container("", math::Rect(0, 0, 800, 600))
{
    InitMembers();
}

RootWindow::RootWindow(const TiXmlElement* element) : Container(element)
{
    InitMembers();
}

RootWindow::RootWindow(const std::string& id, const math::Rect& area) : Container(id, area)
{
    InitMembers();
}

void RootWindow::InitMembers()
{
    // Every window reaches the root through the installed services.
    RootServices::Install(this);
    button_state.fill(false);
    key_state.fill(false);
    key_clicked_.fill(false);
}

RootWindow::~RootWindow()
{
    // Windows released below and later must not reach a dying root.
    if (RootServices::Get() == this)
        RootServices::Install(nullptr);
    capture.reset();
    overlay.reset();
    focus.clear();
    saved_children.clear();
    saved_handlers.clear();
    saved_files.clear();
    loaded_files.clear();
}

// ---- screens ----

bool RootWindow::LoadGui(const std::string& file, bool replace)
{
    // Only what stops while this screen loads counts; a load that its
    // scripts start gives what came before back to the screen that runs them.
    script::Engine* scripts = core::Singleton<script::Engine>::Instance();
    const std::string before = scripts->TakeError();
    const bool read = LoadFile(file, replace);
    const std::string stopped = scripts->TakeError();
    if (!before.empty())
        scripts->NoteError(before);
    if (!read)
        return false;
    if (stopped.empty())
        return true;
    core::ReportDamagedFile(file, stopped);
    return false;
}

core::ptr<TiXmlDocument> RootWindow::ReadScreen(const std::string& file)
{
    core::ptr<TiXmlDocument> document = core::Singleton<core::XmlCache>::Instance()->Get(file);
    if (!document) {
        core::ReportMissingFile(file);
        return document;
    }
    const std::string problem = FileProblem(document.get());
    if (problem.empty())
        return document;
    if (document->Error())
        Log()->Print(std::string("Error loading gui: ") + document->Value() + " : " + problem);
    core::ReportDamagedFile(file, problem);
    return core::ptr<TiXmlDocument>();
}

std::string RootWindow::FileProblem(const TiXmlDocument* document)
{
    if (document == nullptr)
        return "not found";
    if (document->Error())
        return document->ErrorDesc();
    if (document->FirstChildElement("gui") == nullptr)
        return "it holds no gui element";
    return std::string();
}

bool RootWindow::LoadFile(const std::string& file, bool replace)
{
    if (replace) {
        loaded_files.clear();
        focus.clear();
        Clear();
    }
    // Listed before it is read, so a file that fails is listed too.
    loaded_files.push_back(file);
    const core::ptr<TiXmlDocument> document = ReadScreen(file);
    if (!document)
        return false;
    const TiXmlElement* gui = document->FirstChildElement("gui");
    // A file without a usable rectangle keeps the root's.
    const math::Rect area(gui);
    if (area.right - area.left > 0)
        rect = area;
    LoadChildren(gui, false);
    // The root answers the handlers of the file loaded last.
    handlers.clear();
    if (const TiXmlElement* table = gui->FirstChildElement("handlers"))
        LoadHandlers(table);
    UpdateScreenRect(math::Vector2(0, 0));
    CallHandler("on_load");
    loaded = true;
    return true;
}

void RootWindow::Clear()
{
    loaded_files.clear();
    // A tooltip belongs to a window of the screen that goes: it goes with it
    // (a screen switch, either pop and a clear all come through here).
    overlay.reset();
    core::Singleton<script::Engine>::Instance()->Reset();
    ClearChildren();
    if (!hold_textures_) {
        core::Singleton<render::TextureManager>::Instance()->Clear();
        if (render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation())
            renderer->CollectUnusedTextures();
    }
    // The tree was replaced: an update pass under way must not walk on, also
    // when the load that follows fails.
    loaded = true;
}

void RootWindow::PushScreenNames()
{
    saved_handlers.push_back(handlers);
    saved_files.push_back(loaded_files);
}

void RootWindow::RestoreHandlers()
{
    if (saved_handlers.empty()) {
        Log()->Print("Warning: no saved handlers to restore, keeping the current ones");
        return;
    }
    handlers = saved_handlers.back();
    saved_handlers.pop_back();
}

void RootWindow::PopGui()
{
    if (saved_files.empty())
        return;
    Clear();
    const std::vector<std::string> names = saved_files.back();
    for (const std::string& name : names)
        LoadGui(name, false);
    // An "on_load" that popped in turn may have taken the list already.
    if (!saved_files.empty())
        saved_files.pop_back();
    RestoreHandlers();
    hovered.reset();
    CallHandler("on_pop");
}

void RootWindow::PushScreen()
{
    saved_children.push_back(children);
    saved_handlers.push_back(handlers);
}

void RootWindow::PopScreen()
{
    if (saved_children.empty())
        return;
    Clear();
    children = saved_children.back();
    saved_children.pop_back();
    RestoreHandlers();
    hovered.reset();
    CallHandler("on_pop");
}

void RootWindow::DropSavedScreens()
{
    saved_children.clear();
    saved_handlers.clear();
    saved_files.clear();
}

// ---- the frame ----

void RootWindow::Update()
{
    ++update_depth_;
    const bool nested = update_depth_ > 1;
    // Windows whose script objects were collected are let go here, before
    // the tree runs (nothing while a script is running).
    if (!nested)
        core::Singleton<script::Engine>::Instance()->ReleaseCollected();
    // A frame run from inside a handler (a screen preloaded while the outer
    // frame dispatches) leaves the input to the outer frame: one key press
    // is one event.
    if (!nested)
        PollInput();
    const bool was_loaded = loaded;
    if (nested)
        loaded = false;
    Container::Update();
    // The outer pass still has to see a load that happened before or
    // during the nested one.
    loaded = nested ? (loaded || was_loaded) : false;
    --update_depth_;
}

void RootWindow::PollInput()
{
    input::Mouse* mouse = core::Singleton<input::Mouse>::Instance();
    input::Keyboard* keyboard = core::Singleton<input::Keyboard>::Instance();
    const math::Vector2 point(float(mouse->GetX()), float(mouse->GetY()));
    if (capture) {
        UpdateScreenRect(math::Vector2(0, 0));
        capture_rect = capture->GetScreenRect();
        const math::Vector2 local(point.x - capture_rect.left, point.y - capture_rect.top);
        const core::ptr<Window> target = capture;
        target->HandleEvent(Event(Event::MouseMove, local, local));
    } else {
        HandleEvent(Event(Event::MouseMove, point, point));
    }
    // The state is recorded before the event goes out.
    for (int button = 0; button < 3; ++button) {
        const bool down = mouse->IsButtonDown(button);
        if (down == button_state[button])
            continue;
        button_state[button] = down;
        SendPointer(down ? Event::MouseDown : Event::MouseUp, button, point);
    }
    for (char c : keyboard->GetTypedChars())
        SendKeyboard(Event(Event::Char, c));
    for (int key = 0; key < 256; ++key) {
        const bool down = keyboard->IsKeyDown(key);
        if (down == key_state[key])
            continue;
        key_state[key] = down;
        const bool click_key = key == kEnter || key == kSpace;
        if (down) {
            // While an edit box holds the focus, Enter and Space are typing,
            // not a click on the window under the pointer.
            key_clicked_[key] = click_key && !HasLiveFocus();
            if (key_clicked_[key])
                HandleEvent(Event(Event::MouseDown, 0, point));
            Log()->Printf("KEYDOWN %i", key);
            SendKeyboard(Event(Event::KeyDown, key));
        } else {
            if (key == kTab || key == kDown) {
                FocusNext();
            } else if (key == kUp) {
                FocusPrevious();
            } else if (click_key) {
                if (key_clicked_[key])
                    HandleEvent(Event(Event::MouseUp, 0, point));
                key_clicked_[key] = false;
            } else if (key == kEscape) {
                CallHandler("on_esc");
            }
            SendKeyboard(Event(Event::KeyUp, key));
        }
    }
}

void RootWindow::SendPointer(int32_t type, int32_t code, const math::Vector2& point)
{
    if (capture) {
        const core::ptr<Window> target = capture;
        const math::Vector2 local(point.x - capture_rect.left, point.y - capture_rect.top);
        target->HandleEvent(Event(type, code, local));
    } else {
        HandleEvent(Event(type, code, point));
    }
}

void RootWindow::SendKeyboard(const Event& event)
{
    if (focus.empty()) {
        HandleEvent(event);
        return;
    }
    // Handlers may change the list while the event goes round: only the
    // windows that were there and still are get it.
    const std::vector<FocusEntry> snapshot = focus;
    for (const FocusEntry& entry : snapshot) {
        if (entry.window == nullptr)
            continue;
        const bool still_there = std::any_of(focus.begin(), focus.end(), [&](const FocusEntry& live) {
            return live.window == entry.window && live.serial == entry.serial;
        });
        if (!still_there)
            continue;
        // A window whose handler replaces the screen would be freed during
        // its own call: a handle holds it to the end, as the pointer path does.
        core::ptr<Window> held;
        if (core::PtrRegistry::Contains(dynamic_cast<const void*>(entry.window)))
            held = core::ptr<Window>(entry.window);
        entry.window->HandleEvent(event);
    }
    CompactFocus();
}

void RootWindow::Draw()
{
    Window::Draw();
    if (overlay) {
        const core::ptr<Window> tip = overlay;
        tip->Draw();
    }
}

// ---- focus ----

void RootWindow::SetFocus(Window* window)
{
    focus.clear();
    focus.push_back(FocusEntry{window, ++focus_serial_});
}

void RootWindow::RemoveFocus(Window* window)
{
    for (FocusEntry& entry : focus) {
        if (entry.window == window) {
            entry.window = nullptr;
            return;
        }
    }
}

bool RootWindow::HasFocus(const Window* window) const
{
    return std::any_of(focus.begin(), focus.end(), [&](const FocusEntry& entry) { return entry.window == window; });
}

bool RootWindow::HasLiveFocus() const
{
    return std::any_of(focus.begin(), focus.end(), [](const FocusEntry& entry) { return entry.window != nullptr; });
}

void RootWindow::CompactFocus()
{
    focus.erase(std::remove_if(focus.begin(), focus.end(), [](const FocusEntry& entry) { return entry.window == nullptr; }),
                focus.end());
}

// ---- capture and overlay ----

void RootWindow::SetCapture(const core::ptr<Window>& window, const math::Rect& capture_area)
{
    capture = window;
    capture_rect = capture_area;
}

void RootWindow::ReleaseCapture()
{
    capture.reset();
}

void RootWindow::SetOverlay(const core::ptr<Window>& tooltip, const math::Vector2& point)
{
    if (!tooltip) {
        overlay.reset();
        return;
    }
    const bool fresh = overlay.get() != tooltip.get();
    if (fresh)
        overlay = tooltip;
    math::Rect area = tooltip->GetRect();
    if (tooltip->anchored) {
        // Its container placed it by its window: only kept on the screen.
        if (area.right > rect.right)
            area.Offset(rect.right - area.right, 0);
        if (area.bottom > rect.bottom)
            area.Offset(0, rect.bottom - area.bottom);
        if (area.left < rect.left)
            area.Offset(rect.left - area.left, 0);
        if (area.top < rect.top)
            area.Offset(0, rect.top - area.top);
    } else {
        const float width = area.right - area.left;
        const float height = area.bottom - area.top;
        area.MoveTo(point.x, point.y);
        if (area.right > rect.right)
            area.Offset(-width, -height);
        if (area.top < 0)
            area.Offset(0, height);
    }
    tooltip->SetRect(area);
    // The tooltip's creation animation plays each time it shows up.
    if (fresh)
        tooltip->RestartCreateAnimation();
}

void RootWindow::ClearOverlay()
{
    overlay.reset();
}

// ---- keyboard navigation ----

void RootWindow::FocusNext()
{
    core::ptr<Window> target = FindNextTabStop(current_tabstop);
    if (!target)
        target = FindNextTabStop(-1);
    if (!target)
        return;
    const math::Rect area = target->GetScreenRect();
    core::Singleton<input::Mouse>::Instance()->SetPosition(int((area.left + area.right) * 0.5f),
                                                           int((area.top + area.bottom) * 0.5f));
    current_tabstop = target->tabstop;
}

void RootWindow::FocusPrevious()
{
    core::ptr<Window> target = FindPrevTabStop(current_tabstop);
    if (!target)
        target = FindPrevTabStop(999999);
    if (!target)
        return;
    const math::Rect area = target->GetScreenRect();
    core::Singleton<input::Mouse>::Instance()->SetPosition(int((area.left + area.right) * 0.5f),
                                                           int((area.top + area.bottom) * 0.5f));
    current_tabstop = target->tabstop;
}

} // namespace gui
