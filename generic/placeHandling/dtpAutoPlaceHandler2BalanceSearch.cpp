// The search for a common bottom of a balanced run's columns: a first guess from the run's
// height, then raised on an overflow and halved back on a fit until two bottoms lie within a
// point of each other.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/PlacePositionData.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <cmath>

// Each call to doColumnBalancing judges one placement pass and prepares the next. The first call
// guesses a bottom, removes what the run placed and returns false, which asks the caller to place
// the run again. Later calls read outOfSpace: an overflow raises the bottom, while a fit lowers it
// or ends the search. The state between passes lives in fColumnBalanceControl and in
// placeData.columnBalancing, so both must survive from call to call. Once a bottom holds, the
// columns to the right may get a search of their own before true is returned. Coordinates grow
// downward, so a lower bottom has a larger y.
DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kBalancing = "columnBalancing";
// Bottoms that differ by no more than this are the same: the search is over.
constexpr double kMinimumBottomMove = 1.0;
// Checked only when an attempt overflows. The first guess counts as attempt 1, so the search gives
// up when attempt 100 or a later one runs out of space.
constexpr unsigned int kMaximumAttempts = 100;
// Tops closer than this are the same height.
constexpr double kSameTop = 0.001;

// The column (from 1) whose edges hold x, allowing x the column offset left of its edge; 0 for none.
unsigned long columnAtPoint(const dtpPagePlaceData& page, double x) {
    // Columns are tried from left to right and the first match wins, so where the offset makes two
    // columns claim the same x, the left one is taken.
    for (std::size_t index = 0; index < page.columns.size(); ++index) {
        const dtpColumnData& column = page.columns[index];
        // The right edge is exclusive: in a column from 0 to 200, an x of 199.9 is inside and an x
        // of 200 is not.
        if (column.left <= x + dtpAutoPlaceHandler2::LEFT_COLUMN_COORDINATE_OFFSET && x < column.right) {
            return static_cast<unsigned long>(index + 1);
        }
    }
    return 0;
}

}  // namespace

// Clears the usage that the last pass left below the run's start, so that the next pass finds the
// space free. Columns left of fBalanceFromColumn keep theirs, because what they hold is not placed
// again.
void dtpAutoPlaceHandler2::dropUsageBelowBalanceStart(dtpPlaceData& placeData, dtpPagePlaceData& pagePlaceData) {
    // Columns count from 1 here, so a start column of 0 is lifted to 1.
    const unsigned long from = std::max(fColumnBalanceControl.fBalanceFromColumn, 1UL);
    for (unsigned long column = from; column <= pagePlaceData.columns.size(); ++column) {
        pagePlaceData.emptyUsageBelowPoint(placeData.columnBalancing.balanceStartY, column);
    }
}

// Settles where the run starts and then makes the first attempt. It returns false on each path,
// because a guessed bottom can be judged only after a placement pass has used it.
bool dtpAutoPlaceHandler2::columnBalancingStart(dtpDocument& document, dtpPlaceData& placeData,
                                                dtpPagePlaceData& pagePlaceData) {
    ColumnBalanceControl& control = fColumnBalanceControl;
    dtpPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    control.fLowestBottomSet = false;
    // After a reflow the run may resume in the middle of the page, so its first column is worked
    // out from the start point. Any other run starts at column 1 unless the search over earlier
    // pages below finds another column.
    if (control.fBalanceFromReflow) {
        unsigned long column = columnAtPoint(pagePlaceData, balancing.balanceStartX);
        if (column == 0) {
            dtpTraceFlow::method(__FILE__, __LINE__, "getColumnAtPoint", kBalancing,
                                 "CAN'T CALCULATE COLUMN OF POINT ON PAGE!!!!");
            column = 1;
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "Balancing from a reflow calc column(%d) coord(%f)",
                             static_cast<int>(column), balancing.balanceStartX);
        control.fBalanceFromColumn = column;
    } else {
        control.fBalanceFromColumn = 1;
    }
    // An empty id means no object filter for the removal. It stays empty for a run on a single
    // page and is filled below only when the run spans pages.
    control.fBalanceObjectID.clear();

    // At page 0 the run never left the page it began on, so there are no earlier pages to search
    // and the start column set above stands.
    if (balancing.currentBalancePage <= 0) {
        control.fPageToBalanceFrom = 0;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "no splits overlapping part of balance, pageToBalanceFrom(%d)", control.fPageToBalanceFrom);
    } else {
        const std::vector<unsigned int> topItems = getItemsInColumn(1, placeData, pagePlaceData);
        // With nothing in the first column there is no object to trace back. The page to balance
        // from is set to 0, which differs from the current balance page, so the first guess shares
        // the height over all columns of this page.
        if (topItems.empty()) {
            control.fPageToBalanceFrom = 0;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                                 "PROBLEM: no items found on page. Make roughly first balance guess "
                                 "pageToBalanceFrom(%d) last balance page now(%d)",
                                 0, balancing.currentBalancePage);
            balancing.balanceStartPage = balancing.currentBalancePage;
            makeInitialBalanceAttempt(document, placeData, pagePlaceData, control.fBalanceObjectID);
            return false;
        }
        // The object that opens the last balance page may have begun on an earlier one.
        const dtpPlaceData::PlacePositionData top = placeData.getLastPlacedPositionDataIndexVal(topItems.front());
        control.fBalanceObjectID = top.object.objectID;
        placeData.setBalanceFirstValues(top, pagePlaceData.columns.front());
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "Multiple balance pages top item last page FIRST OBJECT(%ls) FIRST MOUNT SOURCE(%ls)",
                             balancing.firstMountObject.objectID.c_str(), balancing.firstMountSource.c_str());
        control.fBalanceStartPageIndex = pagePlaceData.pageIndex;
        // findBalanceStart moves the current balance page backward as it searches, so the last
        // page is kept here and put back afterwards.
        const int lastPage = balancing.currentBalancePage;
        const BalanceStart start = findBalanceStart(document, placeData, pagePlaceData.pageIndex);
        // The first attempt measures the page the run ends on, in that page's geometry, and its
        // removal walks back from there to the run's start: the run's later objects lie on the
        // later pages and would otherwise stay where they are while the run is placed again.
        placeData.setCurrentBalancePage(lastPage);
        control.fPageToBalanceFrom = start.page;
        control.fBalanceFromColumn = start.column;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             start.split ? "found split, balance from page(%d) column(%d) object(%ls)"
                                         : "No split, balance from page(%d) column(%d) object(%ls)",
                             start.page, static_cast<int>(start.column), control.fBalanceObjectID.c_str());
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                         "about to make first balance attempt, set last balance page to current balance page is (%d)",
                         balancing.currentBalancePage);
    // Must be set before the first attempt, which reads it to choose the base of the bottom.
    // onLastBalancePage also compares against it, so the balanced bottom is applied on this page
    // and not on the run's earlier ones.
    balancing.balanceStartPage = balancing.currentBalancePage;
    makeInitialBalanceAttempt(document, placeData, pagePlaceData, control.fBalanceObjectID);
    return false;
}

// Reads the run backward, page by page, columns from right to left and records from bottom to top,
// until it meets a record that is not the run's. On the way it moves balanceStartX, balanceStartY
// and fBalanceStartPageIndex to the earliest record found. It leaves the current balance page
// where the search stopped, so the caller has to restore it.
dtpAutoPlaceHandler2::BalanceStart dtpAutoPlaceHandler2::findBalanceStart(dtpDocument& document,
                                                                         dtpPlaceData& placeData, long pageIndex) {
    ColumnBalanceControl& control = fColumnBalanceControl;
    dtpPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    const dtpDocumentHelper* helper = document.getDocumentHelper();
    const int searchStart = balancing.currentBalancePage;
    bool matched = false;
    unsigned long matchColumn = 0;
    int matchPage = searchStart;
    bool haveResult = false;
    BalanceStart result;
    while (balancing.currentBalancePage > 0 && !haveResult) {
        --pageIndex;
        dtpPagePlaceData model;
        // Without a helper the model has no columns, so the page is passed over and the search
        // goes on to the one before.
        if (helper) helper->getColumnData(model, static_cast<int>(pageIndex), false, {});
        placeData.setCurrentBalancePage(balancing.currentBalancePage - 1);
        const int page = balancing.currentBalancePage;
        const unsigned long columnCount = model.columns.size();
        for (unsigned long column = columnCount; column >= 1 && !haveResult; --column) {
            const std::vector<unsigned int> indices = getItemsInColumn(column, placeData, model);
            for (std::size_t at = indices.size(); at-- > 0;) {
                const dtpPlaceData::PlacePositionData& record = placeData.getLastPlacedPositionDataIndexVal(indices[at]);
                // A record belongs to the run if the object itself or the mount that placed it
                // carries the id, so the parts of a mounted object count as well.
                const bool ofRun = record.object.objectID == control.fBalanceObjectID ||
                                   record.mountObject.objectID == control.fBalanceObjectID;
                if (ofRun) {
                    bool changed = true;
                    if (!matched) {
                        balancing.balanceStartX = record.x;
                        balancing.balanceStartY = record.top;
                    } else if (column == matchColumn && page == matchPage) {
                        // Within one column the run starts at its highest record, leftmost on a tie.
                        changed = record.top < balancing.balanceStartY ||
                                  (std::fabs(record.top - balancing.balanceStartY) <= kSameTop &&
                                   record.x < balancing.balanceStartX);
                        if (changed) {
                            balancing.balanceStartX = record.x;
                            balancing.balanceStartY = record.top;
                        }
                    } else {
                        // In a new column x follows the record, but y keeps the highest top seen
                        // so far. If the run's top is 100 in column 3 and its first record read in
                        // column 2 has a top of 250, the start becomes column 2's x with a y of
                        // 100.
                        balancing.balanceStartX = record.x;
                        balancing.balanceStartY = std::min(balancing.balanceStartY, record.top);
                    }
                    if (changed) control.fBalanceStartPageIndex = pageIndex;
                    matched = true;
                    matchColumn = column;
                    matchPage = page;
                    continue;
                }
                // What lies above the run was placed before it: the run starts below it.
                const bool lowestOfColumn = at + 1 == indices.size();
                // A foreign record at the foot of the page's last column means that nothing of the
                // run is on this page, so it starts in column 1 of the next. Otherwise it starts
                // here. With three columns, a foreign record at the foot of column 2 gives column
                // 3; one with run records below it in column 2 gives column 2.
                if (!matched || (lowestOfColumn && column == columnCount)) {
                    result = {page + 1, 1, matched};
                } else {
                    result = {page, lowestOfColumn ? column + 1 : column, matched};
                }
                haveResult = true;
                break;
            }
        }
    }
    // Every record looked at was the run's: it starts in the leftmost column it reached on its
    // first page, where the restart point is found; columns left of it hold nothing of it.
    if (!haveResult) result = {matched ? matchPage : searchStart, matched ? matchColumn : 1, matched};
    return result;
}

// Guesses the bottom as if the run's height could be spread evenly over its columns, then clears
// the run from the page so that it can be placed against that bottom. It returns false because
// another pass must follow.
bool dtpAutoPlaceHandler2::makeInitialBalanceAttempt(dtpDocument& document, dtpPlaceData& placeData,
                                                     dtpPagePlaceData& pagePlaceData, const std::wstring& objectFilter) {
    ColumnBalanceControl& control = fColumnBalanceControl;
    dtpPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "makeInitialBalanceAttempt.\n");
    const unsigned long columnCount = pagePlaceData.columns.size();
    // The start column counts only when the run begins on the page being measured. On a later page
    // the run fills the columns from the first one.
    const unsigned long firstColumn =
        control.fPageToBalanceFrom == balancing.currentBalancePage ? std::max(control.fBalanceFromColumn, 1UL) : 1;
    // The comparison keeps the unsigned subtraction from wrapping when the start column lies
    // beyond the last. Three columns from column 2 give 3 + 1 - 2 = 2 columns to share the height.
    const unsigned long balanced = columnCount + 1 > firstColumn ? columnCount + 1 - firstColumn : 0;
    double total = 0;
    // The heights have to be summed before the removal below, which takes away the items they are
    // measured from.
    for (unsigned long column = firstColumn; column <= columnCount; ++column) {
        total += getHeightOfItems(getItemsInColumn(column, placeData, pagePlaceData), placeData);
    }
    removePaginatedItemsFromPage(document, placeData, pagePlaceData, objectFilter, true, false);
    // On a later page the run continues from the top of the columns. On its first page it begins
    // at balanceStartY, below what was placed before it.
    const double base = balancing.balanceStartPage != 0 && !pagePlaceData.columns.empty()
                            ? pagePlaceData.columns.front().top
                            : balancing.balanceStartY;
    // Rounded up so that the guess is not short by a fraction of a point. A total of 500 over 3
    // columns gives 167, and with a base of 72 the first bottom is 239. With no columns to balance
    // the share is 0.
    const double share = balanced == 0 ? 0 : std::ceil(total / static_cast<double>(balanced));
    control.fBalanceBottom = share + base;
    // The bottom is held in two places that have to change together: applyBalanceBottom reads the
    // one in the control, while the placement data carries this one.
    balancing.balancePageBottom = control.fBalanceBottom;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "InitialBalance Use a page bottom of(%f)",
                         control.fBalanceBottom);
    if (balancing.balanceStartPage == 0) {
        for (unsigned long column = std::max(control.fBalanceFromColumn, 1UL); column <= columnCount; ++column) {
            // Columns count from 1 in this search, but setColumnBottom takes an index from 0.
            pagePlaceData.setColumnBottom(column - 1, control.fBalanceBottom);
        }
    }
    dropUsageBelowBalanceStart(placeData, pagePlaceData);
    control.fBalanceAttempts = 1;
    // From here on doColumnBalancing judges the passes instead of starting a new search.
    balancing.balancingOn = true;
    // Until an overflow turns bisecting on, there is no failed bottom to halve toward, so a first
    // guess that fits is accepted as it is.
    control.fBisecting = false;
    return false;
}

// Returns false while another placement pass is needed and true once the search is over, whether
// it succeeded or gave up.
bool dtpAutoPlaceHandler2::doColumnBalancing(dtpDocument& document, dtpPlaceData& placeData,
                                             dtpPagePlaceData& pagePlaceData) {
    ColumnBalanceControl& control = fColumnBalanceControl;
    dtpPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "doColumnBalancing. Current balance page(%d)\n",
                         balancing.currentBalancePage);
    if (!balancing.balancingOn) {
        columnBalancingStart(document, placeData, pagePlaceData);
        return false;
    }
    // Tested before the fit below, because an overflow means that the current bottom failed and
    // must not be taken as an upper bound.
    if (balancing.outOfSpace) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "doColumnBalancing",
                             "doColumnBalancing: We have run out of space.");
        return columnBalancingHasFailed(document, placeData, pagePlaceData);
    }
    if (control.fBisecting) {
        // The last pass fitted, so the midpoint between its bottom and the last failed one is
        // tried. With a fit at 400 and a failure at 300 that is 350.
        const double halved = (control.fBalanceBottom - control.fFailedBottom) * 0.5 + control.fFailedBottom;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "newCalculatedBottom(%f) previousBottom(%f) min_calculated_gap(%f)", halved,
                             control.fBalanceBottom, kMinimumBottomMove);
        // A smaller move ends the search at the current bottom, which is known to fit, and not at
        // the untested midpoint. With a fit at 351 and a failure at 350 the midpoint 350.5 is
        // dropped and 351 stays.
        if (std::fabs(halved - control.fBalanceBottom) > kMinimumBottomMove) {
            control.fUpperBottom = control.fBalanceBottom;
            control.fBalanceBottom = halved;
            balancing.balancePageBottom = halved;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "doColumnBalancing Use a page bottom of(%f)",
                                 halved);
            ++control.fBalanceAttempts;
            dropUsageBelowBalanceStart(placeData, pagePlaceData);
            removePaginatedItemsFromPage(document, placeData, pagePlaceData, control.fBalanceObjectID, false, false);
            control.fRestart = true;
            placeData.destLocation = {control.fRestartPoint.x, control.fRestartPoint.y};
            return false;
        }
    }

    // The bottom is found: the column is complete.
    control.fPageToBalanceFrom = balancing.currentBalancePage;
    // Keeps the deepest bottom over the searches of one block. The first search also takes in the
    // current location, in case placement ended below the balanced bottom.
    if (control.fLowestBottomSet) {
        control.fLowestBalanceBottom = std::max(control.fLowestBalanceBottom, control.fBalanceBottom);
    } else {
        control.fLowestBalanceBottom = std::max(placeData.destLocation.y, control.fBalanceBottom);
        control.fLowestBottomSet = true;
    }
    ++control.fBalanceFromColumn;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                         "Completed balancing for this column, move onto column(%d)",
                         static_cast<int>(control.fBalanceFromColumn));
    control.fRestartObject = dtpKARNObjectRef();
    control.fRestartMountSource.clear();

    // True here means that a new search has begun over the remaining columns, so balancing stays
    // on and the closing reset below has to wait.
    if (startInnerBalance(document, placeData, pagePlaceData)) return false;

    control.fRestartSectionID.clear();
    balancing.outOfSpace = false;
    balancing.balancingOn = false;
    control.fPreMountBalance = false;
    control.fPostMountBalance = false;
    control.fRestart = false;
    control.fBisecting = false;
    control.fBalanceAttempts = 0;
    dtpKARNLogicEvent::it()->afterColumnBalancing(document, placeData);
    return true;
}

// Starts a new search from fBalanceFromColumn when the columns from there on still differ in
// height. It returns true only if it has made that search's first attempt.
bool dtpAutoPlaceHandler2::startInnerBalance(dtpDocument& document, dtpPlaceData& placeData,
                                             dtpPagePlaceData& pagePlaceData) {
    ColumnBalanceControl& control = fColumnBalanceControl;
    dtpPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    const unsigned long columnCount = pagePlaceData.columns.size();
    const unsigned long from = control.fBalanceFromColumn;
    // At least one column must lie to the right to share the height with, and a run that went on
    // to a later page is not balanced again.
    if (from < 1 || from >= columnCount || balancing.currentBalancePage > 0) return false;
    balancing.balanceStartX = pagePlaceData.columns[from - 1].left;
    const std::vector<unsigned int> records = getItemsInColumn(from, placeData, pagePlaceData);
    // A single record leaves nothing to move into the next column.
    if (records.size() < 2) return false;
    const dtpPlaceData::PlacePositionData first = placeData.getLastPlacedPositionDataIndexVal(records.front());
    if (first.continuation) return false;
    if (!control.fBalanceFromReflow && from > 1) {
        // A column that opens with the rest of a split item stays as it is.
        const std::vector<unsigned int> previous = getItemsInColumn(from - 1, placeData, pagePlaceData);
        if (!previous.empty()) {
            const dtpPlaceData::PlacePositionData& last = placeData.getLastPlacedPositionDataIndexVal(previous.back());
            if (last.sectionObjectID == first.sectionObjectID && last.object == first.object) return false;
        }
    }
    // Heights are compared in whole points, so 120.7 and 120.2 count as equal while 120.7 and
    // 119.9 do not. One column that differs is enough to start the search; if all match, the block
    // is left as it is.
    const double height = std::trunc(getHeightOfItems(records, placeData));
    for (unsigned long column = from + 1; column <= columnCount; ++column) {
        if (std::trunc(getHeightOfItems(getItemsInColumn(column, placeData, pagePlaceData), placeData)) == height) {
            continue;
        }
        balancing.firstMountObject = first.mountObject;
        balancing.firstMountSource = first.mountSource;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "DO INNER BALANCE, USE FIRST OBJECT AS(%ls) mountSource(%ls)",
                             balancing.firstMountObject.objectID.c_str(), balancing.firstMountSource.c_str());
        makeInitialBalanceAttempt(document, placeData, pagePlaceData, std::wstring());
        return true;
    }
    return false;
}

// Raises the bottom after an overflow and returns false for another pass, or gives up and returns
// true. The caller then goes on as it does after a finished search.
bool dtpAutoPlaceHandler2::columnBalancingHasFailed(dtpDocument& document, dtpPlaceData& placeData,
                                                    dtpPagePlaceData& pagePlaceData) {
    ColumnBalanceControl& control = fColumnBalanceControl;
    dtpPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "Run out of space. Attempt(%d)\n",
                         static_cast<int>(control.fBalanceAttempts));
    bool giveUp = false;
    if (control.fBalanceAttempts >= kMaximumAttempts) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Tried %d times to balance object %ls, giving up.\n",
                               static_cast<int>(kMaximumAttempts), placeData.autopageMountObject.objectID.c_str());
        giveUp = true;
    } else if (control.fUpperBottom == control.fBalanceBottom) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "Reached the bottom of the page and unable to balance object %ls, giving up.\n",
                               placeData.autopageMountObject.objectID.c_str());
        giveUp = true;
    }
    if (giveUp) {
        // Placement goes on unbalanced from where it stands.
        control.fRestartSectionID.clear();
        control.fRestartObject = dtpKARNObjectRef();
        balancing.outOfSpace = false;
        balancing.balancingOn = false;
        control.fRestart = false;
        control.fPreMountBalance = false;
        control.fPostMountBalance = false;
        control.fBisecting = false;
        control.fBalanceAttempts = 0;
        control.fLowestBalanceBottom = control.fBalanceBottom;
        return true;
    }

    balancing.outOfSpace = false;
    // Has to be stored before the bottom is overwritten below, since the next fit halves back
    // toward it.
    control.fFailedBottom = control.fBalanceBottom;
    double raised = 0;
    if (control.fBisecting) {
        raised = (control.fUpperBottom - control.fBalanceBottom) * 0.5 + control.fBalanceBottom;
        // Less than a point below the upper bound, the bound itself is tried. With a failure at
        // 298.5 and an upper bound of 300 the midpoint 299.25 becomes 300. This also ends the
        // search: a fit there is accepted, and an overflow gives up.
        if (std::fabs(raised - control.fUpperBottom) < kMinimumBottomMove) raised = control.fUpperBottom;
    } else {
        // The first overflow searches up to the page's own bottom, a quarter of the way at first.
        control.fBisecting = true;
        control.fUpperBottom = pagePlaceData.bottom;
        // A quarter instead of half, as the first guess is often only a little short. From 300 on
        // a page that ends at 700 the next bottom is 400; later overflows take the midpoint.
        raised = (control.fUpperBottom - control.fBalanceBottom) * 0.25 + control.fBalanceBottom;
    }
    control.fBalanceBottom = raised;
    balancing.balancePageBottom = raised;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "columnBalancingHasFailed Use a page bottom of(%lf)",
                         raised);
    dropUsageBelowBalanceStart(placeData, pagePlaceData);
    removePaginatedItemsFromPage(document, placeData, pagePlaceData, control.fBalanceObjectID, false, true);
    control.fRestart = true;
    placeData.destLocation = {control.fRestartPoint.x, control.fRestartPoint.y};
    ++control.fBalanceAttempts;
    return false;
}
