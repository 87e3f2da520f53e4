#pragma once

class QWidget;

namespace vrok::bench {

// Taken first thing in main.
void markMainEntered();

// A named moment on the way to the window, printed with the first paint as `<name>_ms <from main>`.
void markStep(const char* name);

// At the window's first paint event: prints the times since the start and ends the event loop.
//   first_paint_ms <from the exec, or from the kernel's process start time> main_ms <from main> source <exec|proc>
//   and the steps marked before it.
void quitAtFirstPaint(QWidget* window);

} // namespace vrok::bench
