#include "gamedata/GameData.h"
#include "gamedata/GameItems.h"

#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "testkit/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vrok {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using testing_files::Dat2Bytes;
using testing_files::WriteFileBytes;

class GameFolder : public testing::Test {
protected:
    void SetUp() override
    {
        m_game = fs::temp_directory_path() /
                 ("vrok-gamedata-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_game);
        fs::create_directories(m_game);
    }
    void TearDown() override { fs::remove_all(m_game); }

    void write(const std::string& relative, std::string_view bytes) { WriteFileBytes(m_game / relative, bytes); }

    // The text of `name` in the game's data, or "<none>".
    std::string readText(std::string_view name)
    {
        GameData data;
        std::string error;
        EXPECT_TRUE(data.open(m_game.string(), error)) << error;
        std::string contents;
        if (!data.read(name, contents, error)) {
            EXPECT_EQ(error, "");
            return "<none>";
        }
        return contents;
    }

    fs::path m_game;
};

TEST_F(GameFolder, EachFileComesFromTheHighestPlaceThatHasIt)
{
    write("master.dat", Dat2Bytes({{"a.txt", "master"},
                                   {"b.txt", "master"},
                                   {"c.txt", "master"},
                                   {"d.txt", "master"},
                                   {"e.txt", "master"},
                                   {"f.txt", "master"}}));
    write("patch000.dat", Dat2Bytes({{"b.txt", "patch000"}, {"c.txt", "patch000"}}));
    write("PATCH001.DAT", Dat2Bytes({{"c.txt", "patch001"}}));
    write("mods/early.dat", Dat2Bytes({{"d.txt", "early"}, {"e.txt", "early"}}));
    write("mods/late.dat", Dat2Bytes({{"E.TXT", "late"}}));
    write("mods/unlisted.dat", Dat2Bytes({{"a.txt", "unlisted"}}));
    write("mods/Folder Mod/f.txt", "folder mod");
    write("mods/mods_order.txt", "early.dat\r\n; a comment\r\n\r\n  late.dat  \r\nmissing.dat\r\nFolder Mod\r\n");
    write("data/A.TXT", "patch folder");

    EXPECT_EQ(readText("a.txt"), "patch folder");
    EXPECT_EQ(readText("b.txt"), "patch000");
    EXPECT_EQ(readText("c.txt"), "patch001");
    EXPECT_EQ(readText("d.txt"), "early");
    EXPECT_EQ(readText("e.txt"), "late");
    EXPECT_EQ(readText("f.txt"), "folder mod");
    EXPECT_EQ(readText("g.txt"), "<none>");
}

TEST_F(GameFolder, FalloutCfgNamesTheArchiveThePatchFolderAndTheLanguage)
{
    write("FALLOUT2.CFG", "[sound]\nmaster_dat=wrong.dat\n\n[System]\r\nlanguage=czech\r\n"
                          "master_dat = .\\Archives\\Main.DAT\r\nmaster_patches=Loose\\Files\r\n");
    write("archives/main.dat", Dat2Bytes({{"proto\\items\\x.pro", "from the archive"}, {"y", "archive"}}));
    write("loose/files/Proto/ITEMS/X.Pro", "loose");
    write("data/y", "not the patch folder");

    GameData data;
    std::string error;
    ASSERT_TRUE(data.open(m_game.string(), error)) << error;
    EXPECT_EQ(data.config().language, "czech");
    EXPECT_EQ(readText("proto/items/x.pro"), "loose");
    EXPECT_EQ(readText("y"), "archive");
    // Windows keeps the case fallout2.cfg gave.
    EXPECT_NE(NormalGameName(data.whereIs("Y")).find("archives/main.dat"), std::string::npos) << data.whereIs("Y");
}

// Names are matched as Wine matches them for the game, by each letter's upper case, the accented ones too.
TEST_F(GameFolder, NamesInAnyCaseAsWineFindsThem)
{
    WriteFileBytes(m_game / test::fsPath("mods/\u010cE\u0160TINA.DAT"), Dat2Bytes({{"a.txt", "Czech mod"}}));
    write("mods/mods_order.txt", "\u010de\u0161tina.dat\n");
    WriteFileBytes(m_game / test::fsPath("data/TEXT/\u010cE\u0160TINA/b.txt"), "Czech text");
    EXPECT_EQ(readText("a.txt"), "Czech mod");
    EXPECT_EQ(readText("text/\u010de\u0161tina/b.txt"), "Czech text");
}

// The game named by its folder alone (vrok-inspect catalog --game) is read as the lookup reads it: a value ends
// at a semicolon, and a pipe in place of a file is no file.
TEST_F(GameFolder, ConfigurationAsTheLookupReadsIt)
{
    write("fallout2.cfg", "[system]\nmaster_patches=Loose ; the mod's files\nlanguage=czech;mine\n");
    write("loose/x.txt", "loose");
    GameData data;
    std::string error;
    ASSERT_TRUE(data.open(m_game.string(), error)) << error;
    EXPECT_EQ(data.config().language, "czech");
    EXPECT_EQ(readText("x.txt"), "loose");
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((m_game / "loose/y.txt").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((m_game / "patch000.dat").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((m_game / "master.dat").c_str(), 0644), 0);
    EXPECT_EQ(readText("y.txt"), "<none>");
#endif
}

TEST_F(GameFolder, BrokenArchiveIsAnErrorNamingIt)
{
    std::string broken = Dat2Bytes({{"a.txt", "x"}});
    broken.resize(broken.size() - 1);
    write("patch000.dat", broken);
    write("data/proto/items/items.lst", "00000001.pro\n");
    GameData data;
    std::string error;
    EXPECT_FALSE(data.open(m_game.string(), error));
    EXPECT_NE(error.find("patch000.dat is broken"), std::string::npos) << error;
}

TEST_F(GameFolder, DefaultsStandWhereTheKeysAreMissingOrEmpty)
{
    write("fallout2.cfg", "[system]\nmaster_dat=\n; language=czech\n");
    GameData data;
    std::string error;
    ASSERT_TRUE(data.open(m_game.string(), error)) << error;
    EXPECT_EQ(data.config().masterDat, (m_game / "master.dat").string());
    EXPECT_EQ(data.config().masterPatches, (m_game / "data").string());
    EXPECT_EQ(data.config().language, "english");
}

TEST(Messages, ReadAsTheGameReadsThem)
{
    const std::map<int, std::string> messages =
        ParseMessages("# a comment {1}{}{not this}\r\n{100}{}{Knife}\r\n{101}{snd}{A long\r\ntext}\n"
                      "junk {200}\n{}\n{Two\nlines}{200}{}{second 200}\n{x}{}{not a number}\n{300}{}{cut");
    const std::map<int, std::string> expected = {{100, "Knife"}, {101, "A longtext"}, {200, "Twolines"}};
    EXPECT_EQ(messages, expected);
}

} // namespace
} // namespace vrok
