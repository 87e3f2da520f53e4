#include "gamedata/GameData.h"
#include "gamedata/GameItems.h"

#include "testkit/FileTrees.h"
#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "testkit/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vrok {
namespace {

namespace fs = std::filesystem;
using test::Dat2Bytes;
using test::FileTree;
using test::ProtoBytes;
using test::TempDir;
using test::TreeKind;
using test::WriteFileBytes;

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
        Failure failure = data.open(m_game.string());
        EXPECT_FALSE(failure) << failure.subject;
        std::string contents;
        if (!data.read(name, contents, failure)) {
            EXPECT_FALSE(failure) << failure.subject;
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
    Failure failure = data.open(m_game.string());
    ASSERT_FALSE(failure) << failure.subject;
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
    Failure failure = data.open(m_game.string());
    ASSERT_FALSE(failure) << failure.subject;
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
    const Failure failure = data.open(m_game.string());
    EXPECT_EQ(failure.kind, Failure::Kind::ArchiveSizeNotFileSize);
    EXPECT_TRUE(failure.subject.ends_with("patch000.dat")) << failure.subject;
}

TEST_F(GameFolder, DefaultsStandWhereTheKeysAreMissingOrEmpty)
{
    write("fallout2.cfg", "[system]\nmaster_dat=\n; language=czech\n");
    GameData data;
    Failure failure = data.open(m_game.string());
    ASSERT_FALSE(failure) << failure.subject;
    EXPECT_EQ(data.config().masterDat, (m_game / "master.dat").string());
    EXPECT_EQ(data.config().masterPatches, (m_game / "data").string());
    EXPECT_EQ(data.config().language, "english");
}

// The game as the lookup names it when its configuration says nothing: data and master.dat in the game folder.
FoundGame gameIn(const FileTree& tree)
{
    FoundGame game;
    game.gameFolder = tree.root();
    game.patchFolder = tree.path("data");
    game.masterDat = tree.path("master.dat");
    return game;
}

// A path in the tree as the tests write it: from the tree's folder on, '/' between the parts.
std::string inTree(const FileTree& tree, std::string path)
{
    const std::string root = tree.root();
    if (path.starts_with(root)) {
        path.erase(0, root.size() + 1);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A game with each of its places winning for one item: master.dat holds all five with the list and the names,
// patch000.dat item 2, sfall's folder mod item 3, its later archive mod item 4 and the names, the patch folder
// item 5. The loose files and the mods stand in other cases than the names they are asked for by.
void writeWholeGame(FileTree& tree)
{
    std::vector<test::ArchiveFile> master = {
        {"proto\\items\\items.lst", "00000001.pro\r\n00000002.pro\r\n00000003.pro\r\n00000004.pro\r\n00000005.pro\r\n"},
        {"text\\english\\game\\pro_item.msg",
         "{100}{}{Leather}\n{200}{}{Pipe}\n{300}{}{Rocks}\n{400}{}{Jet}\n{500}{}{Key}\n"},
    };
    for (int k = 1; k <= 5; ++k) {
        master.push_back({"proto\\items\\0000000" + std::to_string(k) + ".pro", ProtoBytes(k, k == 1 ? 0 : 5)});
    }
    tree.write("master.dat", Dat2Bytes(master));
    tree.write("patch000.dat", Dat2Bytes({{"proto\\items\\00000002.pro", ProtoBytes(2, 3, 6, 4)},
                                          {"proto\\items\\00000003.pro", ProtoBytes(3, 1)}}));
    tree.write("mods/mods_order.txt", "folder mod\r\nLate.dat\r\n");
    tree.write("mods/Folder Mod/PROTO/Items/00000003.PRO", ProtoBytes(3, 4));
    tree.write("mods/Folder Mod/PROTO/Items/00000004.pro", ProtoBytes(4, 6));
    tree.write("mods/LATE.DAT",
               Dat2Bytes({{"PROTO\\ITEMS\\00000004.PRO", ProtoBytes(4, 2)},
                          {"proto\\items\\00000005.pro", ProtoBytes(5, 1)},
                          {"Text\\English\\Game\\Pro_Item.msg", "{100}{}{Leather Jacket}\n{200}{}{Zip Gun}\n"
                                                                "{300}{}{Rock}\n{400}{}{Jet}\n{500}{}{Door Key}\n"}}));
    tree.write("data/Proto/ITEMS/00000005.Pro", ProtoBytes(5, 6));
}

// Where the item list and the names came from, then each item as read: its category, name and numbers, and where
// its proto came from ('/' between the parts of a name in an archive too).
std::vector<std::string> itemsOf(FileTree& tree)
{
    GameData data(tree.files());
    Failure failure = data.open(gameIn(tree));
    EXPECT_FALSE(failure) << failure.subject;
    const GameItemsResult result = ReadGameItems(data);
    EXPECT_EQ(result.outcome, GameItemsResult::Outcome::Read) << result.failure.subject;
    std::vector<std::string> items = {inTree(tree, result.itemList), inTree(tree, result.names)};
    for (std::size_t i = 0; i < result.items.size(); ++i) {
        const GameItem& item = result.items[i];
        const std::string proto = "proto/items/0000000" + std::to_string(i + 1) + ".pro";
        items.push_back(std::to_string(static_cast<int>(item.Category)) + " " + item.Name + " " +
                        std::to_string(item.Number1) + " " + std::to_string(item.Number2) + " from " +
                        inTree(tree, data.whereIs(proto)));
    }
    return items;
}

// Nothing of this game is on the disk: what GameData reads comes through the file system it is given alone.
TEST(WholeGame, ReadFromMemoryAsFromTheDisk)
{
    test::MemoryTree memory;
    test::DiskTree disk;
    writeWholeGame(memory);
    writeWholeGame(disk);
    ASSERT_FALSE(fs::exists(test::fsPath(memory.root())));

    const std::vector<std::string> expected = {
        "master.dat (proto/items/items.lst)",
        "mods/LATE.DAT (Text/English/Game/Pro_Item.msg)",
        "0 Leather Jacket 0 0 from master.dat (proto/items/00000001.pro)",
        "3 Zip Gun 6 4 from patch000.dat (proto/items/00000002.pro)",
        "4 Rock 0 0 from mods/Folder Mod/PROTO/Items/00000003.PRO",
        "2 Jet 0 0 from mods/LATE.DAT (PROTO/ITEMS/00000004.PRO)",
        "6 Door Key 0 0 from data/Proto/ITEMS/00000005.Pro",
    };
    EXPECT_EQ(itemsOf(memory), expected);
    // Where the disk ignores case itself, a mod keeps the spelling mods_order.txt gives it, as it does for the game.
    std::vector<std::string> onDisk = itemsOf(disk);
    if (!disk.keepsNamesApartByCase()) {
        for (std::string& line : onDisk) {
            if (const std::size_t at = line.find("mods/Late.dat"); at != std::string::npos) {
                line.replace(at, 13, "mods/LATE.DAT");
            }
            if (const std::size_t at = line.find("mods/folder mod"); at != std::string::npos) {
                line.replace(at, 15, "mods/Folder Mod");
            }
        }
    }
    EXPECT_EQ(onDisk, expected);
}

class GameInTree : public testing::TestWithParam<TreeKind> {
protected:
    void SetUp() override { m_tree = test::MakeTree(GetParam()); }

    std::string readText(std::string_view name)
    {
        GameData data(m_tree->files());
        Failure failure = data.open(gameIn(*m_tree));
        EXPECT_FALSE(failure) << failure.subject;
        std::string contents;
        if (!data.read(name, contents, failure)) {
            EXPECT_FALSE(failure) << failure.subject;
            return "<none>";
        }
        return contents;
    }

    std::unique_ptr<FileTree> m_tree;
};

// Of names the same but for case, the one spelled as asked for, else the smallest in byte order: never the one
// the folder happens to list first.
TEST_P(GameInTree, OfNamesDifferingInCaseTheExactElseTheSmallestWins)
{
    if (!m_tree->keepsNamesApartByCase()) {
        GTEST_SKIP() << "this file system keeps no two names apart by case";
    }
    for (const char* name : {"mods/mod.dat", "mods/Mod.dat", "mods/MOD.DAT"}) {
        m_tree->write(name, Dat2Bytes({{"b.txt", name}}));
    }
    m_tree->write("mods/mods_order.txt", "mOD.dat\n");
    for (const char* name : {"data/proto/x.pro", "data/Proto/x.pro", "data/PROTO/x.pro", "data/a.txt", "data/A.TXT"}) {
        m_tree->write(name, name);
    }
    EXPECT_EQ(readText("b.txt"), "mods/MOD.DAT");
    EXPECT_EQ(readText("Proto/x.pro"), "data/Proto/x.pro");
    EXPECT_EQ(readText("pROTO/X.PRO"), "data/PROTO/x.pro");
    EXPECT_EQ(readText("a.txt"), "data/a.txt");
    EXPECT_EQ(readText("A.txt"), "data/A.TXT");
}

// Only plain files count, and one larger than the editor reads is refused by its size before it is read.
TEST_P(GameInTree, ALooseFileIsReadWhenItIsAPlainFileOfAFewMegabytesAtMost)
{
    m_tree->write("data/sub/x.txt", "in a folder");
    m_tree->write("data/large.msg", std::string(kLargestGameFile + 1, 'x'));
    EXPECT_EQ(readText("sub"), "<none>");
    EXPECT_EQ(readText("SUB/X.TXT"), "in a folder");
    GameData data(m_tree->files());
    Failure failure = data.open(gameIn(*m_tree));
    ASSERT_FALSE(failure) << failure.subject;
    std::string contents;
    EXPECT_FALSE(data.read("large.msg", contents, failure));
    EXPECT_EQ(failure, Failure(Failure::Kind::GameFileTooLarge, m_tree->path("data/large.msg"), {"4"}));
}

INSTANTIATE_TEST_SUITE_P(Both, GameInTree, testing::Values(TreeKind::Disk, TreeKind::Memory),
                         [](const testing::TestParamInfo<TreeKind>& info) { return test::TreeKindName(info.param); });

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
