/*
 * Holds the grid logic of a table and its stored form. Lookups scan the cell list linearly,
 * IsSound counts how many cells cover each address, and FillGaps adds cells where the count would
 * be zero. ReadWrite serves both directions with one sequence of calls; after a read it cleans the
 * numbers, tests the result with IsSound and repairs what fails. The repair leans on the order
 * drop, sort, reset spans, fill, since each step needs what the one before it left.
 */
#include "host/text/TableData.h"

#include "host/core/IPMStream.h"
#include "host/doc/DocStream.h"

#include <algorithm>
#include <cmath>

int32_t TableData::FindCell(GridAddress a) const {
    for (size_t i = 0; i < cells.size(); ++i) {
        // The far edges are exclusive: an anchor at row 1 with a row span of 2 covers rows 1 and
        // 2, not 3.
        const TableCell& c = cells[i];
        if (a.row >= c.anchor.row && a.row < c.anchor.row + c.span.rowSpan && a.col >= c.anchor.col &&
            a.col < c.anchor.col + c.span.colSpan)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TableData::FindAnchor(GridAddress a) const {
    // An address inside a merged cell but away from its anchor gives -1 here, while FindCell finds
    // the cell.
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].anchor == a)
            return static_cast<int32_t>(i);
    return -1;
}

bool TableData::IsSound() const {
    if (headerRows < 0 || footerRows < 0 || headerRows + footerRows > RowCount() || RowCount() < 1 || ColumnCount() < 1)
        return false;
    std::vector<int> covered(static_cast<size_t>(RowCount()) * static_cast<size_t>(ColumnCount()), 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const TableCell& c = cells[i];
        // Strictly ascending anchors also rule out two cells with the same anchor.
        if (i > 0 && !(cells[i - 1].anchor < c.anchor))
            return false;
        // This must come before the counting below, which would otherwise write outside the
        // vector.
        if (c.span.rowSpan < 1 || c.span.colSpan < 1 || !IsInside(c.anchor) ||
            c.anchor.row + c.span.rowSpan > RowCount() || c.anchor.col + c.span.colSpan > ColumnCount())
            return false;
        for (int32_t r = c.anchor.row; r < c.anchor.row + c.span.rowSpan; ++r)
            for (int32_t k = c.anchor.col; k < c.anchor.col + c.span.colSpan; ++k)
                ++covered[static_cast<size_t>(r) * static_cast<size_t>(ColumnCount()) + static_cast<size_t>(k)];
    }
    // A count of 0 is a gap and 2 or more an overlap; either makes the table unsound.
    return std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; });
}

void TableData::FillGaps() {
    for (int32_t r = 0; r < RowCount(); ++r)
        for (int32_t k = 0; k < ColumnCount(); ++k)
            if (FindCell(GridAddress(r, k)) < 0)
                cells.push_back(TableCell{GridAddress(r, k), GridSpan{}, {}, {}, {}});
    std::sort(cells.begin(), cells.end(), [](const TableCell& a, const TableCell& b) { return a.anchor < b.anchor; });
}

namespace {
void XferStroke(IPMStream* s, CellStroke& stroke) {
    s->XferReal(stroke.weight);
    DocStream::XferUID(s, stroke.color);
    s->XferReal(stroke.tint);
    s->XferBool(stroke.overprint);
    DocStream::XferUID(s, stroke.gapColor);
    s->XferReal(stroke.gapTint);
    s->XferBool(stroke.gapOverprint);
    // The class id goes through a plain integer, so when writing it is simply set back to the
    // value it had.
    uint32_t type = stroke.lineType.Get();
    s->XferUInt32(type);
    stroke.lineType = ClassID(type);
}

double Finite(double v, double fallback) {
    return std::isfinite(v) && std::abs(v) <= 1e7 ? v : fallback;
}
}  // namespace

void TableData::ReadWrite(IPMStream* stream) {
    // The order of these calls is the stored layout; moving one makes existing data unreadable.
    DocStream::XferUID(stream, story);
    stream->XferInt32(headerRows);
    stream->XferInt32(footerRows);
    DocStream::XferList(stream, rows, [](IPMStream* s, TableRow& row) {
        s->XferReal(row.height);
        s->XferBool(row.autoGrow);
        s->XferBool(row.keepWithNext);
        row.height = std::max(0.0, Finite(row.height, 0));
    });
    DocStream::XferReals(stream, columnWidths);
    DocStream::XferList(stream, cells, [](IPMStream* s, TableCell& cell) {
        s->XferInt32(cell.anchor.row);
        s->XferInt32(cell.anchor.col);
        s->XferInt32(cell.span.rowSpan);
        s->XferInt32(cell.span.colSpan);
        cell.attributes.ReadWrite(s);
        for (CellStroke& stroke : cell.strokes)
            XferStroke(s, stroke);
        DocStream::XferUID(s, cell.element);
    });
    stream->XferInt32(strokeOrder);
    DocStream::XferUIDs(stream, frames);
    if (!stream->IsReading())
        return;
    for (double& w : columnWidths)
        w = std::max(0.0, Finite(w, 0));
    if (!IsSound()) {
        // A damaged table reads as a grid of single cells of its size.
        headerRows = std::clamp(headerRows, 0, RowCount());
        footerRows = std::clamp(footerRows, 0, RowCount() - headerRows);
        std::erase_if(cells, [&](const TableCell& c) {
            return c.span.rowSpan < 1 || c.span.colSpan < 1 || !IsInside(c.anchor) ||
                   c.anchor.row + c.span.rowSpan > RowCount() || c.anchor.col + c.span.colSpan > ColumnCount();
        });
        std::sort(cells.begin(), cells.end(),
                  [](const TableCell& a, const TableCell& b) { return a.anchor < b.anchor; });
        // Sorting alone may have cured the table, and then merged cells survive. Otherwise, even
        // for a single gap, each span is reset.
        if (!IsSound()) {
            for (TableCell& c : cells)
                c.span = GridSpan{};
            // Works because the sort put equal anchors next to each other; one cell of each group
            // stays.
            cells.erase(std::unique(cells.begin(), cells.end(),
                                    [](const TableCell& a, const TableCell& b) { return a.anchor == b.anchor; }),
                        cells.end());
        }
        FillGaps();
    }
}
