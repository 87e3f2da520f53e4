/*
 * Implements the vrok-inspect commands, which print as tab-separated lines what the editor would
 * read. RunInspect takes the command word off the arguments, strips any --catalog option for save
 * and slots, and then dispatches. Each command first loads the item catalog, then writes its lines
 * to `out` and its failures to `err`. Exit codes are 0 for success, 1 when a catalog, save or
 * install path fails, and 2 for a malformed command line.
 */
#include "inspect/Inspect.h"

#include <array>
#include <ostream>

#include "catalog/Cp1250.h"
#include "catalog/ItemCatalog.h"
#include "platform/Exception.h"
#include "platform/InstallPath.h"
#include "savegame/SaveGame.h"
#include "savegame/SaveLocation.h"

namespace vrok {

namespace {

constexpr const char* kUsage = "usage: vrok-inspect catalog [FILE]\n"
                               "       vrok-inspect save FILE [--catalog FILE]\n"
                               "       vrok-inspect slots [--catalog FILE]\n";

constexpr std::array<ItemCategory, kCategoryCount> kCategories = {
    ItemCategory::ARMOR, ItemCategory::CONTAINER, ItemCategory::DRUG, ItemCategory::WEAPON,
    ItemCategory::AMMO,  ItemCategory::MISC,      ItemCategory::KEY,
};

// Exit code 2 sets a malformed command line apart from the 1 returned for a failed read.
int usage(std::ostream& err)
{
    err << kUsage;
    return 2;
}

// Takes "--catalog FILE" out of the arguments; false when it is given without a file.
bool takeCatalogOption(std::vector<std::string>& args, std::string& catalogPath)
{
    // Every occurrence is removed and the last one wins. After an erase, --i makes the loop look
    // again at the argument that moved into place i; at i = 0, the unsigned wrap back to 0 is well
    // defined.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--catalog")
            continue;
        if (i + 1 >= args.size())
            return false;
        catalogPath = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        --i;
    }
    return true;
}

bool loadCatalog(const std::string& path, FileSystem& files, ItemCatalog& catalog, std::ostream& err)
{
    std::string message = LoadItemCatalog(path, files, catalog);
    if (message.empty())
        return true;
    err << message << '\n';
    return false;
}

int showCatalog(const std::string& path, FileSystem& files, std::ostream& out, std::ostream& err)
{
    ItemCatalog catalog;
    if (!loadCatalog(path, files, catalog, err))
        return 1;
    // Item numbers run from 1 to ItemCount. Names are held in code page 1250 and printed as UTF-8.
    for (int k = 1; k <= catalog.ItemCount; ++k) {
        const ItemInfo& info = catalog.item(k);
        out << k << '\t' << CategoryWord(info.Category) << '\t' << Cp1250ToUtf8(info.DisplayText) << '\t'
            << info.Number1 << '\t' << info.Number2 << '\n';
    }
    for (ItemCategory category : kCategories) {
        out << "list\t" << CategoryWord(category) << '\t';
        // A category without an exchange list still prints its line, left empty after the tab.
        if (const ExchangeList* list = catalog.exchangeList(category)) {
            for (std::size_t r = 0; r < list->ItemNumbers.size(); ++r)
                out << (r == 0 ? "" : ",") << list->ItemNumbers[r];
        }
        out << '\n';
    }
    out << "items\t" << catalog.ItemCount << '\n';
    return 0;
}

int showSave(const std::string& path, const std::string& catalogPath, FileSystem& files, std::ostream& out,
             std::ostream& err)
{
    ItemCatalog catalog;
    if (!loadCatalog(catalogPath, files, catalog, err))
        return 1;
    SaveGame save(files);
    LoadOutcome outcome = save.LoadSaveFile(path, catalog);
    // Any rows the outcome holds are printed even when it carries a message.
    if (outcome.opened)
        out << "name\t" << Cp1250ToUtf8(outcome.name) << '\n';
    for (std::size_t i = 0; i < outcome.rows.size(); ++i)
        out << save.EntryTable(static_cast<int>(i)) << '\t' << Cp1250ToUtf8(outcome.rows[i]) << '\n';
    if (outcome.message.empty())
        return 0;
    // Flushing first keeps the error after the rows when both streams go to one terminal.
    out.flush();
    err << outcome.message << '\n';
    return 1;
}

int showSlots(const std::string& catalogPath, FileSystem& files, std::ostream& out, std::ostream& err)
{
    ItemCatalog catalog;
    if (!loadCatalog(catalogPath, files, catalog, err))
        return 1;
    SaveLocation location;
    try {
        location.LocateSaveGames(ReadInstallPath(), kPathSeparator);
    } catch (const Exception& e) {
        err << e.what() << '\n';
        return 1;
    }
    SaveGame save(files);
    // Slot numbers are zero-padded to two digits, 01 to 10. A slot that fails shows its message in
    // place of the name and does not change the exit code.
    for (int slot = 1; slot <= 10; ++slot) {
        const std::string slotText = (slot < 10 ? "0" : "") + std::to_string(slot);
        const std::string path = location.SaveFilePath(slotText);
        LoadOutcome outcome = save.LoadSaveFile(path, catalog);
        out << "slot\t" << path << '\t' << Cp1250ToUtf8(outcome.message.empty() ? outcome.name : outcome.message)
            << '\n';
    }
    return 0;
}

} // namespace

int RunInspect(const std::vector<std::string>& arguments, FileSystem& files, const std::string& defaultCatalog,
               std::ostream& out, std::ostream& err)
{
    std::vector<std::string> args = arguments;
    if (args.empty())
        return usage(err);
    const std::string command = args[0];
    args.erase(args.begin());

    if (command == "catalog") {
        // catalog takes at most one path and does not parse a --catalog option.
        if (args.size() > 1)
            return usage(err);
        return showCatalog(args.empty() ? defaultCatalog : args[0], files, out, err);
    }

    std::string catalogPath = defaultCatalog;
    if (!takeCatalogOption(args, catalogPath))
        return usage(err);
    // save needs exactly one argument left after the option is removed; slots needs none.
    if (command == "save" && args.size() == 1)
        return showSave(args[0], catalogPath, files, out, err);
    if (command == "slots" && args.empty())
        return showSlots(catalogPath, files, out, err);
    return usage(err);
}

} // namespace vrok
