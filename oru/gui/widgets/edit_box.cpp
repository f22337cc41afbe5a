/*
 * A one-line text entry built on Text. Key and character events edit the bound value through
 * Store, which also publishes the text as the context name "$" and calls the "on_change" handler;
 * Enter calls "on_enter" instead. The box takes the focus on a mouse press or from a true
 * "focused" attribute, and gives it back to the root window when destroyed. Update only flips the
 * caret on a timer. Draw paints the text and, while the caret is visible and the box has the
 * focus, the caret rectangle from CaretRect.
 */
#include "oru/gui/widgets/edit_box.h"

#include <tinyxml.h>

#include "oru/core/context.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/root_window.h"
#include "oru/gui/window_factory.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"

namespace gui {
namespace {

constexpr int32_t kBackspace = 8;
constexpr int32_t kEnter = 13;

core::Log* Log()
{
    return core::Singleton<core::Log>::Instance();
}

} // namespace

EditBox::EditBox(const TiXmlElement* element) : Text(element)
{
    Load(element);
}

EditBox::EditBox(const std::string& window_id, const math::Rect& area, const core::ptr<render::IFont>& text_font,
                 float text_size, int32_t text_align)
    : Text(window_id, area, std::string(), text_font, text_size, text_align)
{
    Load(nullptr);
}

EditBox::~EditBox()
{
    // The focus is released only while a root window exists, so this destructor never needs one to
    // be present.
    if (core::Singleton<RootWindow>::Exists())
        core::Singleton<RootWindow>::Instance()->RemoveFocus(this);
}

Window* EditBox::Create(const TiXmlElement* element)
{
    return new EditBox(element);
}

void EditBox::Register()
{
    WindowFactory* factory = core::Singleton<WindowFactory>::Instance();
    factory->Register("edit", &EditBox::Create);
    factory->Register("editbox", &EditBox::Create);
}

void EditBox::Load(const TiXmlElement* element)
{
    // Defaults are set before the null check, so the code-built box gets them too: enabled, no
    // length limit (-1) and a hidden caret.
    enabled = true;
    max_size = -1;
    blink_timer.period = 300;
    caret_visible = false;
    if (element == nullptr)
        return;
    // The count goes through ToUInt and is cast to int32_t; a result of zero or below leaves the
    // length unlimited in Keydown.
    if (const char* value = element->Attribute("max_size"))
        max_size = int32_t(core::ToUInt(value));
    // A true "focused" takes the root window's focus while loading.
    if (const char* value = element->Attribute("focused"))
        if (core::ToBool(value))
            core::Singleton<RootWindow>::Instance()->SetFocus(this);
}

// The typed text itself stays out of the log: names and anything a screen
// asks for are the player's own.
void EditBox::Keydown(const Event& event)
{
    switch (event.type) {
    case Event::KeyDown:
        // Backspace drops the last byte of the value. On an empty value nothing is stored and no
        // "on_change" is raised.
        if (event.code == kBackspace) {
            // B1 to B7.
            std::string s = GetValue().ToString();
            Log()->Printf("EditBox::Keydown (%i)", int(s.size()));
            if (s.empty())
                return;
            s.pop_back();
            Log()->Printf("EditBox::Keydown ABs (%i)", int(s.size()));
            Store(s);
        } else if (event.code == kEnter) {
            CallHandler("on_enter");
        }
        break;
    case Event::Char: {
        // C1 to C3.
        const std::string current = GetValue().ToString();
        // Once the text holds max_size bytes, further characters are dropped: with max_size 3 and
        // "abc", a fourth key does nothing. A max_size of zero or -1 means no limit.
        if (max_size > 0 && current.size() >= size_t(max_size))
            return;
        Store(current + char(event.character));
        break;
    }
    case Event::MouseDown:
        core::Singleton<RootWindow>::Instance()->SetFocus(this);
        break;
    default:
        break;
    }
}

// Every edit takes this order: the widget's value first, then the context name "$", then the
// "on_change" handler with the new text. A handler can therefore read either place and see the
// edit.
void EditBox::Store(const std::string& text)
{
    SetValue(Value(text));
    core::Singleton<core::Context>::Instance()->Set("$", Value(text));
    CallHandlerString("on_change", text);
}

void EditBox::Update()
{
    // Each time Tick reports true, the caret flips between shown and hidden.
    if (blink_timer.Tick(0))
        caret_visible = !caret_visible;
}

math::Rect EditBox::CaretRect() const
{
    // The caret sits right after the text, so its x is the text's start plus the mesh width. With
    // no mesh the width is 0 and the caret stands at the start.
    const float w = mesh ? mesh->GetWidth() : 0;
    float x = rect.left;
    // Centred text starts half its width left of the middle: a rect from 0 to 100 with w 40 gives
    // x 30 and a caret from 70 to 74.
    if (align == kCenter)
        x = (rect.left + rect.right) / 2 - w / 2;
    else if (align == kRight)
        x = base_rect.left - w;  // the caret stands after the text's end
    // Without a "size" the caret is one line of the font high.
    const float height = size > 0 ? size : const_cast<EditBox*>(this)->GetLineHeight();
    // The caret is 4 units wide. Left-aligned, with rect.left 10 and w 50, it spans 60 to 64.
    return math::Rect(x + w, rect.top, x + w + 4, rect.top + height);
}

void EditBox::Draw()
{
    Text::Draw();
    // The text above is always drawn. The caret is drawn only while it is visible, a root window
    // exists and this box holds the focus.
    if (!caret_visible || !core::Singleton<RootWindow>::Exists() ||
        !core::Singleton<RootWindow>::Instance()->HasFocus(this))
        return;
    if (!BeginDraw())
        return;
    // The caret, translated the same way, not modulated.
    if (renderer != nullptr)
        renderer->FillRect(CaretRect(), color);
    EndDraw();
}

} // namespace gui
