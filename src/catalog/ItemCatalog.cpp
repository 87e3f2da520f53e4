#include "catalog/ItemCatalog.h"

#include "platform/FileAccess.h"

#include <charconv>

namespace vrok {

namespace {

constexpr std::array<std::string_view, kCategoryCount> kCategoryWords = {
    "ARMOR", "CONTAINER", "DRUG", "WEAPON", "AMMO", "MISC", "KEY",
};

constexpr std::string_view kParseErrorMessage = "Item info file parse error on line #";
constexpr std::string_view kCannotOpenMessage = "Cannot open file ";

enum class LineResult { Item, EndOfCatalog, ParseError };

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// What the number conversion skips before the sign; blanks and tabs never reach it, they split words.
bool isWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The next line of `text` from `pos`, its line end left out. CR LF, LF and CR each end a line.
std::string_view nextLine(std::string_view text, std::size_t& pos)
{
    const std::size_t begin = pos;
    std::size_t end = begin;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
        ++end;
    }
    pos = end;
    if (pos < text.size()) {
        const bool crlf = text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
        pos += crlf ? 2 : 1;
    }
    return text.substr(begin, end - begin);
}

// The first word of `text` at or after `pos`; empty when only separators are left. Moves `pos` past it.
std::string_view nextWord(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && isSeparator(text[pos])) {
        ++pos;
    }
    const std::size_t begin = pos;
    while (pos < text.size() && !isSeparator(text[pos])) {
        ++pos;
    }
    return text.substr(begin, pos - begin);
}

// Leading white space, an optional sign, then the digits up to the first other character; no digits
// give 0. The value wraps modulo 65536 as it is read, so no number of digits can overflow.
std::int16_t numberWordValue(std::string_view word)
{
    std::size_t i = 0;
    while (i < word.size() && isWhiteSpace(word[i])) {
        ++i;
    }
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<std::uint32_t>(word[i] - '0')) & 0xFFFF;
    }
    if (negative) {
        value = (0x10000 - value) & 0xFFFF;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

bool categoryFromWord(std::string_view word, ItemCategory& category)
{
    for (int c = 0; c < kCategoryCount; ++c) {
        if (word == kCategoryWords[static_cast<std::size_t>(c)]) {
            category = static_cast<ItemCategory>(c);
            return true;
        }
    }
    return false;
}

void setDisplayText(std::string& text, std::string_view name, int itemNumber)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, itemNumber).ptr;
    text.clear();
    text.reserve(name.size() + 3 + static_cast<std::size_t>(end - digits));
    text.append(name);
    text.append(" (");
    text.append(digits, end);
    text.push_back(')');
}

// One line: category word, then the name between the first and the last double quote, then two numbers.
LineResult parseLine(std::string_view line, int itemNumber, ItemInfo& item)
{
    const std::size_t firstQuote = line.find('"');
    if (firstQuote == std::string_view::npos) {
        return LineResult::EndOfCatalog;
    }
    std::size_t pos = 0;
    if (!categoryFromWord(nextWord(line.substr(0, firstQuote), pos), item.Category)) {
        return LineResult::ParseError;
    }
    const std::size_t lastQuote = line.rfind('"');
    // A single double quote, or nothing between the two.
    if (lastQuote == firstQuote || lastQuote == firstQuote + 1) {
        return LineResult::ParseError;
    }
    const std::string_view tail = line.substr(lastQuote + 1);
    pos = 0;
    const std::string_view first = nextWord(tail, pos);
    const std::string_view second = nextWord(tail, pos);
    if (second.empty()) {
        return LineResult::ParseError;
    }
    item.Number1 = numberWordValue(first);
    item.Number2 = numberWordValue(second);
    setDisplayText(item.DisplayText, line.substr(firstQuote + 1, lastQuote - firstQuote - 1), itemNumber);
    return LineResult::Item;
}

// A read that failed midway may have stopped inside a line; only the lines that ended were read.
std::string_view completeLines(std::string_view bytes)
{
    const std::size_t lastLineEnd = bytes.find_last_of("\r\n");
    return lastLineEnd == std::string_view::npos ? std::string_view{} : bytes.substr(0, lastLineEnd + 1);
}

} // namespace

std::string_view CategoryWord(ItemCategory category)
{
    return kCategoryWords[static_cast<std::size_t>(category)];
}

ItemCatalog::ItemCatalog() : m_items(kCatalogCapacity) {}

int ItemCatalog::parse(std::string_view bytes)
{
    clear();
    // Nothing after a NUL byte is text.
    bytes = bytes.substr(0, bytes.find('\0'));
    int count = 0;
    std::size_t pos = 0;
    while (pos < bytes.size() && count < kMaxItemCount) {
        const int itemNumber = count + 1;
        const LineResult result = parseLine(nextLine(bytes, pos), itemNumber, m_items[itemNumber]);
        if (result == LineResult::EndOfCatalog) {
            break;
        }
        if (result == LineResult::ParseError) {
            clearRecords(itemNumber);
            return itemNumber;
        }
        count = itemNumber;
    }
    ItemCount = count;
    buildLists();
    return 0;
}

void ItemCatalog::setEmpty()
{
    clear();
    buildLists();
}

const ExchangeList* ItemCatalog::exchangeList(ItemCategory category) const
{
    return m_listsBuilt ? &m_lists[static_cast<std::size_t>(category)] : nullptr;
}

void ItemCatalog::clear()
{
    clearRecords(ItemCount);
    ItemCount = 0;
    for (ExchangeList& list : m_lists) {
        list.Texts.clear();
        list.ItemNumbers.clear();
    }
    m_listsBuilt = false;
}

void ItemCatalog::clearRecords(int upTo)
{
    for (int k = 1; k <= upTo; ++k) {
        m_items[static_cast<std::size_t>(k)] = ItemInfo{};
    }
}

void ItemCatalog::buildLists()
{
    std::array<std::size_t, kCategoryCount> sizes{};
    for (int k = 1; k <= ItemCount; ++k) {
        ++sizes[static_cast<std::size_t>(item(k).Category)];
    }
    for (std::size_t c = 0; c < m_lists.size(); ++c) {
        m_lists[c].Texts.reserve(sizes[c]);
        m_lists[c].ItemNumbers.reserve(sizes[c]);
    }
    // Containers are named in the inventory but never offered in an exchange.
    for (int k = 1; k <= ItemCount; ++k) {
        const ItemInfo& info = item(k);
        if (info.Category != ItemCategory::CONTAINER) {
            ExchangeList& list = m_lists[static_cast<std::size_t>(info.Category)];
            list.Texts.push_back(info.DisplayText);
            list.ItemNumbers.push_back(static_cast<std::int16_t>(k));
        }
    }
    m_listsBuilt = true;
}

std::string LoadItemCatalog(const std::string& path, FileSystem& files, ItemCatalog& catalog)
{
    std::string bytes;
    std::string message;
    if (!files.readWhole(path, bytes, message)) {
        // The program is to end anyway, but it goes on with the lines read before the failure; should those
        // not parse, the catalog is left empty with its lists rather than without them.
        if (catalog.parse(completeLines(bytes)) != 0) {
            catalog.setEmpty();
        }
        return message.empty() ? std::string(kCannotOpenMessage) + path : message;
    }
    const int errorLine = catalog.parse(bytes);
    if (errorLine != 0) {
        return std::string(kParseErrorMessage) + std::to_string(errorLine);
    }
    return {};
}

} // namespace vrok
