// The node of every effect tree and the plain container kind ("effect").
// A tree is built once from XML as a prototype, cloned for each use,
// positioned, started, then updated and drawn by an effect list until it is
// no longer alive.
//
//   core::ptr<effects::Effect> proto(new effects::Effect("data/effects/pop.xml"));
//   core::ptr<effects::Effect> pop(proto->Clone());
//   pop->SetPosition(where);
//   list.Add(pop);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace effects {

class Effect
{
public:
    // No parent, no children, not running, at (0, 0).
    Effect();
    // "x" and "y" as the position, then one child per child element.
    explicit Effect(const TiXmlElement* element);
    // The children of the document's top-level "effect" element; the root's
    // own attributes are not read. A parse error is logged and leaves the
    // effect empty.
    explicit Effect(const std::string& fileName);
    virtual ~Effect();

    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // A new effect of the same kind, position and children, not running;
    // the caller owns it.
    virtual Effect* Clone() const;
    // As Clone, with the text handed to every child's CloneWithText. Kinds
    // that do not replace it answer their own Clone (the text is ignored).
    virtual Effect* CloneWithText(const std::string& text) const;
    // UpdateAt with the game clock's time.
    virtual void Update();
    // Updates the children, then drops those no longer alive.
    virtual void UpdateAt(uint32_t time);
    // Draws the children in order.
    virtual void Draw();
    virtual bool IsSound() const;
    // A plain container lives while it has children.
    virtual bool IsAlive() const;
    // Called by Start after running is set.
    virtual void OnStart();

    // The creator registered under "effect".
    static Effect* Create(const TiXmlElement* element);

    // Depth first: a sound is skipped (with everything below it) when
    // silent; otherwise running is set, OnStart called and the children
    // started with the same flag.
    void Start(bool silent);
    // Clears running on this effect and every descendant.
    void Stop();
    // Puts this effect and every descendant on the same point.
    void SetPosition(const math::Vector2& point);
    // Takes the (non-null) child into the tree, after the others.
    void AddChild(Effect* child);
    // One child per child element made through the factory; names no kind
    // is registered under are skipped.
    void LoadChildren(const TiXmlElement* element);
    void CloneChildren(const Effect& other);
    void CloneChildrenWithText(const Effect& other, const std::string& text);
    // The topmost ancestor (this effect when it has no parent).
    Effect* GetRoot();
    // OnStart here and below, without touching running.
    void RunOnStart();

    Effect* GetParent() const { return parent; }
    const std::vector<core::ptr<Effect>>& GetChildren() const { return children; }
    bool IsRunning() const { return running; }
    const math::Vector2& GetPosition() const { return position; }

    // The effects whose Start, RunOnStart or UpdateAt is walking their
    // children on this thread, outermost first: the path through the tree
    // being started or updated. Some kinds share their children between a
    // prototype and its clones, so a child's parent may lie in another tree.
    static const std::vector<Effect*>& WalkPath();

protected:
    // The recursive worker of SetPosition.
    void SetTreePosition(const math::Vector2& point);

    // Not owning; cleared when the parent goes while a clone that shares
    // the child keeps it.
    Effect* parent = nullptr;
    std::vector<core::ptr<Effect>> children;   // document order
    bool running = false;
    math::Vector2 position;
};

// Registers the plain container under "effect".
void RegisterEffect();

} // namespace effects
