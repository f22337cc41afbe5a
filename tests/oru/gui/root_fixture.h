// The root window with input the test scripts: a mouse and a keyboard whose
// state the test sets frame by frame, a probe window that writes every
// event and hook it gets into one timeline (the fake script engine's
// evaluations join it), and gui files written into a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "oru/core/singleton.h"
#include "oru/gui/checkable_window.h"
#include "oru/gui/clickable_window.h"
#include "oru/gui/container.h"
#include "oru/gui/root_window.h"
#include "oru/gui/style_cache.h"
#include "oru/gui/text.h"
#include "oru/gui/window_factory.h"
#include "oru/input/i_keyboard.h"
#include "oru/input/i_mouse.h"
#include "oru/input/keyboard.h"
#include "oru/input/mouse.h"
#include "oru/render/font_manager.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace root_test {

// The pointer and buttons as the test sets them; SetPosition is seen at once.
class ScriptedMouse : public input::IMouse
{
public:
    void Update() override {}
    int GetX() override { return x; }
    int GetY() override { return y; }
    math::Vector2 GetPosition() override { return math::Vector2(float(x), float(y)); }
    bool IsButtonDown(int button) override { return button >= 0 && button < 3 && buttons[size_t(button)]; }
    void SetPosition(int to_x, int to_y) override
    {
        x = to_x;
        y = to_y;
    }

    int x = 0;
    int y = 0;
    std::array<bool, 3> buttons{};
};

// Keys held and characters typed, as the test sets them.
class ScriptedKeyboard : public input::IKeyboard
{
public:
    void Update() override {}
    bool IsKeyDown(int code) override { return code >= 0 && code < 256 && keys[size_t(code)]; }
    std::string GetTypedChars() override
    {
        std::string out;
        out.swap(typed);
        return out;
    }

    std::array<bool, 256> keys{};
    std::string typed;
};

// A rectangle as text, for comparisons with readable failures.
inline std::string RectText(const math::Rect& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", double(r.left), double(r.top), double(r.right),
                  double(r.bottom));
    return text;
}

// Everything probes see and the script engine evaluates, in order.
inline std::vector<std::string>& Timeline()
{
    static std::vector<std::string> lines;
    return lines;
}

inline std::string EventText(const gui::Event& e)
{
    static const char* const names[] = {"enter", "leave", "move", "down", "up", "keydown", "keyup", "char"};
    const std::string name = e.type >= 0 && e.type < 8 ? names[e.type] : "other";
    switch (e.type) {
    case gui::Event::MouseMove:
    case gui::Event::MouseDown:
    case gui::Event::MouseUp:
        return name + "(" + std::to_string(int(e.pos.x)) + "," + std::to_string(int(e.pos.y)) + ")" +
               (e.type == gui::Event::MouseMove ? "" : std::to_string(e.code));
    case gui::Event::KeyDown:
    case gui::Event::KeyUp:
        return name + std::to_string(e.code);
    case gui::Event::Char:
        return name + std::string(1, char(e.character));
    default:
        return name;
    }
}

// A clickable window (tag "probe") that writes "id:event" for each event it
// gets and "id:hook" for each hook of the state machine. "capture" asks its
// container for the mouse capture on every press.
class Probe : public gui::ClickableWindow
{
public:
    explicit Probe(const TiXmlElement* element) : gui::ClickableWindow(element)
    {
        const char* capture = element->Attribute("capture");
        wants_capture = capture != nullptr && std::string(capture) == "yes";
    }
    Probe(const std::string& probe_id, const math::Rect& area) : gui::ClickableWindow(probe_id, area) {}

    static gui::Window* Create(const TiXmlElement* element) { return new Probe(element); }

    void HandleEvent(const gui::Event& event) override
    {
        if (event.type != gui::Event::MouseMove || record_moves)
            Timeline().push_back(id + ":" + EventText(event));
        if (event.type == gui::Event::MouseDown && wants_capture)
            capture_request = true;
        if (on_event)
            on_event(event);
        gui::ClickableWindow::HandleEvent(event);
    }

    bool wants_capture = false;
    bool record_moves = true;
    std::function<void(const gui::Event&)> on_event;

protected:
    void OnClick(const math::Vector2& p) override { Timeline().push_back(id + ":OnClick" + Point(p)); }
    void OnMouseDown(const math::Vector2& p, const gui::Event& e) override
    {
        Timeline().push_back(id + ":OnMouseDown" + Point(p) + std::to_string(e.code));
    }
    void OnMouseUp(const math::Vector2& p) override { Timeline().push_back(id + ":OnMouseUp" + Point(p)); }
    void OnStateChange() override { Timeline().push_back(id + ":OnStateChange" + std::to_string(state)); }

private:
    static std::string Point(const math::Vector2& p)
    {
        return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    }
};

// Records evaluations into the timeline as "eval:code".
class TimelineEngine : public gui_test::FakeScriptEngine
{
public:
    core::ptr<script::IValue> Eval(const std::string& code) override
    {
        Timeline().push_back("eval:" + code);
        return gui_test::FakeScriptEngine::Eval(code);
    }
    void Reset() override { ++resets; }
    int resets = 0;
};

class RootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Timeline().clear();
        core::Singleton<script::Engine>::Instance()->SetImplementation(&engine);
        core::Singleton<input::Mouse>::Destroy();
        core::Singleton<input::Keyboard>::Destroy();
        mouse = new ScriptedMouse;
        keyboard = new ScriptedKeyboard;
        core::Singleton<input::Mouse>::Instance()->SetImplementation(mouse);
        core::Singleton<input::Keyboard>::Instance()->SetImplementation(keyboard);
        gui::WindowFactory* factory = core::Singleton<gui::WindowFactory>::Instance();
        gui::Container::Register();
        gui::Text::Register();
        gui::ClickableWindow::Register();
        factory->Register("probe", &Probe::Create);
        core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
        root = core::Singleton<gui::RootWindow>::Instance();
    }

    void TearDown() override
    {
        core::Singleton<gui::RootWindow>::Destroy();
        core::Singleton<input::Mouse>::Destroy();
        core::Singleton<input::Keyboard>::Destroy();
        core::Singleton<gui::StyleCache>::Destroy();
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<gui::Localization>::Destroy();
        core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr);
    }

    // One frame of the root.
    void Frame() { root->Update(); }

    void MoveTo(int x, int y)
    {
        mouse->x = x;
        mouse->y = y;
    }

    // A key pressed in one frame and released in the next.
    void Tap(int key)
    {
        keyboard->keys[size_t(key)] = true;
        Frame();
        keyboard->keys[size_t(key)] = false;
        Frame();
    }

    // The timeline without pointer moves and without lines holding any of
    // the given texts (for example ":On" for the hooks).
    static std::vector<std::string> Lines(const std::vector<std::string>& leave_out = {})
    {
        std::vector<std::string> out;
        for (const std::string& line : Timeline()) {
            bool skip = line.find(":move(") != std::string::npos;
            for (const std::string& part : leave_out)
                skip = skip || line.find(part) != std::string::npos;
            if (!skip)
                out.push_back(line);
        }
        return out;
    }

    template <class T = gui::Window>
    T* Find(const std::string& path)
    {
        return dynamic_cast<T*>(root->FindChild(path).get());
    }

    test_support::ScratchFolder folder;
    test_support::LogCapture log;
    TimelineEngine engine;
    ScriptedMouse* mouse = nullptr;        // owned by the mouse facade
    ScriptedKeyboard* keyboard = nullptr;  // owned by the keyboard facade
    gui::RootWindow* root = nullptr;
};

} // namespace root_test
