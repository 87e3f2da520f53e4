/*
 * Passes StartUpPlatform the native file system, the item info file beside the program, and a game
 * search on the command line's path that runs only when called.
 */
#include "app/NativePlatform.h"

#include "app/StartUp.h"
#include "discovery/GameFinder.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"

namespace vrok {

EditorPlatform NativePlatform(const std::string& commandLinePath)
{
    return StartUpPlatform(
        NativeFileSystem(), [commandLinePath] { return LocateGame(NativeGameSearch(commandLinePath)); },
        ProgramFolder() + std::string(kItemInfoFileName), kPathSeparator);
}

} // namespace vrok
