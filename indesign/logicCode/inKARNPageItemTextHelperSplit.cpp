/*
 * Tells whether a story's text fits its frames, cuts a text frame in two at a height, and lists
 * the page items a story runs through. The answers about fitting rest on composition: the frame
 * list's composer is run through the last frame first, and then frame indexes, text spans and
 * table rows are read. The probe for overset text briefly enlarges the last frame of the thread
 * and puts it back. A split makes a frame on the same spread layer, threads it after the item,
 * recomposes, and moves it next to the item in the stacking order before it decides whether the
 * new part is kept.
 */
#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/ISpread.h"
#include "host/doc/IStoryOptions.h"
#include "host/doc/ITextColumnSettings.h"
#include "host/doc/ITransform.h"
#include "host/doc/LayoutHelper.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/IinKARNPageItemCompanion.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <cmath>
#include <set>

DTP_LOG_AS_PART_OF("inKARNPageItemTextHelper.cpp");

namespace {

constexpr const char* kCategory = "inKARNPageItemTextHelper";

// The line number passed on is the one in this helper, so the function and object names are what
// lead to the failed lookup.
void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

// The height of the multi-column frame's own box, insets left out: the probe resizes that
// item itself; 0 without geometry.
double columnItemHeight(const IMultiColumnTextFrame* frame) {
    InterfacePtr<IGeometry> geom = QueryOn<IGeometry>(frame);
    if (!geom) {
        missing(__func__, "geom");
        return 0;
    }
    const PMRect box = geom->GetPathBoundingBox();
    return box.Bottom() - box.Top();
}

// What a frame shows: its text span and the table rows anchored in it.
struct ShownAmount {
    // Characters shown, taken from the frame's text span. Kept apart from the rows because the
    // probe takes growth in either one as more content shown.
    int32_t span = 0;
    int rows = 0;
};

// The text frame for the part below the split position: the item's columns, the story's
// options, under the spread layer that holds the item. The null reference when a host object
// is missing or the frame cannot be made.
UIDRef createNewItem(const UIDRef& item, ITextModel* model, double top, double bottom) {
    if (model == nullptr) {
        missing(__func__, "pModel");
        return UIDRef();
    }
    // The new frame keeps the item's left and right edges and takes just the height from the
    // caller: an item from 100 to 400 split at 250 gives a frame from 250 to 400 of the same
    // width.
    PMRect rect = inKARNPageItemHelper::getLocation(item);
    rect.Top(top);
    rect.Bottom(bottom);
    Database* database = item.GetDataBase();
    InterfacePtr<IHierarchy> itemHier = Query<IHierarchy>(item);
    if (!itemHier) {
        missing(__func__, "itemHier");
        return UIDRef();
    }
    // The column settings sit on the item's first child, not on the item itself. An item without
    // children ends at the check below instead of asking for child 0.
    InterfacePtr<IHierarchy> multiHier = itemHier->GetChildCount() > 0
                                             ? Query<IHierarchy>(database, itemHier->GetChildUID(0))
                                             : InterfacePtr<IHierarchy>();
    if (!multiHier) {
        missing(__func__, "multiHier");
        return UIDRef();
    }
    InterfacePtr<ITextColumnSettings> textColumn = QueryOn<ITextColumnSettings>(multiHier.get());
    if (!textColumn) {
        missing(__func__, "textColumn");
        return UIDRef();
    }
    InterfacePtr<IStoryOptions> storyOptions = QueryOn<IStoryOptions>(model);
    if (!storyOptions) {
        missing(__func__, "storyOptions");
        return UIDRef();
    }
    const UIDRef parent(database, itemHier->GetSpreadLayerUID());
    InterfacePtr<ITransform> transform = parent.GetUID().IsValid() ? Query<ITransform>(parent) : InterfacePtr<ITransform>();
    if (!transform) {
        missing(__func__, "transform");
        return UIDRef();
    }
    // The location is in pasteboard coordinates, while the frame is created in those of its
    // parent, the spread layer. Without this step the frame would be displaced by the layer's own
    // offset.
    inKARNCompatUtils::PasteboardToParent(transform.get(), &rect);
    const UIDRef frame =
        LayoutHelper::CreateTextFrame(parent, rect, textColumn->GetNumberOfColumns(), storyOptions->GetOptions());
    // The layout helper leaves a refused creation's error with the host.
    if (frame.IsNull())
        inKARNLogicUtils::chkSuccess(ErrorUtils::GetGlobalErrorCode(), "CreateTextFrame failed (%d)\n");
    return frame;
}

// The text content (column item) of a frame; the invalid UID when it has none.
UID textContentOf(const UIDRef& item) {
    InterfacePtr<IGraphicFrameData> data = Query<IGraphicFrameData>(item);
    return data ? data->GetTextFrameUID() : kInvalidUID;
}

// Threads the new frame after the item.
void alterFrameLink(const UIDRef& item, const UIDRef& newItem) {
    // The link command works on the text contents of the two frames, not on their splines. The
    // item comes first in the list and the new frame second, which sets the direction of the
    // thread.
    InterfacePtr<ICommand> textLinkCmd(CmdUtils::CreateCommand(kTextLinkCmdBoss));
    if (!textLinkCmd) {
        missing(__func__, "textLinkCmd");
        return;
    }
    UIDList frames(item.GetDataBase());
    frames.Append(textContentOf(item));
    frames.Append(textContentOf(newItem));
    textLinkCmd->SetItemList(frames);
    inKARNLogicUtils::processCommand(textLinkCmd);
}

// Sends the new spline back step by step until it lies directly behind the item's spline.
void moveToAdjacentZOrder(IHierarchy* splineHier, const UIDRef& newSpline) {
    Database* database = newSpline.GetDataBase();
    InterfacePtr<IHierarchy> layerHier =
        splineHier != nullptr ? Query<IHierarchy>(database, splineHier->GetSpreadLayerUID()) : InterfacePtr<IHierarchy>();
    if (!layerHier) {
        missing(__func__, "layerHier");
        return;
    }
    // The item's index is read once and serves as the target slot. With the item at 2 and the new
    // spline at 5, steps of one take the new spline to 4, 3 and 2; there the loop ends, and the
    // item has been pushed up to 3.
    const int32_t i = layerHier->GetChildIndex(::GetUID(splineHier));
    if (i < 0) return;
    // A new spline that is not a child of this layer gives a negative index, so the loop does not
    // run.
    int32_t j = layerHier->GetChildIndex(newSpline.GetUID());
    while (j > i) {
        InterfacePtr<ICommand> sendBackwardCmd(CmdUtils::CreateCommand(kSendBackwardCmdBoss));
        if (!sendBackwardCmd) {
            missing(__func__, "sendBackwardCmd");
            break;
        }
        sendBackwardCmd->SetItemList(UIDList(newSpline));
        // A refused command ends the walk and leaves the spline at the place it has reached; the
        // split itself goes on.
        if (!inKARNLogicUtils::processCommand(sendBackwardCmd)) break;
        const int32_t before = j;
        j = layerHier->GetChildIndex(newSpline.GetUID());
        // A step that moves nothing would never end the walk.
        if (j >= before) break;
    }
}

}  // namespace

// Looks at the whole story, not just this frame: the text is overset when its last character has
// no frame. With a total length of 120 the character asked about is 119, and a negative frame
// index means that no frame shows it. A null frame or a missing host object gives false as well.
bool inKARNPageItemTextHelper::getOverflow(const InterfacePtr<IMultiColumnTextFrame>& frame) {
    if (!frame) return false;
    InterfacePtr<ITextModel> textModel = Query<ITextModel>(::GetDataBase(frame.get()), frame->GetStoryUID());
    if (!textModel) {
        missing(__func__, "textModel");
        return false;
    }
    InterfacePtr<IFrameList> frameList(textModel->QueryFrameList());
    if (!frameList) {
        missing(__func__, "frameList");
        return false;
    }
    InterfacePtr<IFrameListComposer> frameListComposer = QueryOn<IFrameListComposer>(frameList.get());
    if (!frameListComposer) {
        missing(__func__, "frameListComposer");
        return false;
    }
    // Must come before the question below, since the frame index of a character is known from
    // composition and would otherwise reflect the layout before the latest change.
    frameListComposer->RecomposeThruLastFrame();
    return frameList->GetFrameIndexForText(textModel->TotalLength() - 1) < 0;
}

// Adds up the rows of the table parts whose anchor lies in this frame's text. A table that runs
// over several frames has several parts, and the ones anchored elsewhere are left out. A missing
// host object gives 0 for the whole count, not the sum reached so far.
int inKARNPageItemTextHelper::getTableRowCount(InterfacePtr<IMultiColumnTextFrame> frame) {
    if (!frame) return 0;
    Database* database = ::GetDataBase(frame.get());
    InterfacePtr<ITextModel> textModel = Query<ITextModel>(database, frame->GetStoryUID());
    if (!textModel) {
        missing(__func__, "textModel");
        return 0;
    }
    InterfacePtr<ITextStoryThreadDictHier> textStoryDictHier = QueryOn<ITextStoryThreadDictHier>(textModel.get());
    if (!textStoryDictHier) {
        missing(__func__, "textStoryDictHier");
        return 0;
    }
    InterfacePtr<ITextFrameColumn> column = QueryOn<ITextFrameColumn>(frame.get());
    if (!column) {
        missing(__func__, "textFrameColumn");
        return 0;
    }
    const TextIndex start = column->GetTextStart();
    // The range is half open: a start of 40 and a span of 60 give an end of 100, so an anchor at
    // 99 counts and one at 100 belongs to the text after this frame.
    const TextIndex end = start + column->GetTextSpan();
    int rows = 0;
    // The model's own UID is just the starting key; the walk begins with the entry after it and
    // ends at the first invalid key.
    for (UID key = textStoryDictHier->NextUID(::GetUID(textModel.get())); key.IsValid();
         key = textStoryDictHier->NextUID(key)) {
        InterfacePtr<ITextStoryThreadDict> tstd = Query<ITextStoryThreadDict>(database, key);
        if (!tstd) {
            missing(__func__, "tstd");
            return 0;
        }
        InterfacePtr<ITableModel> table = QueryOn<ITableModel>(tstd.get());
        // The dictionary can also hold threads that are not tables; these are passed over and are
        // no error.
        if (!table) continue;
        InterfacePtr<ITableLayout> tableLayout = QueryOn<ITableLayout>(table.get());
        if (!tableLayout) {
            missing(__func__, "tableLayout");
            return 0;
        }
        for (const TablePart& part : tableLayout->GetFrames()) {
            InterfacePtr<ITableFrame> tableFrame =
                part.tableFrame.IsValid() ? Query<ITableFrame>(database, part.tableFrame) : InterfacePtr<ITableFrame>();
            if (!tableFrame) {
                missing(__func__, "tableFrame");
                return 0;
            }
            InterfacePtr<IOwnedItem> ownedItem = QueryOn<IOwnedItem>(tableFrame.get());
            if (!ownedItem) {
                missing(__func__, "ownedItem");
                return 0;
            }
            const TextIndex anchor = ownedItem->GetTextIndex();
            if (anchor >= start && anchor < end) rows += tableFrame->GetRowCount();
        }
    }
    return rows;
}

// Gets the spline as the hierarchy parent of the multi-column item. The reference is given up with
// forget(), so the caller owns it and has to release it, as createSplitPart does by putting it
// into an InterfacePtr. Null comes back when the frame or a hierarchy is missing.
IHierarchy* inKARNPageItemTextHelper::querySplineHier(const InterfacePtr<IMultiColumnTextFrame>& frame) {
    if (!frame) {
        missing(__func__, "pTextFrame");
        return nullptr;
    }
    InterfacePtr<IHierarchy> hier = QueryOn<IHierarchy>(frame.get());
    if (!hier) {
        missing(__func__, "hier");
        return nullptr;
    }
    InterfacePtr<IHierarchy> parent = Query<IHierarchy>(::GetDataBase(frame.get()), hier->GetParentUID());
    if (!parent) {
        missing(__func__, "parent");
        return nullptr;
    }
    return parent.forget();
}

// This form runs the probe, so although it is const it resizes the last frame for a moment and
// recomposes the story.
int inKARNPageItemTextHelper::getOversetState() const {
    return getOversetState(true);
}

// Returns 2 when the text is not overset. For overset text it returns 1 at once without the probe;
// with the probe, 1 means that a taller last frame shows more and 0 that it does not. A missing
// host object found here also gives 0.
int inKARNPageItemTextHelper::getOversetState(bool probe) const {
    InterfacePtr<IMultiColumnTextFrame> thisTextFrame = getTextFrame();
    if (!thisTextFrame) {
        missing(__func__, "thisTextFrame");
        return 0;
    }
    const bool overflow = getOverflow(thisTextFrame);
    if (!probe || !overflow) return overflow ? 1 : 2;

    // Everything the probe needs is looked up before the last frame grows, so that a missing
    // object leaves the frame as it was.
    Database* database = ::GetDataBase(thisTextFrame.get());
    InterfacePtr<ITextModel> textModel(getTextModel());
    if (!textModel) {
        missing(__func__, "textModel");
        return 0;
    }
    InterfacePtr<IFrameList> frameList(textModel->QueryFrameList());
    if (!frameList) {
        missing(__func__, "frameList");
        return 0;
    }
    InterfacePtr<IFrameListComposer> frameListComposer = QueryOn<IFrameListComposer>(frameList.get());
    if (!frameListComposer) {
        missing(__func__, "frameListComposer");
        return 0;
    }

    // Follows the thread from this frame to its end, because overset text would continue in the
    // last frame: from index 1 of 4 frames the walk passes 2 and stops at 3. If this frame is not
    // in the list, the index is negative and the frame itself is used.
    InterfacePtr<IMultiColumnTextFrame> lastFrame = thisTextFrame;
    const int32_t count = frameList->GetFrameCount();
    for (int32_t index = frameList->GetFrameIndex(::GetUID(thisTextFrame.get())); index >= 0 && index + 1 < count;
         ++index) {
        InterfacePtr<IMultiColumnTextFrame> nextMCF =
            Query<IMultiColumnTextFrame>(database, frameList->GetNthFrameUID(index + 1));
        if (!nextMCF) {
            missing(__func__, "nextMCF");
            return 0;
        }
        lastFrame = nextMCF;
    }

    InterfacePtr<IHierarchy> itemHier = QueryOn<IHierarchy>(lastFrame.get());
    if (!itemHier) {
        missing(__func__, "itemHier");
        return 0;
    }
    InterfacePtr<ISpread> spread = Query<ISpread>(database, itemHier->GetSpreadUID());
    if (!spread) {
        missing(__func__, "spread");
        return 0;
    }
    InterfacePtr<IGeometry> spreadGeom = QueryOn<IGeometry>(spread.get());
    if (!spreadGeom) {
        missing(__func__, "spreadGeom");
        return 0;
    }
    PMRect spreadBounds = spreadGeom->GetPathBoundingBox();
    // The bounds are turned into pasteboard coordinates before the height is taken from them.
    inKARNCompatUtils::InnerToPasteboard(spreadGeom.get(), &spreadBounds);
    const double spreadHeight = spreadBounds.Bottom() - spreadBounds.Top();
    const UIDRef lastRef = ::GetUIDRef(lastFrame.get());
    const double height = columnItemHeight(lastFrame.get());

    // Reads the last frame as composed at the moment of the call, so a recompose has to come
    // between a change of height and the next reading.
    auto shown = [&lastFrame]() {
        ShownAmount amount;
        if (InterfacePtr<ITextFrameColumn> column = QueryOn<ITextFrameColumn>(lastFrame.get()); column)
            amount.span = column->GetTextSpan();
        amount.rows = getTableRowCount(lastFrame);
        return amount;
    };
    // The recompose in getOverflow still holds here, as nothing has been resized since.
    const ShownAmount before = shown();
    // With a spread 800 high and a frame of 200, the probe height is 1800. If that much extra room
    // shows nothing more, the frame's height is not what holds the text back.
    setFrameHeight(lastRef, 2 * spreadHeight + height);
    frameListComposer->RecomposeThruLastFrame();
    const ShownAmount enlarged = shown();
    // Height and composition are restored before the result is worked out. No return may be put
    // between the enlarging and this point, or the document would keep the huge frame.
    setFrameHeight(lastRef, height);
    frameListComposer->RecomposeThruLastFrame();
    // Growth in one measure is enough: 4 rows and 50 characters before, 6 rows and 50 characters
    // after give 1, while equal amounts give 0.
    return enlarged.rows > before.rows || enlarged.span > before.span ? 1 : 0;
}

// Makes the part from top to bottom as a new threaded frame and hands its page item to the caller,
// who owns it. With probeOnly the frame is removed again and the answer comes through hasContent
// alone. Null can therefore mean a failure, an empty result or a finished probe; *hasContent is
// false just for the empty result.
std::unique_ptr<dtpPageItem> inKARNPageItemTextHelper::createSplitPart(double top, double bottom, bool probeOnly,
                                                                      bool* hasContent) {
    // Set before the first return, so a split that breaks off early does not report that there is
    // no content.
    if (hasContent != nullptr) *hasContent = true;
    {
        // The companion is optional. It is told the split height before the new frame exists, and
        // its interface is released at the end of this block.
        InterfacePtr<IinKARNPageItemCompanion> companion(fReference, IID_IINKARNPAGEITEMCOMPANION);
        if (companion) companion->splitting(top);
    }
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        missing(__func__, "model");
        return nullptr;
    }
    InterfacePtr<IMultiColumnTextFrame> thisTextFrame = getTextFrame();
    if (!thisTextFrame) return nullptr;

    const UIDRef newFrame = createNewItem(fReference, model.get(), top, bottom);
    if (newFrame.IsNull()) return nullptr;
    std::unique_ptr<dtpPageItem> newItem = inKARNLogicUtils::createPageItem(newFrame);
    if (!newItem) {
        // A frame no page item stands for would stay behind unseen by the caller.
        inKARNPageItemHelper(newFrame).destroy();
        return nullptr;
    }
    // From here on a missing helper, frame list or composer still hands the new item over, so the
    // caller holds the frame that is already in the document.
    if (newItem->getPageItemTextHelper() == nullptr) {
        missing(__func__, "pith");
        return newItem;
    }

    alterFrameLink(fReference, newFrame);
    InterfacePtr<IFrameList> frameList(model->QueryFrameList());
    if (!frameList) {
        missing(__func__, "frameList");
        return newItem;
    }
    InterfacePtr<IFrameListComposer> frameListComposer = QueryOn<IFrameListComposer>(frameList.get());
    if (!frameListComposer) {
        missing(__func__, "frameListComposer");
        return newItem;
    }
    // The text has to flow through the lengthened thread first; the emptiness test and the text
    // range below read its result.
    frameListComposer->RecomposeThruLastFrame();

    {
        InterfacePtr<IHierarchy> splineHier(querySplineHier(thisTextFrame));
        moveToAdjacentZOrder(splineHier.get(), newFrame);
    }

    InterfacePtr<ITextFrameColumn> column = QueryOn<ITextFrameColumn>(thisTextFrame.get());
    if (!column) missing(__func__, "textFrameColumn");
    // The question goes to this item's own frame, not to the new one. A missing column counts as
    // empty, so the new frame is then removed.
    const bool empty = !column || column->GetIsEmpty(0);
    long frameStart = 0;
    long frameEnd = 0;
    long storyEnd = 0;
    // These positions are used for the trace line only and have no part in the decision.
    getTextRange(frameStart, frameEnd, storyEnd);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                         "createSplitPart - GetIsEmpty()=%s. frameStart=%d, frameEnd=%d\n", empty ? "true" : "false",
                         static_cast<int>(frameStart), static_cast<int>(frameEnd));
    if (hasContent != nullptr) *hasContent = !empty;

    if (empty || probeOnly) {
        // The frame is removed from the document through its reference, then the page item that
        // stood for it is dropped. A probe ends here too, even when there is content.
        inKARNPageItemHelper(newFrame).destroy();
        newItem.reset();
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "createSplitPart - no content so ignored\n");
        return nullptr;
    }
    return newItem;
}

std::vector<dtpPageItemIDData> inKARNPageItemTextHelper::getParts() const {
    InterfacePtr<ITextModel> model(getTextModel());
    InterfacePtr<IFrameList> frameList(model ? model->QueryFrameList() : nullptr);
    if (!frameList) {
        missing(__func__, "frameList");
        return {};
    }
    return getParts(frameList);
}

// Returns the splines in thread order. Several frames in the list can lead to one spline, and the
// set lets it in once: frames on splines A, A and B give A and B. Frames without a spline are
// skipped, and a null list gives an empty result.
std::vector<dtpPageItemIDData> inKARNPageItemTextHelper::getParts(const InterfacePtr<IFrameList>& frameList) {
    std::vector<dtpPageItemIDData> parts;
    if (!frameList) return parts;
    Database* database = ::GetDataBase(frameList.get());
    std::set<UID> listed;
    for (int32_t index = 0; index < frameList->GetFrameCount(); ++index) {
        const UIDRef spline = inKARNLogicUtils::getSplineItem(UIDRef(database, frameList->GetNthFrameUID(index)));
        if (spline.IsNull() || !listed.insert(spline.GetUID()).second) continue;
        parts.emplace_back(spline);
    }
    return parts;
}
