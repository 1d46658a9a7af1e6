/*
 * Measures a table that runs over several text frames, deletes from one part to the table's end,
 * and finds the pages and limits its parts lie in. Free space and a part's row count depend on
 * composition, so those calls first recompose the story where it is damaged and then read the
 * host's parts. While a table is being filled its last row is a spare one, and the space
 * calculations take that row's height off the table's bottom. A missing host piece is reported and
 * answered with a fixed value, which the callers of getDistanceToFrameEnd interpret in their own
 * ways.
 */
#include "generic/dtpColumnData.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTableRef.h"
#include "host/cmd/CmdUtils.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMargins.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/IinKARNTableCompanion.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"
#include "indesign/logicCode/inKARNTextIteratorTextHelperAdaptor.h"

DTP_LOG_AS_PART_OF("inKARNPageItemTableHelper.cpp");

namespace {

constexpr double kTolerance = 1e-8;

void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

// Recomposes the story's damaged frames.
void recomposeStory(const InterfacePtr<ITextModel>& model, const InterfacePtr<IFrameList>& frames,
                    const char* function) {
    // Without frames, or with -1 for no damaged frame, there is nothing to compose, so callers can
    // ask before measuring without forcing a new composition.
    if (frames->GetFrameCount() == 0 || frames->GetFirstDamagedFrameIndex() == -1) return;
    InterfacePtr<IFrameListComposer> composer = QueryOn<IFrameListComposer>(model.get());
    if (!composer) {
        missing(function, "frameListComposer");
        return;
    }
    composer->RecomposeThruLastFrame();
}

// Recomposes the document that holds the object; false (reported) without the interface.
bool recomposeDocument(const IPMUnknown* object, const char* function) {
    InterfacePtr<IDocument> document = inKARNLogicUtils::queryDocument(object);
    InterfacePtr<IGlobalRecompose> recompose = QueryOn<IGlobalRecompose>(document.get());
    if (!recompose) {
        missing(function, "globalRecompose");
        return false;
    }
    recompose->RecomposeAllStories();
    return true;
}

// Makes sure that every last part of the table is composed, recomposing the document when
// one is not; false (reported) when a piece is missing.
bool composeLastParts(const InterfacePtr<ITableTextContainer>& container, const IPMUnknown* model,
                      const char* function) {
    InterfacePtr<ITableLayout> layout = QueryOn<ITableLayout>(container.get());
    if (!layout) {
        missing(function, "tableLayout");
        return false;
    }
    for (const TablePart& part : layout->GetFrames()) {
        if (!part.last) continue;
        InterfacePtr<ITableFrame> frame = Query<ITableFrame>(::GetDataBase(container.get()), part.tableFrame);
        if (!frame) {
            missing(function, "tableFrame");
            return false;
        }
        // The first uncomposed last part settles it, as the recomposition covers the whole
        // document. The true that comes back says that the recomposition was called for, not that
        // the frame is composed now, which is why getDistanceToFrameEnd and getRemainingSpace test
        // IsComposed again.
        if (!frame->IsComposed()) return recomposeDocument(model, function);
    }
    return true;
}

// The index of the page that holds the item in its document's page list; -1 when none.
int pageIndexOf(const UIDRef& item, const char* function) {
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
    if (!hierarchy) {
        missing(function, "hier");
        return -1;
    }
    InterfacePtr<IPageUtils> pageUtils = QueryUtils<IPageUtils>();
    const UID page = pageUtils ? pageUtils->GetOwnerPageUID(item) : UID();
    if (!page.IsValid()) return -1;
    InterfacePtr<IDocument> document = inKARNLogicUtils::queryDocument(item);
    InterfacePtr<IPageList> pages = QueryOn<IPageList>(document.get());
    if (!pages) {
        missing(function, "pageList");
        return -1;
    }
    return pages->GetPageIndex(page);
}

// The item that holds a table part: the spline of the text frame the part lies in.
UIDRef holderOfPart(Database* database, const InterfacePtr<ITableFrame>& frame, const char* function) {
    InterfacePtr<IOwnedItem> owned = QueryOn<IOwnedItem>(frame.get());
    if (!owned) {
        missing(function, "ownedItem");
        return UIDRef::gNull;
    }
    return inKARNLogicUtils::getSplineItem(UIDRef(database, frame->GetTextFrameUID()));
}

}  // namespace

void inKARNPageItemTableHelper::recompose() const {
    InterfacePtr<ITextModel> model;
    InterfacePtr<IFrameList> frames = queryStoryFrames(getModelUIDRef(), __func__, nullptr, &model);
    if (frames) recomposeStory(model, frames, __func__);
}

void inKARNPageItemTableHelper::recompose(const InterfacePtr<ITableTextContainer>& container) const {
    InterfacePtr<ITextModel> model;
    InterfacePtr<IFrameList> frames =
        container ? queryStoryFrames(::GetUIDRef(container.get()), __func__, nullptr, &model) : InterfacePtr<IFrameList>();
    if (!container) missing(__func__, "tableTextContainer");
    if (!frames) return;
    recomposeStory(model, frames, __func__);
    // Comes after the story's own recomposition, which may already have composed the last parts
    // and so spare the document-wide one.
    if (frames->GetFrameCount() > 0) composeLastParts(container, model.get(), __func__);
}

bool inKARNPageItemTableHelper::getDistanceToFrameEnd(bool includeLaterFrames, double& distance, bool& isLast) const {
    // These preset values are what a caller sees on the early failures: isLastFrame gives out
    // isLast even when the result is false.
    distance = 0;
    isLast = true;
    const UIDRef modelRef = getModelUIDRef();
    InterfacePtr<ITableTextContainer> container;
    InterfacePtr<ITextModel> story;
    InterfacePtr<IFrameList> frames = queryStoryFrames(modelRef, __func__, &container, &story);
    if (!frames || frames->GetFrameCount() == 0) return false;
    // Both steps come before the geometry and the layout are read, since bounds taken earlier
    // could describe the state before composition.
    recomposeStory(story, frames, __func__);
    if (!composeLastParts(container, story.get(), __func__)) return false;

    InterfacePtr<ITableGeometry> geometry = Query<ITableGeometry>(modelRef);
    if (!geometry) {
        missing(__func__, "tableGeometry");
        return false;
    }
    InterfacePtr<ITableModel> model = Query<ITableModel>(modelRef);
    if (!model) {
        missing(__func__, "tableModel");
        return false;
    }
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(modelRef);
    if (!layout) {
        missing(__func__, "tableLayout");
        return false;
    }
    Database* database = modelRef.GetDataBase();
    // The table's last row is taken to be the spare one; the mark in the tag is not asked.
    const double lastRowHeight = geometry->GetRowHeight(model->GetTotalRows().count - 1);

    // The part the table ends in, the spare row left out: a last part that holds nothing but
    // the spare row gives way to the part before it.
    const std::vector<TablePart> all = layout->GetFrames();
    const TablePart* chosen = nullptr;
    const TablePart* remembered = nullptr;
    PMRect bounds;
    // With a spare row of 14, a last part 54 high is chosen and its bottom moved up by 14. A last
    // part 14 high holds just the spare row, so the part before it is used with its bounds
    // unchanged. If there is no part before it, the last part is chosen all the same and its
    // height comes to 0.
    for (const TablePart& part : all) {
        if (!part.last) {
            remembered = &part;
            continue;
        }
        if (part.bounds.Height() > lastRowHeight + kTolerance || remembered == nullptr) {
            chosen = &part;
            bounds = part.bounds;
            bounds.Bottom(bounds.Bottom() - lastRowHeight);
            break;
        }
    }
    if (chosen == nullptr && remembered != nullptr) {
        chosen = remembered;
        bounds = remembered->bounds;
    }
    InterfacePtr<ITableFrame> tableFrame =
        chosen ? Query<ITableFrame>(database, chosen->tableFrame) : InterfacePtr<ITableFrame>();
    if (!tableFrame) {
        missing(__func__, "tableFrame");
        return false;
    }
    // The recomposition above may have left the frame uncomposed, and its bounds then say nothing
    // reliable about the space, so the call fails.
    if (!tableFrame->IsComposed()) {
        dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Last frame isn't composed %f, %f, %f, %f, %d.\n",
                             bounds.Left(), bounds.Top(), bounds.Right(), bounds.Bottom(), tableFrame->GetRowCount());
        dtpLogMessage::debug(__FILE__, __LINE__, __func__,
                             "Table composition isn't composed - returning false, no space left.\n");
        return false;
    }

    const UIDRef holder = holderOfPart(database, tableFrame, __func__);
    if (holder.IsNull()) return false;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpTableRef", "is the frame UID %d\n", holder.GetUID().Get());
    const PMRect frame = inKARNPageItemHelper::getLocation(holder);
    // Where the table part and the holder do not meet sideways, the table takes nothing from this
    // frame and its full height counts as free.
    if (bounds.Right() < frame.Left() - kTolerance || frame.Right() + kTolerance < bounds.Left()) {
        distance = frame.Bottom() - frame.Top();
    } else {
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(holder);
        if (!hierarchy) {
            missing(__func__, "hier");
            return false;
        }
        InterfacePtr<IPageUtils> pageUtils = QueryUtils<IPageUtils>();
        const UID page = pageUtils ? pageUtils->GetOwnerPageUID(holder) : UID();
        InterfacePtr<IGeometry> pageGeometry = Query<IGeometry>(database, page);
        if (!pageGeometry || !pageUtils) {
            missing(__func__, "pageGeom");
            return false;
        }
        InterfacePtr<IMargins> margins = QueryOn<IMargins>(pageGeometry.get());
        if (!margins) return false;
        PMReal marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
        margins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
        const double bottomLine = pageUtils->GetPageBounds(UIDRef(database, page)).Bottom() - marginBottom;
        // The line further up the page ends the space. With a page bottom of 800 and a margin of
        // 50 the margin line is 750: a frame down to 780 is cut to 750, a frame down to 600 stays
        // at 600, and a table ending at 580 then leaves 20. A table that reaches below the limit
        // gives a negative distance.
        const double limit = frame.Bottom() > bottomLine + kTolerance ? bottomLine : frame.Bottom();
        distance = limit - bounds.Bottom();
    }

    const int32_t count = frames->GetFrameCount();
    const int32_t index = frames->GetFrameIndex(tableFrame->GetTextFrameUID());
    // Decided by the frame's place in the story and set before the later frames are added, so it
    // does not depend on includeLaterFrames.
    isLast = index == count - 1;
    if (!isLast && includeLaterFrames) {
        // Later frames add their full height without a look at margins: 20 left here and frames of
        // 300 and 250 make 570.
        for (int32_t later = index + 1; later < count; ++later) {
            const UIDRef laterFrame = inKARNLogicUtils::getSplineItem(UIDRef(database, frames->GetNthFrameUID(later)));
            InterfacePtr<IGeometry> laterGeometry = Query<IGeometry>(laterFrame);
            if (!laterGeometry) {
                missing(__func__, "laterFrameGeom");
                return false;
            }
            const PMRect laterBounds = laterGeometry->GetPathBoundingBox();
            distance += laterBounds.Bottom() - laterBounds.Top();
        }
    }
    return true;
}

double inKARNPageItemTableHelper::getDistanceToFrameEnd(bool includeLaterFrames) const {
    double distance = 0;
    bool isLast = true;
    return getDistanceToFrameEnd(includeLaterFrames, distance, isLast) ? distance : 0;
}

bool inKARNPageItemTableHelper::isFilledToEndOfLastFrame() const {
    double distance = 0;
    bool isLast = true;
    // When the space cannot be computed the table counts as filled, so a caller does not go on as
    // if there were room.
    if (!getDistanceToFrameEnd(true, distance, isLast)) return true;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpTableRef", "space %f, last %d\n", distance, isLast ? 1 : 0);
    return isLast && distance <= 0;
}

bool inKARNPageItemTableHelper::isLastFrame() const {
    double distance = 0;
    bool isLast = true;
    // The result of the call matters just for the trace: isLast is given out also on failure, and
    // it is true when the failure came before the frame's index was known.
    if (getDistanceToFrameEnd(true, distance, isLast))
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpTableRef", "space %f, last %d\n", distance,
                             isLast ? 1 : 0);
    return isLast;
}

// Measures from the bottom of the part that holds the body row down to limit, a position on the
// same scale as the part's bounds. -1 stands for no room and for a failed lookup; a table that
// ends below limit gives a negative number too.
double inKARNPageItemTableHelper::getRemainingSpace(unsigned long row, double limit, bool tableComplete) {
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(getModelUIDRef());
    if (!container) {
        missing(__func__, "tableTextContainer");
        return -1;
    }
    recompose(container);
    InterfacePtr<ITableLayout> layout = QueryOn<ITableLayout>(container.get());
    if (!layout) {
        missing(__func__, "tableLayout");
        return -1;
    }
    const std::vector<TablePart> all = layout->GetFrames();
    // The upper end is left out: a part with start 4 and count 3 holds rows 4, 5 and 6, not 7.
    const auto holds = [row](const TablePart& part) {
        const auto first = static_cast<unsigned long>(part.bodyRows.start);
        return part.bodyRows.count > 0 && first <= row && row < first + static_cast<unsigned long>(part.bodyRows.count);
    };
    const auto found = std::find_if(all.begin(), all.end(), holds);
    if (found == all.end()) return -1;
    const TablePart& part = *found;
    // A complete table has no spare row, so its running on past this part means that real rows
    // follow and the part is full.
    if (!part.last) {
        if (tableComplete) return -1;
        // Only the spare row going on to the next part still leaves room here; a missing
        // next part holds no rows.
        const auto next = found + 1;
        if (next != all.end() && next->bodyRows.count > 1) return -1;
    }
    InterfacePtr<ITableFrame> frame = Query<ITableFrame>(::GetDataBase(container.get()), part.tableFrame);
    if (!frame) {
        missing(__func__, "tableFrame");
        return -1;
    }
    if (!frame->IsComposed()) {
        dtpLogMessage::debug(__FILE__, __LINE__, __func__,
                             "Table composition isn't composed - returning no space left.\n");
        return -1;
    }
    PMRect bounds = frame->GetBounds();
    // In an unfinished table's last part the spare row is the bottom one, and its height is given
    // back. With a part bottom of 500, a spare row of 14 and a limit of 700 the result is 700 -
    // 486 = 214.
    if (part.last && !tableComplete) {
        const double fakeRowHeight = getRowHeight(part.bodyRows.start + part.bodyRows.count - 1);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpTableRef",
                             "table bounds top: %f, bottom: %f, fake row height: %f, limit: %f\n", bounds.Top(),
                             bounds.Bottom(), fakeRowHeight, limit);
        bounds.Bottom(bounds.Bottom() - fakeRowHeight);
    } else {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpTableRef", "table bounds top: %f, bottom: %f, limit: %f\n",
                             bounds.Top(), bounds.Bottom(), limit);
    }
    return limit - bounds.Bottom();
}

double inKARNPageItemTableHelper::getRowHeight(int row) const {
    const UIDRef modelRef = getModelUIDRef();
    InterfacePtr<ITableModel> model = Query<ITableModel>(modelRef);
    if (!model) {
        missing(__func__, "tableModel");
        return 0;
    }
    const RowRange rows = model->GetTotalRows();
    // The row counts over the whole table, also for a table frame; getPartRowHeight is the call
    // for a row of one part. A row outside the table is logged and gives 0.
    if (row < rows.start || row >= rows.start + rows.count) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Requested row not in table range %d vs %d:%d", row,
                             rows.start, rows.start + rows.count);
        return 0;
    }
    InterfacePtr<ITableLayout> layout = QueryOn<ITableLayout>(model.get());
    if (!layout) {
        missing(__func__, "tableLayout");
        return 0;
    }
    InterfacePtr<ITableGeometry> geometry = QueryOn<ITableGeometry>(model.get());
    if (!geometry) {
        missing(__func__, "tableGeometry");
        return 0;
    }
    return geometry->GetRowHeight(row);
}

double inKARNPageItemTableHelper::getColWidth(int column) const {
    InterfacePtr<ITableModel> model = Query<ITableModel>(getModelUIDRef());
    if (!model) {
        missing(__func__, "tableModel");
        return 0;
    }
    const int32_t columns = model->GetTotalCols().count;
    if (column < 0 || column >= columns) {
        dtpAssert::method(__FILE__, __LINE__, __func__, false, "invalid column %d vs %d\n", column, columns);
        return 0;
    }
    InterfacePtr<ITableGeometry> geometry = QueryOn<ITableGeometry>(model.get());
    if (!geometry) {
        missing(__func__, "tableGeometry");
        return 0;
    }
    return geometry->GetColumnWidth(column);
}

void inKARNPageItemTableHelper::tableDone() {
    InterfacePtr<IinKARNTableCompanion> companion = Query<IinKARNTableCompanion>(getModelUIDRef());
    // The companion is optional, so a table without one is passed over without a report.
    if (companion) companion->tableDone();
}

bool inKARNPageItemTableHelper::canModify() const {
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(getModelUIDRef());
    if (!container) {
        missing(__func__, "tableTextContainer");
        return false;
    }
    // The story's lock is the text adapter's to read.
    return inKARNTextIteratorTextHelperAdaptor(container->GetTextModelRef(), getModelUIDRef()).canModify();
}

unsigned long inKARNPageItemTableHelper::getPartRowCount() const {
    if (fKind != kTableFrame) {
        dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Asked for part row count, but working with table model");
        return static_cast<unsigned long>(getNumRows());
    }
    // The frame's row count depends on composition, so the story is recomposed first, and the
    // document too if the frame is still not composed.
    recompose();
    InterfacePtr<ITableFrame> frame = Query<ITableFrame>(fItem);
    if (!frame) {
        missing(__func__, "tableFrame");
        return 0;
    }
    if (!frame->IsComposed() && !recomposeDocument(frame.get(), __func__)) return 0;
    const int32_t rows = frame->GetRowCount();
    // The spare row of a table still being placed is no row of the server table.
    if (rows == getNumRows() && dtpTableRef(getXMLElement()).hasEmptyLastRow()) return static_cast<unsigned long>(rows - 1);
    return static_cast<unsigned long>(rows);
}

// For a table frame i counts from 0 within the part, into the row bounds of the layout; for a
// table model it is the table's own row number. An index past the part's rows gives 0, as does a
// frame that the layout no longer lists.
double inKARNPageItemTableHelper::getPartRowHeight(unsigned long i) const {
    if (fKind != kTableFrame) return getRowHeight(static_cast<int>(i));
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(getModelUIDRef());
    if (!layout) {
        missing(__func__, "tableLayout");
        return 0;
    }
    for (const TablePart& part : layout->GetFrames()) {
        if (part.tableFrame != fItem.GetUID()) continue;
        if (i >= part.rowBounds.size()) return 0;
        return part.rowBounds[i].Height();
    }
    return 0;
}

void inKARNPageItemTableHelper::deleteToTableEnd() {
    const UIDRef modelRef = getModelUIDRef();
    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(modelRef);
    if (!commands) {
        missing(__func__, "tableCommands");
        return;
    }
    if (fKind == kTableFrame) {
        InterfacePtr<ITableLayout> layout = Query<ITableLayout>(modelRef);
        if (!layout) {
            missing(__func__, "tableLayout");
            return;
        }
        int32_t before = 0;
        bool found = false;
        for (const TablePart& part : layout->GetFrames()) {
            if (!part.tableFrame.IsValid()) {
                missing(__func__, "tableFrame");
                return;
            }
            if (part.tableFrame != fItem.GetUID()) {
                // Header rows are counted once, at the start, and body rows for the parts before
                // this one. With 1 header row and parts of 5 and 4 body rows in front, before is 1
                // + 5 + 4 = 10, and of 15 rows DeleteRows takes RowRange(10, 5).
                if (before == 0) before = part.headerRows;
                before += part.bodyRows.count;
                continue;
            }
            found = true;
            break;
        }
        // A part that no longer belongs to the table deletes nothing.
        if (!found) return;
        if (before > 0) {
            InterfacePtr<ITableModel> model = Query<ITableModel>(modelRef);
            if (!model) {
                missing(__func__, "tableModel");
                return;
            }
            commands->DeleteRows(RowRange(before, model->GetTotalRows().count - before));
            return;
        }
    }
    // Reached for a table model and for a part with no rows before it, where deleting to the end
    // means deleting the table itself.
    commands->DeleteTable();
}

bool inKARNPageItemTableHelper::getPositionRange(unsigned long& start, unsigned long& end) const {
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(getModelUIDRef());
    if (!container) {
        missing(__func__, "tableTextContainer");
        return false;
    }
    // The range leaves its end out: index 120 and span 8 give 120 to 128. On failure start and end
    // stay as they were.
    start = static_cast<unsigned long>(container->GetTextIndex());
    end = start + static_cast<unsigned long>(container->GetTextSpan());
    return true;
}

// Compares with the distance from top to bottom that getPageDimensions gives for the table's page
// index, not with a single text column. Where that cannot be found the answer is false, as if the
// height fitted.
bool inKARNPageItemTableHelper::isGreaterThanColumnHeight(double height) const {
    const UIDRef document = inKARNLogicUtils::getDocumentUIDRef(fItem);
    if (document.IsNull()) return false;
    const dtpDocument pages(new inKARNDocumentHelper(document));
    const int pageIndex = inKARNTablePageItemHelper(fItem).getPageIndex();
    double top = 0, left = 0, right = 0, bottom = 0;
    if (pages.getDocumentHelper() == nullptr ||
        !pages.getDocumentHelper()->getPageDimensions(top, left, right, bottom, pageIndex))
        return false;
    return height > bottom - top;
}

int inKARNPageItemTableHelper::getPartPageIndex() const {
    if (fKind == kTableFrame) {
        InterfacePtr<ITableFrame> frame = Query<ITableFrame>(fItem);
        if (!frame) {
            missing(__func__, "tableFrame");
            return -1;
        }
        const UIDRef holder = holderOfPart(fItem.GetDataBase(), frame, __func__);
        return holder.IsNull() ? -1 : pageIndexOf(holder, __func__);
    }
    // For a whole table the first part that lies on a page decides. Parts on no page are passed
    // over, but a missing frame or holder ends the search with -1.
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(fItem);
    if (!layout) {
        missing(__func__, "tableLayout");
        return -1;
    }
    for (const TablePart& part : layout->GetFrames()) {
        InterfacePtr<ITableFrame> frame = Query<ITableFrame>(fItem.GetDataBase(), part.tableFrame);
        if (!frame) {
            missing(__func__, "tableFrame");
            return -1;
        }
        const UIDRef holder = holderOfPart(fItem.GetDataBase(), frame, __func__);
        if (holder.IsNull()) return -1;
        const int index = pageIndexOf(holder, __func__);
        if (index >= 0) return index;
    }
    return -1;
}

bool inKARNPageItemTableHelper::getLimits(dtpPageItemText* frame, double& frameBottom, double& height) const {
    frameBottom = 0;
    height = 0;
    // No frame, or one without a page-item helper, is not a failure: both limits stay 0 and the
    // result is true.
    if (frame == nullptr || frame->getPageItemHelper() == nullptr) return true;
    double left = 0, top = 0, right = 0;
    frame->getLocation(left, top, right, frameBottom, true, false);
    const int pageIndex = frame->getPageItemHelper()->getPageIndex();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNPageItemTableHelper",
                         "t: %f, pFrameBottom: %f, pageIndex %d\n", top, frameBottom, pageIndex);
    const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(frame);
    dtpPagePlaceData columns;
    if (document && document->getDocumentHelper() &&
        document->getDocumentHelper()->getBasicPagePlaceData(columns, pageIndex) && !columns.columns.empty()) {
        const dtpColumnData& first = columns.columns.front();
        // With a first column from 50 to 750, a frame bottom of 780 becomes 750 and one of 600
        // stays; height is 700 in both cases, as it is the column's and not the frame's.
        if (first.bottom < frameBottom) {
            frameBottom = first.bottom;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNPageItemTableHelper",
                                 "pFrameBottom adjusted to: %f\n", frameBottom);
        }
        height = first.bottom - first.top;
        return true;
    }
    // Without column data an item on a page still succeeds, with the frame's own bottom and a
    // height of 0; an item on no page fails.
    if (pageIndex == -1) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNPageItemTableHelper", "Page item is not on the page\n");
        return false;
    }
    return true;
}
