#include "discovery/GameConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/Paths.h"
#include "discovery/SaveLocation.h"
#include "testkit/FailurePrinter.h"
#include "testkit/FakeFileSystem.h"
#include "testkit/FileTrees.h"

namespace vrok {
namespace {

using test::FileTree;
using test::TreeKind;

const std::string kSep(1, kPathSeparator);

// The same cases on the disk and in memory: what the lookup reads of a game folder comes through its FileSystem.
class GameFolderInTree : public testing::TestWithParam<TreeKind> {
protected:
    std::unique_ptr<FileTree> m_tree = test::MakeTree(GetParam());
};

TEST_P(GameFolderInTree, AnyOfTheGamesFilesInAnyCase)
{
    for (const char* name : {"FALLOUT2.CFG", "master.dat", "Fallout2.exe", "fallout2HR.EXE"}) {
        m_tree->write(std::string("yes-") + name + "/" + name, "");
        EXPECT_TRUE(IsGameFolder(m_tree->path(std::string("yes-") + name), m_tree->files())) << name;
    }
    for (const char* name : {"fallout2.ini", "critter.dat", "fallout.exe", "fallout2.exe.bak"}) {
        m_tree->write(std::string("no-") + name + "/" + name, "");
        EXPECT_FALSE(IsGameFolder(m_tree->path(std::string("no-") + name), m_tree->files())) << name;
    }
    EXPECT_FALSE(IsGameFolder(m_tree->path("missing"), m_tree->files()));
    EXPECT_FALSE(IsGameFolder("", m_tree->files()));
}

// Where fallout2.cfg (or the file sfall's ddraw.ini names) puts the saves and what language it names; a file that
// is there but cannot be used is said, and the game's defaults stand for it.
TEST_P(GameFolderInTree, WhereTheConfigurationPutsTheSaves)
{
    const std::string header = "[system]\nmaster_patches=big\nlanguage=german\n";
    const std::string atCap = header + std::string(kMaxStoreFileSize - header.size() - 1, ';') + "\n";
    struct Case {
        const char* name;
        std::string cfg;
        std::string ddraw;
        std::string saves; // below the game folder
        std::string language;
        std::vector<Failure> unread; // subjects below the game folder
    };
    for (const Case& c : {
             Case{"no configuration", "", "", "data/savegame", "", {}},
             Case{"default", "[system]\nmaster_patches=data\nlanguage=czech\n", "", "data/savegame", "czech", {}},
             Case{"relative", "[system]\nmaster_patches=mods\\patches\\\n", "", "mods/patches/savegame", "", {}},
             Case{"empty value", "[system]\nmaster_patches=\n", "", "data/savegame", "", {}},
             Case{"malformed", std::string("\xff\0[system\nmaster_patches=x", 26), "", "data/savegame", "", {}},
             Case{"sfall's ConfigFile",
                  "[system]\nmaster_patches=data\n",
                  "[Misc]\nConfigFile=rp.cfg\n",
                  "rp/savegame",
                  "polish",
                  {}},
             Case{"sfall naming a missing file",
                  "[system]\nmaster_patches=other\n",
                  "[Misc]\nConfigFile=none.cfg\n",
                  "data/savegame",
                  "",
                  {{Failure::Kind::NoSuchFile, "none.cfg"}}},
             Case{"at the cap", atCap, "", "big/savegame", "german", {}},
             Case{"a byte over the cap",
                  atCap + ";",
                  "",
                  "data/savegame",
                  "",
                  {{Failure::Kind::StoreFileTooLarge, "fallout2.cfg", {"1024"}}}},
         }) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<FileTree> tree = test::MakeTree(GetParam());
        tree->write("fallout2.exe", "MZ");
        if (!c.cfg.empty()) {
            tree->write("fallout2.cfg", c.cfg);
        }
        tree->write("rp.cfg", "[system]\nmaster_patches=rp\nlanguage=polish\n");
        if (!c.ddraw.empty()) {
            tree->write("ddraw.ini", c.ddraw);
        }
        FoundGame game;
        game.gameFolder = tree->root();
        std::vector<Failure> unread = ReadGameConfig(game, {}, kPathSeparator, tree->files());
        for (Failure& failure : unread) {
            failure.subject = failure.subject.substr(tree->root().size() + 1);
        }
        EXPECT_EQ(game.saveFolder, tree->path(c.saves));
        EXPECT_EQ(game.language, c.language);
        EXPECT_EQ(unread, c.unread);
        EXPECT_EQ(SaveFolderOf(tree->root(), {}, kPathSeparator, tree->files()), tree->path(c.saves));
    }
}

// sfall's slots beyond 10: the SLOTnn folders the game would write, in number order, from the save folder and the
// VirtualStore of it alike. (The save folder spelled as the lookup gives it: the files in memory ignore no case.)
TEST_P(GameFolderInTree, ExtraSlotsAreTheSlotFoldersBeyondTenInNumberOrder)
{
    for (const char* folder : {"SLOT01", "SLOT10", "SLOT250", "slot11", "SLOT011", "SLOT5", "SLOTX", "SLOT1000"}) {
        m_tree->write(std::string("game/data/savegame/") + folder + "/SAVE.DAT", "save");
    }
    m_tree->write("game/data/savegame/SLOT12", "a file, not a slot");
    m_tree->write("store/SLOT13/SAVE.DAT", "save");
    FoundGame found;
    found.how = "test";
    found.gameFolder = m_tree->path("game");
    found.saveFolder = SaveFolderOf(found.gameFolder, {}, kPathSeparator, m_tree->files());
    found.virtualStoreFolder = m_tree->path("store");
    SaveLocation location(m_tree->files());
    location.LocateSaveGames(found, kPathSeparator);
    EXPECT_EQ(location.ExtraSlots(), (std::vector<std::string>{"11", "13", "250", "1000"}));
}

INSTANTIATE_TEST_SUITE_P(Both, GameFolderInTree, testing::Values(TreeKind::Disk, TreeKind::Memory),
                         [](const testing::TestParamInfo<TreeKind>& info) { return test::TreeKindName(info.param); });

// A configuration that is there but cannot be read: the game's defaults, and the read's failure said.
TEST(GameConfig, UnreadableConfigurationIsSaidAndTheDefaultsStand)
{
    test::FakeFileSystem files;
    files.addTextFile("game" + kSep + "fallout2.cfg", "[system]\nmaster_patches=mods\n");
    files.faults.failReads = true;
    FoundGame game;
    game.gameFolder = "game";
    EXPECT_EQ(ReadGameConfig(game, {}, kPathSeparator, files),
              std::vector<Failure>{Failure(Failure::Kind::CannotReadFile, "game" + kSep + "fallout2.cfg")});
    EXPECT_EQ(game.saveFolder, "game" + kSep + "data" + kSep + "savegame");
}

// Windows redirects the writes of the game, which has no manifest, below Program Files to the user's VirtualStore:
// a slot's file is the redirected copy where there is one.
TEST(VirtualStore, TheRedirectedCopyOfASlotInMemory)
{
    test::MemoryFileSystem files;
    const std::string game = "C:" + kSep + "Program Files (x86)" + kSep + "Fallout 2";
    const std::string saves = game + kSep + "data" + kSep + "savegame";
    const std::string local = "C:" + kSep + "Users" + kSep + "u" + kSep + "AppData" + kSep + "Local";
    const std::string store = local + kSep + "VirtualStore" + saves.substr(2);
    files.addTextFile(saves + kSep + "slot01" + kSep + "save.dat", "original");
    files.addTextFile(saves + kSep + "slot02" + kSep + "save.dat", "original");
    files.addTextFile(store + kSep + "slot02" + kSep + "save.dat", "redirected");
    files.addTextFile(store + kSep + "slot12" + kSep + "save.dat", "redirected");

    FoundGame found;
    found.how = "test";
    found.gameFolder = game;
    found.saveFolder = saves;
    const std::vector<std::string> programFiles{"C:" + kSep + "Program Files", "C:" + kSep + "Program Files (x86)"};
    found.virtualStoreFolder = VirtualStoreOf(saves, local, programFiles, kPathSeparator);
    EXPECT_EQ(found.virtualStoreFolder, store);
    EXPECT_EQ(VirtualStoreOf(saves, local, {programFiles[0]}, kPathSeparator), "");

    SaveLocation location(files);
    location.LocateSaveGames(found, kPathSeparator);
    EXPECT_EQ(location.SaveFilePath("01"), saves + kSep + "slot01" + kSep + "save.dat");
    EXPECT_EQ(location.SaveFilePath("02"), store + kSep + "slot02" + kSep + "save.dat");
    EXPECT_EQ(location.ExtraSlots(), std::vector<std::string>{"12"});
}

} // namespace
} // namespace vrok
