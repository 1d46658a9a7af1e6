/*
 * Measures a story's text from the composition the host keeps: the width it needs, the width of a
 * column, the index where the shown text stops and the rectangles a range covers. Parcels, which
 * are frame columns or table cells, hold indexes into one shared list of lines, and lines hold
 * runs with a width for each character. getUsedWidth walks parcels and their lines and adds
 * getParaIndents at paragraph starts, after recomposing a damaged parcel list. getSpaceUsage
 * starts at the line of its first character and walks the shared list directly. Questions that
 * cannot be answered give zero, an empty list or false.
 */
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IItemLockData.h"
#include "host/doc/ITextColumnSettings.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "host/text/StoryContent.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* kWaxCategory = "wax";
constexpr const char* kSpaceCategory = "KARNPageItemTextHelper";

// Whether a paragraph is a list item, and where its first tab stop sits.
constexpr ClassID kListAttribute{0x1A401};
constexpr ClassID kTabStopsAttribute{0x1B29};
// The three paragraph measures of the indent formula.
constexpr ClassID kMeasureA{0x1B18};
constexpr ClassID kMeasureB{0x1B16};
// This measure is subtracted in each result of the formula, while kMeasureA is only compared with
// kMeasureB.
constexpr ClassID kMeasureC{0x1B17};
// A list item's text starts here when no tab stop says otherwise.
constexpr double kDefaultListIndentMillimetres = 12.7;

// The line number passed on is the one of this call, the same for all callers, so function and
// what have to tell the places apart.
void missing(const char* function, const char* what) {
    dtpAssert::method("indesign/logicCode/inKARNPageItemBaseTextHelper", __LINE__, function, what);
}

// The frame's columns, in order.
std::vector<Parcel> framesParcels(const StoryComposition& composition, UID frame) {
    std::vector<Parcel> parcels;
    for (int32_t p : composition.ParcelsIn(frame)) {
        const Parcel& parcel = composition.parcels[static_cast<size_t>(p)];
        // A frame's parcels include the cells of tables in it; these are left out, as a cell is
        // measured only when the helper's text starts in it.
        if (!parcel.table.IsValid()) parcels.push_back(parcel);
    }
    return parcels;
}

// The parcels the text of the helper flows through: the columns of the frame that holds
// start, or the one cell that does; those of the helper's frame when the start lies in none
// of them (an empty frame).
std::vector<Parcel> parcelsHolding(const StoryComposition& composition, TextIndex start) {
    std::vector<Parcel> parcels;
    const int32_t holding = composition.ParcelOf(start);
    // The empty list tells the caller to fall back on the helper's own frame.
    if (holding < 0) return parcels;
    const Parcel& first = composition.parcels[static_cast<size_t>(holding)];
    // A cell stands alone: the other cells and the columns around the table hold different text.
    if (first.table.IsValid()) {
        parcels.push_back(first);
        return parcels;
    }
    return framesParcels(composition, first.frame);
}

}  // namespace

// The extra width a paragraph needs beside its text.
double getParaIndents(ITextModel* model, int start, int end) {
    if (model == nullptr) return 0;
    InterfacePtr<IComposeScanner> scanner = QueryOn<IComposeScanner>(model);
    if (!scanner) {
        missing(__func__, "composeScanner");
        return 0;
    }
    // List membership and tab stop are read at start only, so the first character decides them for
    // the whole range.
    const std::optional<double> listed = scanner->GetAttribute(start, start, kListAttribute);
    // The host resolves the tab stops of the text and of its paragraph style alike; it
    // keeps the first stop's position as the attribute's value.
    const std::optional<double> firstTabStop = scanner->GetAttribute(start, start, kTabStopsAttribute);

    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kWaxCategory, "for range %d - %d\n", start, end);

    // Each measure keeps the last value found, so over several paragraphs a later one overwrites
    // an earlier one, and a measure that is not set leaves the previous value or 0. getUsedWidth
    // asks for one paragraph at a time.
    double ma = 0, mb = 0, mc = 0;
    InterfacePtr<IAttributeStrand> paragraphs(model->QueryStrand(kParaAttrStrandBoss));
    for (TextIndex at = start; at < end;) {
        if (auto value = scanner->GetAttribute(at, at, kMeasureA)) ma = *value;
        if (auto value = scanner->GetAttribute(at, at, kMeasureB)) mb = *value;
        if (auto value = scanner->GetAttribute(at, at, kMeasureC)) mc = *value;
        // Without the strand the next paragraph cannot be found, so the values read at start have
        // to do.
        if (!paragraphs) break;
        const TextIndex next = paragraphs->GetRunAt(at).end;
        // A run that does not end beyond the current index would keep the loop going forever.
        if (next <= at) break;
        at = next;
    }

    // Outside lists, or when mb is below ma, the tab stop plays no part: mb 20 and mc 5 give 15.
    // For a list item with mb at or above ma, a first tab stop at 50 gives 45. The result is
    // negative when mc is the larger value.
    if (!listed || *listed == 0 || mb < ma) return mb - mc;
    if (firstTabStop) return *firstTabStop - mc;
    const inKARNDocumentHelper document(inKARNLogicUtils::getDocumentUIDRef(::GetUIDRef(model)));
    // 12.7 millimetres are 36 points, so with mc 5 a list item without a tab stop gets 31.
    return document.convertMillimetresToPoints(kDefaultListIndentMillimetres) - mc;
}

// Gives the width of the widest paragraph as if it stood on one line: the widths of its composed
// lines are added up, and the largest sum over all parcels wins.
double inKARNPageItemBaseTextHelper::getUsedWidth() const {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        missing(__func__, "model");
        return 0;
    }
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd);
    // The limit is inclusive: a line that starts at storyEnd + 1 is still measured, a later one
    // ends the parcel.
    const long scanLimit = storyEnd + 1;

    InterfacePtr<ITextParcelList> parcelList = QueryOn<ITextParcelList>(model.get());
    if (!parcelList) {
        missing(__func__, "textParcelList");
        return 0;
    }
    // A damaged list no longer matches the text, so the story is composed through its last frame
    // before any line is read.
    if (parcelList->IsDamaged()) {
        InterfacePtr<IFrameListComposer> composer = QueryOn<IFrameListComposer>(model.get());
        if (!composer) {
            missing(__func__, "textParcelListComposer");
            return 0;
        }
        composer->RecomposeThruLastFrame();
    }
    InterfacePtr<IWaxStrand> wax = QueryOn<IWaxStrand>(model.get());
    if (!wax) {
        missing(__func__, "waxStrand");
        return 0;
    }
    // Read where it is kept: a copy of a long story's composition per question would cost the
    // story's length each time.
    const std::shared_ptr<const StoryComposition> kept = wax->GetKeptComposition();
    // The reference is valid only as long as kept holds the composition, so kept must stay in
    // scope to the end of the method.
    const StoryComposition& composition = *kept;
    std::vector<Parcel> parcels = parcelsHolding(composition, static_cast<TextIndex>(start));
    if (parcels.empty()) {
        const UIDRef frame = getFrameUIDRef();
        if (!frame.IsNull()) parcels = framesParcels(composition, frame.GetUID());
    }
    if (parcels.empty()) return 0;

    // getText is not a const method, hence the cast; the plain form asked for here only reads the
    // story.
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kWaxCategory, "called for text %ls\n",
                         const_cast<inKARNPageItemBaseTextHelper*>(this)
                             ->getText(static_cast<int>(start), static_cast<int>(storyEnd), false)
                             .c_str());

    InterfacePtr<IAttributeStrand> paragraphs(model->QueryStrand(kParaAttrStrandBoss));
    if (!paragraphs) {
        missing(__func__, "strand");
        return 0;
    }
    const std::u32string& text = model->GetContent().GetText();
    auto paragraphEnd = [&](TextIndex at) { return at + paragraphs->GetRunLength(at); };

    double width = 0;
    for (const Parcel& parcel : parcels) {
        if (parcel.textSpan <= 0) continue;
        const TextIndex s = parcel.textStart;
        // The sum starts with the indents of the paragraph at the parcel's start, since no line
        // end has been seen yet.
        double accumulated = getParaIndents(model.get(), s, paragraphEnd(s));
        bool paragraphEnded = false;
        for (int32_t index : parcel.lines) {
            if (index < 0 || index >= static_cast<int32_t>(composition.lines.size())) {
                missing(__func__, "waxLine");
                // An index outside the list of lines ends the measuring, and the largest width
                // reached so far is returned.
                return std::max(width, accumulated);
            }
            const WaxLine& line = composition.lines[static_cast<size_t>(index)];
            if (line.start > scanLimit) break;
            // Only the first line after a paragraph end restarts the sum; wrapped lines keep
            // adding to it. With indents of 15, lines of 100 and 80 give 195, and a next paragraph
            // of 120 gives 135, so 195 stays the width.
            if (paragraphEnded) accumulated = getParaIndents(model.get(), line.start, paragraphEnd(line.start));
            paragraphEnded = false;
            // Trailing white space of the line's last run takes no room on a single line.
            accumulated += line.GetVisibleWidth(text);
            // The line's last character decides: for start 40 and span 10 it is index 49. A line
            // feed (10) ends the sum just as a return (13) does, so a forced line break also
            // starts a new measurement.
            const TextIndex last = line.start + line.span - 1;
            if (last >= 0 && static_cast<size_t>(last) < text.size() && (text[last] == 10 || text[last] == 13)) {
                width = std::max(width, accumulated);
                paragraphEnded = true;
            }
        }
        // The parcel's last line need not end in a return, so its open sum is compared here as
        // well.
        width = std::max(width, accumulated);
    }
    return width;
}

double inKARNPageItemBaseTextHelper::getUsedHeight() const {
    return 0;
}

double inKARNPageItemBaseTextHelper::getFrameWidth() const {
    const UIDRef frame = getFrameUIDRef();
    if (frame.IsNull()) return 0;
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(frame);
    if (!geometry) {
        missing(__func__, "geom");
        return 0;
    }
    // The box of the frame's path serves as the full width; the column settings below narrow it
    // down to one column.
    const PMRect bounds = geometry->GetPathBoundingBox();
    const double frameWidth = bounds.Right() - bounds.Left();
    InterfacePtr<ITextColumnSettings> columns = Query<ITextColumnSettings>(frame);
    if (!columns) return frameWidth;
    // A fixed column width applies whatever the frame's size or number of columns.
    if (columns->GetUseFixedColumnWidth()) return columns->GetFixedWidth();
    const int32_t count = columns->GetNumberOfColumns();
    if (count <= 1) return frameWidth;
    // The gutters lie between the columns, one fewer than there are columns: a width of 300 with 3
    // columns and a gutter of 12 gives (300 - 24) / 3 = 92.
    return (frameWidth - (count - 1) * columns->GetGutter()) / count;
}

long inKARNPageItemBaseTextHelper::getLastShownTextIndex() const {
    const UIDRef frame = getFrameUIDRef();
    if (!frame.IsNull()) {
        InterfacePtr<ITextFrameColumn> column = Query<ITextFrameColumn>(frame);
        if (!column) {
            missing(__func__, "textFrame");
            return 0;
        }
        // Start plus span is the index just behind the shown text: 100 and 50 give 150, while the
        // last character shown is at 149.
        return column->GetTextStart() + column->GetTextSpan();
    }
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        missing(__func__, "textModel");
        return 0;
    }
    InterfacePtr<IFrameList> frames(model->QueryFrameList());
    if (!frames) {
        missing(__func__, "frameList");
        return 0;
    }
    // Without a frame of its own the helper answers for the last frame of the story, where the
    // whole chain's shown text stops.
    const int32_t last = frames->GetFrameCount() - 1;
    if (last < 0) {
        missing(__func__, "lastFrame");
        return 0;
    }
    return frames->GetTextStart(last) + frames->GetTextSpan(last);
}

// Gives one rectangle per stretch of text from from to to, both included, in the order of the
// composed lines. Characters beyond the helper's own frame are left out: with to at 120 and the
// range's end at 100, the last one measured is 99.
std::vector<dtpSpaceUsageModel::Rectangle> inKARNPageItemBaseTextHelper::getSpaceUsage(long from, long to) const {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kSpaceCategory, "--- want area of text from %d to %d\n",
                         static_cast<int>(from), static_cast<int>(to));
    std::vector<dtpSpaceUsageModel::Rectangle> rectangles;
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        missing(__func__, "textModel");
        return rectangles;
    }
    InterfacePtr<IComposeScanner> scanner = QueryOn<IComposeScanner>(model.get());
    if (!scanner) {
        missing(__func__, "composeScanner");
        return rectangles;
    }
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd);
    // The range is inclusive, the frame's end is not: the character at end is already the
    // next frame's.
    const long last = std::min(to, end - 1);

    InterfacePtr<ITextParcelList> parcelList = QueryOn<ITextParcelList>(model.get());
    if (!parcelList) {
        missing(__func__, "textParcelList");
        return rectangles;
    }
    InterfacePtr<IWaxStrand> wax = QueryOn<IWaxStrand>(model.get());
    if (!wax) {
        missing(__func__, "waxStrand");
        return rectangles;
    }
    const std::shared_ptr<const StoryComposition> kept = wax->GetKeptComposition();
    const StoryComposition& composition = *kept;
    const int32_t first = composition.LineOf(static_cast<TextIndex>(from));
    // A first character that lies in no composed line has no place on the page, so the list stays
    // empty.
    if (first < 0) return rectangles;

    for (size_t index = static_cast<size_t>(first); index < composition.lines.size(); ++index) {
        const WaxLine& line = composition.lines[index];
        if (line.start + line.span - 1 < from) continue;
        // Stopping here relies on the lines following each other in text order; the same holds for
        // the runs below.
        if (line.start > last) break;
        for (const WaxRun& run : line.runs) {
            if (run.start + run.span - 1 < from) continue;
            if (run.start > last) break;
            double before = 0, inside = 0;
            // Widths ahead of from only shift the piece to the right, and those up to last make up
            // its width. For a run at 10 with four widths of 5 and a range of 12 to 12, before is
            // 10 and inside is 5.
            for (size_t i = 0; i < run.widths.size(); ++i) {
                const long at = run.start + static_cast<long>(i);
                if (at < from)
                    before += run.widths[i];
                else if (at <= last)
                    inside += run.widths[i];
            }
            dtpSpaceUsageModel::Rectangle piece;
            piece.left = line.left + run.x + before;
            piece.right = piece.left + inside;
            // Vertical positions grow downwards, so the top is the baseline less the ascent; what
            // hangs below the baseline is not covered.
            piece.bottom = line.baseline;
            piece.top = piece.bottom - line.ascent;
            // Runs of one line that touch become one stretch.
            auto joined = std::find_if(rectangles.begin(), rectangles.end(), [&](const auto& r) {
                // The edges are compared exactly and only from left to right, so a piece with
                // another ascent or a gap before it starts a rectangle of its own.
                return r.top == piece.top && r.bottom == piece.bottom && r.right == piece.left;
            });
            if (joined != rectangles.end())
                joined->right = piece.right;
            else
                rectangles.push_back(piece);
        }
    }
    return rectangles;
}

// Answers whether text may be inserted, going by the story's insert lock alone. A story or lock
// that cannot be reached counts as not modifiable.
bool inKARNPageItemBaseTextHelper::canModify() const {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) return false;
    InterfacePtr<IItemLockData> lock = QueryOn<IItemLockData>(model.get());
    if (!lock) {
        missing(__func__, "itemLockData");
        return false;
    }
    return !lock->GetInsertLock();
}
