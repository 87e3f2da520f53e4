#include "app/StartUp.h"

#include "app/LoadItemCatalog.h"
#include "gamedata/GameItems.h"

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
    if (items.outcome == GameItemsResult::Outcome::Unusable) {
        start.failures.push_back(items.failure);
    }
    start.source = catalogPath;
    Failure failure = LoadItemCatalog(catalogPath, files, catalog);
    start.usable = !failure;
    if (failure) {
        start.failures.push_back(std::move(failure));
    }
    return start;
}

Failure NamedGameCatalog(const std::string& named, const FoundGame& found, ItemCatalog& catalog)
{
    const GameCatalogResult result =
        found.gameFolder.empty() ? LoadGameCatalog(named, catalog) : LoadGameCatalog(found, catalog);
    if (result.outcome == GameItemsResult::Outcome::NoItemData) {
        return {Failure::Kind::NoItemData, named};
    }
    return result.failure;
}

EditorPlatform StartUpPlatform(FileSystem& files, std::function<FoundGame()> locateGame, std::string catalogPath,
                               char separator)
{
    EditorPlatform platform;
    platform.files = &files;
    platform.pathSeparator = separator;
    platform.locateGame = std::move(locateGame);
    platform.loadCatalog = [&files, catalogPath = std::move(catalogPath)](const FoundGame& game, ItemCatalog& catalog) {
        return StartCatalog(game, catalogPath, files, catalog);
    };
    return platform;
}

} // namespace vrok
