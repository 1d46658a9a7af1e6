#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/TableTypes.h"
#include "host/text/TextIDs.h"

#include <cstdint>

// A border setting for the sides of the cells of an area.
struct CellStrokeData {
    enum Sides : int32_t { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kAll = 15 };
    int32_t sides = kAll;
    int32_t attributeMask = 0x6F;  // which values apply; every record here sets all
    double weight = 1;
    UID color;
    double tint = 100;
    bool overprint = false;
    UID gapColor;
    double gapTint = 100;
    bool gapOverprint = false;
    ClassID lineType = kSolidPathStrokerBoss;
    UID typeUID;
};

// The changes of a table, each processed as one undoable command; each returns the error
// code (kSuccess, or the code the failed command set, which is then reset).
class ITableCommands : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLECOMMANDS;

    enum RowPlacement : int32_t { kBefore = 0, kAfter = 1 };

    // count rows of the height, before or after the row: rows inside the header or footer
    // join it, others join the body.
    virtual ErrorCode InsertRows(const RowRange& at, int32_t placement, double height, int32_t option = 0) = 0;
    // Deletes the rows with their cells' text; deleting every row deletes the table.
    virtual ErrorCode DeleteRows(const RowRange& rows) = 0;
    virtual ErrorCode ResizeRows(const RowRange& rows, double height) = 0;
    virtual ErrorCode ResizeCols(const ColRange& cols, double width) = 0;
    // Row attributes: kRowAttrHeightBoss, kRowAttrAutoGrowBoss, kRowAttrKeepWithNextBoss.
    virtual ErrorCode ApplyRowOverrides(const RowRange& rows, const AttributeBossList& attributes) = 0;
    // Cell attributes, to every cell that meets the area.
    virtual ErrorCode ApplyCellOverrides(const GridArea& area, const AttributeBossList& attributes) = 0;
    // Table attributes: kTableAttrStrokeOrderBoss.
    virtual ErrorCode ApplyTableOverrides(const AttributeBossList& attributes) = 0;
    // The stroke on the sides named in the data, of every cell that meets the area.
    virtual ErrorCode ApplyCellStrokes(const GridArea& area, const CellStrokeData& stroke) = 0;
    // The first rows become header rows (the range starts at row 0).
    virtual ErrorCode ConvertToHeaderRows(const RowRange& rows) = 0;
    // The last rows become footer rows (the range ends at the last row).
    virtual ErrorCode ConvertToFooterRows(const RowRange& rows) = 0;
    // One cell over the area; the other cells' text follows the first cell's, each as a
    // paragraph of its own.
    virtual ErrorCode MergeCells(const GridArea& area) = 0;
    virtual ErrorCode DeleteTable() = 0;
};
