#pragma once

// A game folder of the unmodded game's size for the benchmarks.

#include <string>

namespace vrok::bench {

// The scenery protos of the bench game's master.dat, about as many as the unmodded game's.
inline constexpr int kBenchSceneryCount = 2000;

// Writes into `folder` a master.dat as large as the unmodded game's (about 25,000 entries: the 531 item protos,
// items.lst and pro_item.msg, kBenchSceneryCount scenery protos and scenery.lst among art, maps and scripts),
// made from the item facts in `shared`, and, when
// `withPatch`, the Unofficial Patch folder from `shared` as its data folder. False with a message on stderr
// when the shared data is missing.
bool WriteBenchGame(const std::string& folder, const std::string& shared, bool withPatch);

} // namespace vrok::bench
