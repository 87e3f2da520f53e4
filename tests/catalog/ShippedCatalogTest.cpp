/*
 * Parses the item info file named by VROK_ITEM_INFO_FILE and checks it against fixed expectations:
 * the item count and per-category totals, sample rows, its bytes and line endings, and, when
 * present, a tab-separated table of item facts in the shared folder. The fixture reads and parses
 * the file again for each test and stops the test when the file is empty or parse returns nonzero.
 * Items are addressed by number from 1 to ItemCount.
 */
#include "catalog/ItemCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vrok {
namespace {

// Binary mode keeps the CR LF pairs for the format test; a file that cannot be opened inserts
// nothing and yields an empty string.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ShippedCatalog : public testing::Test {
protected:
    void SetUp() override
    {
        m_bytes = readFile(VROK_ITEM_INFO_FILE);
        ASSERT_FALSE(m_bytes.empty()) << "cannot read " << VROK_ITEM_INFO_FILE;
        // parse returns 0 on success; any other result stops the test before its body runs.
        ASSERT_EQ(m_catalog.parse(m_bytes), 0);
    }

    std::string m_bytes;
    ItemCatalog m_catalog;
};

TEST_F(ShippedCatalog, HoldsEveryItemOfTheGame)
{
    EXPECT_EQ(m_catalog.ItemCount(), 531);
    // clang-format off
    const struct { ItemCategory category; int count; } expected[] = {
        {ItemCategory::ARMOR, 16}, {ItemCategory::CONTAINER, 115}, {ItemCategory::DRUG, 28},
        {ItemCategory::WEAPON, 110}, {ItemCategory::AMMO, 25}, {ItemCategory::MISC, 229}, {ItemCategory::KEY, 8},
    };
    // clang-format on
    for (const auto& e : expected) {
        int inCatalog = 0;
        // Counts a category by scanning every item number from 1 to ItemCount; the seven expected
        // totals add up to 531.
        for (int k = 1; k <= m_catalog.ItemCount(); ++k) {
            inCatalog += m_catalog.item(k).Category == e.category ? 1 : 0;
        }
        EXPECT_EQ(inCatalog, e.count) << CategoryWord(e.category);
        // The list is dereferenced unchecked, so every category here must have one after a
        // successful parse.
        const std::size_t listed = m_catalog.exchangeList(e.category)->ItemNumbers.size();
        // Container items are never listed for exchange; every other category lists each of its
        // items.
        EXPECT_EQ(listed, e.category == ItemCategory::CONTAINER ? 0u : static_cast<std::size_t>(e.count));
    }
}

TEST_F(ShippedCatalog, KnownRows)
{
    // clang-format off
    const struct { int item; ItemCategory category; const char* text; int number1; int number2; } rows[] = {
        {8,   ItemCategory::WEAPON, "10mm Pistol (8)",                12, 29},
        {4,   ItemCategory::WEAPON, "Knife (4)",                      0,  -1},
        {13,  ItemCategory::WEAPON, "Rocket Launcher (13)",           1,  14},
        {304, ItemCategory::MISC,   "Deck of \"Tragic\" Cards (304)", 0,  0},
        {332, ItemCategory::WEAPON, "M3A1 \"Grease Gun\" SMG (332)",  30, 357},
        {1,   ItemCategory::ARMOR,  "Leather Armor (1)",              0,  0},
        {531, ItemCategory::WEAPON, "End Boss Plasma Gun (531)",      50, 39},
    };
    // clang-format on
    for (const auto& r : rows) {
        // DisplayText carries the item number in parentheses after the name, and quotes inside the
        // name stay as written.
        const ItemInfo& info = m_catalog.item(r.item);
        EXPECT_EQ(info.Category, r.category) << r.item;
        EXPECT_EQ(info.DisplayText, r.text);
        EXPECT_EQ(info.Number1, r.number1) << r.item;
        EXPECT_EQ(info.Number2, r.number2) << r.item;
    }
}

// Plain ASCII with CR LF after every line, line 531 the last.
TEST_F(ShippedCatalog, IsPlainAsciiWithCrLfLines)
{
    int lines = 0;
    // Every CR must be followed by LF and every LF preceded by CR, so counting LFs counts lines.
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(m_bytes[i]);
        ASSERT_TRUE((byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n') << "byte " << i;
        if (byte == '\r') {
            ASSERT_TRUE(i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n') << "lone CR at " << i;
        } else if (byte == '\n') {
            ASSERT_TRUE(i > 0 && m_bytes[i - 1] == '\r') << "lone LF at " << i;
            ++lines;
        }
    }
    EXPECT_EQ(lines, 531);
    EXPECT_EQ(m_bytes.substr(m_bytes.size() - 2), "\r\n");
}

// Splits on every tab and keeps empty fields: "a\t\tb" gives {"a", "", "b"}, "" gives {""}, and a
// trailing tab gives an empty last field.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (std::size_t tab; (tab = line.find('\t', begin)) != std::string::npos; begin = tab + 1) {
        fields.push_back(line.substr(begin, tab - begin));
    }
    fields.push_back(line.substr(begin));
    return fields;
}

TEST_F(ShippedCatalog, EqualsTheItemFacts)
{
    const std::filesystem::path facts = std::filesystem::path(VROK_SHARED_DIR) / "items" / "fallout2-items.tsv";
    // The table is optional; without it the test is skipped rather than failed.
    if (!std::filesystem::exists(facts)) {
        GTEST_SKIP() << facts << " is absent";
    }
    std::istringstream table(readFile(facts));
    std::string line;
    std::getline(table, line); // column names
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string> f = splitTabs(line);
        // Columns: item number, category word, name, Number1, Number2.
        ASSERT_EQ(f.size(), 5u) << line;
        // std::stoi throws on a field that is not a number, which fails the test.
        const int item = std::stoi(f[0]);
        ASSERT_TRUE(m_catalog.isValidItem(item)) << line;
        const ItemInfo& info = m_catalog.item(item);
        EXPECT_EQ(CategoryWord(info.Category), f[1]) << line;
        // The name column has no number suffix, so it is added as DisplayText shows it: "Knife"
        // and "4" give "Knife (4)".
        EXPECT_EQ(info.DisplayText, f[2] + " (" + f[0] + ")");
        EXPECT_EQ(info.Number1, std::stoi(f[3])) << line;
        EXPECT_EQ(info.Number2, std::stoi(f[4])) << line;
        ++rows;
    }
    // With every row naming a valid item, an equal count means the table has as many rows as the
    // catalog has items.
    EXPECT_EQ(rows, m_catalog.ItemCount());
}

} // namespace
} // namespace vrok
