#pragma once

// Inputs for the benchmarks, made once outside the timed loops.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "platform/FileAccess.h"

namespace vrok::bench {

// The shipped item info file's bytes; exits with a message when it cannot be read.
const std::string& shippedCatalog();

// An item info file of `lines` items: the shipped file's lines over and over, so names and numbers look real.
std::string generatedCatalog(int lines);

// Files held in memory, so that a benchmark of a load measures the editor and not the disk.
class MemoryFileSystem : public FileSystem {
public:
    void add(const std::string& path, std::vector<std::uint8_t> bytes);
    std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) override;
    bool readWhole(const std::string& path, std::string& bytes, std::string& message) override;
    std::unique_ptr<NewFile> createBeside(const std::string& path) override;

private:
    std::map<std::string, std::shared_ptr<std::vector<std::uint8_t>>> m_files;
};

// A save file whose window is as full of inventory entries as it can be: the player record near the window's
// start, then top-level entries of every category, one after another, up to the end of the 10,000 bytes.
// `countByte` is the entry count the record gives; 0 gives the number of entries that fit.
struct FullSave {
    std::vector<std::uint8_t> file;
    int entries = 0; // how many entries the window holds
};
FullSave fullSave(const ItemCatalog& catalog, int countByte = 0);

} // namespace vrok::bench
