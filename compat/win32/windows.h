// The subset of the Win32 API the engine calls (user32, kernel32), on SDL2 and
// POSIX. Numeric values of messages and constants are the documented ones.
// Nothing here includes SDL; see README.md for what is and is not covered.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef WINAPI
#define WINAPI
#endif
#ifndef CALLBACK
#define CALLBACK
#endif

// ---- Basic types (LONG and DWORD stay 32-bit, pointer-sized ones follow the host)
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
// DWORD and LONG come from the fixed-width types because long is 64 bits on LP64 hosts. A plain
// long would widen the structs below and change what the hex masks in the macros cover.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef float FLOAT;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef WORD ATOM;
typedef size_t SIZE_T;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
// WPARAM, LPARAM and LRESULT are pointer-sized so that a message can carry an address; WPARAM is
// unsigned, while LPARAM and LRESULT are signed.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
// HRESULT is a signed 32-bit value, which is what SUCCEEDED and FAILED test: any code with bit 31
// set is negative.
typedef int32_t HRESULT;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
// The error codes have bit 31 set, so the cast makes them negative. E_FAIL, 0x80004005, becomes
// -2147467259, and FAILED is true for it.
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
// Any non-negative code counts as success, so S_FALSE (1) passes SUCCEEDED just as S_OK (0) does.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define MAX_PATH 260
// INFINITE is the largest DWORD, 4294967295, with every bit set.
#define INFINITE 0xFFFFFFFFu

// Opaque handles: each is a distinct pointer type, as in the platform.
struct HWND__;
// Each handle kind is a pointer to its own incomplete struct, so passing an HICON where an HWND is
// wanted fails to compile. The structs are never defined here, so a handle can't be dereferenced.
struct HINSTANCE__;
struct HICON__;
struct HBRUSH__;
struct HMENU__;
typedef HWND__* HWND;
typedef HINSTANCE__* HINSTANCE;
// HMODULE and HINSTANCE are one type, as are HCURSOR and HICON. GetModuleHandleA's result
// therefore goes straight into RegisterClassExA or CreateWindowExA without a cast.
typedef HINSTANCE HMODULE;
typedef HICON__* HICON;
typedef HICON HCURSOR;
typedef HBRUSH__* HBRUSH;
typedef HMENU__* HMENU;

// The cast through ULONG_PTR keeps the low bits of a negative LPARAM: LOWORD(-1) is 0xffff.
#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xffff))
// HIWORD takes bits 16 to 31; on a 64-bit host anything above bit 31 is dropped.
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xffff))
// MAKELONG(640, 480) is 480 << 16 | 640, which is 0x01E00280. Each half is masked to 16 bits
// first, and a high word of 0x8000 or more makes the LONG negative.
#define MAKELONG(a, b) ((LONG)(((WORD)((ULONG_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((ULONG_PTR)(b) & 0xffff))) << 16))
// Going through DWORD stops sign extension. On a 64-bit host MAKELPARAM(0, 0xFFFF) is 0xFFFF0000,
// a positive value, and HIWORD of it gives back 0xFFFF.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// Through SHORT the word is read as signed, so a point left of or above the client area comes back
// negative: a low word of 0xFFFB gives an x of -5.
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))

struct POINT
{
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// The hwnd, message, wParam and lParam fields line up with the four arguments of a WNDPROC.
struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

// CALLBACK is empty unless it was defined before this header, so a window procedure is a plain
// function pointer.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSEXA
{
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct OSVERSIONINFOA
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    // Here: the name of the running system ("Linux"), not a service pack.
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

// The sizes are SIZE_T, so on a 64-bit host totals past 4 GiB fit. dwLength and dwMemoryLoad stay
// DWORD.
struct MEMORYSTATUS
{
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

// ---- Window messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_SETICON 0x0080
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_POWERBROADCAST 0x0218
// Messages numbered from WM_USER up are free for the program's own use.
#define WM_USER 0x0400

// These are the values carried in WM_POWERBROADCAST's wParam.
#define PBT_APMQUERYSUSPEND 0x0000
#define PBT_APMSUSPEND 0x0004
#define PBT_APMRESUMESUSPEND 0x0007
#define PBT_APMPOWERSTATUSCHANGE 0x000A
#define PBT_APMRESUMEAUTOMATIC 0x0012

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1

// The MK_ bits combine in a mouse message's wParam: the left button with Shift held gives 0x0005.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// PM_NOREMOVE is zero, so leaving PM_REMOVE out of the flags is the same as passing PM_NOREMOVE.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// ---- Window classes and styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

#define WS_OVERLAPPED 0x00000000L
// WS_POPUP is bit 31. In a LONG, the type SetWindowLongA and GetWindowLongA use, a style
// containing it is negative, so test for it with a mask rather than a sign or a comparison.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000). So (style & WS_CAPTION) is
// non-zero when either bit is set; compare the result with WS_CAPTION to require both.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L

#define WS_EX_TOPMOST 0x00000008L

// The GWL_ indices are negative, -16 and -20.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// These are small numbers cast to HWND, not windows. HWND_TOP is the null handle, and HWND_TOPMOST
// has all bits set.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// The SWP_ flags combine with |: SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER is 0x0007.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// The SW_ values are plain numbers, not bits, so they don't combine.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010

#define ICON_SMALL 0
#define ICON_BIG 1

// MB_OK is zero, so MB_OK | MB_ICONERROR is just 0x10. The ERROR, WARNING and INFORMATION names
// are aliases of HAND, EXCLAMATION and ASTERISK.
#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define IDOK 1

// This is the value for OSVERSIONINFOA's dwPlatformId.
#define VER_PLATFORM_WIN32_NT 2

// ---- Virtual-key codes (letters and digits are their upper-case ASCII codes)
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// VK_MENU is the Alt key.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// The numpad and function keys each run in one sequence. Digit n is VK_NUMPAD0 + n (7 gives 0x67),
// and Fn is VK_F1 + n - 1 (F12 gives 0x7B).
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// The OEM punctuation codes are not one sequence: VK_OEM_3 is 0xC0 but VK_OEM_4 is 0xDB, so they
// can't be reached by adding to VK_OEM_1.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// ---- user32: classes, windows and messages
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI ShowWindow(HWND window, int command);
// On another program's window (from FindWindowA) as well: SW_SHOWMINIMIZED
// and SW_MINIMIZE iconify it, the showing commands restore and raise it.
BOOL WINAPI ShowWindowAsync(HWND window, int command);
// A top-level window of this class (and, when given, this title): first this
// program's own, then any other program's on the X display, matched by its
// WM_CLASS; null when none, and always null for other programs' windows
// where SDL's video driver is not X11.
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL WINAPI CloseWindow(HWND window);
HWND WINAPI GetDesktopWindow();
// Both calls pass a 32-bit LONG, so a pointer-sized value doesn't fit through them on a 64-bit
// host.
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
LONG WINAPI GetWindowLongA(HWND window, int index);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount);
int WINAPI GetSystemMetrics(int index);

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
BOOL WINAPI ValidateRect(HWND window, const RECT* rect);
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT load);
BOOL WINAPI DestroyIcon(HICON icon);
int WINAPI MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);

// ---- user32: cursor
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI SetCursorPos(int x, int y);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
BOOL WINAPI PtInRect(const RECT* rect, POINT point);
int WINAPI ShowCursor(BOOL show);

// ---- kernel32
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
DWORD WINAPI SleepEx(DWORD milliseconds, BOOL alertable);
void WINAPI Sleep(DWORD milliseconds);
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);
BOOL WINAPI CreateDirectoryA(LPCSTR path, void* securityAttributes);
// The process's own arguments (program path first) joined into one text,
// each quoted as Windows would where it needs it; the text stays valid for
// the process's life.
LPSTR WINAPI GetCommandLineA();
