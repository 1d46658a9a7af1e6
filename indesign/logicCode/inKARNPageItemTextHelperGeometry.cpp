// Geometry of a text frame (insets, insert positions, copies, styles, wrap) and the fitting
// of a frame's height to its content.

#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ICommand.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ITextColumnSettings.h"
#include "host/doc/ITextWrapUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/session/IWorkspace.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/IinKARNPageItemCompanion.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {
// Answers questions about one text frame's insets, text positions and plug-in data, pastes and
// styles its text, and fits its height to its content. The fit starts at adjust, which lets
// isSetHeightToContent decide whether the frame qualifies and hands it to
// performFitToContentLogic. That one makes the frame taller than the page, has getHeightUsed add
// up column depths from estimateParcelDepth, and sets the result. If the story still overflows,
// searchHeightWithoutOverflow tries heights up to the page height. The steps share no fields for
// this: they pass results through the frame's real height, so the order of the setFrameHeight
// calls matters.
constexpr const char* kCategory = "inKARNPageItemTextHelper";

// The file and line logged are those of this helper, the same for each caller, so only the
// function name and the missing object tell reports apart.
void report(const char* function, const char* missing) {
    dtpAssert::method(__FILE__, __LINE__, function, missing);
}

// The text frame's column item, reached from the spline through its frame data; a frame
// whose text item is missing has no insets.
InterfacePtr<IMultiColumnTextFrame> queryInsetFrame(const UIDRef& item, const char* function) {
    // A null reference gives a null frame without a report; missing frame data or a missing text
    // frame is reported. Callers turn either case into an inset of 0.
    if (item.IsNull()) return {};
    InterfacePtr<IGraphicFrameData> frameData = Query<IGraphicFrameData>(item);
    if (!frameData) {
        report(function, "graphicFrameData");
        return {};
    }
    InterfacePtr<IMultiColumnTextFrame> textFrame =
        Query<IMultiColumnTextFrame>(item.GetDataBase(), frameData->GetTextFrameUID());
    if (!textFrame) report(function, "textFrame");
    return textFrame;
}
}  // namespace

double inKARNPageItemTextHelper::getLeftRightInsets() const {
    InterfacePtr<IMultiColumnTextFrame> textFrame = queryInsetFrame(fReference, __func__);
    if (!textFrame) return 0;
    const PMRect inset = textFrame->GetInset();
    return inset.Left() + inset.Right();
}

double inKARNPageItemTextHelper::getTopBottomInsets() const {
    InterfacePtr<ITextUtils> textUtils = QueryUtils<ITextUtils>();
    if (!textUtils) {
        report(__func__, "textUtils");
        return 0;
    }
    InterfacePtr<IMultiColumnTextFrame> textFrame = queryInsetFrame(fReference, __func__);
    if (!textFrame) return 0;
    const PMRect inset = textFrame->GetInset();
    return inset.Top() + inset.Bottom();
}

// Turns a point into a text index at which text can be inserted. A missing frame, model or column
// and a point that hits nothing all give 0, so a caller cannot tell these from the story's start.
long inKARNPageItemTextHelper::getInsertPos(double x, double y) const {
    InterfacePtr<IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame) return 0;
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        report(__func__, "model");
        return 0;
    }
    InterfacePtr<ITextFrameColumn> column = QueryOn<ITextFrameColumn>(frame.get());
    if (!column) return 0;
    const long length = model->TotalLength();
    const long index = column->HitTest(PMPoint(x, y));
    if (index < 0) return 0;
    // An index at or past the end moves back before the story's final character: with a length of
    // 10, a hit at 10 gives 9. An empty model gives 0, not -1.
    if (index >= length) return std::max(0L, length - 1);
    return index;
}

// Pastes this story's text into the target's story at the index the target finds for the point.
// The target's existing text stays, and nothing happens when there is no target or either model is
// missing.
void inKARNPageItemTextHelper::copyInto(dtpPageItemTextHelper* target, double x, double y) {
    if (target == nullptr) return;
    InterfacePtr<ITextModel> source(getTextModel());
    if (!source) {
        report(__func__, "model");
        return;
    }
    const int32_t length = source->TotalLength();
    // The final character stays: the target keeps its own.
    if (length <= 1) return;
    InterfacePtr<ITextModel> destination(target->getTextModel());
    if (!destination) {
        report(__func__, "model");
        return;
    }
    InterfacePtr<ITextModelCmds> commands = QueryOn<ITextModelCmds>(destination.get());
    if (!commands) {
        report(__func__, "textModelCmds");
        return;
    }
    const long at = target->getInsertPos(x, y);
    // The range leaves out the final character: a story of length 12 copies the 11 characters from
    // index 0 to 10.
    const TextScrapPtr scrap = source->CopyRange(0, length - 1);
    if (!scrap) return;
    InterfacePtr<ICommand> paste(commands->PasteCmd(static_cast<TextIndex>(at), scrap));
    if (!paste) {
        report(__func__, "pasteCmd");
        return;
    }
    inKARNLogicUtils::processCommand(paste);
}

// Applies the style to the characters from start up to, but not including, end; the command takes
// a length, so 5 and 9 style four characters.
void inKARNPageItemTextHelper::applyStyle(const std::wstring& style, long start, long end) {
    InterfacePtr<IDocument> doc = inKARNLogicUtils::queryDocument(fReference);
    if (!doc) {
        report(__func__, "doc");
        return;
    }
    InterfacePtr<IWorkspace> workspace(doc->GetDocWorkspace(), IID_IWORKSPACE);
    if (!workspace) {
        report(__func__, "workspace");
        return;
    }
    // A missing style is made (and its events raised) first; the default style serves only
    // when even that fails.
    UID styleUID = getStyleUID(style, workspace.get());
    if (!styleUID.IsValid()) styleUID = inKARNCompatUtils::getDefaultParaStyleUID(workspace.get());
    InterfacePtr<ITextModel> model(getTextModel());
    // A missing model leaves the commands null as well, so the one check below covers both.
    InterfacePtr<ITextModelCmds> commands = model ? QueryOn<ITextModelCmds>(model.get()) : InterfacePtr<ITextModelCmds>();
    if (!commands) {
        report(__func__, "textModelCmds");
        return;
    }
    InterfacePtr<ICommand> apply(commands->ApplyStyleCmd(static_cast<TextIndex>(start),
                                                         static_cast<int32_t>(end - start), styleUID,
                                                         kParaAttrStrandBoss, true, false, true));
    if (!apply) {
        report(__func__, "applyStyleCmd");
        return;
    }
    inKARNLogicUtils::processCommand(apply);
}

void inKARNPageItemTextHelper::setIgnoreTextWrap() {
    // The wrap setting goes to the multi-column item inside the spline, not to the spline item
    // that the adapter holds.
    const UIDRef frame = getFrameUIDRef();
    if (frame.IsNull()) {
        report(__func__, "thisTextFrame");
        return;
    }
    InterfacePtr<ITextWrapUtils> wrapUtils = QueryUtils<ITextWrapUtils>();
    if (!wrapUtils) {
        report(__func__, "textWrapUtils");
        return;
    }
    inKARNLogicUtils::chkSuccess(wrapUtils->SetIgnoreWrap(UIDList(frame), true), "SetIgnoreWrap failed (%d)\n");
}

bool inKARNPageItemTextHelper::isRightToLeft() const {
    InterfacePtr<IinKARNPageItemData> itemData(fReference, IID_IINKARNPAGEITEMDATA);
    if (!itemData) {
        report(__func__, "itemData");
        return false;
    }
    return itemData->getData().rightToLeft;
}

// Looks for the nearest item data with an empty sourceRef, first on the frame itself and then up
// through its parents. The holder receives a copy, and is left untouched when the result is false.
bool inKARNPageItemTextHelper::getTemplateSectionPageItemDataHolder(dtpKARNPageItemDataHolder& holder) {
    {
        const inKARNPageItemHelper item(fReference);
        const dtpKARNPageItemDataHolder& data = item.getKARNPageItemData();
        if (data.attribID.sourceRef.empty()) {
            holder = data;
            return true;
        }
    }
    Database* database = fReference.GetDataBase();
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(fReference);
    while (hierarchy) {
        const UID parent = hierarchy->GetParentUID();
        if (!parent.IsValid()) break;
        const UIDRef parentRef(database, parent);
        const inKARNPageItemHelper parentItem(parentRef);
        // Parents that are not group items of this kind are passed over, not treated as the end:
        // the walk goes on above them. The frame's own data was accepted without this test.
        if (parentItem.isGroupItem(1)) {
            const dtpKARNPageItemDataHolder& data = parentItem.getKARNPageItemData();
            if (data.attribID.sourceRef.empty()) {
                holder = data;
                return true;
            }
        }
        hierarchy = Query<IHierarchy>(parentRef);
    }
    return false;
}

// ---- Fit to content.

bool inKARNPageItemTextHelper::isSetHeightToContent() const {
    // The fit needs a rectangular box with the fit flag set, a text frame inside it, and text in
    // the story. The model and frame list are looked up only after the cheaper conditions hold.
    if (!inKARNPageItemHelper(fReference).isRectangularBox()) return false;
    InterfacePtr<IinKARNPageItemData> itemData(fReference, IID_IINKARNPAGEITEMDATA);
    if (!itemData) {
        report(__func__, "itemData");
        return false;
    }
    if (!itemData->getFitHeightToContent()) return false;
    InterfacePtr<IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame) return false;
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        report(__func__, "model");
        return false;
    }
    InterfacePtr<IFrameList> frames(model->QueryFrameList());
    if (!frames) {
        report(__func__, "frameList");
        return false;
    }
    const int32_t index = frames->GetFrameIndex(::GetUID(frame.get()));
    // Only the last frame of the thread qualifies, since any earlier one passes its surplus text
    // on to the next frame. With three frames, index 2 passes and 0 and 1 do not; a frame that is
    // not in the list gives no fit either.
    if (index < 0 || index + 1 != frames->GetFrameCount()) return false;
    // A length of 1 is the final character alone, so there is no content to fit to.
    return model->TotalLength() > 1;
}

// The limit is a bottom position, not a height. The result is true only when the frame's height
// really changed, not whenever a fit was tried.
bool inKARNPageItemTextHelper::adjust(double limit) {
    if (!isSetHeightToContent()) return false;
    InterfacePtr<IinKARNPageItemCompanion> companion(fReference, IID_IINKARNPAGEITEMCOMPANION);
    InterfacePtr<IinKARNPageItemData> itemData(fReference, IID_IINKARNPAGEITEMDATA);
    if (!itemData) {
        report(__func__, "itemData");
        return false;
    }
    // The companion is optional, and is told before the first height change, because the fit below
    // may resize the frame several times.
    if (companion) {
        const dtpKARNPageItemDataHolder& data = itemData->getData();
        companion->adjusting(data.getCanSplit() != 0, data.fitHeightToContent);
    }
    InterfacePtr<IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame) return false;
    return performFitToContentLogic(frame, limit);
}

double inKARNPageItemTextHelper::getFrameHeight(const InterfacePtr<IMultiColumnTextFrame>& frame) {
    InterfacePtr<IGeometry> geom = frame ? QueryOn<IGeometry>(frame.get()) : InterfacePtr<IGeometry>();
    if (!geom) {
        report(__func__, "geom");
        return 0;
    }
    // The column item lies inside the insets; the height that setFrameHeight sets is the
    // spline's, so the insets count here too, or every restore would lose them.
    const PMRect bounds = geom->GetPathBoundingBox();
    const PMRect inset = frame->GetInset();
    // A column item 100 high with insets of 5 above and 5 below gives 110.
    return bounds.Height() + inset.Top() + inset.Bottom();
}

void inKARNPageItemTextHelper::setFrameHeight(const UIDRef& item, double height) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNUI", "setFrameHeight %d - Height now %f\n",
                         static_cast<int>(item.GetUID().Get()), height);
    const PMRect location = inKARNPageItemHelper::getLocation(item);
    // A height that already matches is not set again, which spares the document a change.
    // Otherwise the top stays and only the bottom moves: top 50 and height 120 put the bottom at
    // 170.
    if (std::fabs(location.Height() - height) < 1e-8) return;
    inKARNPageItemHelper(item).setBottom(location.Top() + height);
}

double inKARNPageItemTextHelper::getPageHeight(const UIDRef& item) {
    InterfacePtr<IHierarchy> hier = Query<IHierarchy>(item);
    InterfacePtr<IPageUtils> pageUtils = QueryUtils<IPageUtils>();
    if (!hier || !pageUtils) {
        report(__func__, "hier");
        return 0;
    }
    const UID page = pageUtils->GetOwnerPageUID(item);
    // An item off the pages gives 0 without a report. The fit then has no upper bound to clamp to,
    // and the height search does not try any height.
    if (!page.IsValid()) return 0;
    InterfacePtr<IGeometry> pageGeom = Query<IGeometry>(item.GetDataBase(), page);
    if (!pageGeom) {
        report(__func__, "pageGeom");
        return 0;
    }
    return pageGeom->GetPathBoundingBox().Height();
}

namespace {
// The break-before mode after a column ending before index `next`; 0 when none is set.
int getBreakLocation(const UIDRef& story, TextIndex next) {
    InterfacePtr<IComposeScanner> scanner = Query<IComposeScanner>(story);
    if (!scanner) {
        report(__func__, "composeScanner");
        return 0;
    }
    // The character at `next` is asked first. Only when it has no mode, or mode 0, does the keep
    // attribute of the character before it count.
    std::optional<double> mode = scanner->GetAttribute(next, next, kTextAttrBreakBeforeBoss);
    // A column that ends before the story's first character has no character before it.
    if ((!mode || *mode == 0) && next > 0) mode = scanner->GetAttribute(next - 1, next, kTextAttrKeepBoss);
    return mode ? static_cast<int>(*mode) : 0;
}
}  // namespace

// Adds to `depth` instead of setting it, so the caller must start it at 0 and can sum several
// columns. A return on a missing object leaves it unchanged.
void inKARNPageItemTextHelper::estimateParcelDepth(const UIDRef& story, int32_t parcelKey, double& depth,
                                                   double* firstLineHeight, const UIDRef& item, bool fromColumnTop) {
    const PMRect location = inKARNPageItemHelper::getLocation(item);
    InterfacePtr<ITextParcelList> parcelList = Query<ITextParcelList>(story);
    if (!parcelList) {
        report(__func__, "textParcelList");
        return;
    }
    if (parcelKey < 0) {
        report(__func__, "fromParcelIndex >= 0");
        return;
    }
    if (parcelKey >= parcelList->GetParcelCount()) {
        report(__func__, "fromParcelIndex < parcelList->GetParcelCount()");
        return;
    }
    // A damaged parcel list no longer matches the text, so the story is composed first; without
    // that, the spans and bounds read below could be those of an earlier frame height.
    if (parcelList->IsDamaged()) {
        InterfacePtr<IFrameListComposer> composer = Query<IFrameListComposer>(story);
        if (!composer) {
            report(__func__, "textParcelListComposer");
            return;
        }
        composer->RecomposeThruLastFrame();
    }
    // The key was checked against the count before a possible recomposition, so the parcel itself
    // still has to be checked here.
    const std::optional<Parcel> parcel = parcelList->GetParcel(parcelKey);
    if (!parcel) {
        report(__func__, "colParcel");
        return;
    }
    const TextIndex s = parcel->textStart;
    const int32_t n = parcel->textSpan;
    InterfacePtr<IWaxStrand> waxStrand = Query<IWaxStrand>(story);
    if (!waxStrand) {
        report(__func__, "waxStrand");
        return;
    }
    // The parts of tables the column shows: their rows are no lines, and a column may hold
    // nothing but a table, so they reach as deep as its content does.
    std::optional<PMRect> tables;
    if (const std::shared_ptr<const StoryComposition> composition = waxStrand->GetKeptComposition(); composition) {
        for (const int32_t index : composition->TablePartsIn(parcel->frame)) {
            const TablePart& part = composition->tableParts[static_cast<std::size_t>(index)];
            // One frame can show table parts in several columns; only those of this parcel may
            // count, or a table in the next column would deepen this one.
            if (part.parcel != parcelKey) continue;
            tables = tables ? tables->Union(part.bounds) : part.bounds;
        }
    }
    // A column without characters adds no line or table depth, but the break test at the end still
    // applies to it.
    if (n >= 1) {
        const std::optional<WaxLine> firstLine = waxStrand->GetLineAt(s);
        // The span counts characters, so the last one is at s + n - 1: a start of 40 and a span of
        // 25 end at 64.
        const std::optional<WaxLine> lastLine = waxStrand->GetLineAt(s + n - 1);
        // One missing line is tolerated as long as a table gives the extent. Past this check, a
        // column without tables has both lines, which the dereferences below rely on.
        if ((!firstLine || !lastLine) && !tables) {
            report(__func__, !firstLine ? "firstLine" : "lastLine");
            return;
        }
        // From the top of the first line or table to the last baseline or the tables' end.
        double top = tables ? tables->Top() : firstLine->baseline - firstLine->height;
        // Without tables the depth ends at the last baseline, so descenders are not counted. A
        // first baseline at 112 with height 12 and a last baseline at 148 give 148 - 100 = 48; a
        // table reaching down to 160 makes it 60.
        double bottom = tables ? tables->Bottom() : lastLine->baseline;
        if (firstLine) top = std::min(top, firstLine->baseline - firstLine->height);
        if (lastLine) bottom = std::max(bottom, lastLine->baseline);
        const double firstTop = firstLine ? firstLine->baseline - firstLine->ascent : top;
        // When the text begins below the top of the spline, the gap above the first line counts
        // too. With the spline's top at 90, the parcel's at 95, a first baseline at 112, an ascent
        // of 9 and a last baseline at 148, the text begins at 103 and the depth is 148 - 95 = 53.
        if (fromColumnTop && firstTop > location.Top() + 1e-8)
            depth += bottom - parcel->bounds.Top();
        else
            depth += bottom - top;
        if (firstLineHeight != nullptr && firstLine) *firstLineHeight = firstLine->height;
    }
    InterfacePtr<ITextModel> model = Query<ITextModel>(story);
    if (!model) {
        report(__func__, "textModel");
        return;
    }
    // Text after such a break cannot move up into this column, so the frame's whole height is
    // added. While the fit measures, that height is the page height plus the old height, so for a
    // single column the total passes the page height and is clamped to it.
    if (s + n < model->TotalLength() && getBreakLocation(story, s + n) > 1) depth += location.Height();
}

bool inKARNPageItemTextHelper::getHeightUsed(const InterfacePtr<IMultiColumnTextFrame>& frame, double& depth,
                                             double& firstLineHeight, int32_t& columnCount) const {
    const UIDRef story(fReference.GetDataBase(), frame->GetStoryUID());
    InterfacePtr<ITextFrameColumn> column = QueryOn<ITextFrameColumn>(frame.get());
    if (!column) {
        report(__func__, "hierarchy");
        columnCount = 1;
        return false;
    }
    // Only parcels with a column number of 0 or more are columns of the frame; others would
    // distort both the sum and the count it is divided by.
    std::vector<int32_t> keys;
    const std::vector<int32_t> parcels = column->GetParcelKeys();
    InterfacePtr<ITextParcelList> parcelList = Query<ITextParcelList>(story);
    for (int32_t key : parcels) {
        const std::optional<Parcel> parcel = parcelList ? parcelList->GetParcel(key) : std::nullopt;
        if (parcel && parcel->column >= 0) keys.push_back(key);
    }
    if (keys.size() <= 1) {
        // A frame of one column is a text column itself.
        columnCount = 1;
        if (keys.empty()) {
            report(__func__, "colParcel");
            return false;
        }
        // A single column does not report its line height, so the caller's 0 stays and the height
        // search uses its plain strides from the start.
        estimateParcelDepth(story, keys.front(), depth, nullptr, fReference, true);
        return true;
    }
    columnCount = static_cast<int32_t>(keys.size());
    InterfacePtr<ITextColumnSettings> settings = QueryOn<ITextColumnSettings>(frame.get());
    const bool fromColumnTop = !settings || settings->GetDepthOrigin() == ITextColumnSettings::kFromColumnTop;
    // The first column alone supplies the line height, which becomes the first step of the height
    // search.
    for (size_t i = 0; i < keys.size(); ++i)
        estimateParcelDepth(story, keys[i], depth, i == 0 ? &firstLineHeight : nullptr, fReference, fromColumnTop);
    // The mean is the height the columns would share if the text were spread evenly: depths of 300
    // and 100 give 200. Lines do not divide that finely, so the caller still has to test for
    // overflow at this height.
    depth /= static_cast<double>(keys.size());
    return true;
}

bool inKARNPageItemTextHelper::performFitToContentLogic(const InterfacePtr<IMultiColumnTextFrame>& frame,
                                                        double bottomLimit) {
    // Taken before any change: it is both the height to go back to and the one the result is
    // compared with.
    const double h0 = getFrameHeight(frame);
    int state = getOversetState();
    // State 1 moves the bottom down to the limit if it lies above it, and then asks again, since
    // the answer may differ at the new height. If the state is still 1, neither branch below runs
    // and the frame stays at the limit.
    if (state == 1) {
        const PMRect location = inKARNPageItemHelper::getLocation(fReference);
        if (location.Bottom() < bottomLimit - 1e-8) inKARNPageItemHelper(fReference).setBottom(bottomLimit);
        state = getOversetState();
    }
    // State 0 undoes a move to the limit made just above.
    if (state == 0) {
        setFrameHeight(fReference, h0);
        return false;
    }
    if (state == 2) {
        const double insets = getTopBottomInsets();
        const double current = getFrameHeight(frame);
        const double pageHeight = getPageHeight(fReference);
        // Page height plus current height gives the text more room than any final height may have,
        // so the measurement is not cut off by the frame's present bottom.
        setFrameHeight(fReference, pageHeight + current);
        double depth = 0;
        double firstLineHeight = 0;
        int32_t columns = 1;
        if (getHeightUsed(frame, depth, firstLineHeight, columns)) setFrameHeight(fReference, current);
        // The depth is measured inside the insets while the height set is the spline's, so the
        // insets are added: 10 and a depth of 190 give 200.
        double used = insets + depth;
        // A frame never outgrows its page, even when its text would fit only there.
        if (pageHeight > 0) used = std::min(used, pageHeight);
        if (used > 0 && used != current) {
            setFrameHeight(fReference, used);
            // The measured height can be slightly short, because it is a mean over columns and
            // ends at a baseline. Only a real overflow starts the search.
            if (getOverflow(frame)) searchHeightWithoutOverflow(frame, used, firstLineHeight, columns);
        }
    }
    // Differences up to 0.001 count as unchanged, so rounding in the geometry does not report a
    // resize to the caller.
    return std::fabs(h0 - getFrameHeight(frame)) > 0.001;
}

// Doubles the stride until a height fits, then halves it around that height until it falls below
// 1. From 200 with 211.5 needed on a page of 800, it tries 201, 203, 207 and 215, which fits, then
// 211, 213 and 212, and keeps 212.
void inKARNPageItemTextHelper::searchHeightWithoutOverflow(const InterfacePtr<IMultiColumnTextFrame>& frame,
                                                           double height, double firstLineHeight, int32_t columns) {
    const double pageHeight = getPageHeight(fReference);
    double stride = 1.0;
    double good = 0;
    double tried = height;
    // With a page height of 0 the loop does not run, and the frame keeps the height it came with.
    while (height <= pageHeight) {
        // With several columns, the first step is one whole line, as less would seldom let a
        // column take another line. Clearing firstLineHeight makes this happen once. From 200 with
        // a line of 14 it tries 214 with a stride of 28; an overflow there doubles it to 56, so
        // 270 follows.
        if (columns >= 2 && firstLineHeight > 0) {
            const double next = std::min(pageHeight, height + firstLineHeight);
            setFrameHeight(fReference, next);
            stride = 2 * (next - height);
            firstLineHeight = 0;
            height = next;
        } else {
            // Heights beyond the page are never tried: the page height itself is the last.
            if (height + stride > pageHeight) {
                // An upward step past the page is cut to end on it: at 790 with a stride of 16 and
                // a page of 800, the stride becomes 10. Once at the page height, there is nothing
                // further to try.
                if (stride < 0 || height >= pageHeight) break;
                stride = pageHeight - height;
            }
            height += stride;
            setFrameHeight(fReference, height);
            dtpTraceFlow::method(__FILE__, __LINE__, "setHeightToUsed", kCategory,
                                 "setFrameHeight=%f. Current Adjustment=%f", height, stride);
        }
        tried = height;
        if (!getOverflow(frame)) {
            good = height;
            // After a fit the search turns down, or keeps going down, with half the stride,
            // looking for a smaller height that still fits.
            stride = stride > 0 ? -stride / 2 : stride / 2;
            if (std::fabs(stride) < 1) break;
        } else {
            // An overflow after a downward step turns the search up again by half. On the way up,
            // the stride doubles while nothing has fitted yet and halves once something has.
            if (stride <= 0)
                stride = -stride / 2;
            else if (good <= 0)
                stride = 2 * stride;
            else
                stride = stride / 2;
            if (std::fabs(stride) < 1) break;
        }
    }
    // The last height tried may be one that overflowed, so the last one that fitted is set again.
    // If 212.5 is needed in the example above, the loop ends at 212 and the frame goes back to
    // 213.
    if (good > 0)
        setFrameHeight(fReference, good);
    else if (pageHeight > 0 && tried != pageHeight)
        // Nothing up to the page fits: the frame ends at the page's height, not a stride below.
        setFrameHeight(fReference, pageHeight);
}
