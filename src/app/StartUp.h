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
// NoItemData (the name) when it has no item data, what is wrong and where when its data cannot be read.
Failure NamedGameCatalog(const std::string& named, const FoundGame& found, ItemCatalog& catalog);

// How a tool's command line names its items: `--catalog FILE`, `--game PATH`, or neither (both empty).
struct CatalogOptions {
    std::string file;
    std::string game;
};

// The items a tool uses for one save, and the game the save's name is read for.
struct SaveCatalog {
    FoundGame game;
    std::vector<Failure> failures; // to be said; the items cannot be used when `usable` is false
    bool usable = false;
};

// The one choice of items both tools make for the save `file`: the item info file `--catalog` names; else the game
// in the folder `--game` names, which must have item data; else the game GameOfSave takes for the file (`search`
// its lookup), its own items when it has them, else the item info file `defaultCatalog`, as the window starts.
// The game is GameOfSave's also with `--catalog`, for the code page of the save's name.
SaveCatalog ChooseSaveCatalog(const std::string& file, const CatalogOptions& options, const GameSearch& search,
                              const std::string& defaultCatalog, FileSystem& files, ItemCatalog& catalog);

// The editor's start-up on these files: the game `locateGame` finds, the catalog StartCatalog chooses for it.
EditorPlatform StartUpPlatform(FileSystem& files, std::function<FoundGame()> locateGame, std::string catalogPath,
                               char separator);

} // namespace vrok
