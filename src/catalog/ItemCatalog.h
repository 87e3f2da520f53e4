#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "catalog/ItemProto.h"

namespace vrok {

enum class ItemCategory : std::uint8_t { ARMOR = 0, CONTAINER = 1, DRUG = 2, WEAPON = 3, AMMO = 4, MISC = 5, KEY = 6 };

inline constexpr int kCategoryCount = 7;
inline constexpr int kCatalogCapacity = 1000; // record 0 never holds an item
inline constexpr int kMaxItemCount = 999;

// The word that names the category in the item info file.
std::string_view CategoryWord(ItemCategory category);

// An item to put into the catalog as it is.
struct NamedItem {
    ItemCategory Category = ItemCategory::ARMOR;
    std::string_view Name; // UTF-8
    std::int16_t Number1 = 0;
    std::int16_t Number2 = 0;
};

struct ItemInfo {
    ItemCategory Category = ItemCategory::ARMOR;
    std::string_view DisplayText; // "<name> (<item number>)" in UTF-8, in the catalog's text buffer
    std::int16_t Number1 = 0;
    std::int16_t Number2 = 0;
};

// The items an entry of one category can be exchanged for, in ascending item-number order.
struct ExchangeList {
    std::vector<std::string_view> Texts;   // the catalog's own DisplayText of each item, not copies
    std::vector<std::int16_t> ItemNumbers; // row r is the item whose text is Texts[r]
};

// Move-only: the records and the lists view the catalog's one text buffer, which a copy would leave behind. A
// move hands the buffer over without moving it in memory, so the views stay good; the catalog moved from holds
// no items, no lists and no buffer, and can be parsed again.
class ItemCatalog {
public:
    ItemCatalog();
    ItemCatalog(const ItemCatalog&) = delete;
    ItemCatalog& operator=(const ItemCatalog&) = delete;
    ItemCatalog(ItemCatalog&& other) noexcept;
    ItemCatalog& operator=(ItemCatalog&& other) noexcept;
    ~ItemCatalog() = default;

    // Parses the item info file's bytes, its names in code page 1250 (made UTF-8 here, once). Returns 0, or the line
    // number of a parse error; after an error ItemCount is 0 and no exchange list exists.
    int parse(std::string_view bytes);

    // After a file that could not be read: no items, the seven lists built and empty.
    void setEmpty();

    // Makes item k from items[k - 1], each display text "<name> (<k>)", and builds the lists. False, with no
    // items and no lists, when there are more than kMaxItemCount.
    bool assign(const std::vector<NamedItem>& items);

    int ItemCount() const { return m_itemCount; }

    bool isValidItem(std::int32_t itemNumber) const { return itemNumber >= 1 && itemNumber <= m_itemCount; }
    const ItemInfo& item(int itemNumber) const { return m_items[static_cast<std::size_t>(itemNumber)]; }

    // Null until the lists are built.
    const ExchangeList* exchangeList(ItemCategory category) const;

    // The protos of items 1..ItemCount (item k at k - 1), from the game's own data. Refused (false) when their
    // number is not ItemCount. A parse or a new assign drops them.
    bool setProtos(std::vector<ItemProto> protos);
    bool hasProtos() const { return !m_protos.empty(); }
    // Null without protos or for a number that is no item.
    const ItemProto* proto(std::int32_t itemNumber) const
    {
        return hasProtos() && isValidItem(itemNumber) ? &m_protos[static_cast<std::size_t>(itemNumber - 1)] : nullptr;
    }

private:
    void clear();
    void clearRecords(int upTo);
    void buildLists();

    int m_itemCount = 0;
    std::vector<ItemInfo> m_items; // kCatalogCapacity records, indexed by item number; never reallocated
    // All display texts, one after another; sized before a parse writes into it and never grown during one.
    std::unique_ptr<char[]> m_texts;
    std::size_t m_textsCapacity = 0;
    std::array<ExchangeList, kCategoryCount> m_lists;
    bool m_listsBuilt = false;
    std::vector<ItemProto> m_protos;
};

// Builds `catalog` from the bytes of the item info file. `readFailure` is a read that failed after these bytes,
// none when the file was read whole. Returns that failure, or ItemInfoLine with the line that does not parse;
// after any failure the program is to end.
Failure BuildItemCatalog(std::string_view bytes, const Failure& readFailure, ItemCatalog& catalog);

// The item info file's name, in the program's folder.
inline constexpr std::string_view kItemInfoFileName = "vrok2.inf";

} // namespace vrok
