// The editor's start on Windows to its window's first paint: the real window over the real catalog beside the
// program and the game's registry entry, as vrok.exe starts.
#include "WinFirstPaint.h"
#include "app/NativePlatform.h"
#include "window-win32/Unit1.h"

int main()
{
    vrok::bench::MarkMainEntered();
    TMainForm form(vrok::NativePlatform());
    vrok::bench::QuitAtFirstPaint(form.handle());
    form.show();
    vrok::bench::RunUntilQuit(form.handle());
    return 0;
}
