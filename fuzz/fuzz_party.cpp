// The party's map file as a hostile input: read, decompressed, its members found and walked, then a few edits on
// the first member found, decoded from the input's first bytes. Promises held: nothing crashes or reads past the
// bytes; a refused edit changes nothing; a done one changes only the member's record and inventory, every byte
// before the record and after the inventory as it was (shifted), and the map walks again to the same rows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "catalog/ItemCatalog.h"
#include "savegame/InventoryEdits.h"
#include "savegame/PartyMap.h"
#include "savegame/SlotParty.h"
#include "testkit/MemoryFileSystem.h"
#include "testkit/SaveBuilder.h"

namespace {

using namespace vrok;

const std::string kSlot = "/slot";

// Items 1..12 of every category in turn, with protos; 455 the car trunk.
const ItemCatalog& catalog()
{
    static const ItemCatalog made = [] {
        static const char* const kWords[] = {"ARMOR", "CONTAINER", "DRUG", "WEAPON", "AMMO", "MISC", "KEY"};
        std::string text;
        for (int k = 1; k <= 455; ++k)
            text += std::string(k == 455 ? "CONTAINER" : kWords[k % 7]) + " \"Item\" 0 0\n";
        ItemCatalog catalog;
        FUZZ_CHECK(catalog.parse(text) == 0);
        std::vector<ItemProto> protos(455);
        for (int k = 1; k <= 455; ++k) {
            protos[static_cast<std::size_t>(k - 1)].type = static_cast<std::int32_t>(catalog.item(k).Category);
            protos[static_cast<std::size_t>(k - 1)].animationCode = k % 16;
            protos[static_cast<std::size_t>(k - 1)].boxSize = k;
        }
        FUZZ_CHECK(catalog.setProtos(protos));
        return catalog;
    }();
    return made;
}

const std::vector<std::uint8_t>& saveFile()
{
    static const std::vector<std::uint8_t> save = [] {
        test::WholeSaveBuilder builder;
        builder.currentMap("FUZZ.SAV").party({18097, 18062, 18455});
        return builder.build();
    }();
    return save;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t ops = std::min<std::size_t>(data[0] % 4, (size - 1) / 4);
    const std::size_t header = 1 + 4 * ops;
    test::MemoryFileSystem files;
    files.addFile(kSlot + "/FUZZ.SAV", std::vector<std::uint8_t>(data + header, data + size));
    SlotParty party(files);
    if (party.Load(kSlot + "/SAVE.DAT", saveFile()))
        return 0;
    std::size_t member = party.members().size();
    for (std::size_t m = 0; m < party.members().size(); ++m) {
        std::vector<std::string> rows;
        if (!party.ListMember(m, catalog(), rows) && member == party.members().size())
            member = m;
    }
    // Scenery types by the pid's number: each of the six, or unknown.
    const SceneryTypes scenery = [](std::int32_t pid) {
        const std::int32_t type = (pid & 0xFFFFFF) % 7;
        return type < 6 ? std::optional<std::int32_t>(type) : std::nullopt;
    };
    const SaveBytes player;
    (void)party.LargestOtherId(player, std::nullopt, catalog(), scenery);
    if (member == party.members().size())
        return 0;
    std::vector<std::string> rows;
    FUZZ_CHECK(!party.ListMember(member, catalog(), rows));

    for (std::size_t i = 0; i < ops; ++i) {
        const std::uint8_t* op = data + 1 + 4 * i;
        SaveBytes& bytes = party.bytes();
        const std::vector<std::uint8_t> before = bytes.bytes();
        const int record = bytes.owner().record;
        const int end = bytes.inventoryEnd();
        const int row = bytes.listedCount() > 0 ? op[1] % bytes.listedCount() : 0;
        const std::int32_t item = 1 + op[2] % 455;
        EditDone done;
        Failure refused;
        const std::optional<std::int32_t> largest = LargestMapId(before, *MapObjectsStart(before), catalog(), scenery);
        bytes.setLargestOtherId(party.LargestOtherId(player, member, catalog(), scenery));
        switch (op[0] % 4) {
        case 0:
            refused = Add(bytes, item, 1 + op[3], catalog(), done);
            // A new entry's id passes every id of the map that walks.
            if (!refused && !done.rows.empty() && largest)
                FUZZ_CHECK(bytes.read32(bytes.EntryTable(done.row) + 4) > *largest);
            break;
        case 1: refused = Remove(bytes, row, catalog(), done); break;
        case 2: refused = Exchange(bytes, row, item, catalog(), done); break;
        default: refused = ChangeCount(bytes, row, op[3], done); break;
        }
        const std::vector<std::uint8_t>& now = bytes.bytes();
        if (refused) {
            FUZZ_CHECK(now == before);
            continue;
        }
        FUZZ_CHECK(bytes.walked());
        FUZZ_CHECK(std::equal(before.begin(), before.begin() + record, now.begin()));
        const std::size_t after = before.size() - static_cast<std::size_t>(end);
        FUZZ_CHECK(now.size() >= after);
        FUZZ_CHECK(std::equal(before.end() - static_cast<std::ptrdiff_t>(after), before.end(),
                              now.end() - static_cast<std::ptrdiff_t>(after)));
        // The member is found again where it was and walks to the same rows.
        std::vector<std::string> again;
        const std::vector<std::string> listed = [&] {
            std::vector<std::string> texts;
            for (int r = 0; r < bytes.listedCount(); ++r)
                texts.push_back(bytes.EntryText(bytes.EntryTable(r), catalog()));
            return texts;
        }();
        FUZZ_CHECK(!party.ListMember(member, catalog(), again));
        FUZZ_CHECK(again == listed);
        FUZZ_CHECK(party.bytes().owner().record == record);
        party.bytes().setLargestOtherId(0);
    }
    return 0;
}
