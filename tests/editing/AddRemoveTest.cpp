#include "EditorFixture.h"

namespace vrok::test {
namespace {

// The standard save's rows: "[2]Rusty Sword (3)", "Leather Coat (1)", "Red Pill (4) x 5", "Old Crate (2)",
// "Rope (8) x 3"; the item info file only, so no protos.
class AddRemoveTest : public StandardSaveTest {};

TEST_F(AddRemoveTest, RemoveSelectsTheRowBelowAndFollowsIt)
{
    struct Case {
        int row;
        std::vector<std::string> rows;
        int selected;
        std::string count;
        std::vector<std::string> exchange;
    };
    const Case cases[] = {
        {1, {"[2]Rusty Sword (3)", "Red Pill (4) x 5", "Old Crate (2)", "Rope (8) x 3"}, 1, "5", {"Red Pill (4)"}},
        {4, {"[2]Rusty Sword (3)", "Leather Coat (1)", "Red Pill (4) x 5", "Old Crate (2)"}, 3, "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        select(c.row);
        editor->Button7Click();
        EXPECT_TRUE(view.messages.empty());
        EXPECT_EQ(view.inventory, c.rows);
        EXPECT_EQ(view.inventorySelection, c.selected);
        EXPECT_EQ(view.count, c.count);
        EXPECT_EQ(view.exchange, c.exchange);
        EXPECT_TRUE(editor->Modified());
        EXPECT_EQ(editor->saveGame().bytes().listedCount(), 4);
    }
}

TEST_F(AddRemoveTest, RemoveWithoutSelectionDoesNothing)
{
    view.inventorySelection = -1;
    editor->Button7Click();
    EXPECT_EQ(view.inventory.size(), 5u);
    EXPECT_FALSE(editor->Modified());
}

TEST_F(AddRemoveTest, RemovingEveryRowLeavesAnEmptyListThatSaves)
{
    for (int i = 0; i < 5; ++i) {
        select(0);
        editor->Button7Click();
    }
    EXPECT_TRUE(view.inventory.empty());
    EXPECT_EQ(view.inventorySelection, -1);
    EXPECT_TRUE(view.exchange.empty());
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());

    // The whole file written: the window's entries gone, their length in bytes out of the file, the count byte 0.
    const std::vector<std::uint8_t> before = save.build();
    const std::vector<std::uint8_t> after = files.bytes(slotPath("01"));
    const std::size_t first = kHeaderEnd + static_cast<std::size_t>(save.firstEntryOffset());
    std::size_t removed = 0;
    for (const ItemCategory category :
         {ItemCategory::WEAPON, ItemCategory::ARMOR, ItemCategory::DRUG, ItemCategory::CONTAINER, ItemCategory::MISC})
        removed += static_cast<std::size_t>(entryLength(category));
    ASSERT_EQ(after.size(), before.size() - removed);
    std::vector<std::uint8_t> expected = before;
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(first),
                   expected.begin() + static_cast<std::ptrdiff_t>(first + removed));
    expected[kHeaderEnd + static_cast<std::size_t>(save.markerOffset()) + 73] = 0;
    // The capacity after the length (marker + 74 .. 77): none was written, so the first removal left it as 0.
    EXPECT_EQ(after, expected);
    EXPECT_EQ(files.bytes(slotPath("01") + ".bak"), before);

    // A load of what was written finds the empty inventory.
    pick("01");
    editor->Button1Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.inventory.empty());
}

// A load that could read only the first part of the file lists it, but takes no entry out: the file's rest is not
// known, so it could not be written whole.
class RemoveAfterAShortRead : public EditorTest {};

TEST_F(RemoveAfterAShortRead, IsRefusedAndTheFileStays)
{
    const std::vector<std::uint8_t> file = standardSave().build();
    files.addFile(slotPath("01"), file);
    files.faults.readsEndAt = kHeaderEnd + 9000;
    start();
    load("01");
    ASSERT_EQ(view.inventory.size(), 5u);
    select(0);
    editor->Button7Click();
    EXPECT_EQ(view.messages, std::vector<std::string>{"The save file could not be read whole; load it again"});
    EXPECT_EQ(view.inventory.size(), 5u);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(files.bytes(slotPath("01")), file);
}

TEST_F(AddRemoveTest, AddNeedsTheGamesItemData)
{
    EXPECT_EQ(editor->AddRefusal(), "Adding items needs the game's own item data");
    const std::vector<std::uint8_t> before = window();
    editor->AddItem(8, "2");
    EXPECT_EQ(view.messages, std::vector<std::string>{"Adding items needs the game's own item data"});
    EXPECT_EQ(window(), before);
    EXPECT_EQ(view.inventory.size(), 5u);
    EXPECT_FALSE(editor->Modified());
}

// Before the add dialog: the refusal shown instead of a filter.
TEST_F(AddRemoveTest, StartAddShowsTheRefusal)
{
    EXPECT_EQ(editor->StartAdd(), nullptr);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Adding items needs the game's own item data"});
}

// The game's item data, a catalog whose every item has a proto.
CatalogStart withProtos(const FoundGame&, ItemCatalog& catalog)
{
    EXPECT_EQ(catalog.parse(kTestCatalog), 0);
    EXPECT_TRUE(catalog.setProtos(std::vector<ItemProto>(static_cast<std::size_t>(catalog.ItemCount()))));
    return CatalogStart{"test", {}, true};
}

// With the game's item data: one filter over the catalog, made at the first Add and the same at the next.
TEST(StartAdd, MakesTheFilterOnce)
{
    FakeView view;
    FakeFileSystem files;
    files.addFile(slotPath("01"), standardSave().build());
    EditorPlatform platform = StartUpPlatform(files, AppPathsLookup(kInstallPath, '\\'), kCatalogPath, '\\');
    platform.loadCatalog = withProtos;
    Editor editor(view, std::move(platform));
    editor.FormCreate();
    view.pickSlot("01");
    editor.ComboBox1Change();
    editor.Button1Click();
    const ItemFilter* filter = editor.StartAdd();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->ItemCount(), 11);
    EXPECT_EQ(filter->displayText(3), "Rusty Sword (3)");
    EXPECT_EQ(editor.StartAdd(), filter);
    EXPECT_TRUE(view.messages.empty());
}

// Before a save's inventory is listed (no Load, a save that did not open, one whose inventory was not found, and
// a failed Load after a good one) "Přidat…" and "Odebrat" say so and change nothing; once listed they work.
TEST(AddRemoveWithoutASave, SayToLoadASaveFirst)
{
    const std::string loadFirst = "No save is loaded; load a slot first";
    const struct {
        const char* name;
        std::vector<std::string> loads; // slots loaded in turn
        std::vector<std::string> messages;
    } cases[] = {
        {"no Load", {}, {}},
        {"missing save", {"03"}, {"Cannot open file " + slotPath("03")}},
        {"inventory not found", {"04"}, {"Cannot locate inventory data"}},
        {"failed Load after a good one", {"01", "03"}, {"Cannot open file " + slotPath("03")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        FakeFileSystem files;
        files.addFile(slotPath("01"), standardSave().build());
        files.addFile(slotPath("04"), SaveBuilder().name("Broken").noMarker().build());
        EditorPlatform platform = StartUpPlatform(files, AppPathsLookup(kInstallPath, '\\'), kCatalogPath, '\\');
        platform.loadCatalog = withProtos;
        Editor editor(view, std::move(platform));
        editor.FormCreate();
        for (const std::string& slot : c.loads) {
            view.pickSlot(slot);
            editor.ComboBox1Change();
            editor.Button1Click();
        }
        ASSERT_EQ(view.messages, c.messages);
        view.messages.clear();
        view.inventorySelection = 0; // a row picked in a list the Load left empty still removes nothing

        EXPECT_EQ(editor.StartAdd(), nullptr);
        editor.AddItem(8, "1");
        editor.Button7Click();
        EXPECT_EQ(view.messages, std::vector<std::string>(3, loadFirst));
        EXPECT_TRUE(view.inventory.empty());
        EXPECT_FALSE(editor.Modified());
        EXPECT_TRUE(files.writes().empty());

        // Loaded, they work.
        view.messages.clear();
        view.pickSlot("01");
        editor.ComboBox1Change();
        editor.Button1Click();
        ASSERT_EQ(view.inventory.size(), 5u);
        EXPECT_NE(editor.StartAdd(), nullptr);
        editor.AddItem(8, "1");
        view.inventorySelection = 0;
        editor.Button7Click();
        EXPECT_TRUE(view.messages.empty());
        EXPECT_EQ(view.inventory.size(), 4u) << "Rope grew, the first row went";
        EXPECT_TRUE(editor.Modified());
    }
}

// A refused edit shows its message and changes neither the bytes nor the list.
class EditRefusals : public EditorTest {};

TEST_F(EditRefusals, QueuedAndScriptedEntriesStay)
{
    struct Case {
        const char* what;
        SaveBuilder save;
        std::string message;
    };
    const std::string inUse =
        "This item is in use in the game (switched on, lit or armed); change it in the game first";
    const std::string scripted = "This item belongs to a script of the game; drop or use it in the game instead";
    const Case cases[] = {
        {"queued", standardSave().setWindowBytes(standardSave().entryOffsets()[4] + 40, {0x00, 0x00, 0x20, 0x00}),
         inUse},
        {"scripted", standardSave().setWindowBytes(standardSave().entryOffsets()[4] + 68, {0x00, 0x00, 0x4E, 0x21}),
         scripted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.reset();
        view = FakeView();
        files = FakeFileSystem();
        addSave("01", c.save);
        start();
        load("01");
        ASSERT_EQ(view.inventory.size(), 5u);
        const std::vector<std::uint8_t> before = window();

        select(4);
        exchangeFor(0);
        editor->Button7Click();
        EXPECT_EQ(view.messages, (std::vector<std::string>{c.message, c.message}));
        EXPECT_EQ(window(), before);
        EXPECT_EQ(view.inventory.size(), 5u);
        EXPECT_FALSE(editor->Modified());
    }
}

} // namespace
} // namespace vrok::test
