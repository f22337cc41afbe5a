// Internal to compat/d3d8: the state behind test_switches.h.
#pragma once

#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "compat/d3d8/d3d8.h"
#include "compat/d3d8/test_switches.h"

namespace compat_d3d8 {

// A countdown of successes; negative never fails.
struct FailAfter
{
    int remaining = -1;

    // Counts one attempt; true when it must fail.
    bool Fails()
    {
        if (remaining < 0)
            return false;
        if (remaining == 0)
            return true;
        --remaining;
        return false;
    }
};

struct Switches
{
    HRESULT cooperativeLevel = D3D_OK;
    bool failReset = false;
    bool failCreate = false;
    bool failCreateDevice = false;
    FailAfter createTexture;
    FailAfter lock;
    FailAfter bufferLock;
    FailAfter createVertexBuffer;
    std::set<DWORD> failedIndexFormats;
    std::vector<D3DDISPLAYMODE> adapterModes;
    std::optional<D3DDISPLAYMODE> desktopMode;
    bool failDesktopMode = false;
    std::set<DWORD> refusedDepthFormats;
    // The environment sets these defaults, so that a whole test run can be
    // held on the off-screen back buffer, or find the back buffer discarded.
    bool forceOffscreen = EnvironmentSet("COMPAT_D3D8_OFFSCREEN");
    bool discardAfterPresent = EnvironmentSet("COMPAT_D3D8_DISCARD");
    // The window's framebuffer loses its colour at every swap, as on drivers
    // that do not preserve it.
    bool windowLosesSwaps = EnvironmentSet("COMPAT_D3D8_LOSING_SWAPS");
    // The window's framebuffer comes back from a swap holding what the
    // window showed before it, as on drivers that flip two buffers.
    bool windowFlipsSwaps = false;
    std::vector<compat_d3d8_RecordedDraw>* recordedDraws = nullptr;

    static bool EnvironmentSet(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0' && value[0] != '0';
    }
};

Switches& TestState();

} // namespace compat_d3d8
