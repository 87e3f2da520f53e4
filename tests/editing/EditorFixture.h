#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeView.h"
#include "app/StartUp.h"
#include "discovery/GameFinder.h"
#include "editing/Editor.h"
#include "testkit/FakeFileSystem.h"
#include "testkit/FakeRegistry.h"
#include "testkit/Fixtures.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

// A small catalog whose items show each rule: weapons with and without ammo numbers, an armour with numbers.
inline const char* const kTestCatalog = "ARMOR \"Leather Coat\" 0 0\r\n"   // 1
                                        "CONTAINER \"Old Crate\" 0 0\r\n"  // 2
                                        "WEAPON \"Rusty Sword\" 12 -3\r\n" // 3
                                        "DRUG \"Red Pill\" 1 0\r\n"        // 4
                                        "WEAPON \"Sling\" 7 0\r\n"         // 5
                                        "WEAPON \"Laser Pistol\" -3 7\r\n" // 6
                                        "KEY \"Gate Key\" 0 0\r\n"         // 7
                                        "MISC \"Rope\" 0 0\r\n"            // 8
                                        "AMMO \"Cells\" 0 0\r\n"           // 9
                                        "ARMOR \"Robe\" 5 9\r\n"           // 10
                                        "WEAPON \"Knife\" 0 -1\r\n";       // 11

inline const std::string kCatalogPath = "C:\\Tools\\vrok2.inf";
inline const std::string kInstallPath = "C:\\Games\\Fallout2";

inline std::string slotPath(const std::string& slot)
{
    return kInstallPath + "\\data\\savegame\\slot" + slot + "\\save.dat";
}

// The game whose data lies in `folder` on the disk, its saves in the test's files under kInstallPath.
inline std::function<FoundGame()> gameDataIn(const std::filesystem::path& folder)
{
    return [folder] {
        FoundGame game = GameInFolder(folder.string());
        game.how = "test";
        game.saveFolder = kInstallPath + "\\data\\savegame";
        return game;
    };
}

// The inventory most tests load: rows "[2]Rusty Sword (3)", "Leather Coat (1)", "Red Pill (4) x 5",
// "Old Crate (2)", "Rope (8) x 3".
inline SaveBuilder standardSave()
{
    SaveBuilder save;
    save.name("Vault 13")
        .add(Entry::of(ItemCategory::WEAPON, 3).placed(0x02).weapon(5, 6))
        .add(Entry::of(ItemCategory::ARMOR, 1))
        .add(Entry::of(ItemCategory::DRUG, 4, 5))
        .add(Entry::of(ItemCategory::CONTAINER, 2))
        .add(Entry::of(ItemCategory::MISC, 8, 3));
    return save;
}

class EditorTest : public testing::Test {
protected:
    FakeView view;
    FakeFileSystem files;
    std::unique_ptr<Editor> editor;

    // The editor made on `files` and started: the item info file `catalogText` laid at kCatalogPath first (none when
    // null), the game where `locateGame` finds it (by default the App Paths entry naming kInstallPath).
    void start(const char* catalogText = kTestCatalog,
               std::function<FoundGame()> locateGame = AppPathsLookup(kInstallPath, '\\'))
    {
        if (catalogText != nullptr)
            files.addTextFile(kCatalogPath, catalogText);
        editor = std::make_unique<Editor>(view, StartUpPlatform(files, std::move(locateGame), kCatalogPath, '\\'));
        editor->FormCreate();
    }

    void addSave(const std::string& slot, const SaveBuilder& save) { files.addFile(slotPath(slot), save.build()); }

    void pick(const std::string& slot)
    {
        view.pickSlot(slot);
        editor->ComboBox1Change();
    }

    void load(const std::string& slot)
    {
        pick(slot);
        editor->Button1Click();
    }

    // Slot 01 holding `save`, loaded, with the count of its third row changed from 5 to 6.
    void loadEdited(const SaveBuilder& save)
    {
        addSave("01", save);
        start();
        load("01");
        select(2);
        change("6");
    }

    void select(int row)
    {
        view.inventorySelection = row;
        editor->ListBox1Click();
    }

    void exchangeFor(int exchangeRow)
    {
        view.exchangeSelection = exchangeRow;
        editor->Button4Click();
    }

    void change(const std::string& text)
    {
        view.count = text;
        editor->Button5Click();
    }

    std::vector<std::uint8_t> window() const
    {
        const SaveGame& save = editor->saveGame();
        return {save.bytes().window(), save.bytes().window() + save.bytes().windowLength()};
    }
};

// The standard save in slot 01, loaded: its five rows listed.
class StandardSaveTest : public EditorTest {
protected:
    SaveBuilder save = standardSave();

    void SetUp() override
    {
        addSave("01", save);
        start();
        load("01");
        ASSERT_EQ(view.inventory.size(), 5u);
    }
};

// Offsets at which two byte runs differ.
inline std::set<std::size_t> range(std::size_t from, std::size_t count)
{
    std::set<std::size_t> offsets;
    for (std::size_t i = 0; i < count; ++i)
        offsets.insert(from + i);
    return offsets;
}

} // namespace vrok::test
