/*
 * Folds text for the add dialog's search and filters the catalog's items by it. FoldForSearch
 * walks UTF-8 one character at a time: ASCII is lowercased, a code point inside one of the table's
 * runs becomes that run's base letter, any other decoded character gets its simple uppercase
 * mapping, and bytes that do not decode are copied unchanged. ItemFilter copies each catalog
 * item's display text, folded text and category once, when it is made, at index item number minus
 * one. Match then folds only the typed text and does substring compares, putting an exact
 * item-number match first.
 */
#include "editing/ItemFilter.h"

#include <algorithm>
#include <array>

#include "text/Ascii.h"
#include "text/CaseFolding.h"
#include "text/Utf8.h"

namespace vrok {

namespace {

// The Latin letters with diacritics of Latin-1 and Latin Extended-A (every letter of the Czech and Slovak
// alphabets, and of the other Central and Western European ones), by runs of code points that fold to one letter.
struct FoldRun {
    char32_t first;
    char32_t last;
    char base;
};

// Searched from the front by FoldRun's inclusive first..last bounds. The runs do not overlap, so
// at most one matches. A code point that falls between runs, such as 0xD7 between the 0xD2–0xD6
// and 0xD8 runs, is not folded to a letter and goes through SimpleUpperCase instead.
constexpr std::array kFoldRuns{
    FoldRun{0xC0, 0xC6, 'a'},   FoldRun{0xC7, 0xC7, 'c'},   FoldRun{0xC8, 0xCB, 'e'},   FoldRun{0xCC, 0xCF, 'i'},
    FoldRun{0xD0, 0xD0, 'd'},   FoldRun{0xD1, 0xD1, 'n'},   FoldRun{0xD2, 0xD6, 'o'},   FoldRun{0xD8, 0xD8, 'o'},
    FoldRun{0xD9, 0xDC, 'u'},   FoldRun{0xDD, 0xDD, 'y'},   FoldRun{0xDF, 0xDF, 's'},   FoldRun{0xE0, 0xE6, 'a'},
    FoldRun{0xE7, 0xE7, 'c'},   FoldRun{0xE8, 0xEB, 'e'},   FoldRun{0xEC, 0xEF, 'i'},   FoldRun{0xF0, 0xF0, 'd'},
    FoldRun{0xF1, 0xF1, 'n'},   FoldRun{0xF2, 0xF6, 'o'},   FoldRun{0xF8, 0xF8, 'o'},   FoldRun{0xF9, 0xFC, 'u'},
    FoldRun{0xFD, 0xFD, 'y'},   FoldRun{0xFF, 0xFF, 'y'},   FoldRun{0x100, 0x105, 'a'}, FoldRun{0x106, 0x10D, 'c'},
    FoldRun{0x10E, 0x111, 'd'}, FoldRun{0x112, 0x11B, 'e'}, FoldRun{0x11C, 0x123, 'g'}, FoldRun{0x124, 0x127, 'h'},
    FoldRun{0x128, 0x133, 'i'}, FoldRun{0x134, 0x135, 'j'}, FoldRun{0x136, 0x138, 'k'}, FoldRun{0x139, 0x142, 'l'},
    FoldRun{0x143, 0x14B, 'n'}, FoldRun{0x14C, 0x153, 'o'}, FoldRun{0x154, 0x159, 'r'}, FoldRun{0x15A, 0x161, 's'},
    FoldRun{0x162, 0x167, 't'}, FoldRun{0x168, 0x173, 'u'}, FoldRun{0x174, 0x175, 'w'}, FoldRun{0x176, 0x178, 'y'},
    FoldRun{0x179, 0x17E, 'z'}, FoldRun{0x17F, 0x17F, 's'},
};

} // namespace

std::string FoldForSearch(std::string_view utf8)
{
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        // A byte below 0x80 is a whole character in UTF-8, so it is lowercased without decoding.
        if (c < 0x80) {
            folded.push_back(LowerAscii(utf8[at]));
            ++at;
            continue;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
        char32_t cp = 0;
        // DecodeUtf8 is bounded by the end of the input and reports the sequence's length; 0 means
        // no valid sequence starts here.
        const std::size_t length = DecodeUtf8(p + at, p + utf8.size(), cp);
        // The byte is kept as it is and the walk moves one byte on, so malformed input is passed
        // through rather than ending the fold.
        if (length == 0) {
            folded.push_back(utf8[at]);
            ++at;
            continue;
        }
        const auto run = std::find_if(kFoldRuns.begin(), kFoldRuns.end(),
                                      [cp = cp](const FoldRun& r) { return cp >= r.first && cp <= r.last; });
        if (run != kFoldRuns.end())
            folded.push_back(run->base);
        else
            AppendUtf8(folded, SimpleUpperCase(cp));
        // Skips the whole multi-byte sequence just folded.
        at += length;
    }
    return folded;
}

ItemFilter::ItemFilter(const ItemCatalog& catalog)
{
    const auto count = static_cast<std::size_t>(catalog.ItemCount());
    m_texts.reserve(count);
    m_folded.reserve(count);
    m_categories.reserve(count);
    // Items are numbered from 1, so vector index i holds item i + 1; displayText, Match and
    // exactItemNumber all rely on this layout.
    for (int item = 1; item <= catalog.ItemCount(); ++item) {
        const ItemInfo& info = catalog.item(item);
        m_texts.emplace_back(info.DisplayText);
        m_folded.push_back(FoldForSearch(m_texts.back()));
        m_categories.push_back(info.Category);
    }
}

std::vector<std::int16_t> ItemFilter::Match(std::string_view typed, std::optional<ItemCategory> category) const
{
    // The typed text is folded the same way as the stored texts, so "KOZENA" finds a text folded
    // to "kozena".
    const std::string wanted = FoldForSearch(typed);
    // A number typed as the item number is written: that item first (its display text holds it, so it is found).
    const std::int16_t exact = exactItemNumber(typed, category);
    std::vector<std::int16_t> items;
    items.reserve(m_folded.size());
    // The exact match goes in before the scan, and the scan skips it, so it is listed once and
    // first. With "10" typed, item 10 comes first, then any other item whose folded text contains
    // "10", in number order.
    if (exact != 0)
        items.push_back(exact);
    for (std::size_t i = 0; i < m_folded.size(); ++i) {
        if (category && m_categories[i] != *category)
            continue;
        const auto item = static_cast<std::int16_t>(i + 1);
        // An empty `wanted` is found at position 0 of every string, so it matches each item of the
        // category.
        if (item != exact && m_folded[i].find(wanted) != std::string::npos)
            items.push_back(item);
    }
    return items;
}

std::int16_t ItemFilter::exactItemNumber(std::string_view typed, std::optional<ItemCategory> category) const
{
    // At most four digits and no leading zero, so "0" and "007" give no exact match, and the
    // number stays within std::int16_t.
    if (typed.empty() || typed.size() > 4 || typed.front() == '0' ||
        !std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    int number = 0;
    for (const char digit : typed)
        number = number * 10 + (digit - '0');
    // No leading zero makes the number at least 1, and the bound check comes before the category
    // lookup, so m_categories is only indexed within range.
    if (number > ItemCount() || (category && m_categories[static_cast<std::size_t>(number - 1)] != *category))
        return 0;
    return static_cast<std::int16_t>(number);
}

// Row 0 is "vše" and gives none; rows 1 to kCategoryCount give the category numbered row - 1. Any
// other row also gives none.
std::optional<ItemCategory> CategoryOfBoxRow(int row)
{
    if (row < 1 || row > kCategoryCount)
        return std::nullopt;
    return static_cast<ItemCategory>(row - 1);
}

} // namespace vrok
