#pragma once

// Inputs for the benchmarks, made once outside the timed loops.

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"

namespace vrok::bench {

// The shipped item info file's bytes; exits with a message when it cannot be read.
const std::string& shippedCatalog();

// An item info file of `lines` items: the shipped file's lines over and over, so names and numbers look real.
std::string generatedCatalog(int lines);

// A save file whose window is as full of inventory entries as it can be: the player record near the window's
// start, then top-level entries of every category, one after another, up to the end of the 10,000 bytes.
// `countByte` is the entry count the record gives; 0 gives the number of entries that fit.
struct FullSave {
    std::vector<std::uint8_t> file;
    int entries = 0; // how many entries the window holds
};
FullSave fullSave(const ItemCatalog& catalog, int countByte = 0);

} // namespace vrok::bench
