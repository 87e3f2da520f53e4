/*
 * Shared setup for the save-game tests: a text catalog with one item of every category plus a
 * second weapon, helpers that build inventory entries by category and item number, and a base
 * fixture that puts a built save into a fake file system and loads it through SaveGame against
 * that catalog.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/ItemCatalog.h"
#include "savegame/SaveGame.h"
#include "testkit/FailurePrinter.h"
#include "testkit/FakeFileSystem.h"
#include "testkit/Fixtures.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

// One item of every category, and a second weapon with weapon numbers.
inline constexpr const char* kCatalogText = "ARMOR \"Leather Armor\" 0 0\n"
                                            "CONTAINER \"Bag\" 0 0\n"
                                            "DRUG \"Stimpak\" 0 0\n"
                                            "WEAPON \"Knife\" 0 -1\n"
                                            "AMMO \"10mm JHP\" 0 0\n"
                                            "MISC \"Rope\" 0 0\n"
                                            "KEY \"Key\" 0 0\n"
                                            "WEAPON \"Pistol\" 12 5\n";
inline constexpr int kItemCount = 8;
// The values follow the catalog's line order starting at 1, so kPistol is 8 and equals kItemCount.
enum Item { kArmor = 1, kBag, kStimpak, kKnife, kAmmo, kRope, kKey, kPistol };

inline Entry armor(int count = 1)
{
    return Entry::of(ItemCategory::ARMOR, kArmor, count);
}
inline Entry bag(std::vector<Entry> contents = {})
{
    // Only the container entry takes contents; the given entries are moved into it.
    return Entry::of(ItemCategory::CONTAINER, kBag).holding(std::move(contents));
}
inline Entry stimpak(int count = 1)
{
    return Entry::of(ItemCategory::DRUG, kStimpak, count);
}
inline Entry knife()
{
    return Entry::of(ItemCategory::WEAPON, kKnife);
}
inline Entry ammo(int count = 1)
{
    return Entry::of(ItemCategory::AMMO, kAmmo, count);
}
inline Entry rope(int count = 1)
{
    return Entry::of(ItemCategory::MISC, kRope, count);
}
inline Entry key()
{
    return Entry::of(ItemCategory::KEY, kKey);
}

inline const std::string kSavePath = "/games/f2/data/savegame/slot01/save.dat";

class SaveGameTest : public ::testing::Test {
protected:
    // The built bytes replace whatever the path held before, so one test can load several builds
    // in turn.
    LoadOutcome load(const SaveBuilder& builder, const std::string& path = kSavePath)
    {
        files.addFile(path, builder.build());
        return save.LoadSaveFile(path, catalog);
    }

    FakeFileSystem files;
    // The save is built around files, so files must stay declared before it to be constructed
    // first.
    SaveGame save{files};
    ItemCatalog catalog = catalogFromText(kCatalogText);
};

} // namespace vrok::test
