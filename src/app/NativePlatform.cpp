#include "app/NativePlatform.h"

#include "discovery/GameFinder.h"
#include "platform/FileSystem.h"
#include "platform/InstallPath.h"
#include "platform/ProgramFolder.h"

namespace vrok {

EditorPlatform NativePlatform(const std::string& commandLinePath)
{
    EditorPlatform platform;
    platform.files = &NativeFileSystem();
    platform.locateGame = [commandLinePath] { return LocateGame(NativeGameSearch(commandLinePath)); };
    platform.readInstallPath = [] { return ReadInstallPath(); };
    platform.catalogPath = ProgramFolder() + std::string(kItemInfoFileName);
    platform.pathSeparator = kPathSeparator;
    return platform;
}

} // namespace vrok
