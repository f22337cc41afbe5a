// A window's children: an ordered list whose front is the child added last
// (drawn on top, hit first), an index by identifier kept unique among
// siblings, and the counter that makes the unique names.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "oru/core/ptr.h"
#include "oru/math/vector2.h"

namespace gui {

class Window;

class WindowList
{
public:
    WindowList() = default;
    // A copy shares the windows (each handle's count raised) and keeps the
    // counter: the screen stack saves whole lists this way.
    WindowList(const WindowList&) = default;
    WindowList& operator=(const WindowList&) = default;
    ~WindowList();

    // Puts the child at the front under a unique name; renames the child
    // when its identifier is taken. Reached through Window::AddChild.
    void Add(const core::ptr<Window>& child);
    // name, or name_N (then name_N_M ...) from the shared counter.
    std::string UniqueName(const std::string& name);
    // A new handle of the child indexed under id; empty when none.
    core::ptr<Window> Find(const std::string& id) const;
    // Drops the index entry and the first child of that identifier.
    void Remove(const std::string& id);
    // Releases every child, logging each with its handle count.
    void Clear();

    // Visible children front to back; stops as soon as the root reports
    // that a gui file was loaded. Walks a snapshot, and each child is held
    // while it updates, so a handler may replace the tree.
    void UpdateChildren();
    // Visible children back to front: the front child lies on top.
    void DrawChildren();
    // The first child, front to back, that contains the point (edges
    // included), is visible and is enabled or holds a disabled tooltip.
    // The point is in the owner's own frame. One level only.
    core::ptr<Window> HitTest(const math::Vector2& point) const;
    // The window of this subtree with the smallest tab stop above current.
    core::ptr<Window> FindNextTabStop(int current) const;
    // The window with the greatest tab stop below current; never looks
    // inside a child that has a tab stop of its own.
    core::ptr<Window> FindPrevTabStop(int current) const;
    bool IsEmpty() const { return windows.empty(); }

    // Passed to every child in list order, visible or not.
    void UpdateScreenRects(const math::Vector2& origin);
    void RestartCreateAnimation();
    void SetState(const std::string& name, uint32_t time);

    // Front first.
    const std::list<core::ptr<Window>>& GetWindows() const { return windows; }

private:
    int32_t name_counter = 1;  // only grows; Clear keeps it
    std::list<core::ptr<Window>> windows;
    std::map<std::string, core::ptr<Window>> by_id;
};

} // namespace gui
