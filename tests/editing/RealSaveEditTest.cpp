/*
 * Edits real save files through the editor on the system's own file system and checks that a Save
 * rewrites only the bytes those edits can reach. Each run writes an item info file and the save
 * into a temporary game folder, then starts the editor on them. It loads slot 01 through the same
 * handlers the form's controls call. edit() changes one count and exchanges one weapon, collecting
 * the file offsets these may touch. saveAndCompare() then saves, reads the file back and flags any
 * other changed byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "FakeView.h"
#include "app/StartUp.h"
#include "editing/Editor.h"
#include "platform/FileSystem.h"
#include "testkit/FakeRegistry.h"
#include "testkit/Fixtures.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

namespace {

namespace fs = std::filesystem;

// A real save copied into a game folder of its own, edited through the editor and the system's files.
class RealSaveEditTest : public testing::Test {
protected:
    TempDir game;
    FakeView view;
    std::unique_ptr<Editor> editor;
    fs::path savePath;

    void SetUp() override
    {
        // The real saves come from shared data that may be absent, so the test is skipped rather
        // than failed.
        if (!hasSharedData())
            GTEST_SKIP() << "no real saves: " << sharedDir() << " is absent";
        writeTextFile(game / "vrok2.inf", itemInfoTextFromTsv(itemsTsv()));
        // The folder slot01 is the slot that startAndLoad picks as "01".
        savePath = game.path() / "data" / "savegame" / "slot01" / "save.dat";
        fs::create_directories(savePath.parent_path());
    }

    void startAndLoad(const std::vector<std::uint8_t>& file)
    {
        writeFile(savePath, file);
        const std::string install = game.path().string();
        editor = std::make_unique<Editor>(view, StartUpPlatform(NativeFileSystem(), AppPathsLookup(install, '/'),
                                                                (game / "vrok2.inf").string(), '/'));
        editor->FormCreate();
        // The slot is picked, the change handler runs, and only then does Load read it.
        view.pickSlot("01");
        editor->ComboBox1Change();
        editor->Button1Click();
        // Any message means the load failed; the ASSERT leaves only this helper, so callers check
        // HasFatalFailure.
        ASSERT_TRUE(view.messages.empty()) << view.messages.front();
        ASSERT_FALSE(view.inventory.empty());
    }

    // Changes the count of row 0 and exchanges the first weapon row for another weapon; returns the file
    // offsets the edits may touch.
    std::set<std::size_t> edit()
    {
        std::set<std::size_t> allowed;
        const SaveGame& save = editor->saveGame();
        view.inventorySelection = 0;
        editor->ListBox1Click();
        // Adding 2 guarantees a count different from the one loaded.
        view.count = std::to_string(editor->ShownQuantity() + 2);
        editor->Button5Click();
        for (std::size_t i = 0; i < 4; ++i)
            allowed.insert(kHeaderEnd + static_cast<std::size_t>(save.bytes().EntryTable(0)) + i);

        for (int row = 0; row < save.bytes().listedCount(); ++row) {
            view.inventorySelection = row;
            editor->ListBox1Click();
            if (editor->SelectedCategory() != ItemCategory::WEAPON)
                continue;
            view.exchangeSelection = 1; // Club, item 5
            editor->Button4Click();
            const std::size_t entry = kHeaderEnd + static_cast<std::size_t>(save.bytes().EntryTable(row));
            // An exchange may rewrite these bytes of the entry; only the first weapon row is
            // exchanged, then the loop stops.
            for (std::size_t offset : {48u, 49u, 50u, 51u, 92u, 93u, 94u, 95u, 96u, 97u, 98u, 99u})
                allowed.insert(entry + offset);
            break;
        }
        EXPECT_TRUE(editor->Modified());
        return allowed;
    }

    void saveAndCompare(const std::vector<std::uint8_t>& original, const std::set<std::size_t>& allowed)
    {
        editor->Button2Click();
        EXPECT_TRUE(view.messages.empty());
        EXPECT_FALSE(editor->Modified());
        const std::vector<std::uint8_t> written = readFile(savePath);
        // A Save must keep the file's size, whatever it changed.
        ASSERT_EQ(written.size(), original.size());
        const std::set<std::size_t> changed = changedOffsets(original, written);
        for (const std::size_t i : changed)
            EXPECT_TRUE(allowed.count(i)) << "byte " << i << " changed";
        // At least one byte must differ, so a Save that wrote nothing still fails.
        EXPECT_GT(changed.size(), 0u);
    }
};

TEST_F(RealSaveEditTest, SaveChangesOnlyTheEditedBytes)
{
    for (const RealSave& real : realSaves()) {
        if (real.fallout1 || real.modItem)
            continue;
        SCOPED_TRACE(real.path.string());
        view = FakeView();
        const std::vector<std::uint8_t> original = readFile(real.path);
        startAndLoad(original);
        // A failed load stops the whole test, since the ASSERT inside the helper returned only
        // from it.
        if (HasFatalFailure())
            return;
        saveAndCompare(original, edit());
    }
}

TEST_F(RealSaveEditTest, AFileEndingInsideTheWindowKeepsItsSize)
{
    const std::vector<std::uint8_t> full = readFile(sharedDir() / "saves" / "jnovax" / "SLOT01_1d50d8f8.DAT");
    {
        startAndLoad(full);
        if (HasFatalFailure())
            return;
    }
    // Cut the file inside the window, behind the inventory.
    const SaveGame& loaded = editor->saveGame();
    // The cut falls 9500 bytes past the header, inside the window.
    const std::size_t cut = kHeaderEnd + 9500;
    // The last entry plus 200 bytes must lie before the cut, so the whole inventory survives it.
    ASSERT_LT(static_cast<std::size_t>(loaded.bytes().EntryTable(loaded.bytes().listedCount() - 1)) + 200,
              cut - kHeaderEnd);
    const std::vector<std::uint8_t> shortFile(full.begin(), full.begin() + static_cast<long>(cut));

    view = FakeView();
    startAndLoad(shortFile);
    if (HasFatalFailure())
        return;
    // The window shrinks to the bytes the short file holds.
    EXPECT_EQ(editor->saveGame().bytes().windowLength(), cut - kHeaderEnd);
    saveAndCompare(shortFile, edit());
}

} // namespace
} // namespace vrok::test
