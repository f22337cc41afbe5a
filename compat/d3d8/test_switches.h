// Switches for tests: drive the Direct3D 8 stand-in into the states a real
// adapter and driver can be in (lost device, refused resources, other mode
// lists). Not used by the game.
#pragma once

#include <vector>

#include "compat/d3d8/d3d8.h"

// Returns every switch below to its default (the real adapter, nothing
// refused, the device never lost).
void compat_d3d8_TestReset();

// What TestCooperativeLevel answers from now on: D3D_OK (the default),
// D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET. While lost, Reset and Present
// answer D3DERR_DEVICELOST; a successful Reset of a device that was "not
// reset" returns the answer to D3D_OK.
void compat_d3d8_TestSetCooperativeLevel(HRESULT answer);

// Makes every IDirect3DDevice8::Reset fail with D3DERR_INVALIDCALL.
void compat_d3d8_TestFailReset(bool fail);

// Makes Direct3DCreate8 or IDirect3D8::CreateDevice answer failure.
void compat_d3d8_TestFailCreate(bool fail);
void compat_d3d8_TestFailCreateDevice(bool fail);

// Resource creation and locking succeed `successes` more times, then fail
// until the switch is set again; a negative count never fails (the default).
void compat_d3d8_TestFailCreateTextureAfter(int successes);
void compat_d3d8_TestFailLockAfter(int successes);
// The same for locks of vertex and index buffers.
void compat_d3d8_TestFailBufferLockAfter(int successes);
void compat_d3d8_TestFailCreateVertexBufferAfter(int successes);
// Index buffers of this format fail to be created (D3DFMT_UNKNOWN: none).
void compat_d3d8_TestFailIndexFormat(D3DFORMAT format, bool fail);

// Replaces the adapter's display mode list and desktop mode; an empty list
// (the default) returns to the real display's modes. GetAdapterDisplayMode
// fails when failDesktop is set.
void compat_d3d8_TestSetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);
void compat_d3d8_TestSetDesktopMode(const D3DDISPLAYMODE& desktop, bool failDesktop);
void compat_d3d8_TestUseRealDesktopMode();

// Depth-stencil formats that CheckDeviceFormat refuses.
void compat_d3d8_TestRefuseDepthFormat(D3DFORMAT format, bool refuse);

// Keeps every device on its off-screen back buffer, copied into the window
// at Present, even where it could draw into the window itself. Its default
// (also after compat_d3d8_TestReset) is on when the environment variable
// COMPAT_D3D8_OFFSCREEN is set to anything but "" or "0".
void compat_d3d8_TestForceOffscreen(bool force);
// Whether the device now draws straight into its window.
bool compat_d3d8_TestDrawsIntoWindow(IDirect3DDevice8* device);
// After each Present the back buffer's colour is undefined, as a driver that
// discards it leaves it: with this switch the first thing that draws into,
// reads or writes the back buffer after a Present, other than a clear of the
// whole target, finds it filled with opaque magenta. Its default is on when
// COMPAT_D3D8_DISCARD is set to anything but "" or "0".
void compat_d3d8_TestDiscardAfterPresent(bool discard);
// The window's own framebuffer comes back from every swap filled with
// opaque cyan, as a driver that does not preserve it may leave it. A device
// made (or reset) under this switch keeps a back buffer promised to last
// across Present (the copy swap effect) off the window. Its default is on
// when COMPAT_D3D8_LOSING_SWAPS is set to anything but "" or "0".
void compat_d3d8_TestWindowLosesSwaps(bool lose);

// The window's own framebuffer comes back from every swap holding what the
// window showed before the swap (black before the first), as on drivers that
// flip two buffers: what a swap leaves is the picture of two swaps ago.
void compat_d3d8_TestWindowFlipsSwaps(bool flip);

// Reads the window's visible picture (what the last Present showed), in
// window pixels from the top-left, 0xAARRGGBB. Empty when the device has no
// window or no live GL context.
std::vector<DWORD> compat_d3d8_TestReadWindow(IDirect3DDevice8* device, int* width, int* height);

// One draw as the device hands it to GL, for a benchmark to draw the same
// work in plain OpenGL: stage 0's texture (its GL name, 0 when the draw is
// untextured) with its GL filters, the blending, and the triangles with
// their vertices already through the world, view and projection matrices
// (clip coordinates x, y, z, w; Direct3D's y up, as GL's), colours as R, G,
// B, A bytes and stage 0's texture coordinates. Points and lines are not
// recorded.
struct compat_d3d8_RecordedDraw
{
    unsigned texture = 0;
    int minFilter = 0;
    int magFilter = 0;
    bool blend = false;
    int blendSource = 0;
    int blendDestination = 0;
    std::vector<float> positions;
    std::vector<unsigned char> colors;
    std::vector<float> uvs;
    std::vector<unsigned> triangles;
};

// Every triangle draw from now on is added to the list; null stops.
void compat_d3d8_TestRecordDraws(std::vector<compat_d3d8_RecordedDraw>* into);
