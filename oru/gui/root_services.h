// What the window tree asks of its root while it updates and dispatches:
// whether a gui file was loaded in this frame, the tooltip overlay, the
// mouse capture, and the focus list that dying windows leave. The root window implements these and installs itself for
// its lifetime; windows reach it only through Get(), which never creates a
// root, so the tree also works (and tests run) without one: then nothing is
// loading and tooltips and capture requests go nowhere.
#pragma once

#include "oru/core/ptr.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"

namespace gui {

class Window;

class RootServices
{
public:
    virtual ~RootServices() = default;

    // A gui file was loaded into the root (or the tree was replaced) during
    // the current frame: update passes stop.
    virtual bool IsLoading() const = 0;
    // Shows the tooltip window at the point (root coordinates); an empty
    // handle hides the overlay.
    virtual void SetOverlay(const core::ptr<Window>& tooltip, const math::Vector2& point) = 0;
    virtual void ClearOverlay() = 0;
    // The window gets every mouse event, positions measured from the
    // rectangle's top-left corner.
    virtual void SetCapture(const core::ptr<Window>& window, const math::Rect& rect) = 0;
    // The window is going away: it leaves the keyboard focus list.
    virtual void RemoveFocus(Window* /*window*/) {}

    // The installed root, or null. Not owned.
    static RootServices* Get();
    // Installs the root (null removes it).
    static void Install(RootServices* root);
};

} // namespace gui
