/*
 * Changes the structure of a table and the story text that belongs to it in one go. The rule
 * behind it all is that the n-th cell in anchor order owns the n-th cell end character between the
 * table's start and end characters. Row changes build a changed copy of the data and a list of
 * cells paired with their old index, which CommitRows completes and passes to ReplaceCells to
 * bring the text in line. Settle then matches frames and XML elements to the new cells. Merge
 * first moves text and elements into the anchor cell, then takes the same last two steps.
 */
#include "host/text/TableEditor.h"

#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ObjectTree.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLTagList.h"
#include "host/text/TableAccess.h"
#include "host/text/TableImpls.h"
#include "host/text/TextAccess.h"
#include "host/text/TextImpls.h"
#include "host/text/XMLStructure.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The limit is on rows times columns, so merged cells do not raise it.
constexpr int64_t kMaxCells = 100000;

TableModelImpl* FindTable(const Database* db, UID table) {
    if (!db || !table.IsValid())
        return nullptr;
    // The reference from Instantiate is given back before returning, so callers hold a borrowed
    // pointer and must not release it. An object that is not a TableModelImpl gives null.
    IPMUnknown* unknown = db->Instantiate(table, IID_ITABLEMODEL);
    if (!unknown)
        return nullptr;
    auto* impl = dynamic_cast<TableModelImpl*>(unknown);
    unknown->Release();
    return impl;
}

double Length(double v, double fallback) {
    // NaN, infinities, negative values and values above 1e5 give the fallback.
    return std::isfinite(v) && v >= 0 && v <= 1e5 ? v : fallback;
}

// The cells of a grid with cells placed, and the origin of each; gaps become new cells.
void FillGaps(TableData& next, std::vector<std::pair<TableCell, int32_t>>& cells) {
    // FindCell needs the cells inside a TableData, so they are copied there and each new cell goes
    // into both lists. Only the paired list is sorted at the end, and that is the one to use
    // afterwards.
    next.cells.clear();
    for (const auto& [cell, origin] : cells)
        next.cells.push_back(cell);
    for (int32_t r = 0; r < next.RowCount(); ++r)
        for (int32_t k = 0; k < next.ColumnCount(); ++k)
            if (next.FindCell(GridAddress(r, k)) < 0) {
                TableCell cell;
                cell.anchor = GridAddress(r, k);
                next.cells.push_back(cell);
                cells.emplace_back(cell, -1);
            }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a.first.anchor < b.first.anchor; });
}

void Dispose(Database* db, const StoryContent::Removed& removed) {
    // The XML elements go first, then the nested tables and inline items whose anchors were in the
    // deleted text.
    XMLStructure::DropElements(db, removed.elements);
    DeleteContext context(db);
    for (UID table : removed.tables)
        context.DeleteObject(table);
    for (UID item : removed.inlines)
        context.DeleteObject(item);
}
}  // namespace

// The story is looked up only through the table, so a UID that is no table leaves both pointers
// null and IsValid false.
TableEditor::TableEditor(Database* db, UID table) : fDb(db), fTableUID(table), fTable(FindTable(db, table)) {
    if (fTable)
        fStory = TextAccess::GetStory(db, fTable->GetData().story);
}

bool TableEditor::Fail(std::string reason) {
    fError = std::move(reason);
    return false;
}

UID TableEditor::Create(Database* db, UID storyUID, TextIndex at, int32_t headerRows, int32_t bodyRows,
                        int32_t footerRows, int32_t columns, double rowHeight, double columnWidth, std::string* error) {
    // Sets the reason, if the caller wants one, and yields the invalid UID, so each check can
    // return its result directly.
    auto fail = [error](const char* reason) {
        if (error)
            *error = reason;
        return kInvalidUID;
    };
    StoryImpl* story = TextAccess::GetStory(db, storyUID);
    if (!story)
        return fail("no story");
    if (headerRows < 0 || bodyRows < 0 || footerRows < 0 || columns < 1)
        return fail("rows and columns out of range");
    const int64_t rows = int64_t{headerRows} + bodyRows + footerRows;
    if (rows < 1 || rows * columns > kMaxCells)
        return fail("rows and columns out of range");
    // Checked before the table object is made, so a refused position leaves no unused object
    // behind.
    if (!story->GetContent().CanInsertAt(at, true))
        return fail("the position does not take a table");
    const UID table = db->NewUID(kTableModelBoss);
    TableModelImpl* impl = FindTable(db, table);
    if (!impl)
        return fail("the table cannot be made");
    TableData& data = impl->EditData();
    data.story = storyUID;
    data.headerRows = headerRows;
    data.footerRows = footerRows;
    data.rows.assign(static_cast<size_t>(rows), TableRow{Length(rowHeight, 0), true, false});
    // A width of zero is replaced by 12 as well as an unusable one, while a row height may be
    // zero.
    const double width = Length(columnWidth, 0) > 0 ? Length(columnWidth, 0) : 12.0;
    data.columnWidths.assign(static_cast<size_t>(columns), width);
    // There are no cells yet, so this makes one for each address, already in anchor order.
    data.FillGaps();
    // One end character for each cell: 3 rows of 3 columns give 9 of them, 11 characters with the
    // table's start and end.
    std::u32string text(1, kTextChar_TableStart);
    text.append(data.cells.size(), kTextChar_CellEnd);
    text.push_back(kTextChar_TableEnd);
    StoryContent& content = story->EditContent();
    content.Insert(at, text);
    content.AddAnchor(TextAnchor{at, table, TextAnchor::kTable});
    // Has to follow AddAnchor, because Settle looks up the table's anchor to tell the new frames
    // where they stand.
    TableEditor(db, table).Settle();
    return table;
}

void TableEditor::Settle() {
    if (!IsValid())
        return;
    // A table with header or footer rows only has no body rows and still gets one frame.
    const size_t wanted = static_cast<size_t>(std::max<int32_t>(1, fTable->GetData().BodyRowCount()));
    // Works on a copy and writes it back only when it differs, so settling a settled table does
    // not touch the frame list.
    std::vector<UID> frames = fTable->GetData().frames;
    while (frames.size() < wanted) {
        const UID frame = fDb->NewUID(kTableFrameBoss);
        if (InterfacePtr<ITableFrameData> data = Query<ITableFrameData>(fDb, frame); data)
            data->SetTableUID(fTableUID);
        frames.push_back(frame);
    }
    if (frames.size() > wanted) {
        DeleteContext context(fDb);
        // Frames are taken from the back because composition uses the first ones.
        while (frames.size() > wanted) {
            context.DeleteObject(frames.back());
            frames.pop_back();
        }
    }
    const bool framesChanged = frames != fTable->GetData().frames;
    if (framesChanged)
        fTable->EditData().frames = frames;
    fStory->SyncOwnedAnchors();
    // New frames learn where their table stands; the others know it already.
    if (framesChanged)
        if (const TextIndex at = fStory->GetContent().FindAnchor(fTableUID, TextAnchor::kTable); at >= 0)
            TableAccess::SyncAnchor(fDb, fTableUID, GetUID(fStory), at);

    // A tagged table gives each cell an element, in cell order.
    const XMLReference tableElement = XMLStructure::GetElementOf(fDb, fTableUID);
    InterfacePtr<IIDXMLElement> parent = Query<IIDXMLElement>(fDb, tableElement.GetUID());
    // The table itself has no element, so its cells need none.
    if (!parent)
        return;
    // New elements take the tag of the first cell that has an element, so that added cells match
    // their neighbours. Only when no cell has one is a tag acquired under the name Cell.
    UID tag;
    WideString tagName(u"Cell");
    for (const TableCell& cell : fTable->GetData().cells)
        if (InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(fDb, cell.element); e) {
            tag = e->GetTagUID();
            tagName = e->GetTagString();
            break;
        }
    if (!tag.IsValid())
        tag = XMLStructure::AcquireTag(fDb, tagName);
    std::vector<UID> order;
    for (size_t i = 0; i < fTable->GetData().cells.size(); ++i) {
        UID element = fTable->GetData().cells[i].element;
        // Covers cells that never had an element as well as those whose UID no longer leads to
        // one.
        if (!Query<IIDXMLElement>(fDb, element)) {
            element = fDb->NewUID(kXMLElementBoss);
            InterfacePtr<IIDXMLElement> made = Query<IIDXMLElement>(fDb, element);
            made->SetTag(tag, tagName);
            made->SetContent(XMLContent{XMLContent::kCell, fTableUID, 0, 0});
            // This sets the child's side of the link only; the parent's list of children is
            // brought in line at the end.
            made->SetParentUID(tableElement.GetUID());
            fTable->SetCellElement(i, element);
        }
        order.push_back(element);
    }
    // Children of the table element that belong to no cell are kept, after the cells and in their
    // present order.
    for (int32_t i = 0; i < parent->GetChildCount(); ++i) {
        const UID child = parent->GetNthChild(i).GetUID();
        if (std::find(order.begin(), order.end(), child) == order.end())
            order.push_back(child);
    }
    // A new element makes the counts differ; the loop then only has to find cells that changed
    // places.
    bool same = static_cast<int32_t>(order.size()) == parent->GetChildCount();
    for (size_t i = 0; same && i < order.size(); ++i)
        same = parent->GetNthChild(static_cast<int32_t>(i)).GetUID() == order[i];
    if (same)
        return;
    for (UID child : order)
        parent->InsertChild(child, -1);
}

// The old cells named in origin must appear there in ascending order, as the text of kept cells
// stays where it is and is never reordered.
void TableEditor::ReplaceCells(std::vector<TableCell> cells, const std::vector<int32_t>& origin) {
    const std::vector<TableCell> old = fTable->GetData().cells;
    std::vector<bool> kept(old.size(), false);
    for (int32_t o : origin)
        if (o >= 0 && static_cast<size_t>(o) < old.size())
            kept[static_cast<size_t>(o)] = true;

    StoryContent& content = fStory->EditContent();
    StoryContent::Removed removed;
    std::vector<UID> cellElements;
    // Goes from the last cell to the first, so that index i still fits the cell ends in the text
    // after later cells have been removed.
    for (size_t i = old.size(); i-- > 0;) {
        if (kept[i])
            continue;
        if (old[i].element.IsValid())
            cellElements.push_back(old[i].element);
        // Read again on each pass, since the deletions before it have changed the table's span.
        const auto span = content.GetTableSpan(fTableUID);
        if (!span || i >= span->cellEnds.size())
            continue;
        const TextIndex start = i == 0 ? span->start + 1 : span->cellEnds[i - 1] + 1;
        // Takes the cell's end character along with its text, so the number of cell ends falls by
        // one.
        const StoryContent::Removed r = content.Delete(start, span->cellEnds[i] + 1);
        removed.elements.insert(removed.elements.end(), r.elements.begin(), r.elements.end());
        removed.inlines.insert(removed.inlines.end(), r.inlines.begin(), r.inlines.end());
    }
    const auto span = content.GetTableSpan(fTableUID);
    // Walks the remaining text beside the new cells. For an origin of {0, -1, 1} it steps past the
    // first cell end, inserts a new one there and steps past the next.
    TextIndex cursor = span ? span->start + 1 : 0;
    for (int32_t o : origin) {
        if (!span)
            break;
        if (o >= 0) {
            while (cursor < content.Length() && content.CharAt(cursor) != kTextChar_CellEnd &&
                   content.CharAt(cursor) != kTextChar_TableEnd)
                ++cursor;
            ++cursor;
        } else {
            content.Insert(cursor, std::u32string(1, kTextChar_CellEnd));
            ++cursor;
        }
    }
    fTable->EditData().cells = std::move(cells);
    fStory->SyncOwnedAnchors();
    Dispose(fDb, removed);
    // Done last, when the table's cells are already the new ones and no longer name these
    // elements.
    DeleteContext context(fDb);
    for (UID element : cellElements)
        context.DeleteObject(element);
}

void TableEditor::MoveText(TextIndex start, TextIndex end, TextIndex to) {
    StoryContent& content = fStory->EditContent();
    // The copy is taken before the deletion. What Delete reports as removed is not passed to
    // Dispose, because the objects anchored in the text live on at the new place.
    const TextScrap scrap = content.Copy(start, end);
    content.Delete(start, end);
    content.Paste(to, scrap);
    // Anchor positions in the scrap count from its start: one at 3 in text moved to 20 ends up at
    // 23.
    for (const TextAnchor& anchor : scrap.anchors)
        content.AddAnchor(TextAnchor{to + anchor.index, anchor.object, anchor.kind});
}

bool TableEditor::InsertRows(int32_t at, int32_t count, double height) {
    if (!IsValid())
        return Fail("no table");
    const TableData& data = fTable->GetData();
    // Computed in 64 bits because count comes from the caller and could overflow the sum. An index
    // equal to the row count appends.
    if (at < 0 || at > data.RowCount() || count < 1 ||
        (int64_t{data.RowCount()} + count) * data.ColumnCount() > kMaxCells)
        return Fail("rows out of range");
    TableData next = data;
    next.rows.insert(next.rows.begin() + at, static_cast<size_t>(count), TableRow{Length(height, 0), true, false});
    // Rows inserted right below the header or right above the footer become body rows; only a
    // position within either enlarges it.
    if (at < data.headerRows)
        next.headerRows += count;
    else if (at > data.RowCount() - data.footerRows && data.footerRows > 0)
        next.footerRows += count;
    std::vector<std::pair<TableCell, int32_t>> cells;
    for (size_t i = 0; i < data.cells.size(); ++i) {
        TableCell cell = data.cells[i];
        // With 2 rows inserted at 2, a cell at row 3 moves to 5, and one at row 1 spanning 2 rows
        // grows to span 4. A cell ending above row 2 stays as it is. Addresses in the new rows
        // that no grown cell covers are left as gaps for CommitRows.
        if (cell.anchor.row >= at)
            cell.anchor.row += count;
        else if (cell.anchor.row + cell.span.rowSpan > at)
            cell.span.rowSpan += count;
        cells.emplace_back(cell, static_cast<int32_t>(i));
    }
    CommitRows(next, cells);
    return true;
}

void TableEditor::CommitRows(TableData& next, std::vector<std::pair<TableCell, int32_t>>& cells) {
    FillGaps(next, cells);
    {
        // The cells are left out here on purpose: ReplaceCells still has to read the old ones to
        // know whose text to remove.
        TableData& edit = fTable->EditData();
        edit.rows = next.rows;
        edit.headerRows = next.headerRows;
        edit.footerRows = next.footerRows;
    }
    std::vector<TableCell> ordered;
    std::vector<int32_t> origin;
    for (const auto& [cell, o] : cells) {
        ordered.push_back(cell);
        origin.push_back(o);
    }
    ReplaceCells(std::move(ordered), origin);
    Settle();
}

bool TableEditor::DeleteRows(int32_t first, int32_t count) {
    if (!IsValid())
        return Fail("no table");
    const TableData& data = fTable->GetData();
    // Written as a subtraction so that a large count cannot overflow first + count.
    if (first < 0 || count < 1 || first > data.RowCount() - count)
        return Fail("rows out of range");
    // A table without rows is not allowed, so removing all of them removes the table with its
    // text.
    if (count == data.RowCount())
        return DeleteTable();
    const int32_t last = first + count;
    // Counts the deleted rows within [a, b). Deleting rows 1 to 3 with 2 header rows gives
    // overlap(0, 2) = 1, so one header row remains.
    auto overlap = [&](int32_t a, int32_t b) { return std::max(0, std::min(b, last) - std::max(a, first)); };
    TableData next = data;
    next.rows.erase(next.rows.begin() + first, next.rows.begin() + last);
    next.headerRows -= overlap(0, data.headerRows);
    next.footerRows -= overlap(data.RowCount() - data.footerRows, data.RowCount());
    std::vector<std::pair<TableCell, int32_t>> cells;
    for (size_t i = 0; i < data.cells.size(); ++i) {
        TableCell cell = data.cells[i];
        const int32_t r0 = cell.anchor.row;
        // A cell anchored in a deleted row goes with its text even if it spans further down; the
        // addresses it leaves uncovered below get new empty cells.
        if (r0 >= first && r0 < last)
            continue;
        // A cell that starts above loses only the deleted rows from its span: from row 0 with span
        // 3, deleting rows 1 and 2 leaves 1.
        if (r0 < first)
            cell.span.rowSpan -= overlap(r0, r0 + cell.span.rowSpan);
        else
            cell.anchor.row -= count;
        cells.emplace_back(cell, static_cast<int32_t>(i));
    }
    CommitRows(next, cells);
    return true;
}

bool TableEditor::Merge(const GridArea& area) {
    if (!IsValid())
        return Fail("no table");
    if (!fTable->CanMerge(area))
        return Fail("the area cannot be merged");
    const TableData& data = fTable->GetData();
    const int32_t anchorIndex = data.FindAnchor(GridAddress(area.topRow, area.leftCol));
    std::vector<int32_t> others;
    for (size_t i = 0; i < data.cells.size(); ++i)
        if (static_cast<int32_t>(i) != anchorIndex && area.Contains(data.cells[i].anchor))
            others.push_back(static_cast<int32_t>(i));
    // No other anchor in the area means it is already a single cell.
    if (anchorIndex < 0 || others.empty())
        return Fail("the area cannot be merged");

    auto cellRange = [&](size_t i, TextIndex* s, TextIndex* e) {
        const auto span = fStory->GetContent().GetTableSpan(fTableUID);
        if (!span || i >= span->cellEnds.size())
            return false;
        *s = i == 0 ? span->start + 1 : span->cellEnds[i - 1] + 1;
        *e = span->cellEnds[i];
        return true;
    };
    // The other cells' text follows the anchor's, each as a paragraph of its own.
    for (int32_t other : others) {
        // The ranges are measured afresh for each cell, since every move shifts the text. Empty
        // cells are skipped and so add no blank paragraph.
        TextIndex s = 0, e = 0, as = 0, ae = 0;
        if (!cellRange(static_cast<size_t>(other), &s, &e) || s == e ||
            !cellRange(static_cast<size_t>(anchorIndex), &as, &ae))
            continue;
        // With "ab" ending at 13 and "c" at 14 to 15, the return goes in at 13 and moves the
        // anchor's end to 14 and the other range to 15 to 16. The text then lands just before the
        // anchor's end character. An empty anchor cell needs no return.
        if (ae > as) {
            fStory->EditContent().Insert(ae, std::u32string(1, kTextChar_CR));
            ++ae;
            ++s;
            ++e;
        }
        MoveText(s, e, ae);
    }
    // The elements inside the merged cells' elements move to the anchor's.
    const UID anchorElement = data.cells[static_cast<size_t>(anchorIndex)].element;
    InterfacePtr<IIDXMLElement> target = Query<IIDXMLElement>(fDb, anchorElement);
    for (int32_t other : others) {
        InterfacePtr<IIDXMLElement> from = Query<IIDXMLElement>(fDb, data.cells[static_cast<size_t>(other)].element);
        if (!from || !target)
            continue;
        // Has to happen before ReplaceCells, which deletes the elements of the cells merged away.
        while (from->GetChildCount() > 0) {
            const UID child = from->GetNthChild(0).GetUID();
            from->RemoveChild(child);
            target->InsertChild(child, -1);
            if (InterfacePtr<IIDXMLElement> c = Query<IIDXMLElement>(fDb, child); c)
                c->SetParentUID(anchorElement);
        }
    }
    std::vector<TableCell> cells;
    std::vector<int32_t> origin;
    for (size_t i = 0; i < data.cells.size(); ++i) {
        if (std::find(others.begin(), others.end(), static_cast<int32_t>(i)) != others.end())
            continue;
        TableCell cell = data.cells[i];
        // The area's bottom row and right column are exclusive, so top 1 and bottom 3 give a row
        // span of 2.
        if (static_cast<int32_t>(i) == anchorIndex)
            cell.span = GridSpan{area.bottomRow - area.topRow, area.rightCol - area.leftCol};
        cells.push_back(cell);
        origin.push_back(static_cast<int32_t>(i));
    }
    // The merged cells are missing from origin, so their emptied text, down to the end character,
    // and their elements are removed here.
    ReplaceCells(std::move(cells), origin);
    Settle();
    return true;
}

bool TableEditor::DeleteTable() {
    if (!IsValid())
        return Fail("no table");
    const auto span = fStory->GetContent().GetTableSpan(fTableUID);
    if (!span)
        return Fail("the table has no text");
    // The span's end is the table's end character itself, hence the + 1.
    const StoryContent::Removed removed = fStory->EditContent().Delete(span->start, span->end + 1);
    fStory->SyncOwnedAnchors();
    Dispose(fDb, removed);
    // Makes IsValid false, so further calls on this editor fail instead of using the deleted
    // table.
    fTable = nullptr;
    return true;
}
