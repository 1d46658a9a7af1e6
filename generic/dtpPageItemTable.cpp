#include "generic/dtpPageItemTable.h"

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"

#include <algorithm>
#include <vector>

namespace {

// Rows of one height written with one resize.
struct HeightRun {
    unsigned long start = 0;
    double height = 0;
    int unit = 0;
    bool noGrow = false;
};

// Consecutive header (or footer) rows.
struct RowRun {
    int first = 0;
    int last = 0;
};

// Opens the run at the row, or extends it when the row follows it; a row after a gap leaves
// it as it is.
void addToRun(bool& open, RowRun& run, int row) {
    if (!open) {
        run = {row, row};
        open = true;
    } else if (run.last == row - 1) {
        run.last = row;
    }
}

}  // namespace

void dtpPageItemTable::setColumnSizes(const dtpTable& table) {
    if (!fTableHelper) return;
    bool open = false;
    unsigned long runStart = 0;
    double runWidth = 0;
    const unsigned long columns = table.columns.size();
    for (unsigned long i = 0; i < columns; ++i) {
        const double width = table.columns[i].width.size;
        if (width <= 0) {
            if (open) fTableHelper->resize(true, runStart, i, runWidth, true);
            open = false;
            continue;
        }
        if (open && width == runWidth) continue;
        if (open) fTableHelper->resize(true, runStart, i, runWidth, true);
        open = true;
        runStart = i;
        runWidth = width;
    }
    // Only the run that reaches the right edge makes room for the table's outer rules.
    if (open) fTableHelper->resize(true, runStart, columns, runWidth - table.outerRuleAllowance, true);
}

double dtpPageItemTable::setRowData(const dtpTable& table, const dtpXMLElement& tag, unsigned long first,
                                    unsigned long end) {
    // Rows the server table does not have are not written.
    end = std::min<unsigned long>(end, table.rows.size());
    if (!fTableHelper || first >= end) return 0;
    dtpPageItemTableHelper& helper = *fTableHelper;
    // The heights that rows take from their content are read once every row is written: a
    // read between two writes would have the host lay the story out again for each row. A
    // row's height depends on its own cells and settings only, so later writes leave it as
    // it is. The terms are summed in the order they arise.
    struct Term {
        int grownRow;  // -1 for a height known without reading
        double value;  // the known height, or what the grown row's height is reduced by
    };
    std::vector<Term> terms;
    bool heightOpen = false;
    HeightRun height;
    bool headerOpen = false;
    RowRun header;
    bool footerOpen = false;
    RowRun footer;

    const auto writeHeights = [&](unsigned long runEnd) {
        helper.resize(false, height.start, runEnd, height.height, !height.noGrow);
        if (height.noGrow) return;
        // Rows that grew with their content take more than the run's height.
        for (unsigned long k = height.start; k < runEnd; ++k) terms.push_back({static_cast<int>(k), height.height});
    };

    for (unsigned long r = first; r < end; ++r) {
        const dtpTable::Row& row = table.rows[r];
        const int index = static_cast<int>(r);
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const std::unique_ptr<dtpPageItemText> cell = helper.getItemAt(index, static_cast<int>(c));
            if (cell) cell->setTableCellData(row.cells[c], tag, table, helper);
        }
        dtpKARNLogicEvent::it()->afterSetRowData(this, r);

        if (row.rowKind == dtpTable::Row::Header) {
            addToRun(headerOpen, header, index);
        } else if (row.rowKind == dtpTable::Row::Footer) {
            if (headerOpen) helper.setHeader(header.first, header.last);
            headerOpen = false;
            addToRun(footerOpen, footer, index);
        }
        if (row.keepWithNext) helper.setKeepNext(index);

        const dtpTable::Dimension& size = row.height;
        if (size.size > 0) {
            terms.push_back({-1, size.size});
            if (heightOpen &&
                (size.unit != height.unit || size.size != height.height || size.noGrow != height.noGrow)) {
                writeHeights(r);
                heightOpen = false;
            }
            if (!heightOpen) {
                height = {r, size.size, size.unit, size.noGrow};
                heightOpen = true;
            }
        } else {
            terms.push_back({index, 0.0});
            if (heightOpen) writeHeights(r);
            heightOpen = false;
        }
    }
    if (heightOpen) writeHeights(end);
    double total = 0;
    for (const Term& term : terms) total += term.grownRow < 0 ? term.value : helper.getRowHeight(term.grownRow) - term.value;
    if (headerOpen) helper.setHeader(header.first, header.last);
    if (footerOpen) helper.setFooter(footer.first, footer.last);
    return total;
}

double dtpPageItemTable::setEmptyTable(const dtpTable& table, const dtpXMLElement& tag, unsigned long rowCount) {
    setColumnSizes(table);
    return setRowData(table, tag, 0, rowCount);
}

double dtpPageItemTable::addToTableFragment(const dtpTable& table, const dtpXMLElement& tag, unsigned long first,
                                            unsigned long end, bool finish) {
    if (!fTableHelper) return 0;
    fTableHelper->appendRows(table, first, end);
    const double added = setRowData(table, tag, first, end);
    if (finish) fTableHelper->tableDone();
    return added;
}

double dtpPageItemTable::getDistanceToFrameEnd(bool includeLaterFrames) const {
    return fTableHelper ? fTableHelper->getDistanceToFrameEnd(includeLaterFrames) : 0;
}

bool dtpPageItemTable::isFilledToEndOfLastFrame() const {
    return !fTableHelper || fTableHelper->isFilledToEndOfLastFrame();
}
