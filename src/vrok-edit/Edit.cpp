#include "vrok-edit/Edit.h"

#include <cstdint>
#include <optional>
#include <ostream>

#include "app/LoadItemCatalog.h"
#include "app/StartUp.h"
#include "catalog/ItemCatalog.h"
#include "discovery/GameFinder.h"
#include "editing/CountText.h"
#include "editing/Messages.h"
#include "editing/SaveName.h"
#include "gamedata/GameItems.h"
#include "savegame/InventoryEdits.h"
#include "savegame/SaveGame.h"

namespace vrok {

namespace {

constexpr const char* kUsage =
    "usage: vrok-edit FILE [--game PATH | --catalog FILE] [--dry-run] EDIT...\n"
    "EDIT: add NUMBER [COUNT] | remove ROW | exchange ROW NUMBER | count ROW COUNT\n"
    "ROW is the row's number in the listing (from 1) when that edit applies; the edits apply in order and the\n"
    "save is written once, when all of them could be made. The new listing is printed as vrok-inspect save\n"
    "prints it; --dry-run prints it and writes nothing.\n";

struct EditStep {
    std::string command;
    std::vector<std::string> values;
};

// The command line taken apart; false for a wrong one.
struct Command {
    std::string file;
    std::string catalog;
    std::string game;
    bool dryRun = false;
    std::vector<EditStep> edits;
};

std::size_t valuesOf(const std::string& command)
{
    if (command == "remove")
        return 1;
    if (command == "exchange" || command == "count")
        return 2;
    return command == "add" ? 1 : 0;
}

bool parseCommand(const std::vector<std::string>& args, Command& command)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "--game" || arg == "--catalog") && i + 1 < args.size()) {
            (arg == "--game" ? command.game : command.catalog) = args[++i];
        } else if (arg == "--dry-run") {
            command.dryRun = true;
        } else if (command.file.empty() && command.edits.empty() && !arg.starts_with("-")) {
            command.file = arg;
        } else if (const std::size_t count = valuesOf(arg); count > 0 && !command.file.empty()) {
            EditStep step{arg, {}};
            for (std::size_t v = 0; v < count; ++v) {
                if (i + 1 >= args.size())
                    return false;
                step.values.push_back(args[++i]);
            }
            // add takes an optional count.
            if (arg == "add" && i + 1 < args.size() && valuesOf(args[i + 1]) == 0 && !args[i + 1].starts_with("-"))
                step.values.push_back(args[++i]);
            command.edits.push_back(std::move(step));
        } else {
            return false;
        }
    }
    return !command.file.empty() && !command.edits.empty() && (command.game.empty() || command.catalog.empty());
}

// The game of --game, else the one FILE lies in (found upwards as `vrok PATH` finds it); none when there is none.
FoundGame gameOf(const Command& command)
{
    GameSearch search;
    search.commandLinePath = command.game.empty() ? command.file : command.game;
    search.separator = kPathSeparator;
    const std::vector<FoundGame> games = FindGames(search);
    return games.empty() ? FoundGame{} : games.front();
}

// The items: --catalog, else --game, else the game folder the file lies in, else the item info file beside the
// program. A game whose data cannot be read says so and leaves the item info file to be used, unless it was named.
bool loadCatalog(const Command& command, const FoundGame& found, FileSystem& files, const std::string& defaultCatalog,
                 ItemCatalog& catalog, std::ostream& err)
{
    if (!command.catalog.empty()) {
        const Failure failure = LoadItemCatalog(command.catalog, files, catalog);
        if (failure)
            err << MessageText(failure) << '\n';
        return !failure;
    }
    if (command.game.empty()) {
        // As the windows start: the game's own items first, else the item info file.
        const CatalogStart start = StartCatalog(found, defaultCatalog, files, catalog);
        for (const Failure& failure : start.failures)
            err << MessageText(failure) << '\n';
        return start.usable;
    }
    const Failure failure = NamedGameCatalog(command.game, found, catalog);
    if (failure)
        err << MessageText(failure) << '\n';
    return !failure;
}

std::optional<std::int32_t> number(const std::string& text)
{
    return ParseCountText(text, "");
}

// One edit on the loaded save; why it cannot be made. The rules are the edits' own; here only the words of the
// command line become numbers, and a refused number is named as it was given.
Failure apply(const EditStep& step, SaveGame& save, const ItemCatalog& catalog)
{
    SaveBytes& bytes = save.bytes();
    const std::optional<std::int32_t> first = number(step.values[0]);
    EditDone done;
    if (step.command == "add") {
        if (!first)
            return {Failure::Kind::NoSuchItem, step.values[0]};
        const std::optional<std::int32_t> count = step.values.size() > 1 ? number(step.values[1]) : 1;
        // A count that is no number is refused as one below 1.
        Failure failure = Add(bytes, *first, count.value_or(0), catalog, done);
        if (failure.kind == Failure::Kind::NoSuchItem)
            failure.subject = step.values[0];
        return failure;
    }
    if (!first || *first < 1 || *first > save.listedCount())
        return {Failure::Kind::NoSuchRow, step.values[0]};
    const int row = *first - 1;
    if (step.command == "remove")
        return Remove(bytes, row, catalog, done);
    const std::optional<std::int32_t> second = number(step.values[1]);
    if (step.command == "exchange") {
        if (!second)
            return {Failure::Kind::NoSuchItem, step.values[1]};
        Failure failure = Exchange(bytes, row, *second, catalog, done);
        if (failure.kind == Failure::Kind::NoSuchItem)
            failure.subject = step.values[1];
        return failure;
    }
    if (!second)
        return Failure::Kind::BadCount;
    return ChangeCount(bytes, row, *second, done);
}

} // namespace

int RunEdit(const std::vector<std::string>& args, FileSystem& files, const std::string& defaultCatalog,
            const std::string& version, std::ostream& out, std::ostream& err)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << "vrok-edit " << version << '\n';
        return 0;
    }
    Command command;
    if (!parseCommand(args, command)) {
        err << kUsage;
        return 2;
    }
    const FoundGame game = gameOf(command);
    ItemCatalog catalog;
    if (!loadCatalog(command, game, files, defaultCatalog, catalog, err))
        return 1;

    SaveGame save(files);
    const LoadOutcome loaded = save.LoadSaveFile(command.file, catalog);
    if (loaded.failure) {
        err << MessageText(loaded.failure) << '\n';
        return 1;
    }
    for (const EditStep& step : command.edits) {
        if (const Failure failure = apply(step, save, catalog)) {
            err << MessageText(failure) << '\n';
            return 1;
        }
    }
    if (!command.dryRun) {
        if (const std::string message = WriteMessage(save.WriteSaveWindow(), save); !message.empty()) {
            err << message << '\n';
            return 1;
        }
    }
    out << "name\t" << SaveNameToUtf8(loaded.name, game) << '\n';
    for (int r = 0; r < save.listedCount(); ++r)
        out << save.EntryTable(r) << '\t' << save.EntryText(save.EntryTable(r), catalog) << '\n';
    out.flush();
    return out ? 0 : 1;
}

} // namespace vrok
