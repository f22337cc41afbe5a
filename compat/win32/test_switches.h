// Switches for tests: drive the stand-in without a person. Not used by the game.
#pragma once

#include <functional>
#include <string>

#include "compat/win32/windows.h"

// Destroys every window and window class, empties the message queue and
// forgets the quit request, the cursor position and display count, the
// desktop size and the hooks below.
void compat_win32_TestReset();

// Makes GetSystemMetrics answer this desktop size; 0, 0 returns to the real
// display's size.
void compat_win32_TestSetDesktopSize(int width, int height);

// Replaces the sleeping of SleepEx / Sleep (for example to advance a test
// timer instead); an empty function sleeps for real again.
void compat_win32_TestSetSleepHook(std::function<void(DWORD)> hook);

// Receives MessageBoxA's text and caption instead of showing a box. Without
// a hook, boxes go to standard error only when no real display is in use.
void compat_win32_TestSetMessageBoxHook(std::function<void(const std::string& text, const std::string& caption)> hook);

// The display count that ShowCursor keeps (0 at start: shown while >= 0).
int compat_win32_TestCursorCount();

// Pushes a close request for the window through SDL's event queue, as the
// window manager's close button does.
void compat_win32_TestRequestClose(HWND window);

// The program ShellExecuteA starts with the web address (a name looked up
// on PATH, or a path); an empty text goes back to "xdg-open".
void compat_win32_TestSetOpener(const std::string& program);

// The next tries at the display (starting video) and at a window fail as a
// display that does not answer for a moment would; also forgets a display
// that could not be had, so that it is tried again.
void compat_win32_TestFailVideo(int displayTries, int windowTries);
