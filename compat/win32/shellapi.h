// shell32's ShellExecuteA, for web shortcuts only.
#pragma once

#include "compat/win32/windows.h"

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// With the verb "open": a web address (http or https) or a ".url" shortcut
// whose "URL=" line holds one is handed to the desktop's opener
// ("xdg-open"), started without a shell and not waited for. Any other verb,
// file or address, a shortcut that cannot be read and a missing opener are
// logged and open nothing. A value above 32 when the opener was started,
// else an error code (SE_ERR_FNF, SE_ERR_ACCESSDENIED, SE_ERR_NOASSOC).
HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCommand);

// Not of shell32: whether "open" of this web shortcut would hand the opener
// an address (its "URL=" line holds an http or https one), without opening
// it, so that a screen shows a link only where it leads somewhere.
bool compat_win32_ShortcutLeadsSomewhere(const char* file);
