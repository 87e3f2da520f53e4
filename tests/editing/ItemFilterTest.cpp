#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "editing/ItemFilter.h"
#include "testkit/Fixtures.h"

namespace vrok::test {
namespace {

TEST(FoldForSearch, DropsDiacriticsAndCase)
{
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"Kožená zbroj", "kozena zbroj"},
        {"KOŽENÁ ZBROJ", "kozena zbroj"},
        {"Příliš žluťoučký kůň úpěl ďábelské ódy", "prilis zlutoucky kun upel dabelske ody"},
        {"ŘÍZEČEK ĎŤŇ ŮĚŠČŽÝÁÍÉÓÚ", "rizecek dtn uesczyaieou"},
        {"Łódź Ærø Straße Ĳ ſ", "lodz aro strase i s"},
        {"Power Armor (3)", "power armor (3)"},
        // No Latin letter: compared by the simple uppercase mapping, so case still does not matter.
        {"щит", "ЩИТ"},
        {"ЩИТ", "ЩИТ"},
        {"× ÷ €", "× ÷ €"},
        // Bytes that are not UTF-8 stay as they are, and do not swallow what follows.
        {"a\xC5z\xFF"
         "B",
         "a\xC5z\xFF"
         "b"},
        {"\xE2\x82", "\xE2\x82"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.text;
}

// Item info file text is code page 1250: "Kožená zbroj" is K o 0x9E e n 0xE1.
const char* const kCatalog = "ARMOR \"Ko\x9E"
                             "en\xE1 zbroj\" 0 0\r\n"               // 1
                             "CONTAINER \"Batoh\" 0 0\r\n"          // 2
                             "WEAPON \"N\x9E\" 0 0\r\n"             // 3 Nž
                             "DRUG \"Stimpak\" 0 0\r\n"             // 4
                             "ARMOR \"Power Armor\" 0 0\r\n"        // 5
                             "KEY \"Kl\xED\xE8 od Vaultu\" 0 0\r\n" // 6 Klíč od Vaultu
                             "AMMO \"10mm JHP\" 0 0\r\n"            // 7
                             "MISC \"Kozel\" 0 0\r\n"               // 8
                             "WEAPON \"Koz\xED roh\" 0 0\r\n"       // 9 Kozí roh
                             "MISC \"Rope\" 0 0\r\n"                // 10
                             "MISC \"Rope\" 0 0\r\n"                // 11
                             "MISC \"Rope\" 0 0\r\n"                // 12
                             "DRUG \"Jet\" 0 0\r\n";                // 13

using Items = std::vector<std::int16_t>;

TEST(ItemFilter, MatchesTheDisplayTextByPartWithoutCaseOrDiacritics)
{
    const ItemCatalog catalog = catalogFromText(kCatalog);
    const ItemFilter filter(catalog);
    ASSERT_EQ(filter.ItemCount(), 13);
    EXPECT_EQ(filter.displayText(1), "Kožená zbroj (1)");
    EXPECT_EQ(filter.displayText(6), "Klíč od Vaultu (6)");

    struct Case {
        const char* typed;
        std::optional<ItemCategory> category;
        Items items;
    };
    const Case cases[] = {
        // Every item, containers and keys too, in item-number order.
        {"", std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"koz", std::nullopt, {1, 8, 9}},
        {"KOŽ", std::nullopt, {1, 8, 9}},
        {"kožená", std::nullopt, {1}},
        {"ZBROJ (1)", std::nullopt, {1}},
        {"klic", std::nullopt, {6}},
        {"klíč", std::nullopt, {6}},
        {"kozi roh", std::nullopt, {9}},
        // Digits find the item number the display text ends in, and the digits of names.
        {"3", std::nullopt, {3, 13}},
        {"(12)", std::nullopt, {12}},
        // The item whose number is what was typed comes first, then the others by number.
        {"10", std::nullopt, {10, 7}},
        {"1", std::nullopt, {1, 7, 10, 11, 12, 13}},
        {"13", std::nullopt, {13}},
        {"10", ItemCategory::MISC, {10}},
        {"10", ItemCategory::AMMO, {7}},
        {"010", std::nullopt, {}},
        {"10m", std::nullopt, {7}},
        {"power armor (5)", std::nullopt, {5}},
        // The category narrows what the text found.
        {"koz", ItemCategory::ARMOR, {1}},
        {"koz", ItemCategory::WEAPON, {9}},
        {"", ItemCategory::CONTAINER, {2}},
        {"", ItemCategory::KEY, {6}},
        {"", ItemCategory::DRUG, {4, 13}},
        {"rope", ItemCategory::ARMOR, {}},
        {"nothing like it", std::nullopt, {}},
        // Diacritics typed where the name has none still match, as the fold drops both.
        {"ropé", std::nullopt, {10, 11, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.Match(c.typed, c.category), c.items) << '"' << c.typed << '"';
}

TEST(ItemFilter, ReadsGameNamesInUtf8)
{
    ItemCatalog catalog;
    ASSERT_TRUE(catalog.assign({{ItemCategory::ARMOR, "Kožená bunda"}, {ItemCategory::MISC, "Šroub"}}));
    const ItemFilter filter(catalog);
    EXPECT_EQ(filter.displayText(2), "Šroub (2)");
    EXPECT_EQ(filter.Match("sroub", std::nullopt), Items{2});
    EXPECT_EQ(filter.Match("KOZENA", std::nullopt), Items{1});
}

TEST(ItemFilter, CategoryBoxRows)
{
    EXPECT_EQ(CategoryOfBoxRow(0), std::nullopt); // "vše"
    for (int category = 0; category < kCategoryCount; ++category)
        EXPECT_EQ(CategoryOfBoxRow(category + 1), static_cast<ItemCategory>(category));
    EXPECT_EQ(CategoryOfBoxRow(-1), std::nullopt);
    EXPECT_EQ(CategoryOfBoxRow(kCategoryCount + 1), std::nullopt);
}

// The dialog filters at each key: on the largest catalog a step has to stay well inside a frame (16 ms).
TEST(ItemFilter, StepsOnTheLargestCatalogWithinAFrame)
{
    ItemCatalog catalog;
    ASSERT_TRUE(assignLargestCatalog(catalog));

    using Clock = std::chrono::steady_clock;
    const auto madeFrom = Clock::now();
    const ItemFilter filter(catalog);
    const auto made = Clock::now() - madeFrom;

    // A user typing "kozena z" letter by letter, then the same with a category.
    const std::string typed = "kozena z";
    Clock::duration slowest{};
    std::size_t found = 0;
    for (int category = -1; category < kCategoryCount; ++category) {
        for (std::size_t length = 0; length <= typed.size(); ++length) {
            const auto from = Clock::now();
            const Items matched =
                filter.Match(typed.substr(0, length),
                             category < 0 ? std::nullopt : std::optional(static_cast<ItemCategory>(category)));
            slowest = std::max(slowest, Clock::now() - from);
            found += matched.size();
        }
    }
    EXPECT_EQ(filter.Match("kozena z", std::nullopt).size(), 125U); // every eighth of 999
    EXPECT_GT(found, 0U);
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    RecordProperty("fold_all_ms", std::to_string(ms(made)));
    RecordProperty("slowest_step_ms", std::to_string(ms(slowest)));
    EXPECT_LT(ms(made), 16.0);
    EXPECT_LT(ms(slowest), 16.0);
}

} // namespace
} // namespace vrok::test
