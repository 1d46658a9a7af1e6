// The table commands: one command class whose data names the change, and the table
// commands and utilities that process it.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/ICommandData.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableStyleUtils.h"
#include "host/text/ITableUtils.h"
#include "host/text/TableEditor.h"
#include "host/text/TableImpls.h"
#include "host/text/TextCommand.h"
#include "host/text/TextImplIDs.h"

#include <cmath>

namespace {
// One flat record for every table change. TableCommandsImpl and TableUtilsImpl fill it in, Process
// hands it to a command, and TableEditCmd::Do reads it back according to op. The general fields
// mean something different for each op, and those an op does not use keep their defaults.
struct TableEditData {
    // The order must match the names array in CreateName, which is indexed by op. A new op needs a
    // name at the same position, and the bound there has to follow the last entry.
    enum Op : int32_t {
        kCreate,
        kInsertRows,
        kDeleteRows,
        kResizeRows,
        kResizeCols,
        kRowAttributes,
        kCellAttributes,
        kTableAttributes,
        kStrokes,
        kHeader,
        kFooter,
        kMerge,
        kDeleteTable,
    };
    Op op = kCreate;
    // Rows or columns (start, count), or an area (top, left, bottom, right).
    int32_t a = 0, b = 0, c = 0, d = 0;
    // A row height when rows are inserted or resized or a table is created, a column width for
    // kResizeCols.
    double value = 0;
    std::vector<std::pair<ClassID, double>> attributes;
    CellStrokeData stroke;
    // kCreate: the story, the index and the rows (header, body, footer) and columns.
    UID story;
    TextIndex position = 0;
    // How many characters from position on are removed to make room for the table; 0 only inserts.
    int32_t replace = 0;
    double width = 0;
};
class ITableEditCmdData : public ICommandData<TableEditData, IID_ITABLEEDITCMDDATA.Get()> {};

// Refuses infinities, NaN and anything beyond 100000 either way. Negative values within that range
// pass, so the callers test the sign themselves.
bool Finite(double v) {
    return std::isfinite(v) && std::abs(v) <= 1e5;
}

class TableEditCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override {
        static const char* names[] = {"Insert Table", "Insert Rows",  "Delete Rows",   "Resize Rows",  "Resize Columns",
                                      "Row Options",  "Cell Options", "Table Options", "Cell Strokes", "Header Rows",
                                      "Footer Rows",  "Merge Cells",  "Delete Table"};
        const TableEditData data = GetData<ITableEditCmdData>();
        // The check keeps an op outside the enum from reading past the array.
        return Name(data.op >= 0 && data.op <= TableEditData::kDeleteTable ? names[data.op] : "Table");
    }
    void Do() override {
        const TableEditData data = GetData<ITableEditCmdData>();
        Database* db = GetItemDataBase();
        if (!db)
            return (void)Fail(kBadItemListError, "Table: no document");
        // Has to branch off before the item list is read as a table, because for kCreate the item
        // is the story.
        if (data.op == TableEditData::kCreate)
            return Create(db, data);
        const UID tableUID = GetItemList().At(0);
        // The cast goes to the implementation class because the changes below use its own methods.
        // The reference from Instantiate is released whether or not the cast succeeds, so the
        // returned pointer owns nothing and must not be used once the table has been deleted.
        TableModelImpl* table = [&]() -> TableModelImpl* {
            IPMUnknown* unknown = db->Instantiate(tableUID, IID_ITABLEMODEL);
            auto* impl = dynamic_cast<TableModelImpl*>(unknown);
            if (unknown)
                unknown->Release();
            return impl;
        }();
        if (!table)
            return (void)Fail(kBadItemListError, "Table: not a table");
        TableEditor editor(db, tableUID);
        const TableData& current = table->GetData();
        const int32_t rows = current.RowCount();
        const int32_t cols = current.ColumnCount();
        switch (data.op) {
            case TableEditData::kInsertRows:
                // The editor reports failure by returning false and keeps the reason as text,
                // which is put behind the name of the operation here. The other editor calls below
                // work the same way.
                if (!editor.InsertRows(data.a, data.b, data.value))
                    Fail(kTableStructureError, "Insert Rows: " + editor.GetError());
                return;
            case TableEditData::kDeleteRows:
                if (!editor.DeleteRows(data.a, data.b))
                    Fail(kTableStructureError, "Delete Rows: " + editor.GetError());
                return;
            case TableEditData::kResizeRows:
            case TableEditData::kResizeCols: {
                const bool isRows = data.op == TableEditData::kResizeRows;
                const int32_t limit = isRows ? rows : cols;
                // Compares with limit - b instead of adding a and b, so that huge values cannot
                // overflow. With 5 rows, a = 3 and b = 2 pass since 3 is not above 3, while b = 3
                // fails since 3 is above 2. Once this holds, a + b in the loop is at most the
                // limit.
                if (data.a < 0 || data.b < 1 || data.a > limit - data.b || !Finite(data.value) || data.value < 0)
                    return (void)Fail(kTableStructureError, "Resize: out of range");
                std::vector<std::pair<size_t, TableRow>> resizedRows;
                std::vector<std::pair<size_t, double>> widths;
                for (size_t i = static_cast<size_t>(data.a); i < static_cast<size_t>(data.a + data.b); ++i) {
                    if (isRows) {
                        // Copies the whole row and changes the height only, so the row's other
                        // settings are kept.
                        resizedRows.emplace_back(i, current.rows[i]);
                        resizedRows.back().second.height = data.value;
                    } else {
                        widths.emplace_back(i, data.value);
                    }
                }
                // One of the two lists is empty, depending on isRows.
                table->ChangeRows(std::move(resizedRows));
                table->ChangeColumnWidths(std::move(widths));
                return;
            }
            case TableEditData::kRowAttributes: {
                if (data.a < 0 || data.b < 1 || data.a > rows - data.b)
                    return (void)Fail(kTableStructureError, "Row Options: out of range");
                std::vector<std::pair<size_t, TableRow>> changed;
                for (size_t i = static_cast<size_t>(data.a); i < static_cast<size_t>(data.a + data.b); ++i) {
                    changed.emplace_back(i, current.rows[i]);
                    TableRow& row = changed.back().second;
                    // Attributes are applied in list order, so the last one of a class wins. A
                    // class not named here, or a height that is negative or out of range, is
                    // skipped while the others still take effect.
                    for (const auto& [cls, value] : data.attributes) {
                        if (cls == kRowAttrHeightBoss && Finite(value) && value >= 0)
                            row.height = value;
                        else if (cls == kRowAttrAutoGrowBoss)
                            row.autoGrow = value != 0;
                        else if (cls == kRowAttrKeepWithNextBoss)
                            row.keepWithNext = value != 0;
                    }
                }
                table->ChangeRows(std::move(changed));
                return;
            }
            case TableEditData::kCellAttributes:
            case TableEditData::kStrokes: {
                // Bottom and right are exclusive, which is why they may equal the row and column
                // counts. The area (1, 0, 3, 2) covers rows 1 and 2 and columns 0 and 1.
                const GridArea area(data.a, data.b, data.c, data.d);
                if (area.IsEmpty() || area.topRow < 0 || area.leftCol < 0 || area.bottomRow > rows ||
                    area.rightCol > cols)
                    return (void)Fail(kTableStructureError, "Cells: out of range");
                std::vector<std::pair<size_t, TableCell>> changed;
                for (size_t i = 0; i < current.cells.size(); ++i) {
                    const TableCell& found = current.cells[i];
                    // Skips cells that do not overlap the area. Spans count, so a merged cell
                    // anchored outside but reaching in is changed too: with topRow 1, a cell at
                    // row 0 spanning 2 rows ends at 2 and is taken, while one spanning 1 row ends
                    // at 1 and is skipped.
                    if (found.anchor.row >= area.bottomRow || found.anchor.row + found.span.rowSpan <= area.topRow ||
                        found.anchor.col >= area.rightCol || found.anchor.col + found.span.colSpan <= area.leftCol)
                        continue;
                    // Works on a copy kept with its index; the table itself is changed once, by
                    // ChangeCells after the loop.
                    changed.emplace_back(i, found);
                    TableCell& cell = changed.back().second;
                    if (data.op == TableEditData::kCellAttributes) {
                        for (const auto& [cls, value] : data.attributes)
                            cell.attributes.Set(cls, value);
                        continue;
                    }
                    CellStroke stroke;
                    stroke.weight = data.stroke.weight;
                    stroke.color = data.stroke.color;
                    stroke.tint = data.stroke.tint;
                    stroke.overprint = data.stroke.overprint;
                    stroke.gapColor = data.stroke.gapColor;
                    stroke.gapTint = data.stroke.gapTint;
                    stroke.gapOverprint = data.stroke.gapOverprint;
                    stroke.lineType = data.stroke.lineType;
                    // The position in this array is the index into cell.strokes: left 0, right 1,
                    // top 2, bottom 3. Reordering it would put strokes on the wrong sides.
                    const int32_t sides[] = {CellStrokeData::kLeft, CellStrokeData::kRight, CellStrokeData::kTop,
                                             CellStrokeData::kBottom};
                    // Sides missing from the mask keep their present stroke. A mask of left and
                    // top replaces strokes 0 and 2 only.
                    for (int32_t side = 0; side < 4; ++side)
                        if (data.stroke.sides & sides[side])
                            cell.strokes[static_cast<size_t>(side)] = stroke;
                }
                table->ChangeCells(std::move(changed));
                return;
            }
            case TableEditData::kTableAttributes:
                // Attributes of other classes are passed over without an error. The cast drops any
                // fraction of the value.
                for (const auto& [cls, value] : data.attributes)
                    if (cls == kTableAttrStrokeOrderBoss)
                        table->EditData().strokeOrder = static_cast<int32_t>(value);
                return;
            case TableEditData::kHeader:
                // Header and footer must not overlap: with 6 rows and a footer of 1, the header
                // may have up to 5. A count of 0 is accepted and takes the header away.
                if (data.a != 0 || data.b < 0 || data.b > rows - current.footerRows)
                    return (void)Fail(kTableStructureError,
                                      "Header Rows: the rows must be the first, before the footer");
                table->EditData().headerRows = data.b;
                // Runs after the count is stored, so that the editor works from the new division
                // of the rows.
                editor.Settle();
                return;
            case TableEditData::kFooter:
                // The range has to end at the last row: in a table of 6 rows a footer of 2 must
                // start at row 4. A count of 0 with the start at 6 removes the footer.
                if (data.b < 0 || data.a + data.b != rows || data.a < current.headerRows)
                    return (void)Fail(kTableStructureError, "Footer Rows: the rows must be the last, after the header");
                table->EditData().footerRows = data.b;
                editor.Settle();
                return;
            case TableEditData::kMerge:
                if (!editor.Merge(GridArea(data.a, data.b, data.c, data.d)))
                    Fail(kTableStructureError, "Merge Cells: " + editor.GetError());
                return;
            case TableEditData::kDeleteTable:
                if (!editor.DeleteTable())
                    Fail(kTableStructureError, "Delete Table: " + editor.GetError());
                return;
            // Already handled before the switch; listed here so that the switch names every op.
            case TableEditData::kCreate:
                return;
        }
    }

private:
    void Create(Database* db, const TableEditData& data) {
        StoryImpl* story = TextAccess::GetStory(db, data.story);
        if (!story)
            return (void)Fail(kBadItemListError, "Insert Table: no story");
        // Also asked when nothing is to be replaced, with an empty range at the position. Refusing
        // here leaves the story untouched.
        if (data.replace < 0 || !story->GetContent().CanDelete(data.position, data.position + data.replace))
            return (void)Fail(kTextRangeError, "Insert Table: the range does not take a table");
        if (data.replace > 0) {
            // Removing the text does not remove the objects anchored in it. The result lists the
            // elements, tables and inline items that lost their place, and these are disposed of
            // one kind after another below.
            const StoryContent::Removed removed =
                story->EditContent().Delete(data.position, data.position + data.replace);
            // The text after the range has moved forward, so anchors are brought in line before
            // anything else is dropped or inserted.
            story->SyncOwnedAnchors();
            XMLStructure::DropElements(db, removed.elements);
            DeleteContext context(db);
            for (UID table : removed.tables)
                context.DeleteObject(table);
            for (UID item : removed.inlines)
                context.DeleteObject(item);
        }
        std::string error;
        // Here a, b, c and d are the header, body and footer rows and the columns, in the order
        // InsertTable filled them in.
        const UID table = TableEditor::Create(db, data.story, data.position, data.a, data.b, data.c, data.d, data.value,
                                              data.width, &error);
        if (!table.IsValid())
            return (void)Fail(kTableStructureError, "Insert Table: " + error);
        // Replaces the story in the item list with the new table, which is where Process picks up
        // its result.
        SetItemList(UIDList(UIDRef(db, table)));
    }
};

// Runs one table change as a command on the item, which is the story for kCreate and the table for
// everything else. The result is written only on success.
ErrorCode Process(const UIDRef& item, const TableEditData& data, UIDRef* result = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTableEditCmdBoss));
    if (!cmd)
        return kFailure;
    cmd->SetItemList(UIDList(item));
    if (InterfacePtr<ITableEditCmdData> d = QueryOn<ITableEditCmdData>(cmd); d)
        d->Set(data);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd);
    if (code != kSuccess) {
        // The failure is passed on through the returned code alone; a global error left standing
        // would affect commands that follow. The code was saved first, so it survives the reset.
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }
    // Only useful for kCreate, where the command has put the new table in its item list.
    if (result)
        *result = cmd->GetItemList().GetRef(0);
    return kSuccess;
}

std::vector<std::pair<ClassID, double>> Values(const AttributeBossList& list) {
    std::vector<std::pair<ClassID, double>> values;
    for (const InterfacePtr<IPMUnknown>& attribute : list.GetAttributes())
        if (auto value = AttributeBossList::ReadAttribute(attribute))
            values.push_back(*value);
    return values;
}

// Works on the very table it is an interface of: Run passes this object's own UIDRef. Each method
// only packs its arguments, while the range checks happen in TableEditCmd::Do or in the editor.
class TableCommandsImpl : public HostImpl<ITableCommands> {
public:
    using HostImpl<ITableCommands>::HostImpl;

    ErrorCode InsertRows(const RowRange& at, int32_t placement, double height, int32_t) override {
        TableEditData data;
        data.op = TableEditData::kInsertRows;
        // The count is the number of new rows, not a stretch to go past, so start 2 with kAfter
        // inserts at 3 whatever the count. Any placement other than kAfter inserts before the
        // start row.
        data.a = placement == kAfter ? at.start + 1 : at.start;
        data.b = at.count;
        data.value = height;
        return Run(data);
    }
    ErrorCode DeleteRows(const RowRange& rows) override { return Run(Rows(TableEditData::kDeleteRows, rows)); }
    ErrorCode ResizeRows(const RowRange& rows, double height) override {
        TableEditData data = Rows(TableEditData::kResizeRows, rows);
        data.value = height;
        return Run(data);
    }
    ErrorCode ResizeCols(const ColRange& cols, double width) override {
        // Columns travel in the same start and count fields as rows; the op alone tells them
        // apart.
        TableEditData data = Rows(TableEditData::kResizeCols, RowRange(cols.start, cols.count));
        data.value = width;
        return Run(data);
    }
    ErrorCode ApplyRowOverrides(const RowRange& rows, const AttributeBossList& attributes) override {
        TableEditData data = Rows(TableEditData::kRowAttributes, rows);
        data.attributes = Values(attributes);
        return Run(data);
    }
    ErrorCode ApplyCellOverrides(const GridArea& area, const AttributeBossList& attributes) override {
        TableEditData data = Area(TableEditData::kCellAttributes, area);
        data.attributes = Values(attributes);
        return Run(data);
    }
    ErrorCode ApplyTableOverrides(const AttributeBossList& attributes) override {
        TableEditData data;
        data.op = TableEditData::kTableAttributes;
        data.attributes = Values(attributes);
        return Run(data);
    }
    ErrorCode ApplyCellStrokes(const GridArea& area, const CellStrokeData& stroke) override {
        TableEditData data = Area(TableEditData::kStrokes, area);
        data.stroke = stroke;
        return Run(data);
    }
    ErrorCode ConvertToHeaderRows(const RowRange& rows) override { return Run(Rows(TableEditData::kHeader, rows)); }
    ErrorCode ConvertToFooterRows(const RowRange& rows) override { return Run(Rows(TableEditData::kFooter, rows)); }
    ErrorCode MergeCells(const GridArea& area) override { return Run(Area(TableEditData::kMerge, area)); }
    ErrorCode DeleteTable() override {
        TableEditData data;
        data.op = TableEditData::kDeleteTable;
        return Run(data);
    }

private:
    static TableEditData Rows(TableEditData::Op op, const RowRange& rows) {
        TableEditData data;
        data.op = op;
        data.a = rows.start;
        data.b = rows.count;
        return data;
    }
    // Top, left, bottom, right must stay in this order, as Do hands a to d to the GridArea
    // constructor unchanged.
    static TableEditData Area(TableEditData::Op op, const GridArea& area) {
        TableEditData data;
        data.op = op;
        data.a = area.topRow;
        data.b = area.leftCol;
        data.c = area.bottomRow;
        data.d = area.rightCol;
        return data;
    }
    ErrorCode Run(const TableEditData& data) const { return Process(GetUIDRef(this), data); }
};

class TableUtilsImpl : public HostImpl<ITableUtils> {
public:
    using HostImpl<ITableUtils>::HostImpl;

    // The parameters without a name have no effect on the table that is made.
    UIDRef InsertTable(const UIDRef& story, TextIndex at, int32_t replaceLength, int32_t bodyRows, int32_t columns,
                       int32_t headerRows, int32_t footerRows, double rowHeight, double columnWidth, int32_t, int32_t,
                       UID, bool) const override {
        TableEditData data;
        data.op = TableEditData::kCreate;
        data.story = story.GetUID();
        data.position = at;
        data.replace = replaceLength;
        data.a = headerRows;
        data.b = bodyRows;
        data.c = footerRows;
        data.d = columns;
        data.value = rowHeight;
        data.width = columnWidth;
        UIDRef table;
        // A failure gives an empty reference without a reason, as Process has already reset the
        // global error.
        return Process(story, data, &table) == kSuccess ? table : UIDRef();
    }

    UIDRef GetTableModelRef(const UIDRef& story, TextIndex index) const override {
        StoryImpl* impl = TextAccess::GetStory(story.GetDataBase(), story.GetUID());
        // A missing story and an index without a table both end in an empty reference.
        const UID table = impl ? impl->GetContent().GetTableAt(index) : kInvalidUID;
        return table.IsValid() ? UIDRef(story.GetDataBase(), table) : UIDRef();
    }
};

class TableStyleUtilsImpl : public HostImpl<ITableStyleUtils> {
public:
    using HostImpl<ITableStyleUtils>::HostImpl;
    // Always the invalid UID, so callers get no table style from here.
    UID GetMountTableStyle(const Database*) const override { return kInvalidUID; }
};
}  // namespace

void RegisterTableCommands(ObjectModel& model) {
    model.RegisterImplementation(kTableEditCmdDataImpl, "kTableEditCmdDataImpl",
                                 &MakeImplementation<CommandDataImpl<ITableEditCmdData>>);
    model.RegisterImplementation(kTableCommandsImpl, "kTableCommandsImpl", &MakeImplementation<TableCommandsImpl>);
    model.RegisterImplementation(ImplementationID(0x1D51), "kTableUtilsImpl", &MakeImplementation<TableUtilsImpl>);
    model.RegisterImplementation(kTableStyleUtilsImpl, "kTableStyleUtilsImpl",
                                 &MakeImplementation<TableStyleUtilsImpl>);
    // The command object carries ITableEditCmdData next to the command itself. Without this
    // pairing QueryOn in Process would find nothing to fill in, and Do would have no data to read.
    RegisterTextCommandClasses(model, {{kTableEditCmdBoss,
                                        ImplementationID(0x1D4E),
                                        "kTableEditCmdBoss",
                                        &MakeImplementation<TableEditCmd>,
                                        {{IID_ITABLEEDITCMDDATA, kTableEditCmdDataImpl}}}});
}
