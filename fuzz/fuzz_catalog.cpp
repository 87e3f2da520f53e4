// The item info file parser on arbitrary bytes: the catalog it gives must be whole and the same each time.

#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "catalog/ItemCatalog.h"

namespace {

using namespace vrok;

// Two items match only when all four of these fields are equal.
bool sameItem(const ItemInfo& a, const ItemInfo& b)
{
    return a.Category == b.Category && a.DisplayText == b.DisplayText && a.Number1 == b.Number1 &&
           a.Number2 == b.Number2;
}

// Compares the counts, every slot up to the capacity, and for each category whether both have an
// exchange list and, if so, the same texts and item numbers in the same order.
bool sameCatalog(const ItemCatalog& a, const ItemCatalog& b)
{
    if (a.ItemCount() != b.ItemCount())
        return false;
    for (int k = 0; k < kCatalogCapacity; ++k)
        if (!sameItem(a.item(k), b.item(k)))
            return false;
    for (int c = 0; c < kCategoryCount; ++c) {
        const ExchangeList* x = a.exchangeList(static_cast<ItemCategory>(c));
        const ExchangeList* y = b.exchangeList(static_cast<ItemCategory>(c));
        if ((x == nullptr) != (y == nullptr))
            return false;
        if (x != nullptr && (x->Texts != y->Texts || x->ItemNumbers != y->ItemNumbers))
            return false;
    }
    return true;
}

void checkWhole(const ItemCatalog& catalog, int errorLine)
{
    FUZZ_CHECK(catalog.ItemCount() >= 0 && catalog.ItemCount() <= kMaxItemCount);
    // Slot 0 holds no catalog item, so its display text stays empty.
    FUZZ_CHECK(catalog.item(0).DisplayText.empty());
    // Every slot after the last parsed item must still be a default item, so no part of an earlier
    // parse survives.
    for (int k = catalog.ItemCount() + 1; k < kCatalogCapacity; ++k)
        FUZZ_CHECK(sameItem(catalog.item(k), ItemInfo{}));

    // A nonzero result is the failing line; after a failed parse the catalog must be empty and
    // have no exchange lists.
    if (errorLine != 0) {
        FUZZ_CHECK(errorLine >= 1 && errorLine <= kMaxItemCount);
        FUZZ_CHECK(catalog.ItemCount() == 0);
        for (int c = 0; c < kCategoryCount; ++c)
            FUZZ_CHECK(catalog.exchangeList(static_cast<ItemCategory>(c)) == nullptr);
        return;
    }

    int nonContainers = 0;
    for (int k = 1; k <= catalog.ItemCount(); ++k) {
        const ItemInfo& info = catalog.item(k);
        FUZZ_CHECK(static_cast<int>(info.Category) < kCategoryCount);
        // Item 12, for example, must end in " (12)" and have text before that suffix.
        const std::string suffix = " (" + std::to_string(k) + ")";
        FUZZ_CHECK(info.DisplayText.size() > suffix.size()); // the name is never empty
        FUZZ_CHECK(std::string_view(info.DisplayText).ends_with(suffix));
        if (info.Category != ItemCategory::CONTAINER)
            ++nonContainers;
    }

    int listed = 0;
    for (int c = 0; c < kCategoryCount; ++c) {
        const auto category = static_cast<ItemCategory>(c);
        const ExchangeList* list = catalog.exchangeList(category);
        FUZZ_CHECK(list != nullptr);
        FUZZ_CHECK(list->Texts.size() == list->ItemNumbers.size());
        // Container items go into no list, so the container category's list stays empty.
        if (category == ItemCategory::CONTAINER)
            FUZZ_CHECK(list->Texts.empty());
        int previous = 0;
        for (std::size_t r = 0; r < list->ItemNumbers.size(); ++r) {
            const int k = list->ItemNumbers[r];
            // The numbers rise strictly within each list, so no item is listed twice, and each one
            // names a valid item.
            FUZZ_CHECK(k > previous && catalog.isValidItem(k));
            FUZZ_CHECK(catalog.item(k).Category == category);
            FUZZ_CHECK(list->Texts[r] == catalog.item(k).DisplayText);
            previous = k;
        }
        listed += static_cast<int>(list->ItemNumbers.size());
    }
    FUZZ_CHECK(listed == nonContainers); // every item of a category is in its list
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Static, so each input is parsed over whatever the previous input left in it.
    static ItemCatalog reused; // parsing over an earlier catalog must leave nothing of it behind
    ItemCatalog fresh;
    const int errorLine = fresh.parse(bytes);
    checkWhole(fresh, errorLine);

    // Parsing the same bytes again, into the reused catalog and into the fresh one, must give the
    // same line and the same contents.
    FUZZ_CHECK(reused.parse(bytes) == errorLine);
    FUZZ_CHECK(sameCatalog(fresh, reused));
    FUZZ_CHECK(fresh.parse(bytes) == errorLine);
    FUZZ_CHECK(sameCatalog(fresh, reused));

    // Only the first 999 lines count: what follows them changes nothing.
    if (errorLine == 0 && fresh.ItemCount() == kMaxItemCount) {
        ItemCatalog longer;
        // The appended line is a well-formed CLOTH entry, so the longer text still parses without
        // error.
        FUZZ_CHECK(longer.parse(std::string(bytes) + "\nCLOTH \"x\"") == 0);
        FUZZ_CHECK(sameCatalog(fresh, longer));
    }
    return 0;
}
