// The whole load of a save file from arbitrary bytes: open, name, window, locate, list, every entry's text,
// then a write-back. See SaveInput.h for how the input becomes a file and a catalog.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "SaveInput.h"
#include "savegame/InventoryEdits.h"
#include "testkit/MemoryFileSystem.h"

namespace {

using namespace vrok;

const std::string kPath = "save.dat";

// The file in memory, read in chunks on request and every write recorded; its backup beside it.
class RecordedFiles : public FileSystem {
public:
    struct Write {
        std::uint64_t offset;
        std::size_t size;
    };

    test::MemoryFileSystem memory;
    std::size_t readChunk = 0;
    std::vector<Write> writes;
    std::vector<std::string> created; // the path each new file was made to replace

    std::unique_ptr<OpenFile> openExisting(const std::string& path, Failure& failure) override
    {
        std::unique_ptr<OpenFile> file = memory.openExisting(path, failure);
        return file ? std::make_unique<File>(*this, std::move(file)) : nullptr;
    }

    std::unique_ptr<OpenFile> openForReading(const std::string& path, Failure& failure) override
    {
        return memory.openForReading(path, failure);
    }

    bool readWhole(const std::string& path, std::string& text, Failure& failure) override
    {
        failure = {Failure::Kind::CannotOpenFile, path};
        text.clear();
        return false;
    }

    std::unique_ptr<NewFile> createBeside(const std::string& path) override
    {
        created.push_back(path);
        return memory.createBeside(path);
    }

    void removeLeftovers(const std::string& path) override { memory.removeLeftovers(path); }
    bool isNewFileName(std::string_view name, std::string_view candidate) const override
    {
        return memory.isNewFileName(name, candidate);
    }
    std::unique_ptr<WriteLock> lockWriters(const std::string& path) override { return memory.lockWriters(path); }
    bool canKeepAccess(const std::string& path) override { return memory.canKeepAccess(path); }
    FileStatus status(const std::string& path) override { return memory.status(path); }
    bool list(const std::string& path, std::vector<std::string>& names) override { return memory.list(path, names); }
    std::string absolutePath(const std::string& path) override { return memory.absolutePath(path); }
    std::string canonicalPath(const std::string& path) override { return memory.canonicalPath(path); }
    std::string linkTarget(const std::string& path) override { return memory.linkTarget(path); }
    std::unique_ptr<ByteSource> map(const std::string& path) override { return memory.map(path); }

private:
    class File : public OpenFile {
    public:
        File(RecordedFiles& owner, std::unique_ptr<OpenFile> file) : m_owner(owner), m_file(std::move(file)) {}

        std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
        {
            return m_file->readAt(offset, buffer, m_owner.readChunk != 0 ? std::min(size, m_owner.readChunk) : size);
        }

        bool readAll(std::vector<std::uint8_t>& bytes, std::size_t limit) override
        {
            return m_file->readAll(bytes, limit);
        }

        bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override
        {
            m_owner.writes.push_back({offset, size});
            return m_file->writeAt(offset, data, size);
        }

        bool isNamedBy(const std::string& path) const override { return m_file->isNamedBy(path); }

        std::string name() const override { return m_file->name(); }

    private:
        RecordedFiles& m_owner;
        std::unique_ptr<OpenFile> m_file;
    };
};

// Catalogs by size and first category, made once each: parsing 999 lines per input would crowd out the load.
const ItemCatalog& genericCatalog(int count, int firstCategory)
{
    static std::map<int, std::unique_ptr<ItemCatalog>> catalogs;
    const int key = count * kCategoryCount + firstCategory;
    auto it = catalogs.find(key);
    if (it != catalogs.end())
        return *it->second;
    if (catalogs.size() >= 256)
        catalogs.clear();
    auto catalog = std::make_unique<ItemCatalog>();
    FUZZ_CHECK(catalog->parse(fuzz::genericCatalogText(count, firstCategory)) == 0);
    FUZZ_CHECK(catalog->ItemCount() == count);
    // Protos of the items' types, so the edits that need the game's data run too.
    std::vector<ItemProto> protos(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        ItemProto& proto = protos[static_cast<std::size_t>(k - 1)];
        proto.type = static_cast<std::int32_t>(catalog->item(k).Category);
        proto.fid = k;
        proto.boxSize = k % 50;
        proto.magazine = k % 7;
        proto.ammoPid = k;
        proto.flags = k * 0x1111;
        proto.lightIntensity = k % 3;
        proto.perk = k % 80;
    }
    FUZZ_CHECK(count == 0 || catalog->setProtos(std::move(protos)));
    return *catalogs.emplace(key, std::move(catalog)).first->second;
}

std::int32_t bigEndianAt(const std::uint8_t* bytes, std::size_t at)
{
    return static_cast<std::int32_t>((std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]});
}

// The row of a listed entry, worked out from its bytes alone.
std::string expectedRow(const std::uint8_t* window, std::size_t entry, const ItemCatalog& catalog)
{
    const std::int32_t count = bigEndianAt(window, entry + kCountOffset);
    const std::int32_t item = bigEndianAt(window, entry + kItemNumberOffset);
    std::string row;
    switch (window[entry + kPlacementOffset] & 0x07) {
    case 0x01: row = "[1]"; break;
    case 0x02: row = "[2]"; break;
    case 0x04: row = "[w]"; break;
    default: break;
    }
    row += catalog.item(item).DisplayText;
    if (count > 1)
        row += " x " + std::to_string(count);
    return row;
}

bool sameOutcome(const LoadOutcome& a, const LoadOutcome& b)
{
    return a.opened == b.opened && a.failure == b.failure && a.name == b.name && a.rows == b.rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < fuzz::kInputHeader)
        return 0;
    const fuzz::SaveInput input = fuzz::decodeSaveInput(data, size);
    const ItemCatalog& catalog = genericCatalog(input.itemCount, input.firstCategory);

    RecordedFiles files;
    files.memory.addFile(kPath, input.file);
    files.readChunk = input.readChunk;
    SaveGame save(files);
    const LoadOutcome outcome = save.LoadSaveFile(kPath, catalog);

    // The name and the window are the file's own bytes.
    FUZZ_CHECK(outcome.opened);
    FUZZ_CHECK(outcome.name == fuzz::kSaveName);
    const std::size_t fileSize = input.file.size();
    const std::size_t length = fileSize > kWindowOffset ? std::min(kWindowCapacity, fileSize - kWindowOffset) : 0;
    FUZZ_CHECK(save.bytes().windowLength() == length);
    FUZZ_CHECK(length == 0 || std::memcmp(save.bytes().window(), input.file.data() + kWindowOffset, length) == 0);
    FUZZ_CHECK(files.writes.empty());

    FUZZ_CHECK(!outcome.failure || outcome.failure == Failure::Kind::NoInventory ||
               outcome.failure == Failure::Kind::InventoryCorrupted);
    FUZZ_CHECK(!outcome.failure || outcome.rows.empty());
    FUZZ_CHECK(static_cast<std::size_t>(save.bytes().listedCount()) == outcome.rows.size());
    // Found by the save's structure the walk may run to the file's end; else it stays in the window.
    const bool structural = save.bytes().LocateInventory(catalog).structural;
    const std::size_t fileEnd = fileSize - std::min(fileSize, kWindowOffset);
    const std::size_t bound = structural ? fileEnd : length;
    FUZZ_CHECK(structural || outcome.rows.size() <= 255);

    // Every listed entry lies wholly inside the bytes read, after the one before it, and its row is its text.
    const std::uint8_t* window = save.bytes().window();
    std::size_t previousEnd = 0;
    for (int i = 0; i < save.bytes().listedCount(); ++i) {
        const int position = save.bytes().EntryTable(i);
        FUZZ_CHECK(position >= 0);
        const auto entry = static_cast<std::size_t>(position);
        FUZZ_CHECK(entry >= previousEnd);
        FUZZ_CHECK(entry + kItemNumberOffset + 4 <= bound);
        const std::int32_t item = bigEndianAt(window, entry + kItemNumberOffset);
        FUZZ_CHECK(catalog.isValidItem(item));
        FUZZ_CHECK(bigEndianAt(window, entry + kCountOffset) >= 0);
        const std::size_t end = entry + static_cast<std::size_t>(EntrySize(catalog.item(item).Category));
        FUZZ_CHECK(end <= bound);
        previousEnd = end;
        FUZZ_CHECK(save.bytes().EntryText(position, catalog) == outcome.rows[static_cast<std::size_t>(i)]);
        FUZZ_CHECK(expectedRow(window, entry, catalog) == outcome.rows[static_cast<std::size_t>(i)]);
    }

    // Listing the same bytes again, by a new load and from memory, gives the same outcome.
    const std::vector<std::uint8_t> loadedWindow(window, window + length);
    const LoadOutcome again = save.LoadSaveFile(kPath, catalog);
    FUZZ_CHECK(sameOutcome(outcome, again));

    SaveGame copy(files);
    copy.setWindow(loadedWindow.data(), loadedWindow.size());
    const LocateResult located = copy.bytes().LocateInventory(catalog);
    std::vector<std::string> rows;
    Failure failure;
    if (located.status == LocateStatus::NotFound)
        failure = Failure::Kind::NoInventory;
    else if (located.status == LocateStatus::Found)
        failure = copy.bytes().ListInventory(located.count, located.first, catalog, rows);
    FUZZ_CHECK(structural || failure == outcome.failure);
    FUZZ_CHECK(structural || rows == outcome.rows);
    if (located.status == LocateStatus::Found && !structural) {
        FUZZ_CHECK(located.count >= 1 && located.count <= 255);
        FUZZ_CHECK(outcome.rows.empty() || save.bytes().EntryTable(0) == located.first);
    }

    // An edit of the first entry, then the write-back: the whole file anew, changed only in the window.
    if (save.bytes().listedCount() > 0) {
        const int first = save.bytes().EntryTable(0);
        const std::int32_t count = save.bytes().read32(first + kCountOffset);
        FUZZ_CHECK(save.bytes().write32(first + kCountOffset, count == INT32_MAX ? 0 : count + 1));
        FUZZ_CHECK(!save.bytes().EntryText(first, catalog).empty());
    }
    const int offsetEnd = static_cast<int>(fileEnd);
    FUZZ_CHECK(!save.bytes().write32(-static_cast<int>(std::min(fileSize, kWindowOffset)) - 1, 0));
    FUZZ_CHECK(!save.bytes().write32(offsetEnd - 3, 0));
    FUZZ_CHECK(save.bytes().read32(offsetEnd - 3) == 0);
    const std::vector<std::uint8_t> edited = save.bytes().bytes();

    FUZZ_CHECK(!save.WriteSaveWindow());
    FUZZ_CHECK(save.bytes().windowLength() == length);
    // The file as loaded, taken before the write, then the save's new file and the record of it; nothing else left
    // beside them.
    FUZZ_CHECK((files.created == std::vector<std::string>{kPath + ".bak", kPath, kPath + ".written"}));
    FUZZ_CHECK(files.memory.bytes(kPath + ".bak") == input.file);
    FUZZ_CHECK(files.memory.paths().size() == 3);
    FUZZ_CHECK(files.writes.empty()); // nothing in place
    // The bytes loaded, changed only where the edit lies.
    const std::vector<std::uint8_t>& written = files.memory.bytes(kPath);
    FUZZ_CHECK(written == edited);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < written.size(); ++i)
        differing += written[i] != input.file[i] ? 1 : 0;
    FUZZ_CHECK(differing <= 4);

    // A random edit; what it leaves walks again, and a save found by its structure loads again as listed.
    if (save.bytes().listedCount() > 0 && size > fuzz::kInputHeader + 3) {
        SaveBytes& bytes = save.bytes();
        const std::uint8_t pick = data[size - 2];
        const int row = pick % save.bytes().listedCount();
        Failure refused;
        EditDone done;
        switch (data[size - 1] % 3) {
        case 0: refused = Remove(bytes, row, catalog, done); break;
        case 1: refused = Add(bytes, 1 + pick % catalog.ItemCount(), 1 + data[size - 3], catalog, done); break;
        default: refused = Exchange(bytes, row, 1 + pick % catalog.ItemCount(), catalog, done); break;
        }
        if (!refused) {
            FUZZ_CHECK(bytes.walked());
            if (structural) {
                SaveBytes reloaded;
                reloaded.assignFile(bytes.bytes());
                std::vector<std::string> relisted;
                const LocateResult found = reloaded.LocateInventory(catalog);
                FUZZ_CHECK(found.structural);
                FUZZ_CHECK(!reloaded.ListInventory(found, catalog, relisted));
                FUZZ_CHECK(reloaded.listedCount() == bytes.listedCount());
            }
            FUZZ_CHECK(!save.WriteSaveWindow());
            FUZZ_CHECK(files.memory.bytes(kPath) == bytes.bytes());
        }
    }
    return 0;
}
