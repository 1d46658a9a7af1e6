/*
 * Turns a reference to a whole table or to one table frame into text page items for its cells. The
 * kind found at construction decides how the table model is reached. firstItem collects the cell
 * anchors into a stored set, and nextItem and the getIterator methods read the position in it, so
 * they give cells once firstItem has run. Lookups by point or by row work without the walk and
 * leave it where it is. A missing host interface is reported and ends the call with an empty
 * answer.
 */
#include "indesign/logicCode/inKARNPageItemTableHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IOwnedItem.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"

namespace {

const char* const kCategory = "inKARNLogic::inKARNPageItemTableHelper";

void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

}  // namespace

inKARNPageItemTableHelper::inKARNPageItemTableHelper(const UIDRef& item) : fItem(item), fKind(kindOf(item)) {}

inKARNPageItemTableHelper::~inKARNPageItemTableHelper() = default;

// The edges belong to the box, widened by the tolerance: with a right edge of 100, x =
// 100.000000005 is inside and x = 100.00000002 is not. A point on an edge shared by two boxes lies
// in both.
bool inKARNPageItemTableHelper::contains(const PMRect& box, double x, double y) {
    return box.Left() - 1e-8 <= x && x <= box.Right() + 1e-8 && box.Top() - 1e-8 <= y && y <= box.Bottom() + 1e-8;
}

InterfacePtr<IFrameList> inKARNPageItemTableHelper::queryStoryFrames(const UIDRef& model, const char* function,
                                                                     InterfacePtr<ITableTextContainer>* container,
                                                                     InterfacePtr<ITextModel>* story) {
    InterfacePtr<ITableTextContainer> found = Query<ITableTextContainer>(model);
    if (!found) {
        missing(function, "tableTextContainer");
        return {};
    }
    InterfacePtr<ITextModel> text(found->QueryTextModel());
    if (!text) {
        missing(function, "textModel");
        return {};
    }
    InterfacePtr<IFrameList> frames(text->QueryFrameList());
    if (!frames) {
        missing(function, "frameList");
        return {};
    }
    // The out pointers are filled after the whole chain has been found, so on failure the caller's
    // pointers stay as they were.
    if (container != nullptr) *container = std::move(found);
    if (story != nullptr) *story = std::move(text);
    return frames;
}

int32_t inKARNPageItemTableHelper::kindOf(const UIDRef& item) {
    const Database* database = item.GetDataBase();
    if (database == nullptr) return kNoTable;
    const ClassID cls = database->GetClass(item.GetUID());
    if (cls == kTableModelBoss) return kTableModel;
    if (cls == kTableFrameBoss) return kTableFrame;
    return kNoTable;
}

UIDRef inKARNPageItemTableHelper::modelOf(const UIDRef& item, int32_t kind) {
    if (kind == kTableModel) return item;
    if (kind != kTableFrame) return UIDRef::gNull;
    InterfacePtr<ITableFrame> frame = Query<ITableFrame>(item);
    if (!frame) {
        missing(__func__, "tableFrame");
        return UIDRef::gNull;
    }
    return frame->GetTableModelRef();
}

UIDRef inKARNPageItemTableHelper::getModelUIDRef() const {
    return modelOf(fItem, fKind);
}

std::unique_ptr<dtpPageItemText> inKARNPageItemTableHelper::makeCellItem(const UIDRef& reference, GridAddress cell) {
    return std::make_unique<dtpPageItemText>(std::make_unique<inKARNTablePageItemHelper>(reference, cell),
                                             std::make_unique<inKARNPageItemTextTableCellHelper>(reference, cell));
}

// Rebuilds the walk from scratch. The set puts the anchors in order and holds an anchor once, so a
// merged cell is visited a single time.
std::unique_ptr<dtpPageItemText> inKARNPageItemTableHelper::firstItem() const {
    fCells.clear();
    if (fKind == kTableModel) {
        InterfacePtr<ITableModel> model = Query<ITableModel>(fItem);
        if (!model) {
            missing(__func__, "tableModel");
        } else {
            for (GridAddress anchor : model->GetAnchorCells()) fCells.insert(anchor);
        }
    } else if (fKind == kTableFrame) {
        InterfacePtr<ITableFrame> frame = Query<ITableFrame>(fItem);
        InterfacePtr<ITableModel> model = frame ? Query<ITableModel>(frame->GetTableModelRef()) : InterfacePtr<ITableModel>();
        InterfacePtr<ITableLayout> layout = QueryOn<ITableLayout>(model.get());
        if (!frame) {
            missing(__func__, "tableFrame");
        } else if (!model) {
            missing(__func__, "tableModel");
        } else if (!layout) {
            missing(__func__, "tableLayout");
        } else {
            const int32_t columns = model->GetTotalCols().count;
            int32_t lastRow = -1;
            const std::optional<TablePart> part = frame->GetPart();
            if (part) {
                for (int32_t row : part->rows) {
                    for (GridAddress anchor : model->GetAnchorCellsInArea(GridArea(row, 0, row + 1, columns)))
                        fCells.insert(anchor);
                    lastRow = row;
                }
            }
            // The last part also owns the rows that no part shows (overset rows).
            const std::vector<TablePart> frames = layout->GetFrames();
            // With 10 rows and a last part that ends at row 6, GridArea(7, 0, 10, columns) adds
            // rows 7 to 9; when it ends at row 9 there is nothing to add.
            if (!frames.empty() && frames.back().tableFrame == fItem.GetUID()) {
                const int32_t rows = model->GetTotalRows().count;
                if (lastRow + 1 < rows)
                    for (GridAddress anchor : model->GetAnchorCellsInArea(GridArea(lastRow + 1, 0, rows, columns)))
                        fCells.insert(anchor);
            }
        }
    }
    // Clearing the set made the old iterator invalid, so it is set anew here on the failed paths
    // too.
    fCurrent = fCells.begin();
    return fCurrent == fCells.end() ? nullptr : makeCellItem(fItem, *fCurrent);
}

// The end iterator must not be advanced, hence the check before the step; calls past the last cell
// keep giving null. The set is a snapshot, so cells added to the table meanwhile appear after the
// next firstItem.
std::unique_ptr<dtpPageItemText> inKARNPageItemTableHelper::nextItem() const {
    if (fCurrent == fCells.end()) return nullptr;
    ++fCurrent;
    return fCurrent == fCells.end() ? nullptr : makeCellItem(fItem, *fCurrent);
}

int inKARNPageItemTableHelper::getIteratorRow() const {
    return fCurrent == fCells.end() ? -1 : fCurrent->row;
}

int inKARNPageItemTableHelper::getIteratorCol() const {
    return fCurrent == fCells.end() ? -1 : fCurrent->col;
}

// Counts the anchors to the left of the current cell in its row, so columns covered by a merged
// cell do not count. If one cell spans columns 0 and 1, the cell in column 2 gets 1.
int inKARNPageItemTableHelper::getIteratorNthCell() const {
    InterfacePtr<ITableModel> model = Query<ITableModel>(getModelUIDRef());
    if (!model) {
        missing(__func__, "tableModel");
        return -1;
    }
    if (fCurrent == fCells.end()) return -1;
    const GridAddress current = *fCurrent;
    if (current.col <= 0) return current.col;
    int nth = 0;
    for (int32_t column = 0; column < current.col; ++column)
        if (model->GetCellAnchor(GridAddress(current.row, column)) == GridAddress(current.row, column)) ++nth;
    return nth;
}

// The parts of the whole table are searched, even when the reference names one table frame, and
// the item is made over the model, not over that frame.
std::unique_ptr<dtpPageItemText> inKARNPageItemTableHelper::getItemForTableLocation(double x, double y) const {
    const UIDRef modelRef = getModelUIDRef();
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(modelRef);
    if (!layout) {
        missing(__func__, "tableLayout");
        return nullptr;
    }
    std::unique_ptr<dtpPageItemText> result;
    for (const TablePart& part : layout->GetFrames()) {
        InterfacePtr<ITableFrame> frame = Query<ITableFrame>(modelRef.GetDataBase(), part.tableFrame);
        // The bounds kept in the layout stand in for a missing frame, so that a missing frame
        // matters just when the point falls on its part; the search then ends with what was found
        // so far.
        const PMRect bounds = frame ? frame->GetBounds() : part.bounds;
        if (!contains(bounds, x, y)) continue;
        if (!frame) {
            missing(__func__, "tableFrame");
            break;
        }
        // The hit test gets a point relative to the part's corner: with bounds starting at (50,
        // 100), the point (60, 130) becomes (10, 30).
        const GridAddress cell = frame->HitTest(PMPoint(x - bounds.Left(), y - bounds.Top()));
        if (cell == kBadGridAddress) continue;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Row %d, Col %d\n", cell.row, cell.col);
        // Where parts overlap, the last one that has a cell there wins.
        result = makeCellItem(modelRef, cell);
    }
    return result;
}

// n counts cell anchors from the start of the row, with 0 as the first. The count does not stop at
// the row's end, so a larger n goes on into the cells that follow; past the last one the result is
// null.
std::unique_ptr<dtpPageItemText> inKARNPageItemTableHelper::getItemAt(int row, int n) const {
    InterfacePtr<ITableModel> model = Query<ITableModel>(getModelUIDRef());
    if (!model) {
        missing(__func__, "tableModel");
        return nullptr;
    }
    // A host cell iterator from (row, 0): each step moves to the next cell anchor.
    const std::vector<GridAddress> cells = model->GetAnchorCellsFrom(GridAddress(row, 0));
    if (cells.empty()) return nullptr;
    size_t index = 0;
    for (int step = 0; step < n && index < cells.size(); ++step) ++index;
    if (index >= cells.size() || !model->IsValidGridAddress(cells[index])) return nullptr;
    return makeCellItem(fItem, cells[index]);
}

// Goes to the first part of the table also for a reference to a later frame, then from its text
// frame to the spline that becomes the page item.
std::unique_ptr<dtpPageItemText> inKARNPageItemTableHelper::getOwner() const {
    const UIDRef modelRef = getModelUIDRef();
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(modelRef);
    if (!layout) {
        missing(__func__, "tableLayout");
        return nullptr;
    }
    const std::optional<TablePart> first = layout->GetFrame(0);
    InterfacePtr<ITableFrame> frame =
        first ? Query<ITableFrame>(modelRef.GetDataBase(), first->tableFrame) : InterfacePtr<ITableFrame>();
    if (!frame) {
        missing(__func__, "tableFrame");
        return nullptr;
    }
    InterfacePtr<IOwnedItem> owned = QueryOn<IOwnedItem>(frame.get());
    if (!owned) {
        missing(__func__, "ownedItem");
        return nullptr;
    }
    const UIDRef spline = inKARNLogicUtils::getSplineItem(UIDRef(modelRef.GetDataBase(), frame->GetTextFrameUID()));
    if (spline.IsNull()) return nullptr;
    return std::make_unique<dtpPageItemText>(std::make_unique<inKARNPageItemHelper>(spline),
                                             std::make_unique<inKARNPageItemTextHelper>(spline));
}

// The adapter keeps no lock: the request is dropped and isLocked answers false. canModify is the
// call that looks at the story's lock.
void inKARNPageItemTableHelper::setLockState(bool) {}

bool inKARNPageItemTableHelper::isLocked() const {
    return false;
}
