#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ItemCatalog.h"

namespace vrok {

// A text as the add dialog's search compares it: letters without their diacritics and in lower case ("Kožená" and
// "KOZENA" both give "kozena"), other characters by their simple uppercase mapping. UTF-8 in and out; bytes that
// are not UTF-8 stay as they are.
std::string FoldForSearch(std::string_view utf8);

// The add dialog's list: which items of the catalog match what the user typed and the category chosen. Every
// display text is folded once, when the filter is made, so a step of the search only compares.
class ItemFilter {
public:
    explicit ItemFilter(const ItemCatalog& catalog);

    int ItemCount() const { return static_cast<int>(m_texts.size()); }
    // The item's display text as the exchange list shows it ("Power Armor (3)"), UTF-8.
    const std::string& displayText(std::int32_t itemNumber) const
    {
        return m_texts[static_cast<std::size_t>(itemNumber - 1)];
    }

    // The items whose display text contains `typed` (UTF-8) compared after folding, of `category` or of any
    // category when none is given, in item-number order. An empty text matches every item; since every display
    // text ends in its item number, digits find the number too, and the item whose number is exactly the digits
    // typed ("10") comes first.
    std::vector<std::int16_t> Match(std::string_view typed, std::optional<ItemCategory> category) const;

private:
    // The item numbered as `typed` is written (digits, no leading zero) of the category asked; 0 for none.
    std::int16_t exactItemNumber(std::string_view typed, std::optional<ItemCategory> category) const;

    std::vector<std::string> m_texts;
    std::vector<std::string> m_folded;
    std::vector<ItemCategory> m_categories;
};

// The add dialog's category box: "vše" first, then the seven categories in their order. The category of a row of
// that box, none for "vše".
std::optional<ItemCategory> CategoryOfBoxRow(int row);

} // namespace vrok
