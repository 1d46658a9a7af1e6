/*
 * Checks tables that live inside a story's text: how they are inserted, read, merged, resized,
 * given attributes, tagged for XML and undone. The fixture makes a fresh story for each table, the
 * tests change the table through its commands, and the results are read back from the model, the
 * cell texts, the story text or the XML elements. Ranges of rows and columns are a start and a
 * count, while a grid area is top, left, bottom, right with the last two exclusive. The last two
 * tests run a shared list of small edits under a recorder placed in front of the database's own,
 * to measure what undo is given.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/db/ChangeRecorder.h"
#include "host/db/DatabaseSnapshot.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITableUtils.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"

#include <functional>
#include <optional>

namespace tabletest {

using namespace texttests;

namespace {
// Cells, Rows and CellText turn the table's state into short strings, so that one comparison
// covers the whole layout and a failure prints it.
class HostTextTables : public TextFixture {
public:
    // Takes the row counts in the order header, body, footer, but InsertTable wants body, columns,
    // header, footer. The default index 2 is just behind "ab", before the story's final return.
    UIDRef Insert(int32_t header, int32_t body, int32_t footer, int32_t columns, TextIndex at = 2) {
        story = NewStory("ab");
        return QueryUtils<ITableUtils>()->InsertTable(story, at, 0, body, columns, header, footer, 0, 0);
    }
    InterfacePtr<ITableModel> Model(const UIDRef& table) { return Query<ITableModel>(table); }
    InterfacePtr<ITableCommands> Commands(const UIDRef& table) { return Query<ITableCommands>(table); }
    // Goes from the cell to its text thread and from there to the text model that holds the
    // characters. An address covered by a merged cell gives the text of that merged cell. The "?"
    // keeps a cell without a thread apart from an empty one, which gives "".
    std::string CellText(const UIDRef& table, int32_t row, int32_t col) {
        InterfacePtr<IPMUnknown> cell(Model(table)->QueryCellContent(GridAddress(row, col)));
        InterfacePtr<ITextStoryThread> thread(cell.get(), IID_ITEXTSTORYTHREAD);
        if (!thread)
            return "?";
        InterfacePtr<ITextModel> text(thread->QueryTextModel());
        const TextIndex start = thread->GetTextStart();
        // The thread's span counts the cell's end character, which is left out here: a cell at 5
        // with span 11 is read as [5, 15), ten characters. An empty cell has span 1 and reads as
        // an empty range.
        return TextConvert::ToUTF8(text->GetText(start, start + thread->GetTextSpan() - 1));
    }
    // Each cell by its anchor: (row,col)xspan.
    std::string Cells(const UIDRef& table) {
        std::string out;
        for (GridAddress a : Model(table)->GetAnchorCells()) {
            const GridSpan s = Model(table)->GetCellSpan(a);
            out += "(" + std::to_string(a.row) + "," + std::to_string(a.col) + ")";
            // A span is written only when it is not 1x1, so plain cells show as "(1,0)" and a cell
            // two columns wide as "(0,0)1x2".
            if (s.rowSpan != 1 || s.colSpan != 1)
                out += std::to_string(s.rowSpan) + "x" + std::to_string(s.colSpan);
            out += " ";
        }
        return out;
    }
    std::string Rows(const UIDRef& table) {
        InterfacePtr<ITableModel> m = Model(table);
        return std::to_string(m->GetHeaderRows().count) + "/" + std::to_string(m->GetBodyRows().count) + "/" +
               std::to_string(m->GetFooterRows().count);
    }

    // Set anew by each Insert, so it names the story of the latest table.
    UIDRef story;
};

// Passes on what undo is told of each change, counting the bytes of the whole images it takes
// and the changes it keeps by themselves.
class RecordedWork final : public ChangeRecorder {
public:
    // Keeps the recorder that was installed and takes its place. Since the destructor puts that
    // one back, recorders on one database must end in the reverse order of their making.
    explicit RecordedWork(Database* db) : fDb(db), fNext(db->GetChangeRecorder()) { db->SetChangeRecorder(this); }
    ~RecordedWork() { fDb->SetChangeRecorder(fNext); }
    RecordedWork(const RecordedWork&) = delete;
    RecordedWork& operator=(const RecordedWork&) = delete;

    // Called before the object changes, so the image measured is the old state. An object without
    // an image adds no bytes, but the call is still passed on; otherwise undo would miss the
    // change.
    void WillChangeObject(Database& db, UID uid) override {
        if (const std::optional<ObjectImage> image = db.GetImage(uid))
            for (const StoredSlot& slot : image->slots)
                imageBytes += slot.bytes.size();
        if (fNext)
            fNext->WillChangeObject(db, uid);
    }
    // Counts a change in either direction. It therefore has to be out of scope before Undo or Redo
    // runs if the count is to be that of the edit alone.
    void WillApplyChange(Database& db, UID uid, ImplementationID impl, const std::shared_ptr<const SlotChange>& change,
                         bool forward) override {
        ++changes;
        if (fNext)
            fNext->WillApplyChange(db, uid, impl, change, forward);
    }
    void WillChangeRoot(Database& db) override {
        if (fNext)
            fNext->WillChangeRoot(db);
    }
    void DatabaseGone(Database& db) override {
        if (fNext)
            fNext->DatabaseGone(db);
    }

    // A running sum over all calls: an object announced twice is counted twice.
    size_t imageBytes = 0;
    size_t changes = 0;

private:
    Database* fDb;
    // May be null when the database had no recorder, hence the test before each call is passed on.
    ChangeRecorder* fNext;
};

// Sets one attribute either on row 1 or on the single cell (1,1); the area (1,1,2,2) ends before
// row 2 and column 2.
ErrorCode ApplyToCells(ITableCommands* cmds, ClassID attribute, double value, bool row) {
    AttributeBossList list;
    InterfacePtr<IPMUnknown> made(TableAttributes::Make(attribute, value));
    list.ApplyAttribute(made);
    return row ? cmds->ApplyRowOverrides(RowRange(1, 1), list) : cmds->ApplyCellOverrides(GridArea(1, 1, 2, 2), list);
}

struct OneCellEdit {
    const char* name;
    std::function<ErrorCode(ITableCommands*)> run;
};

// Each edit touches row 1, column 1 or the cell where they meet, so it fits the smallest table
// used, 2 rows by 4 columns. The values must differ from those of a new table, or the undo test
// would see no change. They are absolute rather than steps, so running an edit twice ends in the
// same state.
const OneCellEdit kOneCellEdits[] = {
    {"cell attributes", [](ITableCommands* c) { return ApplyToCells(c, kCellAttrInsetLeftBoss, 4.5, false); }},
    {"cell strokes",
     [](ITableCommands* c) {
         CellStrokeData stroke;
         stroke.sides = CellStrokeData::kTop | CellStrokeData::kRight;
         stroke.weight = 0.5;
         return c->ApplyCellStrokes(GridArea(1, 1, 2, 2), stroke);
     }},
    {"row attributes", [](ITableCommands* c) { return ApplyToCells(c, kRowAttrKeepWithNextBoss, 1, true); }},
    {"row height", [](ITableCommands* c) { return c->ResizeRows(RowRange(1, 1), 33); }},
    {"column width", [](ITableCommands* c) { return c->ResizeCols(ColRange(1, 1), 70); }},
};
}  // namespace

TEST_F(HostTextTables, AnInsertedTableIsItsCellsTextInTheStory) {
    const UIDRef table = Insert(1, 2, 1, 3);
    ASSERT_TRUE(table.GetDataBase());
    EXPECT_EQ(DB()->GetClass(table.GetUID()), kTableModelBoss);
    // Each "|" is a cell's end character: 4 rows of 3 cells give 12. The "[[" and "]]" stand for
    // one character each, at the table's start and end.
    EXPECT_EQ(Text(story), "ab[[||||||||||||]]\\r");
    EXPECT_EQ(Rows(table), "1/2/1");
    EXPECT_EQ(Model(table)->GetTotalCols(), ColRange(0, 3));
    EXPECT_EQ(Model(table)->GetData().columnWidths, (std::vector<double>{12, 12, 12}));
    // One frame per body row.
    EXPECT_EQ(Model(table)->GetData().frames.size(), 2u);
    EXPECT_EQ(DB()->GetClass(Model(table)->GetData().frames[0]), kTableFrameBoss);
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(table);
    EXPECT_EQ(container->GetTextIndex(), 2);
    // 1 start character + 12 cell ends + 1 end character = 14, so the table fills indexes 2 to 15.
    EXPECT_EQ(container->GetTextSpan(), 14);
    EXPECT_EQ(container->GetTextModelRef(), story);
    InterfacePtr<ITableUtils> utils = QueryUtils<ITableUtils>();
    EXPECT_EQ(utils->GetTableModelRef(story, 9), table);
    // Index 16 is the story's final return, the first character behind the table.
    EXPECT_EQ(utils->GetTableModelRef(story, 16), UIDRef());
    // A table goes in only where text may and never inside another.
    EXPECT_EQ(utils->InsertTable(story, 5, 0, 1, 1, 0, 0, 0, 0), UIDRef());
    // No rows of any kind are asked for here, and the refusal is again an empty reference.
    EXPECT_EQ(utils->InsertTable(story, 2, 0, 0, 1, 0, 0, 0, 0), UIDRef());
}

TEST_F(HostTextTables, CellsHoldTheirTextAndTheirElement) {
    const UIDRef table = Insert(0, 2, 0, 2);
    ASSERT_TRUE(text_.CellText(table, 1, 0, "south west"));
    EXPECT_EQ(CellText(table, 1, 0), "south west");
    EXPECT_EQ(CellText(table, 0, 1), "");
    InterfacePtr<IPMUnknown> cell(Model(table)->QueryCellContent(GridAddress(1, 0)));
    InterfacePtr<ITextStoryThread> thread(cell.get(), IID_ITEXTSTORYTHREAD);
    // The table's start character is at 2 and the empty cells (0,0) and (0,1) take 3 and 4, so the
    // third cell begins at 5.
    EXPECT_EQ(thread->GetTextStart(), 5);
    EXPECT_EQ(thread->GetTextSpan(), 11);  // its end character included
    EXPECT_EQ(Model(table)->QueryCellContent(GridAddress(2, 0)), nullptr);
    InterfacePtr<IXMLReferenceData> data(cell.get(), IID_IXMLREFERENCEDATA);
    // The cell carries its reference data before it is tagged, but the reference is not yet valid.
    // The same pointer is read again after the tagging and must then see the new element.
    EXPECT_FALSE(data->GetReference().IsValid());
    XMLReference made;
    ASSERT_EQ(QueryUtils<IXMLElementCommands>()->CreateTableElement(table, W("KARNTABLE"), W("KARNREF"), &made),
              kSuccess);
    EXPECT_TRUE(data->GetReference().IsValid());
    InterfacePtr<IIDXMLElement> element = Query<IIDXMLElement>(data->GetReference().GetUIDRef());
    // The link also runs back: the element names its cell by row and column.
    EXPECT_EQ(element->GetContent().row, 1);
    EXPECT_EQ(element->GetContent().column, 0);
}

TEST_F(HostTextTables, ATableListsItsCellsTextsAndTheStoryItsOwnedItems) {
    const UIDRef table = Insert(0, 2, 0, 2);
    ASSERT_TRUE(text_.CellText(table, 1, 0, "south west"));
    InterfacePtr<ITextStoryThreadDict> threads = Query<ITextStoryThreadDict>(table);
    ASSERT_TRUE(threads);
    ASSERT_EQ(threads->GetThreadCount(), 4);
    // Threads are numbered row by row, so in two columns index 2 is cell (1,0).
    InterfacePtr<ITextStoryThread> third(threads->QueryThread(2));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetTextStart(), 5);
    EXPECT_EQ(third->GetTextSpan(), 11);
    EXPECT_EQ(threads->QueryThread(4), nullptr);
    EXPECT_EQ(threads->QueryThread(-1), nullptr);

    // The story's owned-item strand: the table at its start character, in the range only.
    InterfacePtr<IItemStrand> strand = Query<IItemStrand>(story);
    ASSERT_TRUE(strand);
    std::vector<IItemStrand::OwnedItemData> owned;
    strand->CollectOwnedItems(0, 3, &owned);
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].item, table.GetUID());
    EXPECT_EQ(owned[0].at, 2);
    EXPECT_EQ(owned[0].itemClass, kTableModelBoss);
    owned.clear();
    // The range is half-open and counts the table at its start character alone: [0, 2) stops
    // before it, and [3, 40) misses it although it covers the cells. An end past the story's
    // length is accepted.
    strand->CollectOwnedItems(0, 2, &owned);
    strand->CollectOwnedItems(3, 40, &owned);
    EXPECT_TRUE(owned.empty());
}

TEST_F(HostTextTables, RowsGoInAfterOrBeforeARowJoiningItsPart) {
    const UIDRef table = Insert(1, 2, 1, 2);
    ASSERT_TRUE(text_.CellText(table, 1, 0, "B"));
    InterfacePtr<ITableCommands> cmds = Commands(table);
    // After the last body row (the placing of a server table): two body rows.
    ASSERT_EQ(cmds->InsertRows(RowRange(2, 2), ITableCommands::kAfter, 1, 2), kSuccess);
    EXPECT_EQ(Rows(table), "1/4/1");
    // Row 3 is the first new row; its height is the third argument of the insertion. The count in
    // the range, 2, is the number of rows to add, not the number of rows to place them after.
    EXPECT_EQ(Model(table)->GetData().rows[3].height, 1);
    EXPECT_EQ(CellText(table, 1, 0), "B");
    EXPECT_EQ(Text(story), "ab[[||B||||||||||]]\\r");
    // Before the header row: header rows.
    ASSERT_EQ(cmds->InsertRows(RowRange(0, 1), ITableCommands::kBefore, 0), kSuccess);
    // The footer is now at row 6, behind 2 header and 4 body rows, and that is the row the next
    // insertion names.
    EXPECT_EQ(Rows(table), "2/4/1");
    // After the footer row: footer rows.
    ASSERT_EQ(cmds->InsertRows(RowRange(6, 1), ITableCommands::kAfter, 0), kSuccess);
    EXPECT_EQ(Rows(table), "2/4/2");
    EXPECT_EQ(Model(table)->GetData().frames.size(), 4u);  // one per body row
    // The table has 8 rows, 0 to 7, so row 8 does not exist to insert after.
    EXPECT_EQ(cmds->InsertRows(RowRange(8, 1), ITableCommands::kAfter, 0), kTableStructureError);
}

TEST_F(HostTextTables, MergedCellsSpanAndRowsKeepSpansWhenRowsComeAndGo) {
    const UIDRef table = Insert(0, 3, 0, 3);
    // Letters the cells row by row, "abc", "def", "ghi", so that each text tells later where its
    // cell came from.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            ASSERT_TRUE(text_.CellText(table, r, c, std::string(1, char('a' + r * 3 + c))));
    InterfacePtr<ITableCommands> cmds = Commands(table);
    EXPECT_FALSE(Model(table)->CanMerge(GridArea(0, 0, 1, 1)));  // one cell
    ASSERT_EQ(cmds->MergeCells(GridArea(0, 0, 1, 2)), kSuccess);
    ASSERT_EQ(cmds->MergeCells(GridArea(1, 2, 3, 3)), kSuccess);
    // The walk of the merged table: row by row, each cell once at its anchor.
    EXPECT_EQ(Cells(table), "(0,0)1x2 (0,2) (1,0) (1,1) (1,2)2x1 (2,0) (2,1) ");
    // Merging joins the texts in cell order with a return between them, and the covered address
    // (0,1) answers with the text of its anchor.
    EXPECT_EQ(CellText(table, 0, 1), "a\rb");
    EXPECT_EQ(CellText(table, 2, 2), "f\ri");
    EXPECT_EQ(Model(table)->GetCellAnchor(GridAddress(2, 2)), GridAddress(1, 2));
    EXPECT_FALSE(Model(table)->CanMerge(GridArea(1, 1, 2, 3)));  // half of the tall cell
    EXPECT_EQ(cmds->MergeCells(GridArea(1, 1, 2, 3)), kTableStructureError);
    // A row inserted inside the tall cell makes it taller.
    ASSERT_EQ(cmds->InsertRows(RowRange(1, 1), ITableCommands::kAfter, 0), kSuccess);
    // The new row 2 lies between rows 1 and 2 of the old tall cell, so it gets cells of its own in
    // columns 0 and 1 only.
    EXPECT_EQ(Cells(table), "(0,0)1x2 (0,2) (1,0) (1,1) (1,2)3x1 (2,0) (2,1) (3,0) (3,1) ");
    // Deleting the tall cell's first row takes it; the rows it covered get cells of their own.
    ASSERT_EQ(cmds->DeleteRows(RowRange(1, 1)), kSuccess);
    EXPECT_EQ(Cells(table), "(0,0)1x2 (0,2) (1,0) (1,1) (1,2) (2,0) (2,1) (2,2) ");
    // The joined text "f\ri" belonged to the deleted anchor and went with it; the replacement cell
    // is empty.
    EXPECT_EQ(CellText(table, 1, 2), "");
    // "g" began in row 2, moved to 3 with the insertion and came back to 2 with the deletion.
    EXPECT_EQ(CellText(table, 2, 0), "g");
    // Deleting every row deletes the table.
    ASSERT_EQ(cmds->DeleteRows(RowRange(0, 3)), kSuccess);
    EXPECT_FALSE(table.ExistsInDB());
    EXPECT_EQ(Text(story), "ab\\r");
}

TEST_F(HostTextTables, HeaderAndFooterRowsAreTheFirstAndTheLast) {
    const UIDRef table = Insert(0, 5, 0, 1);
    InterfacePtr<ITableCommands> cmds = Commands(table);
    // Row 1 cannot become a header while row 0 above it is a body row.
    EXPECT_EQ(cmds->ConvertToHeaderRows(RowRange(1, 1)), kTableStructureError);
    ASSERT_EQ(cmds->ConvertToHeaderRows(RowRange(0, 2)), kSuccess);
    EXPECT_EQ(cmds->ConvertToFooterRows(RowRange(3, 1)), kTableStructureError);  // not the last
    EXPECT_EQ(cmds->ConvertToFooterRows(RowRange(1, 4)), kTableStructureError);  // into the header
    ASSERT_EQ(cmds->ConvertToFooterRows(RowRange(4, 1)), kSuccess);
    EXPECT_EQ(Rows(table), "2/2/1");
    // Frames follow the body rows, so turning three of the five into header and footer rows leaves
    // two.
    EXPECT_EQ(Model(table)->GetData().frames.size(), 2u);
}

TEST_F(HostTextTables, AttributesOfCellsRowsAndTheTable) {
    const UIDRef table = Insert(0, 2, 0, 2);
    InterfacePtr<ICellAttrAccessor> attrs = Query<ICellAttrAccessor>(table);
    EXPECT_EQ(attrs->GetCellAttribute(GridAddress(0, 0), kCellAttrInsetLeftBoss), 0.0);
    // An address outside the table gives no value, which is different from the 0.0 of an attribute
    // at its default.
    EXPECT_EQ(attrs->GetCellAttribute(GridAddress(5, 0), kCellAttrInsetLeftBoss), std::nullopt);
    EXPECT_EQ(attrs->GetRowAttribute(1, kRowAttrAutoGrowBoss), 1.0);
    AttributeBossList list;
    InterfacePtr<IPMUnknown> inset(TableAttributes::Make(kCellAttrInsetLeftBoss, 4.5));
    InterfacePtr<IPMUnknown> vj(TableAttributes::Make(kCellAttrVertJustificationBoss, 2));
    InterfacePtr<IPMUnknown> fill(TableAttributes::Make(kCellAttrFillColorBoss, 7));
    list.ApplyAttribute(inset);
    list.ApplyAttribute(vj);
    list.ApplyAttribute(fill);
    // A class that is no known table attribute makes no object.
    EXPECT_EQ(TableAttributes::Make(ClassID(0x1234), 1), nullptr);
    ASSERT_EQ(Commands(table)->ApplyCellOverrides(GridArea(1, 1, 2, 2), list), kSuccess);
    EXPECT_EQ(attrs->GetCellAttribute(GridAddress(1, 1), kCellAttrInsetLeftBoss), 4.5);
    EXPECT_EQ(attrs->GetCellAttribute(GridAddress(1, 1), kCellAttrVertJustificationBoss), 2.0);
    EXPECT_EQ(attrs->GetCellAttribute(GridAddress(1, 1), kCellAttrFillColorBoss), 7.0);
    EXPECT_EQ(attrs->GetCellAttribute(GridAddress(0, 1), kCellAttrInsetLeftBoss), 0.0);
    CellStrokeData stroke;
    stroke.sides = CellStrokeData::kTop | CellStrokeData::kRight;
    stroke.weight = 0.5;
    ASSERT_EQ(Commands(table)->ApplyCellStrokes(GridArea(0, 0, 1, 1), stroke), kSuccess);
    const TableCell& cell = Model(table)->GetData().cells[0];
    EXPECT_EQ(cell.strokes[TableCell::kTop].weight, 0.5);
    EXPECT_EQ(cell.strokes[TableCell::kRight].weight, 0.5);
    // The sides left out of the flags keep the weight they had.
    EXPECT_EQ(cell.strokes[TableCell::kLeft].weight, 1);
    AttributeBossList order;
    InterfacePtr<IPMUnknown> orderAttr(TableAttributes::Make(kTableAttrStrokeOrderBoss, 3));
    order.ApplyAttribute(orderAttr);
    ASSERT_EQ(Commands(table)->ApplyTableOverrides(order), kSuccess);
    EXPECT_EQ(Model(table)->GetData().strokeOrder, 3);
    // Two columns from column 1 would reach column 2, which a table of two columns lacks.
    EXPECT_EQ(Commands(table)->ResizeCols(ColRange(1, 2), 30), kTableStructureError);
    EXPECT_EQ(Commands(table)->ResizeRows(RowRange(0, 1), -1), kTableStructureError);
}

TEST_F(HostTextTables, ATaggedTableTagsItsNewCellsAndLetsGoOfDeletedOnes) {
    const UIDRef table = Insert(0, 1, 0, 2);
    XMLReference made;
    ASSERT_EQ(QueryUtils<IXMLElementCommands>()->CreateTableElement(table, W("KARNTABLE"), W("KARNREF"), &made),
              kSuccess);
    ASSERT_EQ(Commands(table)->InsertRows(RowRange(0, 1), ITableCommands::kAfter, 0), kSuccess);
    InterfacePtr<IIDXMLElement> element = Query<IIDXMLElement>(made.GetUIDRef());
    ASSERT_EQ(element->GetChildCount(), 4);
    // The children stay in row order after the insertion, so with two columns child 3 is row 1,
    // column 1. The new row's cells carry the cell tag given when the table was tagged.
    for (int32_t i = 0; i < 4; ++i) {
        InterfacePtr<IIDXMLElement> cell = Query<IIDXMLElement>(element->GetNthChild(i).GetUIDRef());
        EXPECT_EQ(Utf8(cell->GetTagString()), "KARNREF");
        EXPECT_EQ(cell->GetContent().row, i / 2);
        EXPECT_EQ(cell->GetContent().column, i % 2);
    }
    // Taken before the deletion, because afterwards child 0 is the element of a different cell.
    const XMLReference firstCell = element->GetNthChild(0);
    ASSERT_EQ(Commands(table)->DeleteRows(RowRange(0, 1)), kSuccess);
    EXPECT_EQ(element->GetChildCount(), 2);
    EXPECT_FALSE(firstCell.GetUIDRef().ExistsInDB());
    // Deleting the table takes its element.
    ASSERT_EQ(Commands(table)->DeleteTable(), kSuccess);
    EXPECT_FALSE(made.GetUIDRef().ExistsInDB());
}

// What undo keeps of a table filled cell by cell grows with its cells only: it keeps what an edit of one
// cell, row or column changes, as much in a table of 4 cells as in one of 400, and takes back
// and makes again exactly that.
TEST_F(HostTextTables, AnEditOfOneCellRowOrColumnKeepsAsMuchForUndoInAnyTable) {
    for (const OneCellEdit& edit : kOneCellEdits) {
        SCOPED_TRACE(edit.name);
        std::vector<std::pair<size_t, size_t>> recorded;  // image bytes and changes, by table
        // 2 x 4 = 8 cells against 100 x 4 = 400. A record that held the whole table would differ
        // between the two.
        for (const int32_t rows : {2, 100}) {
            const UIDRef table = Insert(0, rows, 0, 4);
            ASSERT_TRUE(table.GetDataBase());
            // Drops the steps of making the table, so that the depth of 1 checked below is the
            // edit alone.
            Processor().ClearUndoHistory(DB());
            const TableData before = Model(table)->GetData();
            {
                // The block ends before Undo and Redo, so their work is not counted and the
                // database's own recorder is back in place.
                RecordedWork work(DB());
                ASSERT_EQ(edit.run(Commands(table)), kSuccess);
                recorded.emplace_back(work.imageBytes, work.changes);
            }
            const TableData after = Model(table)->GetData();
            // Guards the comparison at the end: an edit that did nothing would record equally
            // little in both tables.
            EXPECT_NE(after, before);
            ASSERT_EQ(Processor().GetUndoDepth(DB()), 1u);
            ASSERT_TRUE(Processor().Undo(DB()));
            EXPECT_EQ(Model(table)->GetData(), before);
            ASSERT_TRUE(Processor().Redo(DB()));
            EXPECT_EQ(Model(table)->GetData(), after);
        }
        ASSERT_EQ(recorded.size(), 2u);
        // Compares image bytes and number of changes together, and for equality: even a small
        // growth with the table fails.
        EXPECT_EQ(recorded[1], recorded[0]);
    }
}

// An edit that sets cells, rows or column widths to what they hold already changes nothing: it
// leaves no step to undo and the document as saved.
TEST_F(HostTextTables, AnEditToTheValuesAlreadyThereRecordsNothing) {
    for (const OneCellEdit& edit : kOneCellEdits) {
        SCOPED_TRACE(edit.name);
        const UIDRef table = Insert(0, 2, 0, 4);
        ASSERT_TRUE(table.GetDataBase());
        // The first run puts the values in place; the second, under the recorder, is the one
        // tested.
        ASSERT_EQ(edit.run(Commands(table)), kSuccess);
        Processor().ClearUndoHistory(DB());
        // Clears the mark left by making the table and by the first run, so that a later one can
        // come only from the repeated edit.
        DB()->SetModified(false);
        const TableData before = Model(table)->GetData();
        {
            RecordedWork work(DB());
            ASSERT_EQ(edit.run(Commands(table)), kSuccess);
            EXPECT_EQ(work.changes, 0u);
            EXPECT_EQ(work.imageBytes, 0u);
        }
        EXPECT_EQ(Model(table)->GetData(), before);
        EXPECT_EQ(Processor().GetUndoDepth(DB()), 0u);
        EXPECT_FALSE(DB()->IsModified());
    }
}

}  // namespace tabletest
