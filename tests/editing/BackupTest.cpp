// The copy of the save as the game (or anyone but the editor) last wrote it, made before the editor writes over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "EditorFixture.h"
#include "platform/FileSystem.h"
#include "testkit/Fixtures.h"
#include "testkit/TempFolder.h"

namespace vrok::test {
namespace {

namespace fs = std::filesystem;

const std::string kBackupPath = slotPath("01") + ".bak";

// However the copy fails, the save is not written and the edits wait for another Save.
struct BackupFaultCase {
    const char* name;
    FakeFileSystem::Faults faults;
};
void PrintTo(const BackupFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

FakeFileSystem::Faults faultsOf(void (*set)(FakeFileSystem::Faults&))
{
    FakeFileSystem::Faults faults;
    set(faults);
    return faults;
}

class BackupFaultTest : public EditorTest, public testing::WithParamInterface<BackupFaultCase> {};

TEST_P(BackupFaultTest, NothingIsWrittenAndTheEditsStay)
{
    const std::vector<std::uint8_t> older = {'o', 'l', 'd'};
    files.addFile(kBackupPath, older);
    const SaveBuilder save = standardSave();
    loadEdited(save);

    files.faults = GetParam().faults;
    editor->Button2Click();
    EXPECT_EQ(view.messages, std::vector<std::string>{"Cannot write backup file " + kBackupPath});
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(view.inventory.at(2), "Red Pill (4) x 6");
    for (const FakeFileSystem::Write& write : files.writes())
        EXPECT_EQ(write.path, kBackupPath); // nothing aimed at the save
    EXPECT_EQ(files.bytes(slotPath("01")), save.build());
    EXPECT_EQ(files.bytes(kBackupPath), older);
    EXPECT_EQ(files.paths(), (std::vector<std::string>{slotPath("01"), kBackupPath, kCatalogPath})); // no copy left

    files.faults = {};
    view.messages.clear();
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(files.bytes(kBackupPath), save.build());
    const std::size_t countAt = kHeaderEnd + static_cast<std::size_t>(save.entryOffsets()[2]);
    EXPECT_EQ(changedOffsets(save.build(), files.bytes(slotPath("01"))), range(countAt + 3, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BackupFaultTest,
    testing::Values(BackupFaultCase{"CannotCreate", faultsOf([](auto& f) { f.failCreate = true; })},
                    BackupFaultCase{"WriteFails", faultsOf([](auto& f) { f.failNewWrites = true; })},
                    BackupFaultCase{"RenameFails", faultsOf([](auto& f) { f.failRename = true; })},
                    BackupFaultCase{"DiskFailsAfter600Bytes", faultsOf([](auto& f) { f.newFileFailsAfter = 600; })},
                    BackupFaultCase{"FlushFails", faultsOf([](auto& f) { f.failFlush = true; })}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that another program changed is neither written nor copied.
TEST_F(EditorTest, NoBackupOfAFileChangedSinceLoad)
{
    loadEdited(standardSave());
    files.changeBytes(slotPath("01"), kHeaderEnd + 20, {0xAB});
    editor->Button2Click();
    EXPECT_EQ(view.messages, std::vector<std::string>{"Save file was changed by another program; load it again"});
    EXPECT_FALSE(files.exists(kBackupPath));
}

// A real save in a game folder of its own, on the system's files, under either spelling of its name.
struct SpellingCase {
    const char* name;
    const char* folder; // as on the disk; the editor asks for slot01/save.dat
    const char* file;
};
void PrintTo(const SpellingCase& c, std::ostream* os)
{
    *os << c.name;
}

class RealBackupTest : public testing::TestWithParam<SpellingCase> {
protected:
    TempDir game;
    FakeView view;
    std::unique_ptr<Editor> editor;
    fs::path folder;
    fs::path save;
    fs::path backup;
    std::vector<std::uint8_t> original;

    void SetUp() override
    {
        if (!hasSharedData())
            GTEST_SKIP() << "no real saves: " << sharedDir() << " is absent";
        original = readFile(sharedDir() / "saves" / "jnovax" / "SLOT01_1d50d8f8.DAT");
        writeTextFile(game / "vrok2.inf", itemInfoTextFromTsv(itemsTsv()));
        folder = game.path() / "data" / "savegame" / GetParam().folder;
        save = folder / GetParam().file;
        backup = folder / (std::string(GetParam().file) + ".bak");
        fs::create_directories(folder);
        writeFile(save, original);
        const std::string install = game.path().string();
        editor = std::make_unique<Editor>(view, StartUpPlatform(NativeFileSystem(), AppPathsLookup(install, '/'),
                                                                (game / "vrok2.inf").string(), '/'));
        editor->FormCreate();
    }

    void load()
    {
        view.pickSlot("01");
        editor->ComboBox1Change();
        editor->Button1Click();
        ASSERT_TRUE(view.messages.empty()) << view.messages.front();
        ASSERT_FALSE(view.inventory.empty());
    }

    // Adds one to the count of the first row and saves.
    void editAndSave()
    {
        view.inventorySelection = 0;
        editor->ListBox1Click();
        view.count = std::to_string(editor->ShownQuantity() + 1);
        editor->Button5Click();
        ASSERT_TRUE(editor->Modified());
        editor->Button2Click();
        ASSERT_TRUE(view.messages.empty()) << view.messages.front();
        ASSERT_FALSE(editor->Modified());
    }
};

// The editor's own writes, in one Load or over several, keep the backup; a save the game wrote since replaces it.
TEST_P(RealBackupTest, HoldsTheFileAsTheGameLastWroteIt)
{
    writeFile(backup, {'s', 't', 'a', 'l', 'e'}); // from an earlier session
    const std::set<std::string> names{GetParam().file, backup.filename().string(),
                                      std::string(GetParam().file) + ".written"};
    load();
    editAndSave();
    EXPECT_EQ(readFile(backup), original);
    EXPECT_NE(readFile(save), original);
    EXPECT_EQ(namesIn(folder), names);

    editAndSave();
    EXPECT_EQ(readFile(backup), original);

    load();
    EXPECT_EQ(readFile(backup), original); // a load alone writes nothing
    editAndSave();
    EXPECT_EQ(readFile(backup), original); // the editor's own last write is no save of the game's

    const std::vector<std::uint8_t> byTheGame = readFile(sharedDir() / "saves" / "jnovax" / "SLOT02_1d50d8f8.DAT");
    writeFile(save, byTheGame);
    load();
    editAndSave();
    EXPECT_EQ(readFile(backup), byTheGame);
    EXPECT_EQ(namesIn(folder), names);
}

// The backup takes the save's own name: SAVE.DAT.bak beside the game's SAVE.DAT.
INSTANTIATE_TEST_SUITE_P(Names, RealBackupTest,
                         testing::Values(SpellingCase{"AsTheGameWritesIt", "SLOT01", "SAVE.DAT"},
                                         SpellingCase{"LowerCase", "slot01", "save.dat"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrok::test
