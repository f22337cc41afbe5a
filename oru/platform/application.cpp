/*
 * Keeps the platform implementation and runs the platform-free Init, Frame while running, Done
 * loop.
 */
#include "oru/platform/application.h"

#include "oru/platform/platform.h"

namespace platform {

Application::Application() : platform_(core::Singleton<Platform>::Instance()->GetImplementation()) {}

void Application::Run()
{
    Init();
    while (running_)
        Frame();
    Done();
}

} // namespace platform
