#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "discovery/GameFinder.h"

namespace vrok {

class GameData;

// One item as the game's data describes it; the name in UTF-8.
struct GameItem {
    ItemCategory Category = ItemCategory::ARMOR;
    std::string Name;
    std::int16_t Number1 = 0; // a weapon's magazine capacity
    std::int16_t Number2 = 0; // a weapon's default ammo item, -1 for none
    ItemProto Proto;          // every field of its proto that a new item and wearing it need
};

// The texts of a .msg file by their numbers, as the game reads them: "{number}{}{text}", a text running over
// lines with its line ends left out, '#' starting a comment line.
std::map<int, std::string> ParseMessages(std::string_view text);

// The proto file names of a list such as items.lst or scenery.lst, line k for number k: each line's first word,
// what follows a space, a tab or ';' a comment; empty lines at the end are no entries, the last line needs no
// line end.
std::vector<std::string_view> ProtoListNames(std::string_view text);

struct GameItemsResult {
    enum class Outcome { NoItemData, Read, Unusable };
    Outcome outcome = Outcome::NoItemData;
    std::vector<GameItem> items; // item k at k - 1
    Failure failure;             // what is wrong and where, when unusable
    std::string itemList;        // where items.lst was found
    std::string names;           // where pro_item.msg was found, empty when nowhere
};

// The items of the game whose data `data` holds.
GameItemsResult ReadGameItems(GameData& data);

// The game's items: opens its data where the lookup found it and reads the items.
GameItemsResult ReadGameItems(const FoundGame& game);
// The same for the game in `gameFolder`, its configuration read as the lookup reads it.
GameItemsResult ReadGameItems(const std::string& gameFolder);

struct GameCatalogResult {
    GameItemsResult::Outcome outcome = GameItemsResult::Outcome::NoItemData;
    Failure failure;    // what is wrong and where, when unusable
    std::string source; // where the items came from, when read
};

// The game's critter names (pro_crit.msg in its language, else English) in UTF-8, by message number; none when
// the game or its texts cannot be read.
std::map<int, std::string> ReadCritterNames(const FoundGame& game);

// Builds `catalog` from the game when it has item data, with the items' protos; leaves `catalog` alone otherwise.
GameCatalogResult LoadGameCatalog(const FoundGame& game, ItemCatalog& catalog);
// The same for the game in `gameFolder`, its configuration read as the lookup reads it.
GameCatalogResult LoadGameCatalog(const std::string& gameFolder, ItemCatalog& catalog);

} // namespace vrok
