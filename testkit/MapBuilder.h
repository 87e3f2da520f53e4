#pragma once

// Writes a slot's map file as the game lays it out (PARTY.md §2), for the party's tests: the header, no variables
// and no scripts unless asked, the tiles of the elevations asked for, then the objects of each elevation, each
// followed by its inventory (entries as SaveBuilder writes the player's). It knows the layout on its own, not from
// the code under test.
//
//     MapBuilder map;
//     map.add(MapObject::critter(18097, 97).holding({Entry::of(ItemCategory::DRUG, 40, 3)}));
//     const std::vector<std::uint8_t> file = GzipBytes(map.build());

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "testkit/SaveBuilder.h"

namespace vrok::test {

struct MapObject {
    std::int32_t id = 1;
    std::int32_t pid = 0;
    std::int32_t elevation = 0;
    std::int32_t flags = 0;
    std::int32_t fid = 0;
    int typeWords = 0; // the int32 after the common 84 bytes: 11 for a critter, flags and data for the rest
    std::vector<Entry> inventory;
    std::optional<std::int32_t> capacity;            // default: the length rounded up to tens
    std::vector<std::pair<int, std::int32_t>> words; // whole words at record offsets, written last

    // A critter (pid 0x01000000 | number): a party member when its id is 18,000 + number.
    static MapObject critter(std::int32_t id, std::int32_t number);
    // An item lying on the map: its flags word and `dataWords` (by its category: weapon 2, ammo, misc, key 1).
    static MapObject item(std::int32_t id, std::int32_t itemNumber, int dataWords);
    // The car trunk: item 455, a container, id 18455.
    static MapObject trunk();
    // Scenery of `type` (door 0: one more word, stairs..ladders 1..4: two, generic 5: none).
    static MapObject scenery(std::int32_t id, std::int32_t number, int type);
    MapObject& holding(std::vector<Entry> entries);
    MapObject& word(int offset, std::int32_t value);
    MapObject& on(std::int32_t elevationNumber);

    std::size_t totalLength() const;
};

class MapBuilder {
public:
    MapBuilder& add(MapObject object);
    MapObject& object(std::size_t index) { return m_objects.at(index); }
    MapBuilder& tiles(bool withTiles); // the three elevations' tiles (default: none, flags 0x0E)
    MapBuilder& variables(std::int32_t globals, std::int32_t locals);
    MapBuilder& scripts(int list, std::vector<std::int32_t> sids); // a script list's records by their sids
    MapBuilder& version(std::int32_t value);

    std::vector<std::uint8_t> build() const;
    std::size_t objectsOffset() const;                              // where the object section begins
    std::size_t recordOffset(std::size_t index) const;              // the object's first byte
    std::vector<std::size_t> entryOffsets(std::size_t index) const; // its top-level entries

private:
    std::vector<MapObject> m_objects;
    bool m_tiles = false;
    std::int32_t m_globals = 0;
    std::int32_t m_locals = 0;
    std::vector<std::vector<std::int32_t>> m_scripts = std::vector<std::vector<std::int32_t>>(5);
    std::int32_t m_version = 20;
};

// `bytes` as gzip writes them (the game's own map files are so).
std::vector<std::uint8_t> GzipBytes(const std::vector<std::uint8_t>& bytes);

} // namespace vrok::test
