/*
 * Builds effect trees and walks them. The constructors fill a tree from XML through the factory;
 * children are held by shared handles, and each child keeps a plain, non-owning pointer back to
 * its parent. Start, RunOnStart and UpdateAt walk the children by index over copied handles, and a
 * thread-local walk path records the effects whose children are being walked. UpdateAt drops dead
 * children only after its walk. Clone and CloneWithText rebuild the children through each child's
 * own virtual clone.
 */
#include "oru/effects/effect.h"

#include <algorithm>
#include <typeinfo>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/effects/factory.h"
#include "oru/xml/xml_cache.h"

namespace effects {

namespace {

// Each thread has its own path. It is pushed and popped only through Walking, so it is restored
// even when a child's call throws.
thread_local std::vector<Effect*> walkPath;

// Puts an effect on the walk path while its children are walked.
class Walking
{
public:
    explicit Walking(Effect* effect) { walkPath.push_back(effect); }
    ~Walking() { walkPath.pop_back(); }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;
};

}  // namespace

const std::vector<Effect*>& Effect::WalkPath()
{
    return walkPath;
}

Effect::Effect() = default;

// The children read their own positions; SetPosition later moves the whole tree onto one point.
Effect::Effect(const TiXmlElement* element)
{
    position = math::Vector2::FromXml(element);
    LoadChildren(element);
}

Effect::Effect(const std::string& fileName)
{
    const core::ptr<TiXmlDocument> document = core::ReadDocument(fileName, "effect");
    if (!document)
        return;
    // The root element's position is not read, so the effect stays at (0, 0).
    LoadChildren(document->FirstChildElement("effect"));
}

Effect::~Effect()
{
    // Handles go first to last, as the tree was built. A child a clone
    // shares outlives this effect and must not lead back into it.
    for (core::ptr<Effect>& child : children) {
        if (child && child->parent == this)
            child->parent = nullptr;
        child.reset();
    }
}

Effect* Effect::Clone() const
{
    // A subclass that does not override Clone gets a plain container through this code.
    Effect* copy = new Effect();
    copy->position = position;
    copy->CloneChildren(*this);
    return copy;
}

Effect* Effect::CloneWithText(const std::string& text) const
{
    // A kind that does not take the text itself is cloned as it clones,
    // text ignored: only containers hand the text on by default.
    if (typeid(*this) != typeid(Effect))
        return Clone();
    Effect* copy = new Effect();
    copy->position = position;
    copy->CloneChildrenWithText(*this, text);
    return copy;
}

void Effect::Update()
{
    UpdateAt(core::Singleton<core::Clock>::Instance()->GetTime());
}

void Effect::UpdateAt(uint32_t time)
{
    // Indexed walk over copied handles: a child added during the walk is
    // visited too, and none is destroyed while it runs.
    std::vector<core::ptr<Effect>> dead;
    const Walking walking(this);
    for (size_t i = 0; i < children.size(); ++i) {
        core::ptr<Effect> child = children[i];
        // Aliveness is checked right after the child's own update.
        child->UpdateAt(time);
        if (!child->IsAlive())
            dead.push_back(child);
    }
    for (core::ptr<Effect>& gone : dead) {
        // A child that is no longer in the list when it is looked for only loses its handle here.
        // The reset may destroy it.
        auto it = std::find(children.begin(), children.end(), gone);
        if (it != children.end())
            children.erase(it);
        gone.reset();
    }
}

void Effect::Draw()
{
    for (size_t i = 0; i < children.size(); ++i) {
        // The copied handle keeps the child alive while it draws.
        core::ptr<Effect> child = children[i];
        child->Draw();
    }
}

bool Effect::IsSound() const
{
    return false;
}

bool Effect::IsAlive() const
{
    // An empty container is dead at its first update in a list.
    return !children.empty();
}

void Effect::OnStart() {}

Effect* Effect::Create(const TiXmlElement* element)
{
    return new Effect(element);
}

void Effect::Start(bool silent)
{
    // Nothing below a skipped sound runs: its running flag stays false and its children are not
    // started.
    if (silent && IsSound())
        return;
    running = true;
    OnStart();
    const Walking walking(this);
    for (size_t i = 0; i < children.size(); ++i) {
        core::ptr<Effect> child = children[i];
        child->Start(silent);
    }
}

void Effect::Stop()
{
    running = false;
    // Iterates the vector directly and does not record the walk path.
    for (const core::ptr<Effect>& child : children)
        child->Stop();
}

void Effect::SetPosition(const math::Vector2& point)
{
    SetTreePosition(point);
}

void Effect::SetTreePosition(const math::Vector2& point)
{
    position = point;
    // Each descendant gets the same point, not an offset from its parent.
    for (const core::ptr<Effect>& child : children)
        child->SetTreePosition(position);
}

void Effect::AddChild(Effect* child)
{
    if (child == nullptr)
        return;
    // The parent is set before the handle takes ownership.
    child->parent = this;
    children.push_back(core::ptr<Effect>(child));
}

void Effect::LoadChildren(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const Factory* factory = Factory::Instance();
    for (const TiXmlElement* item = element->FirstChildElement(); item != nullptr;
         item = item->NextSiblingElement()) {
        // A null result, from a name with no creator, is skipped.
        if (Effect* child = factory->Create(item))
            AddChild(child);
    }
}

void Effect::CloneChildren(const Effect& other)
{
    // Appends to the existing children and does not clear them first.
    for (const core::ptr<Effect>& child : other.children)
        AddChild(child->Clone());
}

void Effect::CloneChildrenWithText(const Effect& other, const std::string& text)
{
    for (const core::ptr<Effect>& child : other.children)
        AddChild(child->CloneWithText(text));
}

Effect* Effect::GetRoot()
{
    Effect* root = this;
    while (root->parent != nullptr)
        root = root->parent;
    return root;
}

void Effect::RunOnStart()
{
    OnStart();
    const Walking walking(this);
    for (size_t i = 0; i < children.size(); ++i) {
        core::ptr<Effect> child = children[i];
        child->RunOnStart();
    }
}

void RegisterEffect()
{
    // Registers the plain container under "effect".
    Factory::Instance()->Register("effect", &Effect::Create);
}

} // namespace effects
