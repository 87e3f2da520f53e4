#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "savegame/SlotParty.h"

namespace vrok {

// The game's critter names by message number (pro_crit.msg), UTF-8; empty without the game's texts.
using CritterNames = std::map<int, std::string>;

// A member's name as every front-end shows it: the car trunk's from the item catalog, a critter's from the slot's
// proto and the game's pro_crit.msg, else "Party member PID".
std::string MemberName(const SlotParty& party, std::size_t member, const ItemCatalog& catalog,
                       const CritterNames& names);

// The member a command line names: its number counting from 1 (0 is the player: none), or its name ignoring case
// and diacritics. None when nothing matches.
std::optional<std::size_t> FindMember(const std::vector<std::string>& names, const std::string& wanted);

} // namespace vrok
