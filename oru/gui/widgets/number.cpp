/*
 * Shows an unsigned bound value as text that rolls toward each new value over "roto_time" instead
 * of jumping to it. Draw calls Advance each frame. Advance restarts the roll when the target
 * changes, takes the shown value from RollValue and the clock, and calls Rebuild only when that
 * shown value changes. Rebuild lays out the digits and resizes the rectangle from anchor, the
 * rectangle as loaded, according to the alignment.
 */
#include "oru/gui/widgets/number.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "oru/core/clock.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_font.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"

namespace gui {

Number::Number(const TiXmlElement* element) : DrawableWindow(element), core::Context::Link(element)
{
    Load(element);
}

Number::~Number()
{
    mesh.reset();
    font.reset();
}

Window* Number::Create(const TiXmlElement* element)
{
    return new Number(element);
}

void Number::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("number", &Number::Create);
}

void Number::Load(const TiXmlElement* element)
{
    // The loaded rectangle is kept as the anchor that every Rebuild resizes from, so repeated
    // rebuilds never drift.
    anchor = rect;
    rolling = false;
    roll_time = 1000;
    shown_value = roll_target = roll_start_value = 0;
    if (const char* text = element->Attribute("size"))
        size = float(std::atof(text));
    if (const char* text = element->Attribute("roto_time"))
        roll_time = core::ToUInt(text);
    // A "value" attribute is written into the bound value, so the first Advance rolls from 0 up to
    // it.
    if (const char* text = element->Attribute("value"))
        SetValue(Value(static_cast<unsigned int>(core::ToUInt(text))));
    if (const char* text = element->Attribute("align")) {
        const std::string word = text;
        if (word == "right")
            align = kRight;
        else if (word == "center")
            align = kCenter;
        else
            align = kLeft;
    }
    if (const char* name = element->Attribute("font"))
        font = core::Singleton<render::FontManager>::Instance()->Get(name);
}

uint32_t Number::RollValue(uint32_t start, uint32_t target, uint32_t elapsed, uint32_t time)
{
    // A zero time or a finished roll gives the target at once, which also keeps the division below
    // from using a zero time.
    if (time == 0 || elapsed >= time)
        return target;
    // Whole 64-bit differences: a roll across 2^31 neither wraps nor turns.
    const int64_t difference = int64_t(target) - int64_t(start);
    // Example: start 10, target 110 and 250 of 1000 elapsed give step 25 and the value 35.
    // Reversed, 110 toward 10 gives 85. The result is then clamped between start and target.
    const int64_t step = int64_t(std::trunc(double(elapsed) * double(difference) / double(time)));
    int64_t candidate = int64_t(start) + step;
    const int64_t low = target < start ? int64_t(target) : int64_t(start);
    const int64_t high = target < start ? int64_t(start) : int64_t(target);
    if (candidate < low)
        candidate = low;
    if (candidate > high)
        candidate = high;
    return uint32_t(candidate);
}

void Number::Advance()
{
    const uint32_t now = core::Singleton<core::Clock>::Instance()->GetTime();
    const uint32_t value = GetValue().AsUInt32();
    // When the shown value already matches and no rebuild is pending, the roll ends and nothing is
    // rebuilt.
    if (value == shown_value && !rebuild) {
        rolling = false;
        return;
    }
    const bool first = rebuild;
    rebuild = false;
    // A roll already heading to this value keeps its start. A new target restarts the roll from
    // the number shown now, so a change mid-roll continues from there.
    if (!(rolling && value == roll_target)) {
        roll_start_value = shown_value;
        roll_start_time = now;
        roll_target = value;
        rolling = true;
    }
    const uint32_t before = shown_value;
    // The unsigned subtraction keeps the elapsed time right across a wraparound of the clock.
    shown_value = RollValue(roll_start_value, roll_target, now - roll_start_time, roll_time);
    // The mesh stays while the number on the screen stays.
    if (first || shown_value != before || !mesh)
        Rebuild();
}

void Number::Rebuild()
{
    // Without a font no mesh is built, and the error is logged only once.
    if (!font) {
        if (!font_missing_logged_)
            core::Singleton<core::Log>::Instance()->Printf("Error: number #%s has no font", id.c_str());
        font_missing_logged_ = true;
        return;
    }
    core::ptr<render::TextMesh> built =
        font->BuildTextMesh(core::IntToString(int32_t(shown_value)), int(size), color);
    mesh = built;
    // A failed build leaves rect as it was.
    if (!mesh)
        return;
    const float w = mesh->GetWidth();
    // rect restarts from anchor and takes the text's size. With anchor.left 100 and a width of 40,
    // right alignment spans 60 to 100 and centre spans 80 to 120.
    rect = anchor;
    rect.SetSize(w, mesh->GetHeight());
    if (align == kRight)
        rect.MoveTo(anchor.left - w, rect.top);
    else if (align == kCenter)
        rect.Offset(-(rect.right - rect.left) * 0.5f, 0);
}

void Number::Draw()
{
    if (!BeginDraw())
        return;
    // Advance runs only after BeginDraw succeeds. Because the roll is timed by the clock, a frame
    // that is not drawn is caught up on the next drawn one.
    Advance();
    if (mesh && renderer != nullptr) {
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0));
        renderer->SetFiltering(1);
        mesh->Draw(*renderer);
        renderer->SetFiltering(1);
        renderer->PopWorld();
    }
    EndDraw();
}

} // namespace gui
