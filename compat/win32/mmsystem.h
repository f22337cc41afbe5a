// winmm's millisecond timer.
#pragma once

#include "compat/win32/windows.h"

// Milliseconds of the monotonic system timer, truncated to 32 bits; the same
// reading as core::GetRealTime, so a test that replaces that source moves both.
DWORD WINAPI timeGetTime();
