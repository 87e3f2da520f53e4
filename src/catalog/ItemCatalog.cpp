#include "catalog/ItemCatalog.h"

#include "text/CodePages.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace vrok {

namespace {

constexpr std::array<std::string_view, kCategoryCount> kCategoryWords = {
    "ARMOR", "CONTAINER", "DRUG", "WEAPON", "AMMO", "MISC", "KEY",
};

enum class LineResult { Item, EndOfCatalog, ParseError };

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// The white space a number word can begin with; the other white space characters separate words.
bool isWhiteSpaceInWord(char c)
{
    return c == '\v' || c == '\f';
}

struct Line {
    const char* begin;
    const char* end;
    const char* firstQuote; // null when the line holds no double quote
    const char* lastQuote;
};

// The line that starts at `p`, its line end left out, and where its first and last double quotes are.
// Moves `p` to the start of the next line: CR LF, LF and CR each end a line.
Line nextLine(const char*& p, const char* textEnd)
{
    Line line{p, p, nullptr, nullptr};
    const char* q = p;
    for (; q != textEnd; ++q) {
        // Line ends and the double quote all lie below '"' + 1: most bytes take this one test.
        const auto c = static_cast<unsigned char>(*q);
        if (c > '"') {
            continue;
        }
        if (c == '\r' || c == '\n') {
            break;
        }
        if (c == '"') {
            line.firstQuote = line.firstQuote != nullptr ? line.firstQuote : q;
            line.lastQuote = q;
        }
    }
    line.end = q;
    if (q != textEnd) {
        const bool crlf = *q == '\r' && q + 1 != textEnd && q[1] == '\n';
        q += crlf ? 2 : 1;
    }
    p = q;
    return line;
}

// A stretch of a line read word by word.
struct Words {
    const char* p;
    const char* end;

    // Moves to the next word; false when only separators are left.
    bool toNextWord()
    {
        while (p != end && isSeparator(*p)) {
            ++p;
        }
        return p != end;
    }

    std::string_view word()
    {
        const char* begin = p;
        while (p != end && !isSeparator(*p)) {
            ++p;
        }
        return {begin, static_cast<std::size_t>(p - begin)};
    }

    // The word as a number: white space, an optional sign, then the digits up to the first other character;
    // no digits give 0. The value wraps modulo 65536 as it is read, so no number of digits can overflow.
    std::int16_t numberWord()
    {
        while (p != end && isWhiteSpaceInWord(*p)) {
            ++p;
        }
        bool negative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        std::uint32_t value = 0;
        for (; p != end && *p >= '0' && *p <= '9'; ++p) {
            value = (value * 10 + static_cast<std::uint32_t>(*p - '0')) & 0xFFFF;
        }
        if (negative) {
            value = (0x10000 - value) & 0xFFFF;
        }
        word(); // whatever follows the digits
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }
};

bool categoryFromWord(std::string_view word, ItemCategory& category)
{
    // Only the one word of the right length and first letter can match; it is then compared whole.
    for (int c = 0; c < kCategoryCount; ++c) {
        const std::string_view candidate = kCategoryWords[static_cast<std::size_t>(c)];
        if (candidate.size() == word.size() && candidate[0] == word[0] && candidate == word) {
            category = static_cast<ItemCategory>(c);
            return true;
        }
    }
    return false;
}

enum class NameBytes : std::uint8_t { Cp1250, Utf8 };

// Writes "<name> (<number>)" in UTF-8 at `out` and moves `out` past it.
std::string_view writeDisplayText(char*& out, std::string_view name, NameBytes nameBytes, int itemNumber)
{
    char* const begin = out;
    if (nameBytes == NameBytes::Cp1250) {
        out = Cp1250ToUtf8(name, out);
    } else {
        std::memcpy(out, name.data(), name.size());
        out += name.size();
    }
    *out++ = ' ';
    *out++ = '(';
    out = std::to_chars(out, out + 3, itemNumber).ptr; // item numbers have at most 3 digits
    *out++ = ')';
    return {begin, static_cast<std::size_t>(out - begin)};
}

// One line: category word, then the name between the first and the last double quote, then two numbers.
LineResult parseLine(const Line& line, int itemNumber, ItemInfo& item, char*& textOut)
{
    if (line.firstQuote == nullptr) {
        return LineResult::EndOfCatalog;
    }
    Words head{line.begin, line.firstQuote};
    if (!head.toNextWord() || !categoryFromWord(head.word(), item.Category)) {
        return LineResult::ParseError;
    }
    // A single double quote, or nothing between the two.
    if (line.lastQuote == line.firstQuote || line.lastQuote == line.firstQuote + 1) {
        return LineResult::ParseError;
    }
    Words tail{line.lastQuote + 1, line.end};
    if (!tail.toNextWord()) {
        return LineResult::ParseError;
    }
    item.Number1 = tail.numberWord();
    if (!tail.toNextWord()) {
        return LineResult::ParseError;
    }
    item.Number2 = tail.numberWord();
    const std::string_view name(line.firstQuote + 1, static_cast<std::size_t>(line.lastQuote - line.firstQuote - 1));
    item.DisplayText = writeDisplayText(textOut, name, NameBytes::Cp1250, itemNumber);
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

ItemCatalog::ItemCatalog(ItemCatalog&& other) noexcept
    : m_itemCount(std::exchange(other.m_itemCount, 0)), m_items(std::move(other.m_items)),
      m_texts(std::move(other.m_texts)), m_textsCapacity(std::exchange(other.m_textsCapacity, 0)),
      m_lists(std::move(other.m_lists)), m_listsBuilt(std::exchange(other.m_listsBuilt, false)),
      m_protos(std::move(other.m_protos))
{
    other.m_items.clear();
    other.m_protos.clear();
}

ItemCatalog& ItemCatalog::operator=(ItemCatalog&& other) noexcept
{
    if (this != &other) {
        m_itemCount = std::exchange(other.m_itemCount, 0);
        m_items = std::move(other.m_items);
        m_texts = std::move(other.m_texts);
        m_textsCapacity = std::exchange(other.m_textsCapacity, 0);
        m_lists = std::move(other.m_lists);
        m_listsBuilt = std::exchange(other.m_listsBuilt, false);
        m_protos = std::move(other.m_protos);
        other.m_items.clear();
        other.m_protos.clear();
    }
    return *this;
}

int ItemCatalog::parse(std::string_view bytes)
{
    clear();
    // Nothing after a NUL byte is text.
    bytes = bytes.substr(0, bytes.find('\0'));
    // A text is never longer than its line: besides the name the line holds two quotes, a category word of at
    // least three letters and two numbers with a separator between them, 8 bytes or more, where the text adds
    // at most 6 (" (999)"). In UTF-8 a name's byte from 80 on takes at most three. So the buffer needs no more
    // room than the bytes and two more for each such byte, and never moves during the parse.
    std::size_t high = 0;
    for (const char c : bytes) {
        high += static_cast<unsigned char>(c) >> 7;
    }
    const std::size_t size = bytes.size() + high * (kMaxUtf8OfHighByte - 1);
    if (m_textsCapacity < size) {
        m_texts = std::make_unique_for_overwrite<char[]>(size);
        m_textsCapacity = size;
    }
    char* textOut = m_texts.get();
    int count = 0;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end && count < kMaxItemCount) {
        const int itemNumber = count + 1;
        const LineResult result = parseLine(nextLine(p, end), itemNumber, m_items[itemNumber], textOut);
        if (result == LineResult::EndOfCatalog) {
            break;
        }
        if (result == LineResult::ParseError) {
            clearRecords(itemNumber);
            return itemNumber;
        }
        count = itemNumber;
    }
    m_itemCount = count;
    buildLists();
    return 0;
}

void ItemCatalog::setEmpty()
{
    clear();
    buildLists();
}

bool ItemCatalog::assign(const std::vector<NamedItem>& items)
{
    clear();
    if (items.size() > static_cast<std::size_t>(kMaxItemCount)) {
        return false;
    }
    std::size_t size = 0;
    for (const NamedItem& item : items) {
        size += item.Name.size() + 6; // " (999)"
    }
    if (m_textsCapacity < size) {
        m_texts = std::make_unique_for_overwrite<char[]>(size);
        m_textsCapacity = size;
    }
    char* textOut = m_texts.get();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int itemNumber = static_cast<int>(i) + 1;
        ItemInfo& info = m_items[static_cast<std::size_t>(itemNumber)];
        info.Category = items[i].Category;
        info.Number1 = items[i].Number1;
        info.Number2 = items[i].Number2;
        info.DisplayText = writeDisplayText(textOut, items[i].Name, NameBytes::Utf8, itemNumber);
    }
    m_itemCount = static_cast<int>(items.size());
    buildLists();
    return true;
}

const ExchangeList* ItemCatalog::exchangeList(ItemCategory category) const
{
    return m_listsBuilt ? &m_lists[static_cast<std::size_t>(category)] : nullptr;
}

bool ItemCatalog::setProtos(std::vector<ItemProto> protos)
{
    if (protos.size() != static_cast<std::size_t>(m_itemCount)) {
        return false;
    }
    m_protos = std::move(protos);
    return true;
}

// The text buffer and the lists' rows are kept, so a catalog parsed again over no more bytes needs no new memory.
void ItemCatalog::clear()
{
    if (m_items.empty()) {
        m_items.resize(kCatalogCapacity); // moved from
    }
    clearRecords(m_itemCount);
    m_itemCount = 0;
    // The rows view texts that are about to change.
    for (ExchangeList& list : m_lists) {
        list.Texts.clear();
        list.ItemNumbers.clear();
    }
    m_listsBuilt = false;
    m_protos.clear();
}

void ItemCatalog::clearRecords(int upTo)
{
    for (int k = 1; k <= upTo; ++k) {
        ItemInfo& info = m_items[static_cast<std::size_t>(k)];
        info.Category = ItemCategory::ARMOR;
        info.DisplayText = {};
        info.Number1 = 0;
        info.Number2 = 0;
    }
}

void ItemCatalog::buildLists()
{
    std::array<std::size_t, kCategoryCount> rows{};
    for (int k = 1; k <= m_itemCount; ++k) {
        ++rows[static_cast<std::size_t>(item(k).Category)];
    }
    // Containers are named in the inventory but never offered in an exchange.
    rows[static_cast<std::size_t>(ItemCategory::CONTAINER)] = 0;
    for (std::size_t c = 0; c < m_lists.size(); ++c) {
        m_lists[c].Texts.resize(rows[c]);
        m_lists[c].ItemNumbers.resize(rows[c]);
        rows[c] = 0;
    }
    for (int k = 1; k <= m_itemCount; ++k) {
        const ItemInfo& info = item(k);
        if (info.Category != ItemCategory::CONTAINER) {
            ExchangeList& list = m_lists[static_cast<std::size_t>(info.Category)];
            const std::size_t row = rows[static_cast<std::size_t>(info.Category)]++;
            list.Texts[row] = info.DisplayText;
            list.ItemNumbers[row] = static_cast<std::int16_t>(k);
        }
    }
    m_listsBuilt = true;
}

Failure BuildItemCatalog(std::string_view bytes, const Failure& readFailure, ItemCatalog& catalog)
{
    if (readFailure) {
        // The program is to end anyway, but it goes on with the lines read before the failure; should those
        // not parse, the catalog is left empty with its lists rather than without them.
        if (catalog.parse(completeLines(bytes)) != 0) {
            catalog.setEmpty();
        }
        return readFailure;
    }
    const int errorLine = catalog.parse(bytes);
    if (errorLine != 0) {
        return {Failure::Kind::ItemInfoLine, std::to_string(errorLine)};
    }
    return {};
}

} // namespace vrok
