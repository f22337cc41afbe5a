#include "compat/d3d8/test_switches.h"

#include "compat/d3d8/device8.h"
#include "compat/d3d8/switches.h"

namespace compat_d3d8 {

Switches& TestState()
{
    // Built on the first call, so the environment defaults are read then.
    static Switches switches;
    return switches;
}

} // namespace compat_d3d8

using compat_d3d8::TestState;

void compat_d3d8_TestReset()
{
    // A whole new Switches rather than clearing each field: the environment defaults are read
    // again, and recordedDraws goes back to null, so recording stops.
    TestState() = compat_d3d8::Switches();
}

void compat_d3d8_TestSetCooperativeLevel(HRESULT answer)
{
    TestState().cooperativeLevel = answer;
}

void compat_d3d8_TestFailReset(bool fail)
{
    TestState().failReset = fail;
}

void compat_d3d8_TestFailCreate(bool fail)
{
    TestState().failCreate = fail;
}

void compat_d3d8_TestFailCreateDevice(bool fail)
{
    TestState().failCreateDevice = fail;
}

void compat_d3d8_TestFailCreateTextureAfter(int successes)
{
    // Through FailAfter, 0 fails the next attempt, 2 lets two succeed and fails the third, and -1
    // never fails.
    TestState().createTexture.remaining = successes;
}

void compat_d3d8_TestFailLockAfter(int successes)
{
    TestState().lock.remaining = successes;
}

void compat_d3d8_TestFailBufferLockAfter(int successes)
{
    TestState().bufferLock.remaining = successes;
}

void compat_d3d8_TestFailCreateVertexBufferAfter(int successes)
{
    TestState().createVertexBuffer.remaining = successes;
}

void compat_d3d8_TestFailIndexFormat(D3DFORMAT format, bool fail)
{
    if (fail)
        TestState().failedIndexFormats.insert(format);
    else
        TestState().failedIndexFormats.erase(format);
}

void compat_d3d8_TestSetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes)
{
    TestState().adapterModes = modes;
}

void compat_d3d8_TestSetDesktopMode(const D3DDISPLAYMODE& desktop, bool failDesktop)
{
    TestState().desktopMode = desktop;
    TestState().failDesktopMode = failDesktop;
}

void compat_d3d8_TestUseRealDesktopMode()
{
    TestState().desktopMode.reset();
    TestState().failDesktopMode = false;
}

void compat_d3d8_TestRefuseDepthFormat(D3DFORMAT format, bool refuse)
{
    if (refuse)
        TestState().refusedDepthFormats.insert(format);
    else
        TestState().refusedDepthFormats.erase(format);
}

void compat_d3d8_TestForceOffscreen(bool force)
{
    TestState().forceOffscreen = force;
}

bool compat_d3d8_TestDrawsIntoWindow(IDirect3DDevice8* device)
{
    auto* d = dynamic_cast<compat_d3d8::Device8*>(device);
    return d != nullptr && d->DrawsIntoWindow();
}

void compat_d3d8_TestDiscardAfterPresent(bool discard)
{
    TestState().discardAfterPresent = discard;
}

void compat_d3d8_TestWindowLosesSwaps(bool lose)
{
    TestState().windowLosesSwaps = lose;
}

void compat_d3d8_TestWindowFlipsSwaps(bool flip)
{
    TestState().windowFlipsSwaps = flip;
}

std::vector<DWORD> compat_d3d8_TestReadWindow(IDirect3DDevice8* device, int* width, int* height)
{
    *width = *height = 0;
    // The sizes were zeroed above, so a device of another kind leaves 0 by 0 with the empty list.
    auto* d = dynamic_cast<compat_d3d8::Device8*>(device);
    if (d == nullptr)
        return {};
    return d->ReadWindow(width, height);
}

void compat_d3d8_TestRecordDraws(std::vector<compat_d3d8_RecordedDraw>* into)
{
    // Only the pointer is kept, so the vector must outlive the recording or be replaced by null
    // first.
    TestState().recordedDraws = into;
}
