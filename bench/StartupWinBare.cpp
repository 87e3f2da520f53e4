// The floor for the editor's start on Windows: an empty window of the editor's size and frame, scaled the same way,
// with the same manifest and icon.
#include <windows.h>

#include <cmath>

#include "WinFirstPaint.h"

int main()
{
    vrok::bench::MarkMainEntered();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"Bare";
    RegisterClassExW(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const HDC screen = GetDC(nullptr);
    const double scale = GetDeviceCaps(screen, LOGPIXELSY) / 120.0;
    ReleaseDC(nullptr, screen);
    // The editor's client area is 541 x 365 at 120 dpi.
    RECT frame{0, 0, static_cast<LONG>(std::lround(541 * scale)), static_cast<LONG>(std::lround(365 * scale))};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND window =
        CreateWindowExW(0, L"Bare", L"Vrok", style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    vrok::bench::QuitAtFirstPaint(window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    vrok::bench::RunUntilQuit(nullptr);
    return 0;
}
