/*
 * Changes the rows and columns of a table through the host's table commands and reads the sizes
 * that these changes depend on. Row and column numbers are those of the whole table, also when the
 * reference names one table frame, because the calls go through the model reference. Ranges given
 * as first and end leave the end out and become a start and a count for the host, while setHeader
 * and setFooter take a last row that is included. increaseSize and setColumnWidthToUsed both end
 * in resize.
 */
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "host/doc/DocQuery.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"

DTP_LOG_AS_PART_OF("inKARNPageItemTableHelper.cpp");

namespace {

void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

// One row attribute with the value, to be applied as a row override; empty when the
// attribute object cannot be made.
bool makeRowAttribute(ClassID attribute, double value, AttributeBossList& list) {
    InterfacePtr<IPMUnknown> made(TableAttributes::Make(attribute, value));
    if (!made) return false;
    list.ApplyAttribute(made.get());
    return true;
}

}  // namespace

// The range 2 to 5 becomes start 2 and count 3. autoGrow counts for rows alone, as columns return
// before it is used.
void inKARNPageItemTableHelper::resize(bool columns, unsigned long first, unsigned long end, double size,
                                       bool autoGrow) const {
    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(getModelUIDRef());
    if (!commands) {
        missing(__func__, "tableCommands");
        return;
    }
    const int32_t start = dtpKARNUtils::asInt32(first);
    const int32_t count = dtpKARNUtils::asInt32(end - first);
    if (columns) {
        commands->ResizeCols(ColRange(start, count), size);
        return;
    }
    // The size is set before the override, so rows keep their new height when the attribute cannot
    // be made.
    commands->ResizeRows(RowRange(start, count), size);
    AttributeBossList attributes;
    if (!makeRowAttribute(kRowAttrAutoGrowBoss, autoGrow ? 1 : 0, attributes)) {
        missing(__func__, "autoGrow");
        return;
    }
    commands->ApplyRowOverrides(RowRange(start, count), attributes);
}

// Reads the present size and passes the sum to resize for a range of one: a row of 20 with a delta
// of 5 becomes 25. A row also gets auto-grow switched on.
void inKARNPageItemTableHelper::increaseSize(bool columns, int index, double delta) const {
    InterfacePtr<ITableGeometry> geometry = Query<ITableGeometry>(getModelUIDRef());
    if (!geometry) {
        missing(__func__, "tableGeometry");
        return;
    }
    const double current = columns ? geometry->GetColumnWidth(index) : geometry->GetRowHeight(index);
    const auto at = static_cast<unsigned long>(index);
    resize(columns, at, at + 1, current + delta, true);
}

double inKARNPageItemTableHelper::setColumnWidthToUsed(int column) {
    InterfacePtr<ITableModel> model = Query<ITableModel>(getModelUIDRef());
    if (!model) {
        missing(__func__, "tableModel");
        return 0;
    }
    double widest = 0;
    const int32_t rows = model->GetTotalRows().count;
    for (int32_t row = 0; row < rows; ++row) {
        const GridAddress cell(row, column);
        // Only cells that begin here and cover this one column say what the column needs.
        if (model->GetCellAnchor(cell) != cell || model->GetCellSpan(cell).colSpan != 1) continue;
        const std::unique_ptr<dtpPageItemText> item = makeCellItem(fItem, cell);
        if (const dtpPageItemTextHelper* text = item->getPageItemTextHelper())
            widest = std::max(widest, text->getUsedWidth());
    }
    // With nothing measured the column keeps its width instead of shrinking to 0.
    if (widest > 0) {
        const auto at = static_cast<unsigned long>(column);
        resize(true, at, at + 1, widest, true);
    }
    return widest;
}

// Rows are counted as in the server table. With 10 server rows, 3 to 7 inserts 4 rows, while 7 to
// 10 inserts 2, because the spare row already there makes up the third.
void inKARNPageItemTableHelper::appendRows(const dtpTable& table, unsigned long first, unsigned long end) {
    const unsigned long serverRows = table.rows.size();
    // The spare row stands in for the last server row.
    const int32_t effectiveEnd = dtpKARNUtils::asInt32(end < serverRows ? end : end - 1);
    if (effectiveEnd > static_cast<int64_t>(first)) {
        const int32_t count = effectiveEnd - static_cast<int32_t>(first);
        dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Appending rows to table %d.\n", count);
        const UIDRef modelRef = getModelUIDRef();
        InterfacePtr<ITableModel> model = Query<ITableModel>(modelRef);
        InterfacePtr<ITableCommands> commands = Query<ITableCommands>(modelRef);
        if (!model) {
            missing(__func__, "tableModel");
            return;
        }
        if (!commands) {
            missing(__func__, "tableCommands");
            return;
        }
        // New rows go in after the last body row, so a footer stays below them: a body that starts
        // at 1 and has 5 rows gives row 5 as the place.
        const RowRange body = model->GetBodyRows();
        commands->InsertRows(RowRange(body.start + body.count - 1, count), ITableCommands::kAfter, 1.0, 2);
    }
    // Reached also when no row had to be inserted, as for 9 to 10 of 10 rows: the spare row then
    // becomes a real one and the mark in the tag must go.
    if (end >= serverRows) {
        dtpTableRef tag(getXMLElement(), nullptr);
        tag.setHasEmptyLastRow(false);
        setXMLElement(tag);
    }
}

void inKARNPageItemTableHelper::deleteRows(unsigned long first, unsigned long end) {
    // Turning away an empty or reversed range also keeps the unsigned difference below from
    // wrapping round to a huge count.
    if (end <= first) return;
    const UIDRef modelRef = getModelUIDRef();
    if (dtpLog::it().isOn(dtpLog::Debug, "dtpTableRef")) {
        InterfacePtr<ITableModel> model = Query<ITableModel>(modelRef);
        if (!model) {
            missing(__func__, "tableModel");
            return;
        }
        InterfacePtr<ITableLayout> layout = QueryOn<ITableLayout>(model.get());
        if (!layout) {
            missing(__func__, "tableLayout");
            return;
        }
        const RowRange rows = model->GetTotalRows();
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpTableRef", "delete rows %d - %d, table has %d - %d\n",
                             dtpKARNUtils::asInt32(first), dtpKARNUtils::asInt32(end), rows.start,
                             rows.start + rows.count);
    }
    const int32_t count = dtpKARNUtils::asInt32(end - first);
    dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Deleting rows from table %d.\n", count);
    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(modelRef);
    if (!commands) {
        missing(__func__, "tableCommands");
        return;
    }
    commands->DeleteRows(RowRange(dtpKARNUtils::asInt32(first), count));
}

int inKARNPageItemTableHelper::getNumRows() const {
    InterfacePtr<ITableModel> model = Query<ITableModel>(getModelUIDRef());
    if (!model) {
        missing(__func__, "tableModel");
        return 0;
    }
    return model->GetTotalRows().count;
}

// A header has to start at row 0 and must not take in the table's last row: with 5 rows, 0 to 1 is
// converted and 0 to 4 is refused.
void inKARNPageItemTableHelper::setHeader(int first, int last) {
    if (first != 0 || last == getNumRows() - 1) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNTableHeaderInvalid", dtpLog::Warning);
        return;
    }
    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(getModelUIDRef());
    if (!commands) {
        missing(__func__, "tableCommands");
        return;
    }
    commands->ConvertToHeaderRows(RowRange(0, last + 1));
}

void inKARNPageItemTableHelper::setFooter(int first, int last) {
    const UIDRef modelRef = getModelUIDRef();
    InterfacePtr<ITableModel> model = Query<ITableModel>(modelRef);
    if (!model) {
        missing(__func__, "tableModel");
        return;
    }
    // A footer has to end at the last row and leave a row between itself and the header. With 10
    // rows and 2 header rows, 8 to 9 gives RowRange(8, 2), and 2 to 9 is refused because 2 >= 2.
    if (model->GetTotalRows().count != last + 1 || model->GetHeaderRows().count >= first) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNTableFooterInvalid", dtpLog::Error);
        return;
    }
    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(modelRef);
    if (!commands) {
        missing(__func__, "tableCommands");
        return;
    }
    commands->ConvertToFooterRows(RowRange(first, last - first + 1));
}

void inKARNPageItemTableHelper::setKeepNext(int row) {
    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(getModelUIDRef());
    if (!commands) {
        missing(__func__, "tableCommands");
        return;
    }
    AttributeBossList attributes;
    if (!makeRowAttribute(kRowAttrKeepWithNextBoss, 1, attributes)) {
        missing(__func__, "rowKeeps");
        return;
    }
    commands->ApplyRowOverrides(RowRange(row, 1), attributes);
}
