// A registered window class whose procedure records every message.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"

namespace win32_test {

// One message as the window procedure received it.
struct Seen
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A function-local static, so the header can be included by every test file and each process has
// one log, emptied in SetUp.
inline std::vector<Seen>& Log()
{
    static std::vector<Seen> seen;
    return seen;
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().push_back({hwnd, message, wParam, lParam});
    // Forwards to the default procedure so that recording does not change what the window does.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Win32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting clears the classes left by the previous test; otherwise registering TestClass
        // again would return 0, as duplicates do.
        compat_win32_TestReset();
        Log().clear();
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TestClass";
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    void TearDown() override { compat_win32_TestReset(); }

    static constexpr DWORD kWindowed = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION |
                                       WS_SYSMENU | WS_MINIMIZEBOX;

    // An 800 by 600 client area in a captioned window at 100, 50.
    HWND MakeWindow()
    {
        // The window size is the 800 by 600 client area plus a frame edge on each side, and the
        // caption added to the height.
        int w = 800 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
        int h = 600 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
        HWND hwnd = CreateWindowExA(0, "TestClass", "", kWindowed, 100, 50, w, h, GetDesktopWindow(), nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(hwnd, nullptr);
        return hwnd;
    }

    // Removes every waiting message; answers them in order.
    static std::vector<MSG> Drain()
    {
        std::vector<MSG> out;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Validating clears the pending paint so it is not handed back again and the loop can
            // end; paints never appear in the result.
            if (msg.message == WM_PAINT) {
                ValidateRect(msg.hwnd, nullptr);
                continue;
            }
            out.push_back(msg);
            // Lets key messages queue their character messages, which this same loop then drains.
            TranslateMessage(&msg);
        }
        return out;
    }
};

} // namespace win32_test
