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
        start.messages.push_back(items.message);
    }
    start.source = catalogPath;
    std::string message = LoadItemCatalog(catalogPath, files, catalog);
    start.usable = message.empty();
    if (!start.usable) {
        start.messages.push_back(std::move(message));
    }
    return start;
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
