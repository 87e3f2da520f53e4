// Writes a small demo game for trying the editor without Fallout 2: three save slots in
// <game folder>/data/savegame/slot01..03/save.dat, laid out as the game writes them, and the game's item data in
// <game folder>/master.dat (items.lst, a proto for each item, the English pro_item.msg), so items can be added.
// The items are those of the item info file (the one beside this program unless another is named).
// Usage: vrok-make-demo GAME_FOLDER [ITEM_INFO]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "testkit/GameFiles.h"
#include "testkit/SaveBuilder.h"

namespace {

using vrok::ItemCategory;
using vrok::test::Entry;
using vrok::test::SaveBuilder;

// Item numbers of the shipped item info file.
constexpr int kLeatherArmor = 1;
constexpr int kKnife = 4;
constexpr int kPistol10mm = 8;
constexpr int kPlasmaRifle = 15;
constexpr int kCombatArmor = 17;
constexpr int kAmmo10mmJhp = 29;
constexpr int kMicroFusionCell = 39;
constexpr int kStimpak = 40;
constexpr int kMoney = 41;
constexpr int kBag = 46;
constexpr int kRadAway = 48;
constexpr int kMentats = 53;

// Save names are code page 1250 text, as the game stores them.
std::vector<SaveBuilder> demoSlots()
{
    std::vector<SaveBuilder> slots(3);
    slots[0]
        .name("Chr\xE1m zkou\x9A"
              "ek") // "Chrám zkoušek"
        .add(Entry::of(ItemCategory::WEAPON, kKnife).weapon(0, -1))
        .add(Entry::of(ItemCategory::ARMOR, kLeatherArmor))
        .add(Entry::of(ItemCategory::DRUG, kStimpak, 5))
        .add(Entry::of(ItemCategory::AMMO, kAmmo10mmJhp, 24))
        .add(Entry::of(ItemCategory::MISC, kMoney, 250));
    slots[1]
        .name("Arroyo, vesnice p\xF8"
              "edk\xF9") // "Arroyo, vesnice předků"
        .add(Entry::of(ItemCategory::WEAPON, kPistol10mm).weapon(12, kAmmo10mmJhp))
        .add(Entry::of(ItemCategory::AMMO, kAmmo10mmJhp, 50))
        .add(Entry::of(ItemCategory::CONTAINER, kBag).holding({Entry::of(ItemCategory::DRUG, kStimpak, 2)}))
        .add(Entry::of(ItemCategory::MISC, kMoney, 1200));
    slots[2]
        .name("Vault City")
        .add(Entry::of(ItemCategory::ARMOR, kCombatArmor))
        .add(Entry::of(ItemCategory::WEAPON, kPlasmaRifle).weapon(10, kMicroFusionCell))
        .add(Entry::of(ItemCategory::AMMO, kMicroFusionCell, 40))
        .add(Entry::of(ItemCategory::DRUG, kMentats, 3))
        .add(Entry::of(ItemCategory::DRUG, kRadAway, 2));
    return slots;
}

// The items of the item info file at `path`, item k at k - 1, their names in UTF-8.
std::vector<vrok::test::UnmoddedItem> itemsOf(const std::filesystem::path& path)
{
    vrok::ItemCatalog catalog;
    const int badLine = catalog.parse(vrok::test::ReadFileBytes(path));
    if (badLine != 0 || catalog.ItemCount() == 0) {
        throw std::runtime_error("cannot read the items of " + path.string() +
                                 (badLine != 0 ? " (line " + std::to_string(badLine) + ")" : std::string()));
    }
    std::vector<vrok::test::UnmoddedItem> items;
    for (int k = 1; k <= catalog.ItemCount(); ++k) {
        const vrok::ItemInfo& info = catalog.item(k);
        std::string_view name = info.DisplayText;
        name.remove_suffix(std::to_string(k).size() + 3); // " (k)"
        items.push_back({static_cast<int>(info.Category), std::string(name), info.Number1, info.Number2});
    }
    return items;
}

// The game's item data as its master.dat holds it, proto k named by its number as the unmodded game's are.
void writeMasterDat(const std::filesystem::path& game, const std::filesystem::path& itemInfo)
{
    using namespace vrok::test;
    const std::vector<UnmoddedItem> items = itemsOf(itemInfo);
    std::vector<std::string> protoNames;
    for (std::size_t k = 1; k <= items.size(); ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%08zu.pro", k);
        protoNames.emplace_back(name);
    }
    WriteFileBytes(game / "master.dat", Dat2Bytes(UnmoddedItemFiles(items, protoNames)));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: vrok-make-demo GAME_FOLDER [ITEM_INFO]\n";
        return 2;
    }
    try {
        const std::filesystem::path game = argv[1];
        const std::filesystem::path itemInfo =
            argc == 3 ? std::filesystem::path(argv[2])
                      : std::filesystem::absolute(argv[0]).parent_path() / std::string(vrok::kItemInfoFileName);
        writeMasterDat(game, itemInfo);
        const std::vector<SaveBuilder> slots = demoSlots();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const std::filesystem::path folder = game / "data" / "savegame" / ("slot0" + std::to_string(i + 1));
            std::filesystem::create_directories(folder);
            slots[i].writeTo((folder / "save.dat").string());
        }
    } catch (const std::exception& error) {
        std::cerr << "vrok-make-demo: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
