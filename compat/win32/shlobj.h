// shell32's special folders.
#pragma once

#include "compat/win32/windows.h"

#define CSIDL_APPDATA 0x001A
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define SHGFP_TYPE_CURRENT 0

// path receives at most MAX_PATH bytes. CSIDL_APPDATA answers the per-user
// data folder ($XDG_DATA_HOME, else $HOME/.local/share), CSIDL_COMMON_APPDATA
// /usr/local/share; the folder is created when missing, unless folder holds
// CSIDL_FLAG_DONT_VERIFY (the path is then only named). S_OK or E_FAIL.
HRESULT WINAPI SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
