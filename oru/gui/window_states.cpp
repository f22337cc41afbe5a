// Named states of a window and the timed transitions between them.
#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/gui/window.h"

namespace gui {

void Window::SetState(const std::string& name, uint32_t time)
{
    if (name != current_state.name) {
        const auto found = states.find(name);
        if (found != states.end()) {
            const WindowState target = found->second;
            if (to_state.name == target.name) {
                // A transition to it ran or is running: only time 0 acts.
                if (time == 0) {
                    transition_running = false;
                    current_state = target;
                    from_state = current_state;
                }
            } else if (time == 0) {
                transition_running = false;
                current_state = target;
                from_state = target;
                to_state = target;
            } else {
                transition_running = true;
                transition_start = core::Singleton<core::Clock>::Instance()->GetTime();
                from_state = current_state;
                to_state = target;
                transition_time = time;
            }
            rect = current_state.rect;
        }
    }
    children.SetState(name, time);
}

void Window::SetStateDefaultTime(const std::string& name)
{
    SetState(name, state_switch_time);
}

void Window::AdvanceTransition()
{
    if (!transition_running)
        return;
    const uint32_t elapsed = core::Singleton<core::Clock>::Instance()->GetTime() - transition_start;
    // A zero time ends the transition at once instead of dividing by it.
    const float t = transition_time != 0 ? float(elapsed) / float(transition_time) : 1.0f;
    if (t < 1.0f) {
        current_state = WindowState::Interpolate(from_state, to_state, t);
    } else {
        transition_running = false;
        current_state = to_state;
    }
    rect = current_state.rect;
}

} // namespace gui
