// The editor's program entry on Windows: one window, exit code 0 whatever happens.
#include <windows.h>

#include <exception>
#include <memory>

#include "platform/WindowsText.h"
#include "winwindow/MessageBoxes.h"
#include "winwindow/Unit1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try {
        auto form = std::make_unique<TMainForm>(vrok::NativePlatform());
        form->show();
        form->run();
    } catch (const std::exception& error) {
        vrok::ShowErrorBox(nullptr, vrok::WideFromUtf8(error.what()));
    }
    return 0;
}
