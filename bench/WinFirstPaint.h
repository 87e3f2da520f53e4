#pragma once

#include <windows.h>

namespace vrok::bench {

// Taken first thing in main.
void MarkMainEntered();

// At the window's first paint: prints `first_paint_epoch <seconds since 1970> main_ms <from main>` (the system
// clock, which under Wine is the host's, so the caller can count from its own start of the program) and ends the
// event loop.
void QuitAtFirstPaint(HWND window);

// The event loop until the first paint has been printed.
void RunUntilQuit(HWND dialogWindow);

} // namespace vrok::bench
