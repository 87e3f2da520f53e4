#include "EditorFixture.h"

#include "testkit/GameFiles.h"

#include <filesystem>

namespace vrok::test {
namespace {

namespace fs = std::filesystem;
using test::WriteFileBytes;
using test::WriteThreeItemGame;

// Start-up with a game folder: its items when it has item data, else the item info file as before.
class GameCatalogStart : public EditorTest {
protected:
    // A Czech game of three items, its names in UTF-8.
    void layGame() { WriteThreeItemGame(m_game, "czech", {"Ko\u017Een\u00E1 zbroj", "N\u016F\u017E", "N\u00E1boje"}); }

    void startWithGame(bool withItemInfoFile = true)
    {
        start(withItemInfoFile ? kTestCatalog : nullptr, gameDataIn(m_game));
    }

    TempDir m_folder;
    const fs::path m_game = m_folder.path();
};

TEST_F(GameCatalogStart, GameWithItemDataGivesTheCatalogAndTheFileIsNotRead)
{
    layGame();
    startWithGame(false);
    EXPECT_TRUE(view.messages.empty()) << view.messages.front();
    EXPECT_FALSE(view.terminateRequested);
    ASSERT_EQ(editor->catalog().ItemCount(), 3);
    EXPECT_EQ(editor->catalog().item(2).Number1, 8);
    EXPECT_NE(editor->catalogSource().find("items.lst"), std::string::npos) << editor->catalogSource();

    // The names show as the game shows them.
    addSave(
        "01",
        SaveBuilder().name("Arroyo").add(Entry::of(ItemCategory::WEAPON, 2)).add(Entry::of(ItemCategory::ARMOR, 1)));
    load("01");
    ASSERT_EQ(view.inventory.size(), 2u);
    EXPECT_NE(view.inventory[0].find("N\u016F\u017E (2)"), std::string::npos) << view.inventory[0];
    EXPECT_NE(view.inventory[1].find("Ko\u017Een\u00E1 zbroj (1)"), std::string::npos) << view.inventory[1];
}

// The save's name is in the code page of the game's language, as its item names are; with no game, 1250.
TEST_F(EditorTest, SaveNameInTheCodePageOfTheGamesLanguage)
{
    // "Сохранение Вольт" as a Russian game writes it; "è" or "č" by the code page.
    const std::string russian = "\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5 \xC2\xEE\xEB\xFC\xF2";
    const struct {
        const char* how;
        const char* language;
        std::string name;
        std::string shown;
    } cases[] = {
        {"test", "russian", russian,
         "\u0421\u043E\u0445\u0440\u0430\u043D\u0435\u043D\u0438\u0435 "
         "\u0412\u043E\u043B\u044C\u0442"},
        {"test", "RUSSIAN", "\xE8", "\u0438"},
        {"test", "czech", "\xE8", "\u010D"},
        {"test", "polish", "\xE8", "\u010D"},
        {"test", "hungarian", "\xE8", "\u010D"},
        {"test", "german", "\xE8", "\u00E8"},
        {"test", "", "\xE8", "\u00E8"}, // a game that names no language is an English one
        {"", "", "\xE8", "\u010D"},     // no game found
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.language);
        view = FakeView();
        files = FakeFileSystem();
        addSave("01", SaveBuilder().name(c.name).add(Entry::of(ItemCategory::MISC, 8)));
        FoundGame game = InstalledGame(c.how[0] == '\0' ? "" : kInstallPath, '\\');
        game.how = c.how;
        game.saveFolder = kInstallPath + "\\data\\savegame";
        game.language = c.language;
        start(kTestCatalog, [game] { return game; });
        load("01");
        EXPECT_EQ(view.nameLabel, c.shown);
    }
}

// What the lookup has to say comes first, in the window's message box; the start-up then goes on as ever.
TEST_F(EditorTest, TheLookupsMessageIsShownFirst)
{
    addSave("01", standardSave());
    start(kTestCatalog, [] {
        FoundGame game = InstalledGame(kInstallPath, '\\');
        game.how = "App Paths";
        game.failure = {Failure::Kind::NoGameFolder, "D:\\Fallout2-typo"};
        return game;
    });
    EXPECT_EQ(view.messages, std::vector<std::string>{"No game folder at D:\\Fallout2-typo"});
    EXPECT_FALSE(view.terminateRequested);
    EXPECT_EQ(editor->catalog().ItemCount(), 11);
    load("01");
    EXPECT_EQ(view.nameLabel, "Vault 13");
    EXPECT_EQ(view.inventory.size(), 5u);
}

// A save given alone is the one slot, and Load opens it.
TEST_F(EditorTest, ALoneSaveIsTheOneSlot)
{
    const std::string file = "C:\\Users\\me\\Desktop\\backup of slot 3\\SAVE.DAT";
    files.addFile(file, standardSave().build());
    start(kTestCatalog, [file] {
        FoundGame game;
        game.how = "command line";
        game.saveFolder = "C:\\Users\\me\\Desktop\\backup of slot 3";
        game.saveFile = file;
        return game;
    });
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(editor->location().SlotTexts(), std::vector<std::string>{"backup of slot 3"});
    EXPECT_EQ(editor->InfoLines(), "Items: 11 from " + kCatalogPath + "\nSave file: " + file);
    load("backup of slot 3");
    EXPECT_EQ(view.nameLabel, "Vault 13");
    EXPECT_EQ(view.inventory.size(), 5u);
    EXPECT_EQ(editor->saveGame().path(), file);
}

TEST_F(GameCatalogStart, GameWithoutItemDataLeavesItToTheFile)
{
    WriteFileBytes(m_game / "data/savegame/slot01/save.dat", "x");
    startWithGame();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(editor->catalog().ItemCount(), 11);
    EXPECT_EQ(editor->catalogSource(), kCatalogPath);
}

TEST_F(GameCatalogStart, UnusableItemDataIsSaidOnceThenTheFileServes)
{
    layGame();
    WriteFileBytes(m_game / "master.dat", "not an archive");
    startWithGame();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages[0].starts_with("Cannot read the game's item data: the archive ")) << view.messages[0];
    EXPECT_NE(view.messages[0].find("master.dat is broken"), std::string::npos) << view.messages[0];
    EXPECT_FALSE(view.terminateRequested);
    EXPECT_EQ(editor->catalog().ItemCount(), 11);
}

TEST_F(GameCatalogStart, UnusableItemDataWithoutTheFileEndsTheProgram)
{
    layGame();
    WriteFileBytes(m_game / "data/proto/items/00000003.pro", "cut");
    startWithGame(false);
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_NE(view.messages[0].find("the proto of item 3 is too short"), std::string::npos) << view.messages[0];
    EXPECT_EQ(view.messages[1], "Cannot open file " + kCatalogPath);
    EXPECT_TRUE(view.terminateRequested);
}

} // namespace
} // namespace vrok::test
