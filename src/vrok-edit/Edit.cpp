/*
 * Runs vrok-edit. The arguments become a save file, a catalog choice, an optional party member and
 * a list of edit steps. The item catalog is chosen for the save, the save and the slot's party
 * beside it are loaded, and each step is applied in order to one inventory's bytes. The first
 * refused step returns 1 before anything is written, so a run's edits are made all together or not
 * at all. Only after every step succeeds is the save or the map file written once and the new
 * listing printed.
 */
#include "vrok-edit/Edit.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>

#include "app/StartUp.h"
#include "catalog/ItemCatalog.h"
#include "discovery/GameFinder.h"
#include "editing/CountText.h"
#include "editing/Messages.h"
#include "editing/PartyNames.h"
#include "editing/SaveName.h"
#include "gamedata/GameItems.h"
#include "gamedata/GameScenery.h"
#include "savegame/InventoryEdits.h"
#include "savegame/SaveGame.h"
#include "savegame/SlotParty.h"

namespace vrok {

namespace {

constexpr const char* kUsage =
    "usage: vrok-edit FILE [--member N|NAME] [--game PATH | --catalog FILE] [--dry-run] EDIT...\n"
    "       vrok-edit --help | --version\n"
    "Makes the editor's edits of the save FILE in order and writes it once, as the window's Save does, when all\n"
    "of them could be made; then prints the new listing as vrok-inspect save prints it.\n"
    "Edits (ROW: the row's number from 1 in the listing when that edit applies):\n"
    "  add NUMBER [COUNT]    adds COUNT (1 by default) of item NUMBER; needs the game's own item data\n"
    "  remove ROW            takes the entry out, with what it carries\n"
    "  exchange ROW NUMBER   makes the entry item NUMBER, of the same category\n"
    "  count ROW COUNT       sets the entry's count (0 or more)\n"
    "Options:\n"
    "  --game PATH           the items of the game in the folder PATH, which must have item data\n"
    "  --catalog FILE        the items of that item info file\n"
    "  --member N|NAME       edits that party member's inventory (N from 1, 0 the player; NAME ignoring case and\n"
    "                        diacritics) and writes the current map file (its backup NAME.bak first), not FILE\n"
    "  --dry-run             prints the new listing and writes nothing\n"
    "  -h, --help            this usage on stdout\n"
    "  --version             the version\n"
    "Without --game or --catalog the items are the game's whose save folder holds FILE, else the game's folder\n"
    "FILE lies in, else vrok2.inf beside the program.\n"
    "Exit status: 0 done, 1 an edit refused or the save not written (the file untouched), 2 a wrong command line.\n";

// One edit word and its value words as typed. They become numbers only in apply, so a message can
// quote them as given.
struct EditStep {
    std::string command;
    std::vector<std::string> values;
};

// The command line taken apart; false for a wrong one.
struct Command {
    std::string file;
    std::string catalog;
    std::string game;
    std::string member;
    bool dryRun = false;
    std::vector<EditStep> edits;
};

// How many values must follow an edit word; 0 marks a word that is no edit. After add's one
// required value, parseCommand may take a count separately.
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
    // Options may stand anywhere, even between edits, and a repeated option keeps its last value.
    // An option that ends the line with no value starts with '-' and is no edit word, so it falls
    // through to the refusal below.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "--game" || arg == "--catalog" || arg == "--member") && i + 1 < args.size()) {
            (arg == "--game" ? command.game : arg == "--catalog" ? command.catalog : command.member) = args[++i];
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
    // A file and at least one edit are required, and --game and --catalog exclude each other.
    return !command.file.empty() && !command.edits.empty() && (command.game.empty() || command.catalog.empty());
}

// An empty result means the word is no number. apply then refuses it and names the word as typed.
std::optional<std::int32_t> number(const std::string& text)
{
    return ParseCountText(text, "");
}

// One edit on the loaded save; why it cannot be made. The rules are the edits' own; here only the words of the
// command line become numbers, and a refused number is named as it was given.
Failure apply(const EditStep& step, SaveBytes& bytes, const ItemCatalog& catalog)
{
    // Every edit has at least one value, so values[0] exists. It is the item number for add and
    // the row number for the other edits.
    const std::optional<std::int32_t> first = number(step.values[0]);
    EditDone done;
    if (step.command == "add") {
        if (!first)
            return {Failure::Kind::NoSuchItem, step.values[0]};
        const std::optional<std::int32_t> count = step.values.size() > 1 ? number(step.values[1]) : 1;
        // A count that is no number is refused as one below 1.
        Failure failure = Add(bytes, *first, count.value_or(0), catalog, done);
        // Add names the item by its parsed number. The subject is replaced by the word as typed,
        // so the message quotes what was given.
        if (failure.kind == Failure::Kind::NoSuchItem)
            failure.subject = step.values[0];
        return failure;
    }
    // Rows count from 1 against the listing as earlier steps left it. They are checked here so
    // that the edit functions get a 0-based row in range: "count 3 5" gives row 2.
    if (!first || *first < 1 || *first > bytes.listedCount())
        return {Failure::Kind::NoSuchRow, step.values[0]};
    const int row = *first - 1;
    if (step.command == "remove")
        return Remove(bytes, row, catalog, done);
    // exchange and count both take two values, so values[1] exists; remove has returned already.
    const std::optional<std::int32_t> second = number(step.values[1]);
    if (step.command == "exchange") {
        if (!second)
            return {Failure::Kind::NoSuchItem, step.values[1]};
        Failure failure = Exchange(bytes, row, *second, catalog, done);
        if (failure.kind == Failure::Kind::NoSuchItem)
            failure.subject = step.values[1];
        return failure;
    }
    // A count that is no number gives BadCount, with no subject.
    if (!second)
        return Failure::Kind::BadCount;
    return ChangeCount(bytes, row, *second, done);
}

} // namespace

EditOutcome RunEdit(const std::vector<std::string>& args, FileSystem& files, const std::string& defaultCatalog,
                    const std::string& version, std::ostream& out, std::ostream& err,
                    const std::function<GameSearch(const std::string&)>& search)
{
    // --help and --version count only as the sole argument. With other words beside them they fail
    // parseCommand, and the usage goes to err with code 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return {0};
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << "vrok-edit " << version << '\n';
        return {0};
    }
    Command command;
    if (!parseCommand(args, command)) {
        err << kUsage;
        return {2};
    }
    ItemCatalog catalog;
    // A given search stands in for the system's own. ChooseSaveCatalog fills `catalog`, and its
    // failures are printed even when the result is still usable.
    const SaveCatalog chosen = ChooseSaveCatalog(command.file, {command.catalog, command.game},
                                                 search ? search(command.file) : NativeGameSearch(command.file),
                                                 defaultCatalog, files, catalog);
    for (const Failure& failure : chosen.failures)
        err << MessageText(failure) << '\n';
    if (!chosen.usable)
        return {1};
    const FoundGame& game = chosen.game;

    SaveGame save(files);
    const LoadOutcome loaded = save.LoadSaveFile(command.file, catalog);
    if (loaded.failure) {
        err << MessageText(loaded.failure) << '\n';
        return {1};
    }
    // The player's edits on SAVE.DAT, a member's on the current map file.
    SlotParty party(files);
    // Member 0 is the player, the same as naming no member.
    const bool onMember = !command.member.empty() && command.member != "0";
    // The party is loaded for the player's edits too. Its failure stops only a member's edit; for
    // the player it only skips the id walk below.
    const Failure partyLoaded = party.Load(command.file, save.file().bytes());
    std::string name = SaveNameToUtf8(loaded.name, game);
    SaveBytes* bytes = &save.bytes();
    std::optional<std::size_t> member;
    if (onMember) {
        std::vector<std::string> names;
        Failure failure = partyLoaded;
        if (!failure) {
            const CritterNames critters = ReadCritterNames(game);
            for (std::size_t m = 0; m < party.members().size(); ++m)
                names.push_back(MemberName(party, m, catalog, critters));
            const std::optional<std::size_t> found = FindMember(names, command.member);
            std::vector<std::string> rows;
            failure =
                found ? party.ListMember(*found, catalog, rows) : Failure{Failure::Kind::NoSuchMember, command.member};
            // When no member matches, the failure is NoSuchMember, so names[*found] is read only
            // when found holds a value.
            if (failure.kind == Failure::Kind::NotOnThisMap)
                failure.subject = names[*found];
            if (found)
                name = names[*found];
            member = found;
        }
        if (failure) {
            err << MessageText(failure) << '\n';
            return {1};
        }
        // From here on, every edit and the listing use the map file's bytes.
        bytes = &party.bytes();
    }
    // A new item's id passes every id of the current map, where a queued event could find it on load; the map is
    // walked, with the game's scenery types, only for an Add. The edits of one run are of one inventory, which
    // counts its own new ids.
    const bool adds = std::any_of(command.edits.begin(), command.edits.end(),
                                  [](const EditStep& step) { return step.command == "add"; });
    if (!partyLoaded && adds)
        bytes->setLargestOtherId(party.LargestOtherId(save.bytes(), member, catalog, ReadSceneryTypes(game)));
    for (const EditStep& step : command.edits) {
        if (Failure failure = apply(step, *bytes, catalog)) {
            // A map that cannot be read is named in the message by the party's map path.
            if (failure.kind == Failure::Kind::CannotReadMap)
                failure.subject = party.mapPath();
            err << MessageText(failure) << '\n';
            // No game with item data was found for the save: say how to name one.
            if (failure.kind == Failure::Kind::NeedsItemData && command.catalog.empty() && command.game.empty())
                err << MessageText({Failure::Kind::NoGameOfSave, command.file}) << '\n';
            return {1};
        }
    }
    if (!command.dryRun) {
        // Written once, after every step has succeeded: the map file for a member, the save
        // through the window's Save for the player.
        if (const Failure failure = onMember ? party.Write() : save.WriteSaveWindow()) {
            err << MessageText(failure) << '\n';
            return {1};
        }
    }
    // The listing is printed on a dry run too. Its name line is the member's name when a member
    // was edited, otherwise the save's name decoded for the game.
    out << "name\t" << name << '\n';
    for (int r = 0; r < bytes->listedCount(); ++r)
        out << bytes->EntryTable(r) << '\t' << bytes->EntryText(bytes->EntryTable(r), catalog) << '\n';
    // written is true only when a file was actually written; main relies on it if printing the
    // listing then fails.
    return {0, !command.dryRun};
}

} // namespace vrok
