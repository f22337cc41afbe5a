// Shared pieces of the window framework's tests: a small script engine that
// records what the windows ask of it, a root that records overlay and
// capture requests, and XML parsing of inline gui text.
#pragma once

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/gui/container.h"
#include "oru/gui/root_services.h"
#include "oru/gui/window.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/gui/window_factory.h"
#include "oru/script/engine.h"
#include "oru/xml/xml_parse.h"

namespace gui_test {

// A script value holding what it was made from, as text.
class FakeValue : public script::IValue
{
public:
    explicit FakeValue(std::string text) : text_(std::move(text)) {}
    std::string ToString() override { return text_; }
    int ToInt() override { return std::atoi(text_.c_str()); }
    float ToFloat() override { return float(std::atof(text_.c_str())); }
    bool ToBool() override { return !text_.empty(); }

private:
    std::string text_;
};

// Records evaluations and calls as lines such as "eval:code" and
// "call:function(argument)"; globals are kept by name. A hook may run
// inside Eval to act as the script would (load a screen, release a window).
class FakeScriptEngine : public script::IEngine
{
public:
    core::ptr<script::IValue> MakeValue(const std::string& text) override { return Make(text); }
    core::ptr<script::IValue> MakeValue(int number) override { return Make(std::to_string(number)); }
    core::ptr<script::IValue> MakeValue(float number) override
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", double(number));
        return Make(buffer);
    }
    void SetGlobal(const std::string& name, const core::ptr<script::IValue>& value) override
    {
        globals[name] = value ? value->ToString() : std::string("nil");
    }
    core::ptr<script::IValue> GetGlobal(const std::string& name) override { return Make(globals[name]); }
    core::ptr<script::IValue> Eval(const std::string& code) override
    {
        log.push_back("eval:" + code + (globals.count("$value") ? " $value=" + globals["$value"] : ""));
        if (auto hook = hooks.find(code); hook != hooks.end())
            hook->second();
        return Make("");
    }
    core::ptr<script::IValue> Call(const std::string& function, const core::ptr<script::IValue>& argument) override
    {
        log.push_back("call:" + function + "(" + (argument ? argument->ToString() : "nil") + ")");
        if (auto hook = hooks.find(function); hook != hooks.end())
            hook->second();
        return Make("");
    }
    void Reset() override {}

    std::vector<std::string> log;
    std::map<std::string, std::string> globals;
    std::map<std::string, std::function<void()>> hooks;

private:
    static core::ptr<script::IValue> Make(const std::string& text)
    {
        return core::ptr<script::IValue>(new FakeValue(text));
    }
};

// Installs the fake engine in the script facade for the lifetime of the
// object.
class ScriptEngineScope
{
public:
    ScriptEngineScope() { core::Singleton<script::Engine>::Instance()->SetImplementation(&engine); }
    ~ScriptEngineScope() { core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr); }
    FakeScriptEngine engine;
};

// A root that records the requests of the tree, installed for the lifetime
// of the object.
class RecordingRoot : public gui::RootServices
{
public:
    RecordingRoot() { gui::RootServices::Install(this); }
    ~RecordingRoot() override { gui::RootServices::Install(nullptr); }

    bool IsLoading() const override { return loading; }
    void SetOverlay(const core::ptr<gui::Window>& tooltip, const math::Vector2& point) override
    {
        overlay = tooltip;
        overlay_point = point;
    }
    void ClearOverlay() override { overlay.reset(); }
    void SetCapture(const core::ptr<gui::Window>& window, const math::Rect& rect) override
    {
        capture = window;
        capture_rect = rect;
    }

    bool loading = false;
    core::ptr<gui::Window> overlay;
    math::Vector2 overlay_point;
    core::ptr<gui::Window> capture;
    math::Rect capture_rect;
};

// Advances the game clock by whole milliseconds through the timer hook. The
// clock is one instance for the whole binary, so readings only grow.
class GameTime
{
public:
    GameTime()
    {
        previous_ = core::SetRealTimeSource([] { return Reading(); });
        Advance(1);
    }
    ~GameTime() { core::SetRealTimeSource(previous_); }

    // The clock then reads exactly the new time.
    void Advance(uint32_t ms)
    {
        Reading() += ms;
        core::Singleton<core::Clock>::Instance()->Update();
    }
    uint32_t Now() const { return core::Singleton<core::Clock>::Instance()->GetTime(); }

private:
    static uint32_t& Reading()
    {
        static uint32_t reading = 5000000;
        return reading;
    }
    core::RealTimeSource previous_;
};

// A window that writes what reaches it into a journal, such as
// "b:MouseMove pos=15,15 pos2=115,65 code=-1"; it can ask for the capture
// on a press.
class Probe : public gui::Window
{
public:
    Probe(const std::string& id_, const math::Rect& rect_, std::vector<std::string>* journal_)
        : gui::Window(id_, rect_), journal(journal_)
    {
        enabled = true;
    }

    void HandleEvent(const gui::Event& event) override
    {
        static const char* const kNames[] = {"MouseEnter", "MouseLeave", "MouseMove", "MouseDown",
                                             "MouseUp",    "KeyDown",    "KeyUp",     "Char"};
        std::string line = id + ":" + (event.type >= 0 && event.type < 8 ? kNames[event.type] : "Other");
        if (event.type >= gui::Event::MouseMove && event.type <= gui::Event::MouseUp)
            line += " pos=" + Point(event.pos) + " pos2=" + Point(event.pos2);
        line += " code=" + std::to_string(event.code);
        journal->push_back(line);
        if (event.type == gui::Event::MouseDown && ask_capture)
            capture_request = true;
        if (on_event)
            on_event(event);
    }

    static std::string Point(const math::Vector2& p)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g,%g", double(p.x), double(p.y));
        return buffer;
    }

    std::vector<std::string>* journal;
    bool ask_capture = false;
    std::function<void(const gui::Event&)> on_event;
};

inline core::ptr<Probe> MakeProbe(const std::string& id, const math::Rect& rect, std::vector<std::string>* journal)
{
    return core::ptr<Probe>(new Probe(id, rect, journal));
}

// The first element of inline XML text; the document lives in the holder.
struct Xml
{
    explicit Xml(const std::string& text) { EXPECT_TRUE(core::ParseXml(document, text)) << document.ErrorDesc(); }
    const TiXmlElement* Root() const { return document.RootElement(); }
    TiXmlDocument document;
};

// A container built from inline XML, with the framework's tags registered.
inline core::ptr<gui::Window> BuildTree(const std::string& text)
{
    gui::RegisterWidgets();
    Xml xml(text);
    return core::Singleton<gui::WindowFactory>::Instance()->Create(xml.Root());
}

} // namespace gui_test
