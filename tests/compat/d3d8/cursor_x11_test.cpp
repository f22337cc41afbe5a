// On a real X server of the test's own, where SDL makes the cursor from the
// pixels it is given: the texture's pixels, read back from GL when only GL
// held them.
#include "tests/compat/d3d8/device_fixture.h"

#include <cstdlib>

#include "tests/support/own_x_server.h"

namespace d3d8_test {
namespace {

// Another test's window could be in the way.
[[maybe_unused]] const auto* const kOwnDisplay =
    ::testing::AddGlobalTestEnvironment(new test_support::OwnXServerEnvironment);

class CursorX11Test : public DeviceTest
{
protected:
    // Over the test main's headless default, before video starts.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "x11", 1); }
};

// When the pixels that only GL held cannot be read back (the window and its
// context are gone), the cursor is refused rather than made of pixels that
// are not there.
TEST_F(CursorX11Test, ACursorOfPixelsThatCannotBeReadBackIsRefused)
{
    IDirect3DTexture8* kept = MakeTexture(2, 2, [](UINT, UINT) -> DWORD { return 0xFFFF0000; });
    IDirect3DTexture8* lost = MakeTexture(2, 2, [](UINT, UINT) -> DWORD { return 0xFF00FF00; });
    for (IDirect3DTexture8* texture : {kept, lost}) {
        device->SetTexture(0, texture);
        FillRect(0, 0, 2, 2, 0xFFFFFFFF);
    }
    device->SetTexture(0, nullptr);
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(kept->GetSurfaceLevel(0, &surface), D3D_OK);
    EXPECT_EQ(device->SetCursorProperties(1, 1, surface), D3D_OK);
    surface->Release();
    DestroyWindow(window);
    ASSERT_EQ(lost->GetSurfaceLevel(0, &surface), D3D_OK);
    EXPECT_EQ(device->SetCursorProperties(1, 1, surface), D3DERR_INVALIDCALL);
    surface->Release();
    kept->Release();
    lost->Release();
}

} // namespace
} // namespace d3d8_test
