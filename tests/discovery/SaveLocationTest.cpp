#include <gtest/gtest.h>

#include "discovery/SaveLocation.h"
#include "testkit/TempFolder.h"

namespace vrok {
namespace {

TEST(SaveLocation, JoinsInstallPathSlotAndFileNameUnchanged)
{
    struct Case {
        const char* install;
        char separator;
        const char* slot;
        const char* base;
        const char* path;
    };
    const Case cases[] = {
        {R"(C:\Games\Fallout2)", '\\', "10", R"(C:\Games\Fallout2\data\savegame\slot)",
         R"(C:\Games\Fallout2\data\savegame\slot10\save.dat)"},
        {R"(C:\Games\Fallout2)", '\\', "03", R"(C:\Games\Fallout2\data\savegame\slot)",
         R"(C:\Games\Fallout2\data\savegame\slot03\save.dat)"},
        // A closing separator is passed on, doubled.
        {R"(C:\Games\Fallout2\)", '\\', "01", R"(C:\Games\Fallout2\\data\savegame\slot)",
         R"(C:\Games\Fallout2\\data\savegame\slot01\save.dat)"},
        // No install path: a path from the root of the drive.
        {"", '\\', "01", R"(\data\savegame\slot)", R"(\data\savegame\slot01\save.dat)"},
        {"%ProgramFiles%\\Fallout2", '\\', "02", "%ProgramFiles%\\Fallout2\\data\\savegame\\slot",
         "%ProgramFiles%\\Fallout2\\data\\savegame\\slot02\\save.dat"},
        {"/home/u/.wine/drive_c/Games/Fallout2", '/', "07", "/home/u/.wine/drive_c/Games/Fallout2/data/savegame/slot",
         "/home/u/.wine/drive_c/Games/Fallout2/data/savegame/slot07/save.dat"},
        {"/games/f2/", '/', "10", "/games/f2//data/savegame/slot", "/games/f2//data/savegame/slot10/save.dat"},
        // The slot text is not tested.
        {"/g", '/', "", "/g/data/savegame/slot", "/g/data/savegame/slot/save.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.install) + " + " + c.slot);
        SaveLocation location;
        location.LocateSaveGames(c.install, c.separator);
        EXPECT_EQ(location.SlotBasePath(), c.base);
        EXPECT_EQ(location.SaveFilePath(c.slot), c.path);
    }
}

#ifndef _WIN32

// The game writes SAVEGAME/SLOT01/SAVE.DAT in upper case; the editor finds it as Wine does, and every listing and
// message must then name that file, not a spelling no case-sensitive disk holds.
TEST(SaveLocation, SaveFilePathIsTheFileAsItLiesOnDisk)
{
    test::TempFolder game;
    game.write("data/SAVEGAME/SLOT01/SAVE.DAT", "");
    game.write("data/SAVEGAME/slot02/Save.Dat", "");
    game.write("data/SAVEGAME/SLOT11/SAVE.DAT", "");
    std::filesystem::create_directories(game.path("data/SAVEGAME/SLOT03"));
    SaveLocation location;
    location.LocateSaveGames(game.path(), '/');
    const std::string saves = game.path("data/SAVEGAME/");
    EXPECT_EQ(location.SaveFilePath("01"), saves + "SLOT01/SAVE.DAT");
    EXPECT_EQ(location.SaveFilePath("02"), saves + "slot02/Save.Dat");
    EXPECT_EQ(location.SaveFilePath("11"), saves + "SLOT11/SAVE.DAT");
    // Where nothing is found, the path as the game would name it: what is found of it, the rest as written.
    EXPECT_EQ(location.SaveFilePath("03"), saves + "SLOT03/save.dat");
    EXPECT_EQ(location.SaveFilePath("04"), saves + "slot04/save.dat");
}

#endif

} // namespace
} // namespace vrok
