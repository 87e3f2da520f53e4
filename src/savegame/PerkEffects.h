#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vrok {

// What a perk adds to a critter's bonus stats when it takes effect (the game's perk table).
struct PerkEffect {
    std::int32_t perk = 0;
    std::int32_t maxRank = 0; // -1: the primary stats' columns apply too
    std::int32_t stat = -1;   // the stat the modifier goes to, -1 for none
    std::int32_t statModifier = 0;
    std::array<std::int32_t, 7> primary{}; // ST, PE, EN, CH, IN, AG, LU
};

// Every perk with an effect, in perk order.
std::span<const PerkEffect> PerkEffects();
// The perk's effect; null for a perk without one.
const PerkEffect* FindPerkEffect(std::int32_t perk);
// Whether taking the perk's effect on or off reaches a primary stat.
bool ChangesPrimaryStats(const PerkEffect& effect);

} // namespace vrok
