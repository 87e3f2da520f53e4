// The editor's program entry on Windows: one window, an optional path to the game, exit code 0 whatever happens.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <exception>
#include <memory>
#include <string>

#include "app/NativePlatform.h"
#include "platform/WindowsText.h"
#include "window-win32/MessageBoxes.h"
#include "window-win32/Unit1.h"

namespace {

// `vrok.exe PATH`: the game folder, or any folder or file inside it; quoted as the system quotes arguments.
std::string commandLinePath()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string path;
    if (arguments != nullptr && count > 1) {
        path = vrok::Utf8FromWide(arguments[1], std::wcslen(arguments[1]));
    }
    LocalFree(arguments);
    return path;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try {
        auto form = std::make_unique<TMainForm>(vrok::NativePlatform(commandLinePath()));
        form->show();
        form->run();
    } catch (const std::exception& error) {
        vrok::ShowErrorBox(nullptr, vrok::WideFromUtf8(error.what()));
    }
    return 0;
}
