#pragma once

#include <functional>
#include <string>
#include <vector>

#include "discovery/GameFinder.h"
#include "editing/Editor.h"

namespace vrok {

class FileSystem;

// The catalog for the saves of `game`: the installed game's own items first, since a mod's item numbers mean other
// items than the shipped file's; else the item info file at `catalogPath`. A game with no folder gives the file.
CatalogStart StartCatalog(const FoundGame& game, const std::string& catalogPath, FileSystem& files,
                          ItemCatalog& catalog);

// The items of the game a command line names (`named`; `found` its lookup's reading, when the lookup found it):
// NoItemData (the name) when it has no item data, GameItemData when its data cannot be read.
Failure NamedGameCatalog(const std::string& named, const FoundGame& found, ItemCatalog& catalog);

// The editor's start-up on these files: the game `locateGame` finds, the catalog StartCatalog chooses for it.
EditorPlatform StartUpPlatform(FileSystem& files, std::function<FoundGame()> locateGame, std::string catalogPath,
                               char separator);

} // namespace vrok
