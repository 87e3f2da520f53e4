/*
 * Serves a fixed perk table built from an included list: the whole table as a span, one perk's
 * entry found by linear search, and whether an entry touches any primary stat.
 */
#include "savegame/PerkEffects.h"

#include <algorithm>
#include <iterator>

namespace vrok {

namespace {

constexpr PerkEffect kPerkEffects[] = {
#include "savegame/PerkEffects.inc"
};

} // namespace

std::span<const PerkEffect> PerkEffects()
{
    return kPerkEffects;
}

const PerkEffect* FindPerkEffect(std::int32_t perk)
{
    // Linear search, so with a duplicate perk number the first entry in the table wins.
    const auto* found = std::find_if(std::begin(kPerkEffects), std::end(kPerkEffects),
                                     [&](const PerkEffect& e) { return e.perk == perk; });
    return found == std::end(kPerkEffects) ? nullptr : found;
}

bool ChangesPrimaryStats(const PerkEffect& effect)
{
    return std::any_of(effect.primary.begin(), effect.primary.end(), [](std::int32_t v) { return v != 0; });
}

} // namespace vrok
