/*
 * Runs the editor against real files in a fresh temporary folder, driving it through the same
 * handlers the form's controls call. start writes the catalog and builds the Editor over the
 * native file system, then runs FormCreate; load and changeCount need start to have run first.
 * writeSave may run before or after start, but it must come before load.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeView.h"
#include "app/StartUp.h"
#include "editing/Editor.h"
#include "platform/FileSystem.h"
#include "testkit/FakeRegistry.h"
#include "testkit/Fixtures.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

// Item 1 ARMOR, 2 CONTAINER, 3 WEAPON, 4 DRUG, 5 MISC.
inline const char* const kFaultCatalog = "ARMOR \"Leather Coat\" 0 0\n"
                                         "CONTAINER \"Old Crate\" 0 0\n"
                                         "WEAPON \"Rusty Sword\" 12 -3\n"
                                         "DRUG \"Red Pill\" 1 0\n"
                                         "MISC \"Rope\" 0 0\n";

// The editor on the system's own files in a fresh folder: the game in <dir>/game, the catalog beside it.
class RealFilesTest : public testing::Test {
protected:
    // Declared before `editor`, so the folder and view are destroyed after the Editor that holds a
    // reference to the view.
    TempDir dir;
    FakeView view;
    std::unique_ptr<Editor> editor;

    std::string install() const { return (dir / "game").string(); }
    std::string catalogPath() const { return (dir / "vrok2.inf").string(); }
    std::string savePath(const std::string& slot = "01") const
    {
        // The slot folder layout the editor looks in under the game folder; "01" gives
        // slot01/save.dat.
        return install() + "/data/savegame/slot" + slot + "/save.dat";
    }

    void writeSave(const std::vector<std::uint8_t>& bytes, const std::string& slot = "01") const
    {
        // The slot folders do not exist in a fresh folder, so they are made before the file is
        // written.
        std::filesystem::create_directories(std::filesystem::path(savePath(slot)).parent_path());
        writeFile(savePath(slot), bytes);
    }

    void start(const char* catalogText = kFaultCatalog)
    {
        // Passing nullptr leaves whatever a test has put at the catalog path, such as a folder or
        // a pipe.
        if (catalogText != nullptr)
            writeTextFile(catalogPath(), catalogText);
        const std::string game = install();
        editor = std::make_unique<Editor>(
            view, StartUpPlatform(NativeFileSystem(), AppPathsLookup(game, '/'), catalogPath(), '/'));
        editor->FormCreate();
    }

    void load(const std::string& slot = "01")
    {
        // The slot is picked, its change handler runs, then the load button is pressed, in that
        // order.
        view.pickSlot(slot);
        editor->ComboBox1Change();
        editor->Button1Click();
    }

    // Changes the count of the listed entry at `row`, as the user does.
    void changeCount(int row, const std::string& text)
    {
        // The row must be selected and its click handler run before the count is typed and
        // applied.
        view.inventorySelection = row;
        editor->ListBox1Click();
        view.count = text;
        editor->Button5Click();
    }
};

} // namespace vrok::test
