/*
 * Times a native window's first paint. MarkMainEntered stores a performance-counter reading;
 * QuitAtFirstPaint subclasses the window so its first WM_PAINT prints the system time and the
 * milliseconds since that reading, then posts quit; RunUntilQuit pumps messages until that quit
 * arrives. If MarkMainEntered is never called, main_ms counts from a counter of zero.
 */
#include "WinFirstPaint.h"

#include <commctrl.h>

#include <cstdio>

namespace vrok::bench {

namespace {

LARGE_INTEGER g_mainEntered{};

LRESULT CALLBACK firstPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // The default handling runs first, so the time is taken after the paint itself has been done.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_PAINT) {
        FILETIME now{};
        GetSystemTimePreciseAsFileTime(&now);
        const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        // 100-ns ticks since 1601 to seconds since 1970.
        const double epoch = static_cast<double>(ticks - 116444736000000000ULL) / 1e7;
        LARGE_INTEGER counter{};
        LARGE_INTEGER frequency{};
        QueryPerformanceCounter(&counter);
        QueryPerformanceFrequency(&frequency);
        const double mainMs = static_cast<double>(counter.QuadPart - g_mainEntered.QuadPart) * 1000.0 /
                              static_cast<double>(frequency.QuadPart);
        char line[96];
        const int length = std::snprintf(line, sizeof line, "first_paint_epoch %.6f main_ms %.3f\n", epoch, mainMs);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
        // Removing the subclass keeps later paints from printing again; the posted quit makes
        // GetMessageW return 0 and ends RunUntilQuit.
        RemoveWindowSubclass(window, firstPaintProc, 0);
        PostQuitMessage(0);
    }
    return result;
}

} // namespace

void MarkMainEntered()
{
    QueryPerformanceCounter(&g_mainEntered);
}

void QuitAtFirstPaint(HWND window)
{
    SetWindowSubclass(window, firstPaintProc, 0, 0);
}

void RunUntilQuit(HWND dialogWindow)
{
    MSG message;
    // GetMessageW returns -1 on an error, which ends the loop as well, since it goes on only while
    // the result is above 0.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Messages the dialog handles, such as its keyboard navigation, are not translated or
        // dispatched a second time.
        if (dialogWindow && IsDialogMessageW(dialogWindow, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace vrok::bench
