/*
 * Runs vrok-inspect. RunInspect takes --catalog and --game out of the arguments, then dispatches
 * on the first word, taking --member and -v only for the commands that use them. Each show
 * function prints tab-separated lines to `out`, writes messages to `err` and returns 0 or 1, while
 * every wrong command line ends in usage's 2. save and party choose their catalog through
 * ChooseSaveCatalog and read only through ReadOnlyFiles; slots starts its catalog through
 * StartCatalog.
 */
#include "vrok-inspect/Inspect.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "app/LoadItemCatalog.h"
#include "app/StartUp.h"
#include "catalog/ItemCatalog.h"
#include "discovery/GameFinder.h"
#include "discovery/SaveLocation.h"
#include "editing/Messages.h"
#include "editing/PartyNames.h"
#include "editing/SaveName.h"
#include "gamedata/GameItems.h"
#include "savegame/SaveGame.h"
#include "savegame/SlotParty.h"
#include "text/CodePages.h"
#include "vrok-inspect/ReadOnlyFiles.h"

namespace vrok {

namespace {

constexpr const char* kUsage =
    "usage: vrok-inspect catalog [FILE | --game PATH]\n"
    "       vrok-inspect save FILE [--member N|NAME] [--catalog FILE | --game PATH]\n"
    "       vrok-inspect party FILE [--catalog FILE | --game PATH]\n"
    "       vrok-inspect slots [PATH] [--catalog FILE]\n"
    "       vrok-inspect games [-v] [PATH]\n"
    "       vrok-inspect make-catalog PATH\n"
    "       vrok-inspect --help | --version\n"
    "Shows without a window what the editor would show; never writes into a file.\n"
    "Commands:\n"
    "  catalog [FILE]        the item catalog FILE (vrok2.inf beside the program by default), then its lists\n"
    "  save FILE             the save's name, then its inventory: offset TAB row text, one line each\n"
    "  party FILE            the slot's current map file, then each party member: N TAB name TAB rows (- not\n"
    "                        on the map)\n"
    "  slots [PATH]          each slot of the game the editor would use (or of the game at PATH) and its save\n"
    "  games [PATH]          every game folder found (also from PATH), the window's first, and its save folder\n"
    "  make-catalog PATH     the items of the game at PATH as a vrok2.inf (code page 1250, CR LF) on stdout\n"
    "Options:\n"
    "  --catalog FILE        the items of that item info file\n"
    "  --game PATH           the items of the game in the folder PATH, which must have item data\n"
    "  --member N|NAME       save: that party member's inventory (N from 1, 0 the player; NAME ignoring case\n"
    "                        and diacritics), its offsets in the decompressed map file\n"
    "  -v, --verbose         games: then each place a source named that was passed over: skipped TAB source TAB\n"
    "                        why\n"
    "  -h, --help            this usage on stdout\n"
    "  --version             the version\n"
    "Without --catalog or --game, save and party take the items as vrok-edit does (the game whose save folder holds\n"
    "FILE, else the game folder FILE lies in, else vrok2.inf), slots as the window does.\n"
    "Exit status: 0 shown, 1 a failure (the editor's message on stderr), 2 a wrong command line.\n";

// The order in which showCatalog prints its list lines, one per category.
constexpr std::array<ItemCategory, kCategoryCount> kCategories = {
    ItemCategory::ARMOR, ItemCategory::CONTAINER, ItemCategory::DRUG, ItemCategory::WEAPON,
    ItemCategory::AMMO,  ItemCategory::MISC,      ItemCategory::KEY,
};

// Returns the wrong-command-line code so that callers can return it directly.
int usage(std::ostream& err)
{
    err << kUsage;
    return 2;
}

// Takes "<option> VALUE" out of the arguments; false when it is given without a value.
// Takes every `short` or `long` flag out of `args`; whether there was one.
bool takeFlag(std::vector<std::string>& args, const std::string& shortFlag, const std::string& longFlag)
{
    // remove_if followed by erase drops every match: "-v x --verbose" leaves "x" and returns true.
    const auto end = std::remove_if(args.begin(), args.end(),
                                    [&](const std::string& arg) { return arg == shortFlag || arg == longFlag; });
    const bool given = end != args.end();
    args.erase(end, args.end());
    return given;
}

// Every occurrence is removed together with its value, and the last value wins. `value` keeps what
// it held when the option is absent, which is how a choice's file keeps the default catalog.
// Returns false when the option is the last argument.
bool takeOption(std::vector<std::string>& args, const std::string& option, std::string& value, bool& given)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != option)
            continue;
        if (i + 1 >= args.size())
            return false;
        value = args[i + 1];
        given = true;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        // Steps back so that the loop's ++i revisits the same index after the erase. At index 0
        // the unsigned value wraps, and ++i brings it back to 0.
        --i;
    }
    return true;
}

// Where the catalog comes from: the item info file, or a game's own data.
struct CatalogChoice {
    // Holds the default catalog's path even when --catalog was not given; fileGiven tells the two
    // cases apart.
    std::string file;
    bool fileGiven = false;
    std::string game;
    bool gameGiven = false;
};

// The game a --game folder names, read once for its items and the code page of its texts; none without it.
FoundGame namedGame(const CatalogChoice& choice)
{
    if (!choice.gameGiven)
        return {};
    // how marks the source as --game wherever the game is shown.
    FoundGame game = GameInFolder(choice.game);
    game.how = "--game";
    return game;
}

bool loadCatalog(const CatalogChoice& choice, const FoundGame& game, FileSystem& files, ItemCatalog& catalog,
                 std::ostream& err)
{
    // With --game the catalog comes from the named folder's item data, otherwise from the item
    // info file. The message is printed here, so callers see only success or failure.
    const Failure failure =
        choice.gameGiven ? NamedGameCatalog(choice.game, game, catalog) : LoadItemCatalog(choice.file, files, catalog);
    if (failure)
        err << MessageText(failure) << '\n';
    return !failure;
}

// A vrok2.inf of the game's items: code page 1250, CR LF.
int makeCatalog(const std::string& game, std::ostream& out, std::ostream& err)
{
    // A folder with no item data and one whose data cannot be used get different messages.
    const GameItemsResult items = ReadGameItems(game);
    if (items.outcome == GameItemsResult::Outcome::NoItemData) {
        err << MessageText({Failure::Kind::NoItemData, game}) << '\n';
        return 1;
    }
    if (items.outcome == GameItemsResult::Outcome::Unusable) {
        err << MessageText(items.failure) << '\n';
        return 1;
    }
    for (std::size_t i = 0; i < items.items.size(); ++i) {
        const GameItem& item = items.items[i];
        bool lossless = true;
        // Names are UTF-8 in memory and written in code page 1250. A letter the code page lacks
        // becomes '?', and the item is named on err by its number from 1.
        const std::string name = Utf8ToCp1250(item.Name, lossless);
        if (!lossless)
            err << "item " << i + 1 << ": code page 1250 has no letter for some of \"" << item.Name
                << "\", written as ?\n";
        out << CategoryWord(item.Category) << " \"" << name << "\" " << item.Number1 << ' ' << item.Number2 << "\r\n";
    }
    return 0;
}

int showCatalog(const CatalogChoice& choice, FileSystem& files, std::ostream& out, std::ostream& err)
{
    ItemCatalog catalog;
    if (!loadCatalog(choice, namedGame(choice), files, catalog, err))
        return 1;
    // Items are numbered from 1 through ItemCount inclusive, each line giving the number,
    // category, shown text and both numbers.
    for (int k = 1; k <= catalog.ItemCount(); ++k) {
        const ItemInfo& info = catalog.item(k);
        out << k << '\t' << CategoryWord(info.Category) << '\t' << info.DisplayText << '\t' << info.Number1 << '\t'
            << info.Number2 << '\n';
    }
    for (ItemCategory category : kCategories) {
        out << "list\t" << CategoryWord(category) << '\t';
        // A category with no exchange list still gets its line, empty after the tab.
        if (const ExchangeList* list = catalog.exchangeList(category)) {
            for (std::size_t r = 0; r < list->ItemNumbers.size(); ++r)
                out << (r == 0 ? "" : ",") << list->ItemNumbers[r];
        }
        out << '\n';
    }
    out << "items\t" << catalog.ItemCount() << '\n';
    return 0;
}

// The items for the save at `path`, as vrok-edit chooses them; false after the messages.
bool saveCatalog(const std::string& path, const CatalogChoice& choice, const GameSearch& search, FileSystem& files,
                 ItemCatalog& catalog, FoundGame& game, std::ostream& err)
{
    CatalogOptions options;
    // Only an option actually given is passed. choice.file is still passed as the fallback, so
    // without --catalog the default item info file is the last choice.
    options.file = choice.fileGiven ? choice.file : std::string();
    options.game = choice.gameGiven ? choice.game : std::string();
    const SaveCatalog chosen = ChooseSaveCatalog(path, options, search, choice.file, files, catalog);
    for (const Failure& failure : chosen.failures)
        err << MessageText(failure) << '\n';
    game = chosen.game;
    return chosen.usable;
}

int showSave(const std::string& path, const CatalogChoice& choice, const GameSearch& search, FileSystem& files,
             std::ostream& out, std::ostream& err)
{
    ItemCatalog catalog;
    FoundGame game;
    if (!saveCatalog(path, choice, search, files, catalog, game, err))
        return 1;
    ReadOnlyFiles readOnly(files);
    SaveGame save(readOnly);
    LoadOutcome outcome = save.LoadSaveFile(path, catalog);
    // The name is printed whenever the file opened, even if reading failed afterwards, and the
    // rows are printed as far as they were read. `out` is flushed before the message so that a
    // partial listing comes before it.
    if (outcome.opened)
        out << "name\t" << SaveNameToUtf8(outcome.name, game) << '\n';
    for (std::size_t i = 0; i < outcome.rows.size(); ++i)
        out << save.bytes().EntryTable(static_cast<int>(i)) << '\t' << outcome.rows[i] << '\n';
    if (!outcome.failure)
        return 0;
    out.flush();
    err << MessageText(outcome.failure) << '\n';
    return 1;
}

// A slot's save and its party read beside it with the save's catalog and the members' names, nothing opened for
// writing.
struct PartyRead {
    // readOnly is declared before save and party, and members are constructed in declaration
    // order, so it exists before they are given it. Reordering these fields would break that.
    explicit PartyRead(FileSystem& files) : readOnly(files), save(readOnly), party(readOnly) {}
    ItemCatalog catalog;
    FoundGame game;
    ReadOnlyFiles readOnly;
    SaveGame save;
    SlotParty party;
    std::vector<std::string> names;
};

// False after its message.
bool readParty(const std::string& path, const CatalogChoice& choice, const GameSearch& search, FileSystem& files,
               PartyRead& read, std::ostream& err)
{
    if (!saveCatalog(path, choice, search, files, read.catalog, read.game, err))
        return false;
    Failure failure;
    // The save is only opened, not loaded, because the party reads from the save file's bytes. The
    // party's failure is assigned inside the condition, so either failure reaches the one message.
    if (!read.save.OpenSaveFile(path, failure) || (failure = read.party.Load(path, read.save.file().bytes()))) {
        err << MessageText(failure) << '\n';
        return false;
    }
    const CritterNames critters = ReadCritterNames(read.game);
    // Names are built in member order, so names[m] belongs to member m.
    for (std::size_t m = 0; m < read.party.members().size(); ++m)
        read.names.push_back(MemberName(read.party, m, read.catalog, critters));
    return true;
}

int showParty(const std::string& path, const CatalogChoice& choice, const GameSearch& search, FileSystem& files,
              std::ostream& out, std::ostream& err)
{
    PartyRead read(files);
    if (!readParty(path, choice, search, files, read, err))
        return 1;
    out << "map\t" << read.party.mapName() << '\n';
    for (std::size_t m = 0; m < read.names.size(); ++m) {
        std::vector<std::string> rows;
        const Failure failure = read.party.ListMember(m, read.catalog, rows);
        // Prints "-" when the member's rows cannot be listed, and otherwise how many rows it has.
        out << "member\t" << m + 1 << '\t' << read.names[m] << '\t' << (failure ? "-" : std::to_string(rows.size()))
            << '\n';
    }
    return 0;
}

int showMember(const std::string& path, const std::string& member, const CatalogChoice& choice,
               const GameSearch& search, FileSystem& files, std::ostream& out, std::ostream& err)
{
    PartyRead read(files);
    if (!readParty(path, choice, search, files, read, err))
        return 1;
    const std::vector<std::string>& names = read.names;
    SlotParty& party = read.party;
    const std::optional<std::size_t> found = FindMember(names, member);
    if (!found) {
        err << MessageText({Failure::Kind::NoSuchMember, member}) << '\n';
        return 1;
    }
    std::vector<std::string> rows;
    Failure failure = party.ListMember(*found, read.catalog, rows);
    // A member off the current map gets its name in the message. The name line is still printed,
    // before any rows and the message.
    if (failure.kind == Failure::Kind::NotOnThisMap)
        failure.subject = names[*found];
    out << "name\t" << names[*found] << '\n';
    for (std::size_t i = 0; i < rows.size(); ++i)
        out << party.bytes().EntryTable(static_cast<int>(i)) << '\t' << rows[i] << '\n';
    if (!failure)
        return 0;
    out.flush();
    err << MessageText(failure) << '\n';
    return 1;
}

// The catalog the window would use: the installed game's items, else the item info file; the item info file
// alone when it is given.
int showSlots(const GameSearch& search, const CatalogChoice& choice, FileSystem& files, std::ostream& out,
              std::ostream& err)
{
    SaveLocation location;
    // The save folders are located from the search's game; a game that cannot be located ends the
    // run with 1.
    location.LocateSaveGames(LocateGame(search), search.separator);
    if (location.Game().failure) {
        err << MessageText(location.Game().failure) << '\n';
        return 1;
    }
    ItemCatalog catalog;
    const CatalogStart start =
        StartCatalog(choice.fileGiven ? FoundGame{} : location.Game(), choice.file, files, catalog);
    for (const Failure& failure : start.failures)
        err << MessageText(failure) << '\n';
    if (!start.usable)
        return 1;
    EditorOpenedFiles asTheEditorOpens(files);
    SaveGame save(asTheEditorOpens);
    for (const std::string& slotText : location.SlotTexts()) {
        const std::string path = location.SaveFilePath(slotText);
        // A slot that fails to load prints its message in place of the name, and the walk goes on;
        // the run still ends with 0.
        LoadOutcome outcome = save.LoadSaveFile(path, catalog);
        // The name is in the game's code page; a message is UTF-8, the path in it included.
        out << "slot\t" << path << '\t'
            << (outcome.failure ? MessageText(outcome.failure) : SaveNameToUtf8(outcome.name, location.Game())) << '\n';
    }
    return 0;
}

// Every game folder found, the window's first; `verbose`: then what the sources named and the lookup passed over.
int showGames(const GameSearch& search, bool verbose, std::ostream& out, std::ostream& err)
{
    // A failure of the search itself is reported before any lookup is made.
    if (const Failure failure = CommandLineFailure(search)) {
        err << MessageText(failure) << '\n';
        return 1;
    }
    std::vector<PassedOver> passedOver;
    const std::vector<FoundGame> games = FindGames(search, &passedOver);
    for (const FoundGame& game : games)
        out << "game\t" << game.how << '\t' << game.gameFolder << '\t' << game.saveFolder << '\n';
    // Without -v this loops over an empty vector, so no skipped lines are printed.
    for (const PassedOver& passed : verbose ? passedOver : std::vector<PassedOver>())
        out << "skipped\t" << passed.source << '\t' << MessageText(passed.reason) << '\n';
    // Finding no game is a failure even after skipped lines have been printed.
    if (!games.empty())
        return 0;
    err << MessageText(Failure::Kind::NoGameFound) << '\n';
    return 1;
}

} // namespace

int RunInspect(const std::vector<std::string>& arguments, FileSystem& files, const std::string& defaultCatalog,
               std::ostream& out, std::ostream& err, const std::function<GameSearch(const std::string&)>& search)
{
    // Every command's game search goes through here: the given search, or else the system's own
    // search for that path.
    const auto searchFor = [&search](const std::string& path) {
        return search ? search(path) : NativeGameSearch(path);
    };
    std::vector<std::string> args = arguments;
    if (args.empty())
        return usage(err);
    const std::string command = args[0];
    args.erase(args.begin());
    // Help and version count only when nothing follows them.
    if ((command == "--help" || command == "-h") && args.empty()) {
        out << kUsage;
        return 0;
    }
    if (command == "--version" && args.empty()) {
        out << "vrok-inspect " << VROK_VERSION << '\n';
        return 0;
    }

    CatalogChoice choice;
    choice.file = defaultCatalog;
    // --catalog and --game are taken out wherever they stand, before any positional count is
    // checked. Giving both is refused.
    if (!takeOption(args, "--catalog", choice.file, choice.fileGiven) ||
        !takeOption(args, "--game", choice.game, choice.gameGiven) || (choice.fileGiven && choice.gameGiven))
        return usage(err);

    // catalog takes its FILE as a positional word. "catalog --catalog FILE" does not match here
    // and ends in usage, and so does a positional FILE together with --game.
    if (command == "catalog" && !choice.fileGiven && args.size() <= 1) {
        if (!args.empty()) {
            if (choice.gameGiven)
                return usage(err);
            choice.file = args[0];
        }
        return showCatalog(choice, files, out, err);
    }
    // make-catalog needs exactly one folder and neither option.
    if (command == "make-catalog" && args.size() == 1 && !choice.fileGiven && !choice.gameGiven)
        return makeCatalog(args[0], out, err);
    std::string member;
    bool memberGiven = false;
    // --member is taken only after the catalog branches, and it is refused with any command but
    // save.
    if (!takeOption(args, "--member", member, memberGiven) || (memberGiven && command != "save"))
        return usage(err);
    // Member 0 is the player, so it goes to showSave and the save's own inventory.
    if (command == "save" && args.size() == 1 && memberGiven && member != "0")
        return showMember(args[0], member, choice, searchFor(args[0]), files, out, err);
    if (command == "save" && args.size() == 1)
        return showSave(args[0], choice, searchFor(args[0]), files, out, err);
    if (command == "party" && args.size() == 1)
        return showParty(args[0], choice, searchFor(args[0]), files, out, err);
    // slots refuses --game, since its catalog comes from the located game.
    if (command == "slots" && args.size() <= 1 && !choice.gameGiven)
        return showSlots(searchFor(args.empty() ? std::string() : args[0]), choice, files, out, err);
    // -v is taken only for games. Any other command still here can only end in usage.
    const bool verbose = command == "games" && takeFlag(args, "-v", "--verbose");
    if (command == "games" && args.size() <= 1 && !choice.fileGiven && !choice.gameGiven)
        return showGames(searchFor(args.empty() ? std::string() : args[0]), verbose, out, err);
    return usage(err);
}

} // namespace vrok
