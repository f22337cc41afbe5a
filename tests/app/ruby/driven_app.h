// The application as the game runs it, for tests that play through the real
// frame loop: the test acts after each frame.
#pragma once

#include <functional>

#include "app/nx_app.h"

namespace app_test {

class DrivenApp : public NxApp
{
public:
    void Frame() override
    {
        NxApp::Frame();
        ++frames;
        if (afterFrame)
            afterFrame(frames);
    }

    std::function<void(int)> afterFrame;
    int frames = 0;
};

} // namespace app_test
