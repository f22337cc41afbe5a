// The Direct3D object: one adapter whose modes always include 800 by 600,
// and device creation on the windows of the Win32 stand-in only.
#include "tests/compat/d3d8/device_fixture.h"

namespace d3d8_test {
namespace {

// Any mode outside the two 32-bit formats makes the lookup yield -1, which fails the ASSERT_GE
// before `seen` is indexed. So the test also proves the adapter lists no other format.
TEST_F(DeviceTest, AdapterListsTheDesktopAnd800By600InBothThirtyTwoBitFormats)
{
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);
    bool seen[2][2] = {};   // [800x600, desktop][X8, A8]
    for (UINT i = 0; i < d3d->GetAdapterModeCount(0); ++i) {
        D3DDISPLAYMODE m{};
        ASSERT_EQ(d3d->EnumAdapterModes(0, i, &m), D3D_OK);
        const int format = m.Format == D3DFMT_X8R8G8B8 ? 0 : m.Format == D3DFMT_A8R8G8B8 ? 1 : -1;
        ASSERT_GE(format, 0);
        if (m.Width == 800 && m.Height == 600)
            seen[0][format] = true;
        if (m.Width == desktop.Width && m.Height == desktop.Height)
            seen[1][format] = true;
    }
    // When the desktop is itself 800 by 600, one pair of modes fills both rows.
    EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]);
    D3DADAPTER_IDENTIFIER8 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &id), D3D_OK);
    // Only the first character is checked: each string must simply be non-empty.
    EXPECT_NE(id.Driver[0], '\0');
    EXPECT_NE(id.Description[0], '\0');
}

TEST_F(DeviceTest, DevicesNeedAWindowOfTheStandIn)
{
    D3DPRESENT_PARAMETERS p = Windowed(nullptr);
    // `other` starts non-null so the next check proves that a failed CreateDevice writes nullptr
    // into it rather than leaving it untouched.
    IDirect3DDevice8* other = reinterpret_cast<IDirect3DDevice8*>(1);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &other), D3DERR_INVALIDCALL);
    EXPECT_EQ(other, nullptr);
    // The desktop window, which the test did not create, is refused just as a null window is.
    p = Windowed(GetDesktopWindow());
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &other), D3DERR_INVALIDCALL);
    // A version other than D3D_SDK_VERSION yields no object at all.
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
}

} // namespace
} // namespace d3d8_test
