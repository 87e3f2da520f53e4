#pragma once

// Catalogs, files and the shared real data for tests.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "testkit/Files.h"

namespace vrok::test {

// Parses item info file text; throws std::runtime_error naming the line on a parse error.
ItemCatalog catalogFromText(std::string_view itemInfoText);

// The catalog the Add dialog's tests open it on, in code page 1250 as the item info file is: "Kožená zbroj",
// "Klíč od Vaultu", "Kozí roh".
inline const char* const kAddDialogCatalog = "ARMOR \"Ko\x9E"
                                             "en\xE1 zbroj\" 0 0\r\n"               // 1
                                             "CONTAINER \"Batoh\" 0 0\r\n"          // 2
                                             "WEAPON \"Pistole\" 0 0\r\n"           // 3
                                             "DRUG \"Stimpak\" 0 0\r\n"             // 4
                                             "ARMOR \"Power Armor\" 0 0\r\n"        // 5
                                             "KEY \"Kl\xED\xE8 od Vaultu\" 0 0\r\n" // 6
                                             "AMMO \"10mm JHP\" 0 0\r\n"            // 7
                                             "MISC \"Kozel\" 0 0\r\n"               // 8
                                             "WEAPON \"Koz\xED roh\" 0 0\r\n"       // 9
                                             "MISC \"Rope\" 0 0\r\n";               // 10

// The largest catalog, kMaxItemCount items, which the Add dialog and its filter have to keep up with: eight names,
// Czech and English, in turn, each with the item's index from 0 after it, and the seven categories in turn. So
// "kozena" matches every eighth item (125) and a category every seventh (143 armors). False when the catalog
// refuses the list.
bool assignLargestCatalog(ItemCatalog& catalog);

// The item info file text for the item table /work/shared/items/fallout2-items.tsv (pid, category, name,
// number1, number2): line pid is `CATEGORY "name" number1 number2`. Throws when the table cannot be read.
std::string itemInfoTextFromTsv(const std::filesystem::path& tsv);
ItemCatalog catalogFromTsv(const std::filesystem::path& tsv);

// The folder with the real saves and item facts: $VROK_SHARED_DIR, else the build's VROK_SHARED_DIR.
// Tests that need it skip when !hasSharedData().
std::filesystem::path sharedDir();
bool hasSharedData();
std::filesystem::path itemsTsv(); // sharedDir() / "items/fallout2-items.tsv"

using test::RealSave;
// Every save file under sharedDir()/saves, sorted by path; empty when absent.
std::vector<RealSave> realSaves();

// The count byte of the player's record (marker + 73), found independently of the code under test; -1 if none.
int inventoryCountByte(const std::vector<std::uint8_t>& file);

// Offsets at which two files' bytes differ; the bytes past the shorter file's end count as differing.
std::set<std::size_t> changedOffsets(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after);

using test::readFile;  // throws on failure
using test::writeFile; // throws on failure
void writeTextFile(const std::filesystem::path& path, std::string_view text);

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace vrok::test
