/*
 * Builds item catalogs from item info text or the shared TSV table, locates the shared real data,
 * and gives tests byte helpers and a temporary folder that removes itself. The TSV path turns each
 * row into one item info line and hands the whole text to ItemCatalog::parse through
 * catalogFromText. A bad table row throws in itemInfoTextFromTsv and a parse error throws in
 * catalogFromText. sharedDir reads the environment at every call.
 */
#include "testkit/Fixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "testkit/SaveBuilder.h"

namespace vrok::test {

namespace fs = std::filesystem;

ItemCatalog catalogFromText(std::string_view itemInfoText)
{
    ItemCatalog catalog;
    // parse returns 0 on success and otherwise the failing line, which goes into the message.
    if (int line = catalog.parse(itemInfoText); line != 0)
        throw std::runtime_error("item info text: parse error on line " + std::to_string(line));
    return catalog;
}

std::string itemInfoTextFromTsv(const fs::path& tsv)
{
    std::ifstream in(tsv, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + tsv.string());
    std::string text;
    std::string line;
    int expected = 1;
    // The first line is dropped unread; a file with only this line gives empty text.
    std::getline(in, line); // column names
    while (std::getline(in, line)) {
        // Drops the CR of Windows line ends so the last field carries none into the text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        // Rows need exactly five fields and ids counting up from 1: rows 1, 2, 3 pass, while a
        // table missing row 3 fails at row 4. A non-numeric id makes stoi throw.
        if (fields.size() != 5 || std::stoi(fields[0]) != expected)
            throw std::runtime_error("unexpected row in " + tsv.string() + ": " + line);
        // The line number is the item number, so rows must come without gaps.
        text += fields[1] + " \"" + fields[2] + "\" " + fields[3] + " " + fields[4] + "\r\n";
        ++expected;
    }
    return text;
}

ItemCatalog catalogFromTsv(const fs::path& tsv)
{
    return catalogFromText(itemInfoTextFromTsv(tsv));
}

bool assignLargestCatalog(ItemCatalog& catalog)
{
    static const char* const names[] = {"Kožená zbroj",   "Power Armor", "Příliš žluťoučký kůň", "Stimpak",
                                        "Klíč od Vaultu", "10mm JHP",    "Laserová puška",       "Šroub"};
    std::vector<std::string> texts;
    // Names cycle with the index: item 9 gets names[1] and becomes "Power Armor 9".
    for (int i = 0; i < kMaxItemCount; ++i)
        texts.push_back(std::string(names[i % std::size(names)]) + " " + std::to_string(i));
    std::vector<NamedItem> items;
    for (int i = 0; i < kMaxItemCount; ++i)
        items.push_back({static_cast<ItemCategory>(i % kCategoryCount), texts[static_cast<std::size_t>(i)]});
    return catalog.assign(items);
}

fs::path sharedDir()
{
    // An empty variable counts as unset and falls back to the build-time folder.
    if (const char* env = std::getenv("VROK_SHARED_DIR"); env != nullptr && *env != '\0')
        return env;
    return VROK_SHARED_DIR;
}

bool hasSharedData()
{
    std::error_code ec;
    // Both the item table and the saves folder must exist; the error code keeps a failing check
    // from throwing.
    return fs::is_regular_file(itemsTsv(), ec) && fs::is_directory(sharedDir() / "saves", ec);
}

fs::path itemsTsv()
{
    return sharedDir() / "items" / "fallout2-items.tsv";
}

std::vector<RealSave> realSaves()
{
    return test::RealSaves(sharedDir() / "saves");
}

int inventoryCountByte(const std::vector<std::uint8_t>& file)
{
    // Searches only past the header and at most 10000 bytes beyond it, so a marker further on is
    // ignored.
    constexpr std::size_t start = test::kHeaderEnd;
    if (file.size() <= start)
        return -1;
    const std::size_t end = std::min(file.size(), start + 10000);
    const std::uint8_t marker[] = {0x46, 0x50, 0x00, 0x00};
    auto at = std::search(file.begin() + start, file.begin() + static_cast<std::ptrdiff_t>(end), marker, marker + 4);
    // When the marker is absent `at` is the search end, so countAt lies 73 past it and the check
    // below gives -1; a found marker also needs its count byte inside the same window.
    const auto countAt = static_cast<std::size_t>(at - file.begin()) + 73;
    return countAt < end ? file[countAt] : -1;
}

std::set<std::size_t> changedOffsets(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
{
    std::set<std::size_t> changed;
    // Runs to the longer length so every byte of the longer file's tail counts: files of 3 and 5
    // bytes always differ at 3 and 4.
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i)
        if (i >= before.size() || i >= after.size() || before[i] != after[i])
            changed.insert(i);
    return changed;
}

void writeTextFile(const fs::path& path, std::string_view text)
{
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TempDir::TempDir()
{
    // A name no other test process picks: the clock and a counter, created exclusively.
    static unsigned counter = 0;
    // The stamp is taken once; each attempt only raises the counter, so retries differ in their
    // suffix.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("vrok-test-" + std::to_string(stamp) + "-" + std::to_string(++counter));
        std::error_code ec;
        // create_directory returns false for a name that already exists, so a folder made by
        // another process is never reused; the error code keeps it from throwing.
        if (fs::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    // After 100 names that are taken or fail, the constructor throws, so no object is left to
    // destroy.
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error-code form keeps the destructor from throwing when the folder is gone or cannot be
    // removed.
    fs::remove_all(m_path, ec);
}

} // namespace vrok::test
