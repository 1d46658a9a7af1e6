/*
 * Answers page-item questions for a table that sits in a text story, or for one cell of it. From
 * the item and its kind the helper reaches the table model, then the story's frame list, and picks
 * the frame holding the table's anchor; layer, binding, placement data and the right to modify are
 * asked of that frame. Page and spread come from the story's first frame, while hit test, location
 * and the right to move work on the parts of the table's layout. The anchor frame is looked up
 * anew for each question.
 */
#include "indesign/logicCode/inKARNTablePageItemHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"

#include <algorithm>

namespace {

const char* const kCategory = "inKARNTablePageItemHelper";

void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

}  // namespace

// The bad grid address stands for no particular cell, so locations are those of the table.
inKARNTablePageItemHelper::inKARNTablePageItemHelper(const UIDRef& item)
    : inKARNTablePageItemHelper(item, kBadGridAddress) {}

// The kind is worked out once here and kept; setPageItemIDData is the other place that renews it.
inKARNTablePageItemHelper::inKARNTablePageItemHelper(const UIDRef& item, GridAddress cell)
    : inKARNPageItemHelper(item), fKind(inKARNPageItemTableHelper::kindOf(item)), fCell(cell) {}

// The kept kind tells modelOf what the reference is, so the other methods need not care whether
// they were given a table model or a table frame.
UIDRef inKARNTablePageItemHelper::getModelUIDRef() const {
    return inKARNPageItemTableHelper::modelOf(getItemReference(), fKind);
}

int32_t inKARNTablePageItemHelper::getFrameIndex() const {
    InterfacePtr<ITableTextContainer> container;
    InterfacePtr<IFrameList> frames = inKARNPageItemTableHelper::queryStoryFrames(getModelUIDRef(), __func__, &container);
    // A result of -1 means that the story's frames could not be reached; a story that has no
    // frames gives 0 further down.
    if (!frames) return -1;
    const int32_t anchor = container->GetTextIndex();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Anchor is %d", anchor);
    // The frames show the story's text one after another from its start, so the frame of the
    // anchor is the first whose end lies after it: the one showing it, which the host finds
    // composing no further than that frame.
    const int32_t count = frames->GetFrameCount();
    if (count <= 0) return 0;
    if (const int32_t showing = frames->GetFrameIndexForText(anchor); showing >= 0) return showing;
    // An anchor no frame shows: the first frame whose end lies after it, found by halving
    // rather than by asking every frame of a long thread.
    int32_t low = 0;
    int32_t high = count;
    // Keeps the answer between low and high, which needs frame ends in ascending order. With ends
    // 10, 25 and 30 and anchor 12, middle 1 ends after the anchor, so high becomes 1; middle 0
    // does not, so low becomes 1, the result.
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (frames->GetTextStart(middle) + frames->GetTextSpan(middle) <= anchor)
            low = middle + 1;
        else
            high = middle;
    }
    // An anchor past the last end leaves low equal to count, which is no valid index: with three
    // frames, 3 is brought back to 2.
    return std::min(low, count - 1);
}

// Works out the frame from lengths alone, by turning the anchor into an offset within each frame
// in turn. With lengths 10, 15 and 5, anchor 12 becomes 2 in the second frame and gives 1; anchor
// 10 becomes 0 and also gives 1, since a frame's end belongs to the next. An anchor past all the
// text gives the last index, and an empty list gives 0.
int32_t inKARNTablePageItemHelper::frameIndexOf(int32_t anchor, const std::vector<int32_t>& frameLengths) {
    if (frameLengths.empty()) return 0;
    for (size_t index = 0; index < frameLengths.size(); ++index) {
        if (anchor < frameLengths[index]) return static_cast<int32_t>(index);
        anchor -= frameLengths[index];
    }
    return static_cast<int32_t>(frameLengths.size()) - 1;
}

UIDRef inKARNTablePageItemHelper::getAnchorFrame() const {
    const int32_t index = getFrameIndex();
    if (index < 0) return UIDRef::gNull;
    InterfacePtr<IFrameList> frames = inKARNPageItemTableHelper::queryStoryFrames(getModelUIDRef(), __func__);
    // The count is checked again because getFrameIndex answers 0 for a story without frames, and
    // no frame could be fetched for that index.
    if (!frames || index >= frames->GetFrameCount()) return UIDRef::gNull;
    // The list's entry is turned into its spline item, which is what the plain page-item helper is
    // given elsewhere in this class.
    return inKARNLogicUtils::getSplineItem(UIDRef(::GetDataBase(frames.get()), frames->GetNthFrameUID(index)));
}

UIDRef inKARNTablePageItemHelper::getFirstStoryFrame() const {
    InterfacePtr<IFrameList> frames = inKARNPageItemTableHelper::queryStoryFrames(getModelUIDRef(), __func__);
    if (!frames || frames->GetFrameCount() == 0) return UIDRef::gNull;
    return inKARNLogicUtils::getSplineItem(UIDRef(::GetDataBase(frames.get()), frames->GetNthFrameUID(0)));
}

bool inKARNTablePageItemHelper::isInItemBox(double x, double y) const {
    const UIDRef model = getModelUIDRef();
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(model);
    if (!layout) {
        missing(__func__, "tableLayout");
        return false;
    }
    // A table broken over several frames has one part in each, and a point in one of them is
    // enough; the space between the parts does not count.
    for (const TablePart& part : layout->GetFrames())
        if (inKARNPageItemTableHelper::contains(part.bounds, x, y)) return true;
    return false;
}

void inKARNTablePageItemHelper::setPageItemIDData(const dtpPageItemIDData& identity) {
    // The base class goes first, because the kind below is taken from the item reference as it
    // stands after that call.
    inKARNPageItemHelper::setPageItemIDData(identity);
    const int32_t kind = inKARNPageItemTableHelper::kindOf(getItemReference());
    // An item that is no table leaves the earlier kind in force.
    if (kind != inKARNPageItemTableHelper::kNoTable) fKind = kind;
}

std::wstring inKARNTablePageItemHelper::getLayerName() const {
    const UIDRef frame = getAnchorFrame();
    return frame.IsNull() ? std::wstring() : inKARNPageItemHelper::getLayerName(frame);
}

const dtpKARNPageItemDataHolder& inKARNTablePageItemHelper::getKARNPageItemData() const {
    // Static because a reference to it is returned, which has to stay valid after the call.
    static const dtpKARNPageItemDataHolder empty;
    const UIDRef frame = getAnchorFrame();
    if (frame.IsNull()) return empty;
    // The binding lives with the text frame in its database, not with this adapter.
    return inKARNPageItemHelper(frame).getKARNPageItemData();
}

void inKARNTablePageItemHelper::setKARNPageItemData(const dtpKARNPageItemDataHolder&) {}

bool inKARNTablePageItemHelper::move(double, double) {
    return false;
}

void inKARNTablePageItemHelper::destroy() {}

double inKARNTablePageItemHelper::setBottom(double) {
    return 0;
}

dtpPageItemHelper* inKARNTablePageItemHelper::clone() const {
    return new inKARNTablePageItemHelper(getItemReference());
}

bool inKARNTablePageItemHelper::canModify() const {
    const UIDRef frame = getAnchorFrame();
    // Without an anchor frame the answer is no.
    return !frame.IsNull() && inKARNPageItemHelper(frame).canModify();
}

// Asks every composed part's text frame, unlike canModify, which asks only the anchor's: one frame
// that cannot move holds the whole table. A missing layout, table frame or text frame also means
// no.
bool inKARNTablePageItemHelper::canMove() const {
    const UIDRef model = getModelUIDRef();
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(model);
    if (!layout) {
        missing(__func__, "tableLayout");
        return false;
    }
    Database* database = model.GetDataBase();
    for (const TablePart& part : layout->GetFrames()) {
        InterfacePtr<ITableFrame> tableFrame = Query<ITableFrame>(database, part.tableFrame);
        if (!tableFrame) {
            missing(__func__, "tableFrame");
            return false;
        }
        // A part that is not composed is passed over before its text frame is asked for, so it has
        // no say in the result.
        if (!tableFrame->IsComposed()) continue;
        const UIDRef spline = inKARNLogicUtils::getSplineItem(UIDRef(database, tableFrame->GetTextFrameUID()));
        if (spline.IsNull()) {
            missing(__func__, "textFrame");
            return false;
        }
        if (!inKARNPageItemHelper(spline).canMove()) return false;
    }
    return true;
}

// Taken from the first frame of the thread, not the anchor's: a table anchored in the third frame
// reports the first frame's page. The result is -1 when there is no frame.
int inKARNTablePageItemHelper::getPageIndex() const {
    const UIDRef frame = getFirstStoryFrame();
    return frame.IsNull() ? -1 : inKARNPageItemHelper(frame).getPageIndex();
}

int inKARNTablePageItemHelper::getSpreadNumber() const {
    const UIDRef frame = getFirstStoryFrame();
    return frame.IsNull() ? -1 : inKARNPageItemHelper(frame).getSpreadNumber();
}

dtpKARNPlaceDataHolder inKARNTablePageItemHelper::getPlaceDataHolder() const {
    const UIDRef frame = getAnchorFrame();
    return frame.IsNull() ? dtpKARNPlaceDataHolder() : inKARNPageItemHelper::getPlaceDataHolder(frame);
}

bool inKARNTablePageItemHelper::getLocation(double& left, double& top, double& right, double& bottom) const {
    const PMRect bounds = getLocation();
    left = bounds.Left();
    top = bounds.Top();
    right = bounds.Right();
    bottom = bounds.Bottom();
    // Also true when the rectangle is the default one, so callers learn nothing about success from
    // the result.
    return true;
}

PMRect inKARNTablePageItemHelper::getLocation() const {
    const UIDRef item = getItemReference();
    // Both coordinates must be valid; a row without a column counts as the whole table.
    const bool isCell = fCell.row != kBadCoord && fCell.col != kBadCoord;
    InterfacePtr<ITableFrame> tableFrame;
    if (fKind == inKARNPageItemTableHelper::kTableModel) {
        InterfacePtr<ITableLayout> layout = Query<ITableLayout>(item);
        if (!layout) {
            missing(__func__, "tableLayout");
            return PMRect();
        }
        const std::vector<TablePart> parts = layout->GetFrames();
        // Has to come before front(), which is undefined for an empty list.
        if (parts.empty()) return PMRect();
        // A cell of the whole table lies in the first part that shows it.
        const TablePart* chosen = &parts.front();
        if (isCell) {
            for (const TablePart& part : parts) {
                InterfacePtr<ITableFrame> candidate = Query<ITableFrame>(item.GetDataBase(), part.tableFrame);
                // Composition is tested before the cell is asked for, in the same order as in the
                // checks after the choice.
                if (candidate && candidate->IsComposed() && candidate->ShowsCell(fCell)) {
                    chosen = &part;
                    break;
                }
            }
        }
        // For the whole table this is the first part, so a table broken over three frames yields
        // the bounds of its first piece only.
        tableFrame = Query<ITableFrame>(item.GetDataBase(), chosen->tableFrame);
    } else {
        // Any other kind is taken as a table frame itself, so there is no part to choose.
        tableFrame = Query<ITableFrame>(item);
    }
    if (!tableFrame) {
        missing(__func__, "tableFrame");
        return PMRect();
    }
    if (!tableFrame->IsComposed()) return PMRect();
    if (!isCell) return tableFrame->GetBounds();
    // Catches a cell that none of the parts shows: the choice then stayed on the first part, whose
    // bounds would be wrong for it.
    if (!tableFrame->ShowsCell(fCell)) return PMRect();
    return tableFrame->GetCellBounds(fCell);
}

UIDRef inKARNTablePageItemHelper::getFrameUIDRef() {
    // The frame given out is the text frame around the anchor, not the table's own frame object.
    return getAnchorFrame();
}

void inKARNTablePageItemHelper::setSplitLinkageInfo(dtpPageItemHelper*) {}
