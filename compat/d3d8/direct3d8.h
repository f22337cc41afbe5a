// Internal to compat/d3d8: the Direct3D object, with one adapter: the SDL
// display. It lists the desktop mode and 800 by 600 in X8R8G8B8 and
// A8R8G8B8, so a full-screen device never lacks a mode.
#pragma once

#include <vector>

#include "compat/d3d8/d3d8.h"

namespace compat_d3d8 {

class Direct3D8 final : public IDirect3D8
{
public:
    Direct3D8() = default;

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;

private:
    ~Direct3D8() override;

    std::vector<D3DDISPLAYMODE> Modes();
    bool DepthFormatAccepted(D3DFORMAT format) const;

    ULONG refs_ = 1;
};

} // namespace compat_d3d8
