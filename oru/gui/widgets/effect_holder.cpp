/*
 * Wraps a visual effect, built from the window's own element, as a window. The effect is placed at
 * the centre of the rectangle and started in the constructor. Update advances it, and Draw shows
 * it only while the renderer's detail level is inside the window's range.
 */
#include "oru/gui/widgets/effect_holder.h"

#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/gui/window_factory.h"
#include "oru/render/render.h"

namespace gui {

EffectHolder::EffectHolder(const TiXmlElement* element)
    : DrawableWindow(element), effect(new effects::Effect(element))
{
    effect->SetPosition(math::Vector2((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f));
    effect->Start(false);
}

EffectHolder::~EffectHolder()
{
    effect.reset();
}

Window* EffectHolder::Create(const TiXmlElement* element)
{
    return new EffectHolder(element);
}

void EffectHolder::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("effect", &EffectHolder::Create);
}

void EffectHolder::Update()
{
    effect->Update();
}

void EffectHolder::Draw()
{
    const int level = core::Singleton<render::Render>::Instance()->GetLod();
    // Both bounds are inclusive: a level below lod or above max_lod skips the effect for that
    // frame.
    if (level < int64_t(lod) || level > int64_t(max_lod))
        return;
    effect->Draw();
}

} // namespace gui
