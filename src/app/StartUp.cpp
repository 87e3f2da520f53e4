/*
 * Chooses the item catalog for a game or a save. StartCatalog tries the game's own items and falls
 * back to the item info file. ChooseSaveCatalog picks among `--game`, `--catalog` and that
 * fallback. StartUpPlatform binds StartCatalog, with the path given here, into the platform's
 * loadCatalog.
 */
#include "app/StartUp.h"

#include "app/LoadItemCatalog.h"
#include "discovery/GameOfSave.h"
#include "gamedata/GameItems.h"
#include "gamedata/GameScenery.h"

namespace vrok {

CatalogStart StartCatalog(const FoundGame& game, const std::string& catalogPath, FileSystem& files,
                          ItemCatalog& catalog)
{
    CatalogStart start;
    const GameCatalogResult items = LoadGameCatalog(game, catalog);
    if (items.outcome == GameItemsResult::Outcome::Read) {
        start.source = items.source;
        start.usable = true;
        return start;
    }
    // An unusable game catalog is reported, yet the file is still tried; any other outcome, such
    // as no item data, falls back without a failure.
    if (items.outcome == GameItemsResult::Outcome::Unusable) {
        start.failures.push_back(items.failure);
    }
    start.source = catalogPath;
    Failure failure = LoadItemCatalog(catalogPath, files, catalog);
    // Usable only when the file loaded; failures may then hold both the game's and the file's.
    start.usable = !failure;
    if (failure) {
        start.failures.push_back(std::move(failure));
    }
    return start;
}

Failure NamedGameCatalog(const std::string& named, const FoundGame& found, ItemCatalog& catalog)
{
    // An empty gameFolder means the lookup did not find the game, so the named path itself is
    // loaded.
    const GameCatalogResult result =
        found.gameFolder.empty() ? LoadGameCatalog(named, catalog) : LoadGameCatalog(found, catalog);
    // Missing item data is a failure here, unlike in StartCatalog; other outcomes pass their own
    // failure, which is None when the items were read.
    if (result.outcome == GameItemsResult::Outcome::NoItemData) {
        return {Failure::Kind::NoItemData, named};
    }
    return result.failure;
}

SaveCatalog ChooseSaveCatalog(const std::string& file, const CatalogOptions& options, const GameSearch& search,
                              const std::string& defaultCatalog, FileSystem& files, ItemCatalog& catalog)
{
    SaveCatalog chosen;
    // `--game` is checked first, so `--catalog` is ignored when both are given.
    if (!options.game.empty()) {
        chosen.game = GameInFolder(options.game, search.separator);
        chosen.game.how = "--game";
        if (Failure failure = NamedGameCatalog(options.game, chosen.game, catalog)) {
            chosen.failures.push_back(std::move(failure));
        }
        chosen.usable = chosen.failures.empty();
        return chosen;
    }
    chosen.game = GameOfSave(file, search);
    if (!options.file.empty()) {
        if (Failure failure = LoadItemCatalog(options.file, files, catalog)) {
            chosen.failures.push_back(std::move(failure));
        }
        chosen.usable = chosen.failures.empty();
        return chosen;
    }
    // With neither option, the save's game gets the same choice the editor makes at start-up.
    CatalogStart start = StartCatalog(chosen.game, defaultCatalog, files, catalog);
    chosen.failures = std::move(start.failures);
    chosen.usable = start.usable;
    return chosen;
}

EditorPlatform StartUpPlatform(FileSystem& files, std::function<FoundGame()> locateGame, std::string catalogPath,
                               char separator)
{
    EditorPlatform platform;
    platform.files = &files;
    platform.pathSeparator = separator;
    platform.locateGame = std::move(locateGame);
    platform.critterNames = [](const FoundGame& game) { return ReadCritterNames(game); };
    platform.sceneryTypes = [](const FoundGame& game) { return ReadSceneryTypes(game); };
    // `files` is captured by reference, so it must outlive the platform; the path is moved into
    // the lambda.
    platform.loadCatalog = [&files, catalogPath = std::move(catalogPath)](const FoundGame& game, ItemCatalog& catalog) {
        return StartCatalog(game, catalogPath, files, catalog);
    };
    return platform;
}

} // namespace vrok
