/*
 * Keeps a window's children as a list with the newest at the front, plus an index by id, and runs
 * the walks over them. Add renames a child whose id is taken, using the list's own counter. Find
 * and Remove go through the index. UpdateChildren and SetState walk copies taken before the walk,
 * and Clear empties the list before releasing anything, because code run during the walk may
 * change this list.
 */
#include "oru/gui/window_list.h"

#include <vector>

#include "oru/core/log.h"
#include "oru/core/text.h"
#include "oru/gui/root_services.h"
#include "oru/gui/window.h"

namespace gui {

WindowList::~WindowList()
{
    Clear();
}

void WindowList::Add(const core::ptr<Window>& child)
{
    windows.push_front(child);
    // The index entry below uses the final id, so a duplicate id never overwrites a sibling's
    // handle.
    const std::string name = UniqueName(child->id);
    if (name != child->id)
        child->id = name;
    by_id[child->id] = child;
}

std::string WindowList::UniqueName(const std::string& name)
{
    std::string candidate = name;
    // The search goes on from the candidate: with a and a_1 taken, a
    // becomes a_1_2.
    while (by_id.count(candidate) != 0) {
        // The counter belongs to the list, not to one name: after b became b_1, a clash on a gives
        // a_2.
        candidate += "_" + core::IntToString(name_counter);
        ++name_counter;
    }
    return candidate;
}

core::ptr<Window> WindowList::Find(const std::string& id) const
{
    const auto found = by_id.find(id);
    return found != by_id.end() ? found->second : core::ptr<Window>();
}

void WindowList::Remove(const std::string& id)
{
    const auto found = by_id.find(id);
    if (found == by_id.end())
        return;
    by_id.erase(found);
    // This matches on each child's current id, and only the first match in list order is erased.
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if (*it && (*it)->id == id) {
            windows.erase(it);
            return;
        }
}

void WindowList::Clear()
{
    // Taken out first: a child's destructor then finds this list already
    // empty, whatever it does.
    std::list<core::ptr<Window>> dying;
    dying.swap(windows);
    std::map<std::string, core::ptr<Window>> index;
    index.swap(by_id);
    for (core::ptr<Window>& window : dying) {
        if (!window)
            continue;
        // The index's handle is dropped first, so the logged count leaves out the index.
        index[window->id] = core::ptr<Window>();
        core::Singleton<core::Log>::Instance()->Printf("WindowList:Clear delete child #%s (%i refs)",
                                                       window->id.c_str(), int(window.use_count()));
        // Only the list's handle goes here. The window itself is destroyed only when no other
        // handle, such as a saved copy of the list, still holds it.
        window.reset();
    }
}

void WindowList::UpdateChildren()
{
    // A handler may load a screen and so clear the list being walked; the
    // snapshot keeps the walk valid and every child alive while it updates.
    const std::vector<core::ptr<Window>> snapshot(windows.begin(), windows.end());
    for (const core::ptr<Window>& window : snapshot) {
        if (!window->visible)
            continue;
        window->Update();
        const RootServices* root = RootServices::Get();
        // Once a child's update has loaded a gui file, the rest of the snapshot is the old tree,
        // so it is not updated.
        if (root != nullptr && root->IsLoading())
            return;
    }
}

void WindowList::DrawChildren()
{
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // Held for the call, like every other window whose code runs.
        const core::ptr<Window> window = *it;
        if (window->visible)
            window->Draw();
    }
}

core::ptr<Window> WindowList::HitTest(const math::Vector2& point) const
{
    for (const core::ptr<Window>& window : windows)
        if (window->Contains(point) && window->visible && (window->enabled || window->disabled_tooltip))
            return window;
    return core::ptr<Window>();
}

core::ptr<Window> WindowList::FindNextTabStop(int current) const
{
    int best = 9999999;
    core::ptr<Window> result;
    for (const core::ptr<Window>& window : windows) {
        const int t = window->tabstop;
        if (t >= 0 && t < best && t > current) {
            result = window;
            best = t;
        } else {
            // This branch is also reached when a child's own tab stop loses. A child that wins is
            // never looked inside: with current 2 and A first at 5 holding an inner 3, the result
            // is A.
            core::ptr<Window> inner = window->children.FindNextTabStop(current);
            if (inner && inner->tabstop < best && inner->tabstop > current) {
                best = inner->tabstop;
                result = inner;
            }
        }
    }
    return result;
}

core::ptr<Window> WindowList::FindPrevTabStop(int current) const
{
    int best = -1;
    core::ptr<Window> result;
    for (const core::ptr<Window>& window : windows) {
        const int t = window->tabstop;
        if (t >= 0) {
            if (t > best && t < current) {
                result = window;
                best = t;
            }
        } else {
            // Unlike FindNextTabStop, only children without a tab stop of their own are searched
            // here.
            core::ptr<Window> inner = window->children.FindPrevTabStop(current);
            if (inner && inner->tabstop > best && inner->tabstop < current) {
                best = inner->tabstop;
                result = inner;
            }
        }
    }
    return result;
}

void WindowList::UpdateScreenRects(const math::Vector2& origin)
{
    for (const core::ptr<Window>& window : windows)
        window->UpdateScreenRect(origin);
}

void WindowList::RestartCreateAnimation()
{
    for (const core::ptr<Window>& window : windows)
        window->RestartCreateAnimation();
}

void WindowList::SetState(const std::string& name, uint32_t time)
{
    const std::vector<core::ptr<Window>> snapshot(windows.begin(), windows.end());
    for (const core::ptr<Window>& window : snapshot)
        window->SetState(name, time);
}

} // namespace gui
