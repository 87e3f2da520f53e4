// The editor's program entry on Windows: one window, an optional path to the game, exit code 0 whatever happens.
#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/NativePlatform.h"
#include "platform/ProgramArguments.h"
#include "platform/WindowsText.h"
#include "window-win32/MessageBoxes.h"
#include "window-win32/Unit1.h"

namespace {

// `vrok.exe PATH`: the game folder, or any folder or file inside it; quoted as the system quotes arguments.
std::string commandLinePath()
{
    const std::vector<std::string> arguments = vrok::ProgramArguments(0, nullptr);
    return arguments.empty() ? std::string() : arguments.front();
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
