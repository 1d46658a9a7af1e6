// What a balanced run placed per column and balance page: the records of one column, the
// height of their items, whether every record fits a column, and the page read with the
// balance bottom.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/PlacePositionData.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"

#include <algorithm>
#include <limits>
#include <memory>

// Compares the position records of a run with the edges of the page's columns. getItemsInColumn
// picks records by their left edge and returns indices, which getHeightOfItems can turn into a
// height by loading the page items behind them. checkItemsPaginatedAreBalanceable tests the
// records against fPageColumns, which initialisePageData fills, so the page has to be read first.
// Column numbers count from 1, while the columns vector is indexed from 0.
DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

constexpr int kModelBalanced = 3;

}  // namespace

// The indices come back in ascending order and stay valid only until the record list changes;
// removePaginatedItemsFromPage walks them from the back to meet the last placed record first.
std::vector<unsigned int> dtpAutoPlaceHandler2::getItemsInColumn(unsigned long column, dtpPlaceData& placeData,
                                                                 dtpPagePlaceData& pagePlaceData) {
    std::vector<unsigned int> indices;
    const std::vector<dtpColumnData>& columns = pagePlaceData.columns;
    // Zero has to be refused as well, since column - 1 would wrap around on the unsigned type.
    if (column == 0 || column > columns.size()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "getItemsInColumn WARNING Illegal columnNumber has been supplied column(%d) columns on "
                             "page(%d)",
                             static_cast<int>(column) - 1, static_cast<int>(columns.size()));
        return indices;
    }
    const dtpColumnData& wanted = columns[column - 1];
    const unsigned int count = placeData.getLastPlacedPositionDataSize();
    for (unsigned int index = 0; index < count; ++index) {
        const double x = placeData.getLastPlacedPositionDataIndexVal(index).x;
        // Only the left edge has a tolerance; the right edge is exclusive. With an offset of 0.5,
        // a record at x 99.8 still counts for a column that starts at 100.
        if (wanted.left <= x + LEFT_COLUMN_COORDINATE_OFFSET && x < wanted.right) indices.push_back(index);
    }
    return indices;
}

// Measures the span from the highest top to the lowest bottom, not a sum: items at 100-150 and
// 170-200 give 100, gap included.
double dtpAutoPlaceHandler2::getHeightOfItems(const std::vector<unsigned int>& indices, dtpPlaceData& placeData) {
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    bool any = false;
    for (const unsigned int index : indices) {
        const dtpPlaceData::PlacePositionData& record = placeData.getLastPlacedPositionDataIndexVal(index);
        for (const dtpPageItemIDData& identity : record.pageItems) {
            // Items removed since the record was made no longer count.
            if (identity.isEmpty() || !identity.existsInDatabase()) continue;
            const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, 0);
            double left = 0, itemTop = 0, right = 0, itemBottom = 0;
            if (!item || !item->getLocation(left, itemTop, right, itemBottom, true, true)) continue;
            top = std::min(top, itemTop);
            bottom = std::max(bottom, itemBottom);
            any = true;
        }
    }
    // Without a measured item the limits still hold their extreme start values, so their
    // difference would be meaningless.
    return any ? bottom - top : 0;
}

bool dtpAutoPlaceHandler2::checkItemsPaginatedAreBalanceable() const {
    const std::vector<dtpColumnData>& columns = fPageColumns.columns;
    const unsigned int count = fPlaceData.getLastPlacedPositionDataSize();
    for (unsigned int index = 0; index < count; ++index) {
        const dtpPlaceData::PlacePositionData& record = fPlaceData.getLastPlacedPositionDataIndexVal(index);
        bool fits = false;
        for (std::size_t column = 0; column < columns.size() && !fits; ++column) {
            // A record may reach half a point into the next column: the edges are rounded.
            const double limit = column + 1 < columns.size() ? columns[column + 1].left : columns[column].right;
            // The gutter counts as room: with columns 50-250 and 270-470, a record at 50 that is
            // 215 wide ends at 265 and fits. The last column has only its own right edge.
            fits = record.x + LEFT_COLUMN_COORDINATE_OFFSET >= columns[column].left &&
                   record.x + record.width - LEFT_COLUMN_COORDINATE_OFFSET <= limit;
        }
        if (fits) continue;
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "Object(%ls) is too wide to column balance. Page %d/column count(%d) PlacePoint(%f/%f)",
                               record.object.objectID.c_str(), static_cast<int>(fPageColumns.pageIndex),
                               static_cast<int>(columns.size()), record.x, record.top);
        for (std::size_t column = 0; column < columns.size(); ++column) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "Column(%d) coordinates(%f/%f)",
                                   static_cast<int>(column), columns[column].left, columns[column].right);
        }
        fPlaceData.traceBalancePositionData();
        return false;
    }
    return true;
}

bool dtpAutoPlaceHandler2::initialisePageData() {
    fPageColumns.clear();
    if (!fDestDoc.getDocumentHelper()) return false;
    if (!fDestDoc.getColumnData(fPageColumns, fPlaceData.destLocation, fPlaceData.useFreeSpace)) return false;
    const dtpPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    // Only the start page gets the balance bottom; other pages keep the bottoms just read.
    if (balancing.balancingOn && balancing.columnHandlingModel == kModelBalanced &&
        balancing.currentBalancePage == balancing.balanceStartPage) {
        // A start column of 0 is treated as 1, which keeps column - 1 from wrapping. Starting from
        // 2 of 3 columns sets indices 1 and 2 and leaves the first column alone.
        const unsigned long from = std::max(fColumnBalanceControl.fBalanceFromColumn, 1UL);
        for (unsigned long column = from; column <= fPageColumns.columns.size(); ++column) {
            fPageColumns.setColumnBottom(column - 1, fColumnBalanceControl.fBalanceBottom);
        }
    }
    return true;
}
