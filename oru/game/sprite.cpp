/*
 * Loads a sprite from an XML file or element into named animations plus child sprites, then plays
 * the current animation. Update falls back to the default animation once a non-looping one runs
 * out, and Draw picks the frame and affine transform from the time since the animation was set.
 * Each animation may carry one effect drawn under its picture and one drawn over it, both centred
 * on the sprite's rectangle. Thread-local counters of open sprite elements and files guard
 * loading: a file that shows itself, or nesting beyond kMaxDepth, is refused with a log line.
 * Clones get their own animation effects and a fresh random phase shift.
 */
#include "oru/game/sprite.h"

#include <algorithm>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/effect.h"
#include "oru/math/matrix.h"
#include "oru/render/affine_animation.h"
#include "oru/render/render.h"
#include "oru/xml/xml_cache.h"

namespace game {

namespace {

// The effect of the first child element of that name, started at once.
core::ptr<effects::Effect> LoadStartedEffect(const TiXmlElement* element, const char* name)
{
    // Only the first element of that name is used; without one the animation has no such effect.
    const TiXmlElement* child = element->FirstChildElement(name);
    if (child == nullptr)
        return {};
    core::ptr<effects::Effect> effect(new effects::Effect(child));
    effect->Start(false);
    return effect;
}

// Sprite elements being loaded on this thread, across files, and the files among them: an
// animation's effect may show a sprite file, which may show another, so one damaged file must
// not recurse without end.
thread_local int openSprites = 0;
thread_local std::vector<std::string> openFiles;

// Counts one Load in progress for its scope, so a sprite element nested inside it sees a count one
// higher.
struct OpenSprite
{
    OpenSprite() { ++openSprites; }
    ~OpenSprite() { --openSprites; }
    OpenSprite(const OpenSprite&) = delete;
    OpenSprite& operator=(const OpenSprite&) = delete;
};

// Keeps a file name in openFiles for its scope, popping it on every return of the constructor that
// holds it.
struct OpenFile
{
    explicit OpenFile(const std::string& name) { openFiles.push_back(name); }
    ~OpenFile() { openFiles.pop_back(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

core::ptr<effects::Effect> CloneEffect(const core::ptr<effects::Effect>& effect)
{
    return effect ? core::ptr<effects::Effect>(effect->Clone()) : core::ptr<effects::Effect>();
}

} // namespace

// ---- Animation ----

Sprite::Animation::Animation(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    frames = render::FrameAnimation(element);
    if (const char* text = element->Attribute("name"))
        name = text;
    if (const char* text = element->Attribute("default"))
        isDefault = core::ToBool(text);
    if (const TiXmlElement* child = element->FirstChildElement("affine"))
        affine = core::ptr<render::AffineAnimation>(new render::AffineAnimation(child));
    underEffect = LoadStartedEffect(element, "under_effect");
    overEffect = LoadStartedEffect(element, "over_effect");
}

Sprite::Animation::~Animation() = default;

bool Sprite::Animation::IsLooping() const
{
    // An affine part decides looping, even when the frames would loop differently.
    return affine ? affine->GetLoop() : frames.GetLoop();
}

uint32_t Sprite::Animation::GetLength() const
{
    // Takes the longer of the two parts: frames totalling 600 and an affine part of 800 give 800.
    uint32_t length = frames.GetTotal();
    if (affine && affine->GetLength() > length)
        length = affine->GetLength();
    return length;
}

core::ptr<Sprite::Animation> Sprite::Animation::Clone() const
{
    core::ptr<Animation> copy(new Animation());
    copy->name = name;
    copy->frames = frames;
    // The frames are copied and the affine animation is shared, while each effect is cloned so
    // that copies run their effects apart.
    copy->affine = affine;
    copy->isDefault = isDefault;
    copy->effectsDisabled = effectsDisabled;
    copy->underEffect = CloneEffect(underEffect);
    copy->overEffect = CloneEffect(overEffect);
    return copy;
}

void Sprite::Animation::DrawEffect(const core::ptr<effects::Effect>& effect, const math::Vector2& centre)
{
    if (!effect || effectsDisabled)
        return;
    // The effect is moved to the centre and advanced by game time on every draw, so it runs only
    // while the animation is drawn.
    effect->SetPosition(centre);
    effect->UpdateAt(core::GameTime());
    effect->Draw();
}

void Sprite::Animation::Draw(const math::Rect& rect, uint32_t elapsed)
{
    const math::Vector2 centre((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f);
    DrawEffect(underEffect, centre);

    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (renderer != nullptr) {
        if (affine) {
            math::Matrix matrix = math::Matrix::Identity;
            math::Color color(1.0f, 1.0f, 1.0f, 1.0f);
            affine->Evaluate(elapsed, matrix, color);
            renderer->PushWorld();
            // Moving to the centre, applying the matrix and moving back makes the affine part act
            // about the rectangle's centre rather than the origin.
            renderer->MultiplyWorld(math::Matrix::Translation(centre.x, centre.y, 0.0f));
            renderer->MultiplyWorld(matrix);
            renderer->MultiplyWorld(math::Matrix::Translation(-centre.x, -centre.y, 0.0f));
            renderer->PushColor();
            renderer->MultiplyColor(color);
        }
        // An animation without frames draws no picture.
        if (const render::FrameAnimation::Frame* frame = frames.FrameAt(elapsed))
            renderer->DrawTile(rect, frame->tile);
        // These pops match the two pushes above, which are made only when there is an affine part.
        if (affine) {
            renderer->PopWorld();
            renderer->PopColor();
        }
    }

    DrawEffect(overEffect, centre);
}

// ---- Sprite ----

Sprite::Sprite() = default;

Sprite::Sprite(const std::string& fileName)
{
    core::Log* log = core::Singleton<core::Log>::Instance();
    // A file already being loaded on this thread is refused, so a file that shows itself, directly
    // or through others, leaves an empty sprite.
    if (std::find(openFiles.begin(), openFiles.end(), fileName) != openFiles.end()) {
        log->Print("Sprite file " + fileName + " shows itself, refused");
        return;
    }
    if (openSprites > kMaxDepth) {
        log->Printf("Sprite nested deeper than %d levels, file %s refused", kMaxDepth, fileName.c_str());
        return;
    }
    OpenFile open(fileName);
    const core::ptr<TiXmlDocument> document = core::ReadDocument(fileName, "sprite");
    if (!document)
        return;
    const TiXmlElement* root = document->FirstChildElement("sprite");
    if (root == nullptr)
        return;
    Load(root);
    static_cast<math::Rect&>(*this) = math::Rect(root);
}

Sprite::Sprite(const TiXmlElement* element) : math::Rect(element)
{
    Load(element);
}

Sprite::~Sprite()
{
    children.clear();
    defaultAnimation.reset();
    current.reset();
    animations.clear();
}

void Sprite::Load(const TiXmlElement* element)
{
    // max_shift is cleared first, so an element without the attribute leaves no shift limit.
    max_shift = 0;
    if (element == nullptr)
        return;
    OpenSprite open;
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string& kind = child->ValueStr();
        if (kind == "animation") {
            core::ptr<Animation> animation(new Animation(child));
            // A later animation with the same name replaces the earlier one in the map; the last
            // default one becomes both current and default.
            animations[animation->GetName()] = animation;
            if (animation->IsDefault()) {
                current = animation;
                defaultAnimation = animation;
            }
        } else if (kind == "sprite") {
            // A data file must not drive the loader into unbounded recursion.
            if (openSprites > kMaxDepth) {
                core::Singleton<core::Log>::Instance()->Printf("Sprite nested deeper than %d levels, child refused",
                                                               kMaxDepth);
                continue;
            }
            // A nested sprite element is loaded in place with its own rectangle, not from a file.
            children.push_back(core::ptr<Sprite>(new Sprite(child)));
        }
    }
    start = core::GameTime();
    if (const char* text = element->Attribute("max_shift")) {
        max_shift = int32_t(core::ToUInt(text));
        // A random shift between 0 and max_shift offsets this sprite's drawing time, so several
        // copies do not play in step.
        if (max_shift != 0)
            shift = core::Singleton<core::Random>::Instance()->RangeInt(0, max_shift);
    }
}

core::ptr<Sprite> Sprite::Clone() const
{
    core::ptr<Sprite> copy(new Sprite());
    static_cast<math::Rect&>(*copy) = *this;
    copy->max_shift = max_shift;
    for (const auto& [key, animation] : animations) {
        core::ptr<Animation> cloned = animation->Clone();
        copy->animations[key] = cloned;
        // Pointer identity maps the current and default animations onto their clones, so the copy
        // keeps the same animation playing.
        if (animation == current)
            copy->current = cloned;
        if (animation == defaultAnimation)
            copy->defaultAnimation = cloned;
    }
    // A current or default animation replaced in the map by a later one of
    // the same name still plays; it is cloned on its own.
    if (current && !copy->current)
        copy->current = current->Clone();
    if (defaultAnimation && !copy->defaultAnimation)
        copy->defaultAnimation = current == defaultAnimation ? copy->current : defaultAnimation->Clone();
    copy->start = core::GameTime();
    // A copy gets a new random phase when shifting is on, and otherwise the original's shift.
    copy->shift = max_shift != 0 ? core::Singleton<core::Random>::Instance()->RangeInt(0, max_shift) : shift;
    for (const core::ptr<Sprite>& child : children)
        copy->children.push_back(child->Clone());
    return copy;
}

void Sprite::SetAnimation(const std::string& animationName)
{
    auto it = animations.find(animationName);
    // An unknown name leaves the animation and its start time unchanged, and the children are not
    // told.
    if (it == animations.end())
        return;
    current = it->second;
    for (const core::ptr<Sprite>& child : children)
        child->SetAnimation(animationName);
    // Resetting start makes the new animation play from time 0.
    start = core::GameTime();
}

void Sprite::SetPosition(float x, float y)
{
    // Children are moved to the same point as their parent, not by an offset.
    MoveTo(x, y);
    for (const core::ptr<Sprite>& child : children)
        child->SetPosition(x, y);
}

void Sprite::SetPosition(const math::Vector2& point)
{
    SetPosition(point.x, point.y);
}

void Sprite::SetSize(const math::Vector2& size)
{
    // The top-left corner stays where it is; only right and bottom move.
    right = left + size.x;
    bottom = top + size.y;
}

void Sprite::DisableEffects(bool flag)
{
    for (const auto& entry : animations)
        entry.second->SetEffectsDisabled(flag);
    // One replaced in the map by a later namesake may still be playing.
    if (current)
        current->SetEffectsDisabled(flag);
    if (defaultAnimation)
        defaultAnimation->SetEffectsDisabled(flag);
}

std::string Sprite::GetAnimationName() const
{
    return current ? current->GetName() : std::string();
}

bool Sprite::RunOut() const
{
    if (!current)
        return true;
    if (current->IsLooping())
        return false;
    // Example: an animation set at game time 1000 with length 500 runs out from 1501 on.
    return core::GameTime() - start > current->GetLength();
}

void Sprite::Update(uint32_t time)
{
    // A non-looping default animation is itself restarted each time it runs out.
    if (defaultAnimation && RunOut()) {
        current = defaultAnimation;
        start = core::GameTime();
    }
    for (const core::ptr<Sprite>& child : children)
        child->Update(time);
}

void Sprite::Update()
{
    Update(core::GameTime());
}

void Sprite::Draw()
{
    // The phase shift is added here only; children receive the parent's shifted time and add no
    // shift of their own.
    DrawAt(core::GameTime() + uint32_t(shift));
}

void Sprite::Draw(uint32_t time)
{
    DrawAt(time);
}

void Sprite::DrawAt(uint32_t time)
{
    // The animation gets the time since it was set, or since the default took over.
    if (current)
        current->Draw(*this, time - start);
    for (const core::ptr<Sprite>& child : children)
        child->Draw(time);
}

} // namespace game
