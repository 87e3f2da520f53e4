// The editor's program entry on Windows: one window, an optional path to the game, exit code 0 whatever happens.
#include <windows.h>

#include <exception>
#include <memory>

#include "app/NativePlatform.h"
#include "platform/WindowsText.h"
#include "window-win32/MessageBoxes.h"
#include "window-win32/Translation.h"
#include "window-win32/Unit1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // `vrok.exe [--language cs|en] [PATH]`: PATH the game folder, or any folder or file inside it; quoted as the
    // system quotes arguments.
    const vrok::WindowArguments arguments = vrok::StartInLanguage();
    try {
        auto form = std::make_unique<TMainForm>(vrok::NativePlatform(arguments.path));
        form->show();
        form->run();
    } catch (const std::exception& error) {
        vrok::ShowErrorBox(nullptr, vrok::WideFromUtf8(error.what()));
    }
    return 0;
}
