// The installed game as the program finds it: the saves and the items come from the folder and the language its
// configuration names, however the configuration spells them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "app/StartUp.h"
#include "discovery/GameFinder.h"
#include "platform/FileSystem.h"
#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"

namespace vrok::test {
namespace {

namespace fs = std::filesystem;
using test::ProtoBytes;
using test::WriteFileBytes;

std::string windowsPath(const fs::path& path)
{
    std::string text = path.string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

// A game folder inside a Wine prefix (c: its drive_c, z: the whole disk), with one item in its default data
// folder named "Default" and, in a folder elsewhere on the disk, one named in each of two languages.
class InstalledGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_prefix.path() / "dosdevices");
        fs::create_directory_symlink("../drive_c", m_prefix.path() / "dosdevices/c:");
        fs::create_directory_symlink("/", m_prefix.path() / "dosdevices/z:");
        layItem(m_game / "data", "english", "Default");
        layItem(m_elsewhere.path() / "mods", "english", "Configured");
        layItem(m_elsewhere.path() / "mods", "czech", "Nastaveno");
        fs::create_directories(m_game / "data/savegame");
        fs::create_directories(m_elsewhere.path() / "mods/savegame");
    }

    static void layItem(const fs::path& data, const std::string& language, const std::string& name)
    {
        WriteFileBytes(data / "proto/items/items.lst", "00000001.pro\n");
        WriteFileBytes(data / "proto/items/00000001.pro", ProtoBytes(1, 0));
        WriteFileBytes(data / "text" / language / "game/pro_item.msg", "{100}{}{" + name + "}\n");
    }

    // The game as the program finds it from the command line, and the row text of its item 1.
    std::string startedName(FoundGame& game, CatalogStart& start)
    {
        GameSearch search;
        search.commandLinePath = m_game.string();
        game = LocateGame(search);
        ItemCatalog catalog;
        start = StartCatalog(game, (m_elsewhere.path() / "vrok2.inf").string(), NativeFileSystem(), catalog);
        return start.usable && catalog.ItemCount() == 1 ? std::string(catalog.item(1).DisplayText) : std::string();
    }

    void expectItemsAndSavesFrom(const fs::path& data, const std::string& name)
    {
        FoundGame game;
        CatalogStart start;
        EXPECT_EQ(startedName(game, start), name + " (1)");
        ASSERT_TRUE(fs::exists(start.source)) << start.source;
        EXPECT_TRUE(fs::equivalent(start.source, data / "proto/items/items.lst")) << start.source;
        EXPECT_TRUE(fs::equivalent(game.saveFolder, data / "savegame")) << game.saveFolder;
    }

    TempDir m_prefix;
    TempDir m_elsewhere;
    const fs::path m_game = m_prefix.path() / "drive_c/GOG Games/Fallout 2";
};

TEST_F(InstalledGameTest, PatchFolderAndLanguageAsTheConfigurationSpellsThem)
{
    const std::string mods = windowsPath(m_elsewhere.path() / "mods");
    struct Case {
        const char* name;
        std::string config;
        std::string itemName;
    };
    for (const Case& c : {
             Case{"no configuration", "", "Default"},
             Case{"a Proton Z: path", "[system]\r\nmaster_patches=Z:" + mods + "\r\n", "Configured"},
             Case{"a comment after the values",
                  "[system]\nmaster_patches=Z:" + mods + " ; the mod's folder\nlanguage=czech;mine\n", "Nastaveno"},
         }) {
        WriteFileBytes(m_game / "fallout2.cfg", c.config);
        const fs::path data = c.itemName == "Default" ? m_game / "data" : m_elsewhere.path() / "mods";
        SCOPED_TRACE(c.name);
        expectItemsAndSavesFrom(data, c.itemName);
    }
}

TEST_F(InstalledGameTest, PatchFolderOnTheGamesOwnDrive)
{
    layItem(m_game / "mydata", "english", "On drive C");
    fs::create_directories(m_game / "mydata/savegame");
    WriteFileBytes(m_game / "fallout2.cfg", "[system]\nmaster_patches=C:\\GOG Games\\Fallout 2\\mydata\n");
    expectItemsAndSavesFrom(m_game / "mydata", "On drive C");
}

// sfall's ddraw.ini names another configuration file, with its own patch folder and language.
TEST_F(InstalledGameTest, ConfigFileOfSfall)
{
    WriteFileBytes(m_game / "fallout2.cfg", "[system]\nmaster_patches=data\nlanguage=english\n");
    WriteFileBytes(m_game / "ddraw.ini", "[Misc]\nConfigFile=mine.cfg\n");
    WriteFileBytes(m_game / "mine.cfg",
                   "[system]\nmaster_patches=Z:" + windowsPath(m_elsewhere.path() / "mods") + "\nlanguage=czech\n");
    expectItemsAndSavesFrom(m_elsewhere.path() / "mods", "Nastaveno");
}

// A pipe nobody writes to in place of fallout2.cfg is no configuration, not a wait.
TEST_F(InstalledGameTest, PipeNamedLikeTheConfigurationIsNoWait)
{
    const fs::path pipe = m_game / "fallout2.cfg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    auto started = std::async(std::launch::async, [this] {
        FoundGame game;
        CatalogStart start;
        return startedName(game, start);
    });
    if (started.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the start-up waits on the pipe";
        // A writer that comes and goes lets the waiting read end, so the test can.
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        started.wait();
        return;
    }
    EXPECT_EQ(started.get(), "Default (1)");
}

} // namespace
} // namespace vrok::test
