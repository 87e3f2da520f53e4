#pragma once

#include <array>
#include <cstdint>

namespace vrok {

// What the game's proto file of an item says, as far as a new item of it and wearing it need (proto offsets in
// the comments, big-endian int32). Only the catalog built from the game's own data has them.
struct ItemProto {
    std::int32_t fid = -1;           // 0x08
    std::int32_t lightDistance = 0;  // 0x0C
    std::int32_t lightIntensity = 0; // 0x10
    std::int32_t flags = 0;          // 0x14
    std::int32_t script = -1;        // 0x1C
    std::int32_t type = 0;           // 0x20: 0 armor, 1 container, 2 drug, 3 weapon, 4 ammo, 5 misc, 6 key

    // WEAPON
    std::int32_t animationCode = 0; // 0x39
    std::int32_t ammoPid = -1;      // 0x71
    std::int32_t magazine = 0;      // 0x75
    // AMMO
    std::int32_t boxSize = 0; // 0x3D: rounds in a full box
    // MISC
    std::int32_t charges = 0; // 0x41, as it stands
    // KEY
    std::int32_t keyCode = 0; // 0x39
    // ARMOR
    std::int32_t armorClass = 0;                    // 0x39
    std::array<std::int32_t, 7> damageResistance{}; // 0x3D: normal, laser, fire, plasma, electrical, EMP, explosion
    std::array<std::int32_t, 7> damageThreshold{};  // 0x59, the same order
    std::int32_t perk = -1;                         // 0x75
    std::int32_t maleFid = -1;                      // 0x79
    std::int32_t femaleFid = -1;                    // 0x7D
};

} // namespace vrok
