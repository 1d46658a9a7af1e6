#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/text/TableData.h"
#include "host/text/TableTypes.h"
#include "host/text/TextIDs.h"

#include <algorithm>
#include <vector>

// A table in a story (an object of kTableModelBoss). Its rows are header rows, then body
// rows, then footer rows. Each cell's text lies in the story between the table's start and
// end characters, ended by a cell-end character, in the order of the cells' anchors. Every
// change goes through ITableCommands.
class ITableModel : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLEMODEL;

    virtual const TableData& GetData() const = 0;
    // An object for the cell at (or covering) the address, with a reference for the caller:
    // its text (ITextStoryThread) and its element (IXMLReferenceData); null outside.
    virtual IPMUnknown* QueryCellContent(GridAddress address) const = 0;

    RowRange GetTotalRows() const { return RowRange(0, GetData().RowCount()); }
    RowRange GetHeaderRows() const { return RowRange(0, GetData().headerRows); }
    RowRange GetBodyRows() const { return RowRange(GetData().headerRows, GetData().BodyRowCount()); }
    RowRange GetFooterRows() const {
        return RowRange(GetData().RowCount() - GetData().footerRows, GetData().footerRows);
    }
    ColRange GetTotalCols() const { return ColRange(0, GetData().ColumnCount()); }
    bool IsValidGridAddress(GridAddress a) const { return GetData().IsInside(a); }
    // The anchor of the cell covering the address; kBadGridAddress outside.
    GridAddress GetCellAnchor(GridAddress a) const {
        const int32_t i = GetData().FindCell(a);
        return i < 0 ? kBadGridAddress : GetData().cells[static_cast<size_t>(i)].anchor;
    }
    GridSpan GetCellSpan(GridAddress a) const {
        const int32_t i = GetData().FindCell(a);
        return i < 0 ? GridSpan{0, 0} : GetData().cells[static_cast<size_t>(i)].span;
    }
    // Every cell by its anchor, row by row.
    std::vector<GridAddress> GetAnchorCells() const {
        std::vector<GridAddress> anchors;
        for (const TableCell& c : GetData().cells)
            anchors.push_back(c.anchor);
        return anchors;
    }
    // The cells that meet the area, by anchor, row by row.
    std::vector<GridAddress> GetAnchorCellsInArea(const GridArea& area) const {
        std::vector<GridAddress> anchors;
        for (const TableCell& c : GetData().cells)
            if (c.anchor.row < area.bottomRow && c.anchor.row + c.span.rowSpan > area.topRow &&
                c.anchor.col < area.rightCol && c.anchor.col + c.span.colSpan > area.leftCol)
                anchors.push_back(c.anchor);
        return anchors;
    }
    // The cells from the one covering the address on, row by row (a cell iterator).
    std::vector<GridAddress> GetAnchorCellsFrom(GridAddress a) const {
        std::vector<GridAddress> anchors = GetAnchorCells();
        const GridAddress first = GetCellAnchor(a);
        if (first == kBadGridAddress)
            return {};
        anchors.erase(anchors.begin(), std::find(anchors.begin(), anchors.end(), first));
        return anchors;
    }
    // The area covers at least two cells, each of them wholly, inside the table.
    bool CanMerge(const GridArea& area) const {
        const TableData& d = GetData();
        if (area.IsEmpty() || area.topRow < 0 || area.leftCol < 0 || area.bottomRow > d.RowCount() ||
            area.rightCol > d.ColumnCount())
            return false;
        const std::vector<GridAddress> cells = GetAnchorCellsInArea(area);
        if (cells.size() < 2)
            return false;
        for (GridAddress a : cells) {
            const GridSpan s = GetCellSpan(a);
            if (!area.Contains(a) || a.row + s.rowSpan > area.bottomRow || a.col + s.colSpan > area.rightCol)
                return false;
        }
        return true;
    }
};
