// A sequence of edits on a whole save, as the editor and vrok-edit make them: Add, Remove, Exchange and a count's
// change, decoded from the input's first bytes; the save file follows them. Promises held after every edit: a
// refused edit changes nothing; a done one leaves an inventory that walks to its end, everything before the
// player's record and after its critter data byte for byte as loaded, and a save that loads again, found by its
// structure, with the same rows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "catalog/ItemCatalog.h"
#include "savegame/InventoryEdits.h"
#include "savegame/SaveBytes.h"

namespace {

using namespace vrok;

// The shipped catalog (the real saves' item numbers) with protos of the items' own types, worn armor's perks
// among them.
const ItemCatalog& catalog()
{
    static const std::unique_ptr<ItemCatalog> made = [] {
        auto catalog = std::make_unique<ItemCatalog>();
        std::ifstream in(VROK_ITEM_INFO_FILE, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FUZZ_CHECK(catalog->parse(text) == 0 && catalog->ItemCount() == 531);
        std::vector<ItemProto> protos(531);
        constexpr std::int32_t kPerks[] = {-1, 62, 63, 68, 69, 72, 11};
        for (int k = 1; k <= 531; ++k) {
            ItemProto& proto = protos[static_cast<std::size_t>(k - 1)];
            proto.type = static_cast<std::int32_t>(catalog->item(k).Category);
            proto.fid = 0x01000000 | k;
            proto.flags = static_cast<std::int32_t>(0x2001u * static_cast<std::uint32_t>(k));
            proto.lightDistance = k % 11;
            proto.lightIntensity = (k % 5) * 0x3000;
            proto.ammoPid = 1 + k % 40;
            proto.magazine = k % 9;
            proto.animationCode = k % 16;
            proto.boxSize = 1 + k % 50;
            proto.charges = k % 4 == 0 ? static_cast<std::int32_t>(0xCCCCCCCCu) : k;
            proto.keyCode = k;
            proto.armorClass = k % 30;
            for (std::size_t t = 0; t < 7; ++t) {
                proto.damageResistance[t] = static_cast<std::int32_t>((k + t) % 60);
                proto.damageThreshold[t] = static_cast<std::int32_t>((k * 3 + t) % 12);
            }
            proto.perk = kPerks[k % 7];
            proto.maleFid = k % 10 == 0 ? -1 : 0x01000000 | (k + 1);
            proto.femaleFid = 0x01000000 | (k + 2);
        }
        FUZZ_CHECK(catalog->setProtos(std::move(protos)));
        return catalog;
    }();
    return *made;
}

struct Shape {
    std::size_t player = 0; // P, in the file
    std::size_t after = 0;  // just after the critter data (C + 376), in the file
};

Shape shapeOf(const SaveBytes& save)
{
    return {save.windowStart() + static_cast<std::size_t>(save.player()),
            save.windowStart() + static_cast<std::size_t>(save.critterData() + kCritterDataLength)};
}

std::vector<std::string> listed(const std::vector<std::uint8_t>& file, bool& structural)
{
    SaveBytes save;
    save.assignFile(file);
    const LocateResult located = save.LocateInventory(catalog());
    structural = located.structural;
    std::vector<std::string> rows;
    FUZZ_CHECK(located.status == LocateStatus::Found || located.status == LocateStatus::Empty);
    if (located.status == LocateStatus::Found) {
        FUZZ_CHECK(!save.ListInventory(located, catalog(), rows));
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const std::size_t edits = data[0] % 16;
    const std::size_t script = 1 + 4 * edits;
    if (size < script) {
        return 0;
    }
    const std::vector<std::uint8_t> file(data + script, data + size);
    SaveBytes save;
    save.assignFile(file);
    const LocateResult located = save.LocateInventory(catalog());
    std::vector<std::string> rows;
    // Only a save found by its structure may change size; that is the save the edits are about.
    if (!located.structural || located.status != LocateStatus::Found || save.ListInventory(located, catalog(), rows) ||
        !save.walked()) {
        return 0;
    }
    const Shape loaded = shapeOf(save);
    // A save cut off inside the player's critter data is no save the game wrote; what follows compares its tail.
    if (loaded.after > file.size()) {
        return 0;
    }

    for (std::size_t i = 0; i < edits; ++i) {
        const std::uint8_t* op = data + 1 + 4 * i;
        const std::vector<std::uint8_t> before = save.bytes();
        const int rowCount = save.listedCount();
        const int row = rowCount > 0 ? op[1] % rowCount : 0;
        const std::int32_t item = 1 + (op[1] << 8 | op[2]) % 531;
        Failure refused;
        EditDone done;
        switch (op[0] % 4) {
        case 0:
            refused = Add(save, item, op[3] == 0xFF ? INT32_MAX : 1 + op[3], catalog(), done);
            FUZZ_CHECK(refused || (done.row >= 0 && done.row < save.listedCount()));
            break;
        case 1: refused = Remove(save, row, catalog(), done); break;
        case 2: refused = Exchange(save, row, item, catalog(), done); break;
        default: refused = ChangeCount(save, row, op[3], done); break;
        }
        // The rows an edit walked are the rows of the inventory it leaves.
        if (!refused && !done.rows.empty()) {
            FUZZ_CHECK(static_cast<int>(done.rows.size()) == save.listedCount());
        }
        if (refused) {
            FUZZ_CHECK(save.bytes() == before);
            continue;
        }
        FUZZ_CHECK(save.walked());
        const std::vector<std::uint8_t>& now = save.bytes();
        const Shape shape = shapeOf(save);
        FUZZ_CHECK(shape.player == loaded.player);
        FUZZ_CHECK(std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(loaded.player), now.begin()));
        FUZZ_CHECK(now.size() - shape.after == file.size() - loaded.after);
        FUZZ_CHECK(std::equal(file.begin() + static_cast<std::ptrdiff_t>(loaded.after), file.end(),
                              now.begin() + static_cast<std::ptrdiff_t>(shape.after)));
        bool structural = false;
        std::vector<std::string> again = listed(now, structural);
        FUZZ_CHECK(structural);
        FUZZ_CHECK(static_cast<int>(again.size()) == save.listedCount());
        for (int r = 0; r < save.listedCount(); ++r) {
            FUZZ_CHECK(again[static_cast<std::size_t>(r)] == save.EntryText(save.EntryTable(r), catalog()));
        }
    }
    return 0;
}
