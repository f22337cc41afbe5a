/*
 * Drives one power-up's button from the PowerupSet singleton, looked up by the name in the
 * element's "powerup" attribute. Update finds the power-up again each frame, copies its level and
 * filling into the button and plays the ready effect when they rise. Draw picks the level's tiles
 * from entries by that copied level and reveals the front tile by the copied filling through the
 * stencil mask. OnMouseDown arms, puts back or refuses through the set's selected name, which
 * IsArmed also reads. Effects are prototypes: each play adds a fresh clone to the effect layer.
 */
#include "oru/gui/widgets/powerup_button.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/effect_layer.h"
#include "oru/gui/window_factory.h"
#include "oru/input/mouse.h"
#include "oru/math/matrix.h"
#include "oru/render/i_render.h"
#include "oru/render/tile.h"
#include "settings/powerup.h"
#include "settings/powerup_set.h"

namespace gui {

namespace {

constexpr float kTwelfth = 0.5235988f;  // 30 degrees
const math::Color kOpaqueWhite(1, 1, 1, 1);

math::Vector2 Plus(const math::Vector2& a, const math::Vector2& b)
{
    return math::Vector2(a.x + b.x, a.y + b.y);
}

PowerupSet* Set()
{
    return core::Singleton<PowerupSet>::Instance();
}

// A missing child gives a null tile, and every drawing site tests for null before use.
core::ptr<render::Tile> LoadTile(const TiXmlElement* parent, const char* child_name)
{
    const TiXmlElement* element = parent->FirstChildElement(child_name);
    if (element == nullptr)
        return core::ptr<render::Tile>();
    return core::ptr<render::Tile>(new render::Tile(element));
}

core::ptr<effects::Effect> LoadEffect(const TiXmlElement* parent, const char* child_name)
{
    const TiXmlElement* element = parent->FirstChildElement(child_name);
    if (element == nullptr)
        return core::ptr<effects::Effect>();
    // A "filename" attribute takes precedence over the element's inline description.
    if (const char* file = element->Attribute("filename"))
        return core::ptr<effects::Effect>(new effects::Effect(std::string(file)));
    return core::ptr<effects::Effect>(new effects::Effect(element));
}

// Full, or a level above the first reached: a press arms it.
bool Ready(const Powerup& powerup)
{
    return powerup.GetFilling() >= 1.0f || powerup.GetLevel() != 0;
}

} // namespace

PowerupButton::PowerupButton(const TiXmlElement* element) : ClickableWindow(element)
{
    LoadChildren(element, false);
    // Without the attribute the name stays empty and powerup null. When the power-up is found,
    // level and filling are seeded, so the first Update compares against real readings and plays
    // no ready effect for a power-up that is already full.
    if (const char* text = element->Attribute("powerup")) {
        name = text;
        powerup = Set()->Find(name);
        if (powerup) {
            level = powerup->GetLevel();
            filling = powerup->GetFilling();
        }
    }
    ready_effect = LoadEffect(element, "ready_effect");
    not_ready_effect = LoadEffect(element, "not_ready_effect");
    mouse_effect = LoadEffect(element, "mouse_effect");
    disabled = LoadTile(element, "disabled");
    unavailable = LoadTile(element, "unavailable");
    armed = LoadTile(element, "armed");
    // One entry per <level> child, in document order. Entry n is drawn while the power-up's level
    // is n, so a level with no child draws no level tiles.
    if (const TiXmlElement* levels = element->FirstChildElement("levels")) {
        for (const TiXmlElement* entry = levels->FirstChildElement("level"); entry != nullptr;
             entry = entry->NextSiblingElement("level")) {
            entries.push_back(PowerupButtonEntry{LoadTile(entry, "back"), LoadTile(entry, "front"),
                                                 LoadTile(entry, "normal"), LoadTile(entry, "active"),
                                                 LoadTile(entry, "pressed")});
        }
    }
}

PowerupButton::~PowerupButton()
{
    entries.clear();
    ready_effect.reset();
    not_ready_effect.reset();
    mouse_effect.reset();
    disabled.reset();
    unavailable.reset();
    armed.reset();
    powerup.reset();
}

Window* PowerupButton::Create(const TiXmlElement* element)
{
    return new PowerupButton(element);
}

void PowerupButton::Register()
{
    WindowFactory* factory = core::Singleton<WindowFactory>::Instance();
    // Both spellings create the same kind.
    factory->Register("powerup_button", &PowerupButton::Create);
    factory->Register("powerupbutton", &PowerupButton::Create);
}

math::Vector2 PowerupButton::Centre() const
{
    return math::Vector2((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f);
}

void PowerupButton::Play(const core::ptr<effects::Effect>& prototype) const
{
    // A missing effect element leaves its prototype null, so that case plays nothing.
    if (!prototype)
        return;
    // The prototype is cloned rather than added, so it stays reusable and several plays can run
    // together.
    core::ptr<effects::Effect> clone(prototype->Clone());
    clone->SetPosition(Centre());
    effects::EffectLayer::Instance()->AddEffect(clone);
}

void PowerupButton::Update()
{
    // The lookup runs every frame so the button follows a replaced or removed power-up.
    const core::ptr<Powerup> found = Set()->Find(name);
    // A power-up found after none was held has no earlier reading to
    // compare with: that update plays no ready effect.
    const bool first_find = !powerup && found;
    if (powerup.get() != found.get())
        powerup = found;
    // When the power-up is gone, the last level and filling are kept but not drawn; Draw takes its
    // unavailable branch.
    if (!powerup)
        return;
    const uint32_t previous_level = level;
    const float previous_filling = filling;
    level = powerup->GetLevel();
    filling = powerup->GetFilling();
    if (first_find)
        return;
    // The effect plays on a crossing, not on a state. Filling 0.9 then 1.0 plays it, but 1.0 then
    // 1.0 does not. A level rise plays it even when filling fell, e.g. level 1 at 1.0 to level 2
    // at 0.0.
    if ((previous_filling < 1.0f && filling >= 1.0f) || previous_level < level)
        Play(ready_effect);
}

bool PowerupButton::IsArmed() const
{
    // Nothing held is never armed; otherwise armed means the set's selected name equals the held
    // power-up's name.
    return powerup && Set()->GetSelected() == powerup->GetName();
}

void PowerupButton::OnMouseDown(const math::Vector2& /*local*/, const Event& /*event*/)
{
    // This local copy means the checks after the handler read this power-up, not the field.
    const core::ptr<Powerup> held = powerup;
    if (!held)
        return;
    // The game's pause holds its power-ups' filling; it holds their buttons
    // too: a press neither fires, arms nor puts back, and says so.
    if (held->IsPaused()) {
        Play(not_ready_effect);
        return;
    }
    // Put-back is tested before readiness, so an armed power-up that is no longer ready can still
    // be put back.
    if (IsArmed()) {
        Set()->Select("");
        effects::EffectLayer::Instance()->StopMouseEffect();
        CallHandler("on_put_back");
        return;
    }
    if (!Ready(*held)) {
        Play(not_ready_effect);
        return;
    }
    // The handler may replace the screen; what follows uses no field.
    const core::ptr<effects::Effect> follow = mouse_effect;
    CallHandler("on_activate");
    // A power-up that its handler used at once (one that takes no aim) is
    // not left armed, or its next press would put it back.
    if (!Ready(*held))
        return;
    Set()->Select(held->GetName());
    if (follow) {
        core::ptr<effects::Effect> clone(follow->Clone());
        clone->SetPosition(core::Singleton<input::Mouse>::Instance()->GetPosition());
        effects::EffectLayer::Instance()->StartMouseEffect(clone);
    }
}

void PowerupButton::DrawWipe(const render::Tile& front)
{
    // The mask is cleared and written afresh on each draw, so only this sector limits the front
    // tile.
    renderer->ClearMask();
    renderer->EnableMask();
    renderer->BeginMaskWrite();
    renderer->SetBlendMode(3);
    // A whole turn of 2π radians, scaled by filling.
    const float sweep = filling * 6.2831855f;
    const math::Vector2 centre = Centre();
    // The edge starts straight up from the centre, 1.5 times the height long. That reaches past
    // the rect's corners while the width is at most about 2.8 times the height.
    math::Vector2 edge(0, (rect.bottom - rect.top) * -1.5f);
    const math::Matrix turn = math::Matrix::Rotation(kTwelfth, 0, 0, 1);
    float done = 0;
    // A fan of 30-degree triangles, then one for the remainder. Example: filling 0.3 gives 1.885
    // rad; three whole triangles bring done to 1.571, and the last covers the remaining 0.314 rad.
    // Filling 0 draws a single empty triangle.
    while (sweep > done + kTwelfth) {
        const math::Vector2 next = turn.TransformPoint2(edge);
        renderer->FillTriangle(centre, Plus(centre, edge), Plus(centre, next), kOpaqueWhite);
        edge = next;
        done += kTwelfth;
    }
    const math::Vector2 last = math::Matrix::Rotation(sweep - done, 0, 0, 1).TransformPoint2(edge);
    renderer->FillTriangle(centre, Plus(centre, edge), Plus(centre, last), kOpaqueWhite);
    renderer->EndMaskWrite();
    renderer->SetBlendMode(1);
    // The front tile is drawn over the whole rect and shows only where the mask was written.
    renderer->DrawTile(rect, front);
    renderer->DisableMask();
}

void PowerupButton::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer == nullptr) {
        EndDraw();
        return;
    }
    // With no power-up found, only the unavailable tile is drawn, or else the disabled tile.
    if (!powerup) {
        if (unavailable)
            renderer->DrawTile(rect, *unavailable);
        else if (disabled)
            renderer->DrawTile(rect, *disabled);
        EndDraw();
        return;
    }
    // At level 0 the disabled tile lies under the first level's tiles.
    if (level == 0 && disabled)
        renderer->DrawTile(rect, *disabled);
    // Levels beyond the last <level> child draw no level tiles.
    if (level < entries.size())
        DrawLevel(entries[level]);
    // The armed tile is drawn last, over the level tiles.
    if (armed && IsArmed())
        renderer->DrawTile(rect, *armed);
    EndDraw();
}

void PowerupButton::DrawLevel(const PowerupButtonEntry& entry)
{
    if (entry.back)
        renderer->DrawTile(rect, *entry.back);
    if (entry.front) {
        if (filling >= 1.0f)
            renderer->DrawTile(rect, *entry.front);
        else
            DrawWipe(*entry.front);
    }
    // Pointer-state tiles follow the last level reached: this level's when full, otherwise the
    // previous level's, and none while level 0 fills. Example: level 2 at filling 0.5 uses
    // entries[1]; Draw's size check keeps level - 1 in range.
    const PowerupButtonEntry* shown = nullptr;
    if (filling >= 1.0f)
        shown = &entry;
    else if (level > 0)
        shown = &entries[level - 1];
    if (shown != nullptr) {
        // Hover uses active, pressed uses pressed, and any other state uses normal.
        const core::ptr<render::Tile>& tile =
            state == kHover ? shown->active : state == kPressed ? shown->pressed : shown->normal;
        if (tile)
            renderer->DrawTile(rect, *tile);
    }
}

} // namespace gui
