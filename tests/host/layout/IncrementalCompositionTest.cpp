/*
 * Builds one long threaded story, changes it step by step through commands and direct edits, and
 * after a change puts questions to the story's interfaces. Answer reads each reply through those
 * interfaces, Expected works out the same reply by linear search in a composition that Fresh makes
 * from scratch, and both come back as text, so one string comparison covers every printed field.
 * AskAll runs a list of such questions between two changes, and CompareWhole sets the entire kept
 * composition against a fresh one. The order matters throughout: questions asked before a change
 * leave something kept for the change to disturb, and the order of those after it decides how far
 * the composition has to go each time. Fixed cases choose both by hand, while seeded runs draw
 * them from a generator.
 */
#include "tests/host/layout/LayoutTestSupport.h"

#include "host/doc/DocAccess.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ITextColumnSettings.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/SpreadLayout.h"
#include "host/layout/Composer.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/layout/LayoutImpls.h"
#include "host/text/IFrameList.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableUtils.h"
#include "host/text/TextAccess.h"
#include "host/text/TextCmdData.h"

#include <cctype>
#include <functional>
#include <iomanip>
#include <optional>
#include <random>
#include <set>
#include <sstream>

// The kept composition a story's interfaces answer from must give, after any edit and
// whatever was asked before, exactly what a fresh composition of the whole story gives.
// Each answer is compared with one computed here from a fresh Composer::Compose.
namespace incrementalcompositiontest {

using namespace texttests;

namespace {
// Inside widens a box by this much on all four sides, so a point lying exactly on an edge, or off
// it by a rounding error, still counts as within. On an edge shared by two boxes the point is in
// both, and the first one in search order wins.
constexpr PMReal kHitTolerance = 1e-8;

// Random choices that read the same on every standard library.
int32_t Pick(std::mt19937& rng, int32_t count) {
    // The raw generator output is fixed by the C++ standard while the library's distributions are
    // not, hence the plain remainder: an output of 4294967295 with a count of 100 gives 95.
    // Results run from 0 to count - 1. A count of zero or less gives 0 and draws nothing, so the
    // sequence that follows does not move on.
    return count <= 0 ? 0 : static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
}
// Takes one draw from 0 to 99, so 0 percent never holds and 100 always does. The draw is spent
// whatever the outcome, which keeps later choices of a seed in step.
bool Chance(std::mt19937& rng, int32_t percent) {
    return Pick(rng, 100) < percent;
}

// Seventeen significant digits tell any two different doubles apart, so equal strings here mean
// equal values with no tolerance: 0.1 reads 0.10000000000000001. Fewer digits would let small
// drifts between the kept and the fresh composition pass.
std::string Num(PMReal v) {
    std::ostringstream out;
    out << std::setprecision(17) << v;
    return out.str();
}
// The order is left, top, right, bottom, so the first frame's rectangle reads [36 36 236 156].
std::string Box(const PMRect& r) {
    return "[" + Num(r.Left()) + " " + Num(r.Top()) + " " + Num(r.Right()) + " " + Num(r.Bottom()) + "]";
}
// An empty list reads "()" and {1, 2} reads "(1 2)". The brackets keep a list apart from whatever
// is printed next to it, so two different layouts cannot run together into one string.
std::string List(const std::vector<int32_t>& values) {
    std::string out = "(";
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? " " : "") + std::to_string(values[i]);
    return out + ")";
}
// The tests compare table parts through this text. A field added to TablePart has to be printed
// here as well, or a difference in it goes unnoticed; the same holds for the other Show overloads.
std::string Show(const TablePart& p) {
    std::ostringstream out;
    out << "part table=" << p.table.Get() << " index=" << p.index << " tableFrame=" << p.tableFrame.Get()
        << " parcel=" << p.parcel << " frame=" << p.frame.Get() << " frameIndex=" << p.frameIndex
        << " bounds=" << Box(p.bounds) << " header=" << p.headerRows << " body=" << p.bodyRows.start << "+"
        << p.bodyRows.count << " footer=" << p.footerRows << " rows=" << List(p.rows) << " rowBounds=";
    for (const PMRect& r : p.rowBounds)
        out << Box(r);
    out << " last=" << p.last << " text=" << p.textStart << "+" << p.textSpan;
    return out.str();
}
// An empty list gets words of its own, so a failure message shows "no parts" instead of a blank.
std::string Show(const std::vector<TablePart>& parts) {
    std::string out;
    for (const TablePart& p : parts)
        out += "{" + Show(p) + "}";
    return out.empty() ? "no parts" : out;
}
// Prints each run with its own start, position, size and glyph widths, so two lines that break at
// the same places but measure differently still come out as different text.
std::string Show(const WaxLine& l) {
    std::ostringstream out;
    out << "line " << l.start << "+" << l.span << " left=" << Num(l.left) << " top=" << Num(l.top)
        << " baseline=" << Num(l.baseline) << " ascent=" << Num(l.ascent) << " height=" << Num(l.height)
        << " width=" << Num(l.width) << " parcel=" << l.parcel << " runs=";
    for (const WaxRun& r : l.runs) {
        out << "{" << r.start << "+" << r.span << " x=" << Num(r.x) << " size=" << Num(r.pointSize) << " widths=";
        for (PMReal w : r.widths)
            out << Num(w) << ",";
        out << "}";
    }
    return out.str();
}
// "no line" is what a text index outside all composed lines gives, for example one in the overset
// part of the story.
std::string Show(const std::optional<WaxLine>& line) {
    return line ? Show(*line) : "no line";
}
// The cell's row and column are printed for column parcels too. The table UID in front of them
// tells whether they mean anything.
std::string Show(const Parcel& p) {
    std::ostringstream out;
    out << "parcel frame=" << p.frame.Get() << " frameIndex=" << p.frameIndex << " column=" << p.column
        << " bounds=" << Box(p.bounds) << " text=" << p.textStart << "+" << p.textSpan << " table=" << p.table.Get()
        << " cell=" << p.cell.row << "," << p.cell.col << " lines=" << List(p.lines);
    return out.str();
}
std::string Show(const FrameComposition& f) {
    return "frame " + std::to_string(f.frame.Get()) + " text=" + std::to_string(f.textStart) + "+" +
           std::to_string(f.textSpan) + " parcels=" + List(f.parcels);
}
// The table's UID is not part of this text; CompareWhole puts it in front. The parts are indices
// into the composition's tableParts, so a shift in their numbering shows up here as well.
std::string Show(const TableComposition& t) {
    std::string out = "heights=";
    for (PMReal h : t.rowHeights)
        out += Num(h) + ",";
    return out + " parts=" + List(t.parts) + " complete=" + std::to_string(t.complete);
}
// Two equal unordered maps may iterate in different orders. Copying into a std::map first sorts
// the keys, so equal maps always give equal text.
std::string Show(const std::unordered_map<uint32_t, int32_t>& map) {
    std::map<uint32_t, int32_t> sorted(map.begin(), map.end());
    std::string out;
    for (const auto& [key, value] : sorted)
        out += std::to_string(key) + ":" + std::to_string(value) + " ";
    return out;
}
// Sorts the keys for the same reason as the overload above, but leaves each value's list in its
// own order, because a changed order there is a real difference.
std::string Show(const std::unordered_map<uint32_t, std::vector<int32_t>>& map) {
    std::map<uint32_t, std::vector<int32_t>> sorted(map.begin(), map.end());
    std::string out;
    for (const auto& [key, value] : sorted)
        out += std::to_string(key) + ":" + List(value) + " ";
    return out;
}

// All four edges count as inside, unlike the half-open text ranges used in the searches below.
bool Inside(const PMRect& r, const PMPoint& p) {
    return p.x >= r.Left() - kHitTolerance && p.x <= r.Right() + kHitTolerance && p.y >= r.Top() - kHitTolerance &&
           p.y <= r.Bottom() + kHitTolerance;
}

// What each answer should be, read from a fresh composition's fields by plain searches.
int32_t ReferenceFrameIndex(const StoryComposition& c, UID column) {
    // The result is the frame's position in the composed thread, which is also its index into
    // c.frames. A column that the composition does not hold gives -1, and callers test for that
    // before they index.
    for (size_t f = 0; f < c.frames.size(); ++f)
        if (c.frames[f].frame == column)
            return static_cast<int32_t>(f);
    return -1;
}
// Collects indices into c.parcels in ascending order, for the parcels of table cells as well as
// those of text columns. ReferenceHitTest relies on both kinds being here and tells them apart by
// the parcel's table.
std::vector<int32_t> ReferenceParcelKeys(const StoryComposition& c, UID column) {
    std::vector<int32_t> keys;
    for (size_t p = 0; p < c.parcels.size(); ++p)
        if (c.parcels[p].frame == column)
            keys.push_back(static_cast<int32_t>(p));
    return keys;
}
// Keeps the order of c.tableParts, which the compared text depends on.
std::vector<TablePart> ReferenceFrameParts(const StoryComposition& c, UID column) {
    std::vector<TablePart> parts;
    for (const TablePart& part : c.tableParts)
        if (part.frame == column)
            parts.push_back(part);
    return parts;
}
// Frame ranges are half open: a frame with start 100 and span 20 holds 100 to 119, and 120 belongs
// to the next one. A frame with span 0 matches nothing, and an index past the composed text gives
// -1.
int32_t ReferenceFrameOf(const StoryComposition& c, TextIndex index) {
    for (size_t f = 0; f < c.frames.size(); ++f)
        if (index >= c.frames[f].textStart && index < c.frames[f].textStart + c.frames[f].textSpan)
            return static_cast<int32_t>(f);
    return -1;
}
// A text index inside a table lies both in the range of the column that carries the table and in
// that of its cell, and the cell must win. With column parcel 3 covering 100 to 199 and cell
// parcel 7 covering 140 to 149, index 145 first notes 3 and then returns 7, while index 160 runs
// to the end and returns 3.
int32_t ReferenceParcelOf(const StoryComposition& c, TextIndex index) {
    int32_t column = -1;
    for (size_t p = 0; p < c.parcels.size(); ++p) {
        const Parcel& parcel = c.parcels[p];
        if (index < parcel.textStart || index >= parcel.textStart + parcel.textSpan)
            continue;
        if (parcel.table.IsValid())
            return static_cast<int32_t>(p);
        // Only the first column parcel is remembered, and the loop goes on because a cell parcel
        // may still follow.
        if (column < 0)
            column = static_cast<int32_t>(p);
    }
    return column;
}
// Returns a copy of the line, so the result stays usable after the composition it came from is
// gone. An index in none of the lines, such as -1 or one in overset text, gives an empty optional.
std::optional<WaxLine> ReferenceLineAt(const StoryComposition& c, TextIndex index) {
    for (const WaxLine& line : c.lines)
        if (index >= line.start && index < line.start + line.span)
            return line;
    return std::nullopt;
}
// Works out which parcel a point belongs to and leaves finding the character within its lines to
// LayoutHit::InLines. Table cells are tried before columns, because a cell lies within the bounds
// of its column and the column would otherwise claim the point. A frame that is not in the
// composition gives -1.
TextIndex ReferenceHitTest(const StoryComposition& c, UID column, const PMPoint& point, const std::u32string& text) {
    const int32_t f = ReferenceFrameIndex(c, column);
    if (f < 0)
        return -1;
    const FrameComposition& frame = c.frames[static_cast<size_t>(f)];
    for (int32_t p : ReferenceParcelKeys(c, column)) {
        const Parcel& parcel = c.parcels[static_cast<size_t>(p)];
        if (parcel.table.IsValid() && Inside(parcel.bounds, point))
            return LayoutHit::InLines(c, parcel.lines, point, text);
    }
    // The first column that contains the point settles the answer; later columns are not tried,
    // even when this one has no line there.
    for (int32_t p : frame.parcels) {
        const Parcel& parcel = c.parcels[static_cast<size_t>(p)];
        if (!Inside(parcel.bounds, point))
            continue;
        // The loop over cells has already returned for a point inside a cell, so a point within a
        // part's bounds here is on the table but in none of its cells. It maps to the start of the
        // text of that part. The parcel test leaves out parts that lie in another column of the
        // same frame.
        for (const TablePart& part : ReferenceFrameParts(c, column))
            if (part.parcel == p && Inside(part.bounds, point))
                return part.textStart;
        // A negative result means the column has no line for the point, and the choice falls
        // through to the start of some text.
        const TextIndex hit = LayoutHit::InLines(c, parcel.lines, point, text);
        if (hit >= 0)
            return hit;
        // A column with text answers its own start. An empty column answers the frame's start if
        // another column has text, so a frame starting at 500 whose second column is empty gives
        // 500 for a click there. A frame with no text at all gives -1.
        return parcel.HoldsText() ? parcel.textStart : frame.textSpan > 0 ? frame.textStart : -1;
    }
    // The point is in no column, for example in the gutter or outside the frame.
    return -1;
}
std::string ReferenceTableFrame(const StoryComposition& c, UID tableFrame) {
    // The wording has to match what Answer builds for kTableFramePart letter for letter, row count
    // and "not composed" included, because the two strings are compared directly.
    for (const TablePart& part : c.tableParts)
        if (part.tableFrame == tableFrame)
            return "composed " + Show(part) + " rowCount=" + std::to_string(part.rows.size());
    return "not composed";
}

// One question a caller asks of the story, its frames or its tables.
enum class QuestionKind {
    kColumnStart,
    kColumnSpan,
    kColumnIndex,
    kColumnParcelKeys,
    kColumnTableParts,
    kColumnBounds,
    kColumnHit,
    kListStart,
    kListSpan,
    kListFrameForText,
    kListOverset,
    kTableFrames,
    kTableComplete,
    kTableRowHeight,
    kTableFramePart,
    kParcelContaining,
    kLineAt,
    // Must stay last: RandomQuestion picks a kind below this value. A new kind also needs a case
    // in Describe, Answer, Expected and RandomQuestion, and adding one changes which questions the
    // existing seeds ask.
    kCount
};

// What target means depends on ask. The kColumn kinds use it as an index into fColumns, while
// kListStart and kListSpan use it as a position in the frame list. The two agree only while the
// thread is in the order it was built: once frame 10 is linked after frame 4, it stands at list
// position 5.
struct Question {
    QuestionKind ask = QuestionKind::kListOverset;
    int32_t target = 0;  // a frame (thread index), a table (fixture index) or a text index
    int32_t arg = 0;     // a row, a table frame object or a frame-list index
    // In pasteboard coordinates, as FrameBounds gives them. Only kColumnHit reads it.
    PMPoint point;
    // Takes effect for the columns, the frame list, the parcel list and the wax strand. Answer
    // queries table interfaces anew whatever this says.
    bool held = false;  // through the interfaces held since the start
};

// Names the interface call behind a question, so a failure message and the list of questions asked
// before it read like a trace of calls.
std::string Describe(const Question& q) {
    const std::string frame = " of frame " + std::to_string(q.target);
    const std::string table = " of table " + std::to_string(q.target);
    const std::string at = "(" + Num(q.point.x) + ", " + Num(q.point.y) + ")";
    std::string text;
    // There is no default label, so a compiler that checks switches over enums can point out a
    // kind that has no text yet.
    switch (q.ask) {
        case QuestionKind::kColumnStart:
            text = "ITextFrameColumn::GetTextStart" + frame;
            break;
        case QuestionKind::kColumnSpan:
            text = "ITextFrameColumn::GetTextSpan" + frame;
            break;
        case QuestionKind::kColumnIndex:
            text = "ITextFrameColumn::GetFrameIndex" + frame;
            break;
        case QuestionKind::kColumnParcelKeys:
            text = "ITextFrameColumn::GetParcelKeys" + frame;
            break;
        case QuestionKind::kColumnTableParts:
            text = "ITextFrameColumn::GetTableParts" + frame;
            break;
        case QuestionKind::kColumnBounds:
            text = "ITextFrameColumn::GetColumnBounds" + frame;
            break;
        case QuestionKind::kColumnHit:
            text = "ITextFrameColumn::HitTest" + at + frame;
            break;
        case QuestionKind::kListStart:
            text = "IFrameList::GetTextStart(" + std::to_string(q.target) + ")";
            break;
        case QuestionKind::kListSpan:
            text = "IFrameList::GetTextSpan(" + std::to_string(q.target) + ")";
            break;
        case QuestionKind::kListFrameForText:
            text = "IFrameList::GetFrameIndexForText(" + std::to_string(q.target) + ")";
            break;
        case QuestionKind::kListOverset:
            text = "IFrameList::IsOverset";
            break;
        case QuestionKind::kTableFrames:
            text = "ITableLayout::GetFrames" + table;
            break;
        case QuestionKind::kTableComplete:
            text = "ITableLayout::IsComplete" + table;
            break;
        case QuestionKind::kTableRowHeight:
            text = "ITableGeometry::GetRowHeight(" + std::to_string(q.arg) + ")" + table;
            break;
        case QuestionKind::kTableFramePart:
            text = "ITableFrame of frame object " + std::to_string(q.arg) + table;
            break;
        case QuestionKind::kParcelContaining:
            text = "ITextParcelList::GetParcelContaining(" + std::to_string(q.target) + ")";
            break;
        case QuestionKind::kLineAt:
            text = "IWaxStrand::GetLineAt(" + std::to_string(q.target) + ")";
            break;
        case QuestionKind::kCount:
            break;
    }
    return text + (q.held ? " (held interface)" : "");
}

// A story threaded through ten frames on three pages: frames of different heights, two of
// two columns; paragraphs of several point sizes, a column break and a frame break; a table
// with header and footer rows long enough to split, one with a row kept with the next and
// one with a cell spanning two rows; two inline items of different heights; more text than
// the frames take.
class HostIncrementalComposition : public TextFixture {
public:
    // One text frame to create. The page counts from 0 among the pages that SetUp asks for, and
    // the rectangle is handed on as it is.
    struct FrameSpec {
        int32_t page;
        PMRect rect;
        int32_t columns;
    };

    // The page count is set before the base fixture's SetUp runs, since the frames go on pages 0
    // to 2. The held interfaces are taken last, when the story is complete but no test has changed
    // it yet, so each of them lives through all later edits.
    void SetUp() override {
        builder.Pages(3);
        TextFixture::SetUp();
        // A failed ASSERT inside a helper only returns from that helper. Without this wrapper
        // SetUp would go on with half a story.
        ASSERT_NO_FATAL_FAILURE(BuildStory());
        // Clears the steps that built the story. Otherwise a random undo could take the fixture
        // apart, down to its frames.
        Processor().ClearUndoHistory(DB());
        fHeldList.reset(Model(fStory)->QueryFrameList());
        fHeldWax = Query<IWaxStrand>(fStory);
        fHeldParcels = Query<ITextParcelList>(fStory);
        // Filled in the order of fColumns, because Answer uses one index for both.
        for (UID column : fColumns)
            fHeldColumns.push_back(Query<ITextFrameColumn>(DB(), column));
        ASSERT_TRUE(fHeldList && fHeldWax && fHeldParcels);
    }

    // --- the document -------------------------------------------------------------------

    std::string Paragraph(std::mt19937& rng, int32_t words) {
        // Words are drawn with repetition and joined by single spaces, and a return ends the
        // paragraph; zero words give just the return. The text depends on how far the generator
        // has already run, so adding or moving a Paragraph call in BuildStory changes the text of
        // the paragraphs after it, and with it the layout the fixed cases count on.
        static const char* const kWords[] = {
            "catalogue", "page", "a",    "of", "product",  "price", "the",      "stainless", "steel",
            "with",      "in",   "blue", "x",  "delivery", "and",   "warranty", "size",      "extraordinarily"};
        std::string text;
        for (int32_t i = 0; i < words; ++i)
            text += (i ? " " : "") + std::string(kWords[Pick(rng, static_cast<int32_t>(std::size(kWords)))]);
        return text + "\r";
    }
    // Read anew on each call, because edits move it. It includes the story's final return, which
    // is why Append inserts at Length() - 1.
    TextIndex Length() { return Model(fStory)->TotalLength(); }
    // The database the document lives in now: another one once it was saved and reopened.
    Database* DB() { return fReopened ? fReopened : TextFixture::DB(); }
    // The frames (indices into fFrames) the story's thread lists, in thread order.
    std::vector<int32_t> ThreadFrames() {
        // Translates the frame list's column UIDs back into fixture indices. After frame 10 was
        // linked behind frame 4 the result is 0 1 2 3 4 10 5 6 7 8 9. A column the fixture did not
        // create is left out, and a story without a frame list gives an empty thread.
        std::vector<int32_t> thread;
        InterfacePtr<IFrameList> list(Model(fStory)->QueryFrameList());
        for (int32_t i = 0; list && i < list->GetFrameCount(); ++i) {
            const UID column = list->GetNthFrameUID(i);
            for (size_t f = 0; f < fColumns.size(); ++f)
                if (fColumns[f] == column)
                    thread.push_back(static_cast<int32_t>(f));
        }
        return thread;
    }
    // Appends before the story's final return; where the text starts.
    TextIndex Append(const std::string& text) {
        // The start is taken before the insertion, and since the text goes in at the end, starts
        // returned earlier stay valid. The check is an EXPECT because gtest's fatal assertions
        // can't be used in a function that returns a value.
        const TextIndex at = Length() - 1;
        EXPECT_TRUE(text_.Insert(fStory, at, text)) << text_.GetLastError();
        return at;
    }
    // The order of the calls fixes each table's index in fTables, by which the cases and the
    // random edits name it.
    UIDRef AppendTable(int32_t header, int32_t body, int32_t footer, double rowHeight) {
        const UIDRef table = text_.Table(fStory, Length() - 1, header, body, footer, 2, rowHeight, 40);
        EXPECT_TRUE(table.GetDataBase()) << text_.GetLastError();
        fTables.push_back(table);
        return table;
    }
    // An inline item of the size anchored at the index (which holds U+FFFC); its content.
    void AnchorInline(TextIndex at, PMReal width, PMReal height) {
        // The rectangle is created on a spread like any other item, then taken out of the
        // hierarchy, and only then hung on the story at the anchor. The placeholder character must
        // already stand at the index. The item's place in fInlines is the number that ResizeInline
        // takes.
        const UIDRef box = builder.SpreadRectangle(0, PMRect(0, 0, width, height));
        ASSERT_TRUE(box.GetDataBase()) << builder.GetLastError();
        ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(box)), kSuccess) << lastError;
        ASSERT_EQ(Run(kChangeILGCmdBoss, UIDList(fStory),
                      [&](ICommand* cmd) {
                          QueryOn<IRangeData>(cmd)->Set(RangeData{at, at});
                          QueryOn<IUIDData>(cmd)->Set(box);
                      }),
                  kSuccess)
            << lastError;
        fInlines.push_back(box);
    }
    // A void wrapper around SetBreakBefore, so that the fatal assertion is allowed and BuildStory
    // can stop on it.
    void SetUpBreak(TextIndex at, int32_t mode) { ASSERT_EQ(SetBreakBefore(at, mode), kSuccess) << lastError; }

    // All frames are made and threaded before any text goes in, so the text flows through one
    // story from the start. Each piece is appended at the end and formatted right away through the
    // start that Append returned. The amount and order of the text decide which frame each table
    // and inline lands in, and the fixed cases depend on that.
    void BuildStory() {
        // Each frame is 200 wide, and the heights run from 100 to 300. Frames 1 and 5 have two
        // columns. Cases name frames by their position in this list, counted from 0.
        const FrameSpec specs[] = {
            {0, PMRect(36, 36, 236, 156), 1},  {0, PMRect(300, 36, 500, 236), 2},  {0, PMRect(36, 200, 236, 300), 1},
            {0, PMRect(36, 340, 236, 520), 1}, {0, PMRect(300, 300, 500, 440), 1}, {1, PMRect(36, 36, 236, 196), 2},
            {1, PMRect(300, 36, 500, 156), 1}, {1, PMRect(36, 240, 236, 360), 1},  {2, PMRect(36, 36, 236, 176), 1},
            {2, PMRect(300, 36, 500, 336), 1},
        };
        for (const FrameSpec& spec : specs) {
            const UIDRef made = text_.TextFrame(spec.page, spec.rect, "", spec.columns);
            ASSERT_TRUE(made.GetDataBase()) << text_.GetLastError();
            fFrames.push_back(made);
            // Compositions and the frame list identify a frame by this item and not by the spline,
            // so the reference searches compare against fColumns, while commands on a frame go to
            // fFrames.
            fColumns.push_back(TextAccess::GetColumnItem(DB(), made.GetUID()));
        }
        ASSERT_TRUE(text_.Thread(fFrames)) << text_.GetLastError();
        // After threading, the first frame's story is the story of the whole thread.
        fStory = text_.Story(fFrames[0]);
        ASSERT_TRUE(fStory.GetDataBase()) << text_.GetLastError();

        // A fixed seed gives the same words on each run, so the breaks between frames fall at the
        // same places.
        std::mt19937 words(20261214);
        Append(Paragraph(words, 20));
        const TextIndex small = Append(Paragraph(words, 15));
        ASSERT_TRUE(text_.PointSize(fStory, small + 10, small + 60, 9)) << text_.GetLastError();
        const TextIndex withInline = Append("The first inline \xEF\xBF\xBC sits in this line. " + Paragraph(words, 12));
        // "The first inline " is 17 characters long, so the placeholder stands at offset 17. Its
        // three UTF-8 bytes make one character in the story, and offsets count characters.
        ASSERT_NO_FATAL_FAILURE(AnchorInline(withInline + 17, 20, 30));
        const TextIndex big = Append(Paragraph(words, 14));
        ASSERT_TRUE(text_.PointSize(fStory, big + 5, big + 45, 18)) << text_.GetLastError();
        Append(Paragraph(words, 10));

        // A long table: header, twelve body rows and a footer, some cells with text.
        const UIDRef longTable = AppendTable(1, 12, 1, 18);
        // The table has 1 + 12 + 1 = 14 rows, so row 0 is the header and row 13 the footer. Taking
        // the row modulo 2 as the column puts the text of row 0 in column 0 and that of rows 3, 7
        // and 13 in column 1.
        for (int32_t row : {0, 3, 7, 13})
            ASSERT_TRUE(text_.CellText(longTable, row, row % 2, "cell " + std::to_string(row))) << text_.GetLastError();
        Append(Paragraph(words, 12));
        const TextIndex nextFrame = Append(Paragraph(words, 16));
        ASSERT_NO_FATAL_FAILURE(SetUpBreak(nextFrame, 3));
        const TextIndex nextColumn = Append(Paragraph(words, 8));
        ASSERT_NO_FATAL_FAILURE(SetUpBreak(nextColumn, 2));

        // Rows that grow with their text; row 3 kept with row 4, which moves the split before it.
        const UIDRef keptTable = AppendTable(0, 6, 0, 0);
        // Even rows get the longer text and odd rows the short one, so rows whose height follows
        // their text differ in height.
        for (int32_t row = 0; row < 6; ++row)
            ASSERT_TRUE(text_.CellText(keptTable, row, 1, row % 2 ? "two" : "wraps here")) << text_.GetLastError();
        AttributeBossList keep;
        InterfacePtr<IPMUnknown> keepAttr(TableAttributes::Make(kRowAttrKeepWithNextBoss, 1));
        keep.ApplyAttribute(keepAttr);
        // A range is a start and a count, so this touches row 3 alone.
        ASSERT_EQ(Query<ITableCommands>(keptTable)->ApplyRowOverrides(RowRange(3, 1), keep), kSuccess);

        const TextIndex secondInline = Append("Another inline \xEF\xBF\xBC here. " + Paragraph(words, 8));
        // "Another inline " takes 15 characters, hence the offset of the placeholder.
        ASSERT_NO_FATAL_FAILURE(AnchorInline(secondInline + 15, 40, 50));
        const TextIndex larger = Append(Paragraph(words, 10));
        ASSERT_TRUE(text_.PointSize(fStory, larger, larger + 30, 14)) << text_.GetLastError();
        Append(Paragraph(words, 6));

        // A cell spanning rows 1 and 2, its text taller than both.
        const UIDRef spanTable = AppendTable(1, 4, 0, 16);
        // The last two numbers are exclusive ends: rows 1 and 2 of column 0 become one cell, and
        // column 1 keeps a cell for each row. The text then goes to the merged cell's anchor at
        // row 1, column 0.
        ASSERT_EQ(Query<ITableCommands>(spanTable)->MergeCells(GridArea(1, 0, 3, 1)), kSuccess);
        ASSERT_TRUE(text_.CellText(spanTable, 1, 0, "a merged cell with enough text to grow")) << text_.GetLastError();
        // Adds paragraphs of 8, 15 and 22 words. The story has to run past its last frame, so
        // shortening them could make it fit and take away the overset that the tests count on.
        for (int32_t i = 0; i < 3; ++i)
            Append(Paragraph(words, 8 + (i * 7) % 30));
    }

    // --- edits, each one command as callers make it ---------------------------------------

    ErrorCode Edit(ICommand* cmd) {
        // Takes over the command a factory call returns; the smart pointer lets it go when Edit
        // returns, also when processing fails.
        InterfacePtr<ICommand> owned(cmd);
        return Process(owned);
    }
    ErrorCode InsertText(TextIndex at, const std::string& text) { return Edit(Cmds(fStory)->InsertCmd(at, U16(text))); }
    // Callers give an exclusive end while the command wants a length: DeleteText(100, 120) removes
    // 20 characters, 100 to 119.
    ErrorCode DeleteText(TextIndex start, TextIndex end) { return Edit(Cmds(fStory)->DeleteCmd(start, end - start)); }
    // The end is exclusive. The attribute list holds the size alone, so that is the one character
    // attribute the command is asked to set.
    ErrorCode SetPointSize(TextIndex start, TextIndex end, PMReal size) {
        TextAttributes attributes;
        attributes.Set(kTextAttrPointSizeBoss, size);
        return Edit(Cmds(fStory)->ApplyCmd(start, end - start, attributes, kCharAttrStrandBoss));
    }
    // The mode goes to the paragraph strand with a length of 0, so a caller gives only a position
    // in the paragraph and no range.
    ErrorCode SetBreakBefore(TextIndex at, int32_t mode) {
        TextAttributes attributes;
        attributes.Set(kTextAttrBreakBeforeBoss, mode);
        return Edit(Cmds(fStory)->ApplyCmd(at, 0, attributes, kParaAttrStrandBoss));
    }
    // The new box is given in the item's own inner space from the origin, so callers need not know
    // where the line has placed the inline.
    ErrorCode ResizeInline(size_t k, PMReal width, PMReal height) {
        return Run(kSetBoundingBoxCmdBoss, UIDList(fInlines[k]), [&](ICommand* cmd) {
            QueryOn<IBoundsData>(cmd)->Set(BoundsData{kInnerSpace, {PMRect(0, 0, width, height)}});
        });
    }
    // Takes the path's box in the frame's inner coordinates to the pasteboard. Worked out on each
    // call, because resizing a frame, moving it or inserting a page in front of it changes the
    // result.
    PMRect FrameBounds(size_t f) {
        return SpreadLayout::GetInnerToPasteboard(DB(), fFrames[f].GetUID())
            .TransformBounds(Query<IGeometry>(fFrames[f])->GetPathBoundingBox());
    }
    // Keeps the top, left and right and moves only the bottom edge: a frame with its top at 36 and
    // a height of 30 ends at 66. The width stays the same, so its lines wrap as before and only
    // the number that fit changes.
    ErrorCode SetFrameHeight(size_t f, PMReal height) {
        const PMRect b = FrameBounds(f);
        return Run(kSetBoundingBoxCmdBoss, UIDList(fFrames[f]), [&](ICommand* cmd) {
            QueryOn<IBoundsData>(cmd)->Set(
                BoundsData{kPasteboardSpace, {PMRect(b.Left(), b.Top(), b.Right(), b.Top() + height)}});
        });
    }
    // A table can leave the story by deletion or by undo while its entry in fTables stays, so
    // indices never shift. Callers ask here before they use the model or the table's span. Both
    // must be there: the model interface and the table's place in the story's text.
    bool TableLives(size_t t) {
        InterfacePtr<ITableModel> model = Query<ITableModel>(fTables[t]);
        return model && Model(fStory)->GetContent().GetTableSpan(fTables[t].GetUID()).has_value();
    }
    // A deleted frame keeps its entry in fFrames. One that has no geometry or no parent in the
    // hierarchy counts as gone, and random edits pass it over.
    bool FrameLives(size_t f) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(fFrames[f]);
        return geometry && DocAccess::GetParent(DB(), fFrames[f].GetUID()).IsValid();
    }
    // Same test as for frames: an item that has lost its parent is no longer part of the document
    // and must not be resized.
    bool InlineLives(size_t k) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(fInlines[k]);
        return geometry && DocAccess::GetParent(DB(), fInlines[k].GetUID()).IsValid();
    }
    // Text put at the end of a cell's text (cells in anchor order).
    ErrorCode PutCellText(size_t t, size_t cell, const std::string& text) {
        // The cell number counts anchors, so a merged cell counts once. A table that is gone or a
        // number past the last cell gives kFailure and leaves the story alone.
        const auto span = Model(fStory)->GetContent().GetTableSpan(fTables[t].GetUID());
        if (!span || cell >= span->cellEnds.size())
            return kFailure;
        return InsertText(span->cellEnds[cell], text);
    }
    // A deletable range from start, at most end, the longest; none when every one cuts a table.
    std::optional<std::pair<TextIndex, TextIndex>> DeletableFrom(TextIndex start, TextIndex end) {
        // The end is capped at Length() - 1, so the story's final return is never in the range.
        // The search walks down from the longest range: for 100 to 120, if ending at 120 and at
        // 119 would cut a table, the result is 100 to 118. A caller that needs the full range must
        // compare the end it gets back.
        const StoryContent& content = Model(fStory)->GetContent();
        for (TextIndex e = std::min(end, content.Length() - 1); e > start; --e)
            if (content.CanDelete(start, e))
                return std::make_pair(start, e);
        return std::nullopt;
    }
    TextIndex InsertPlaceFrom(TextIndex at) {
        // Steps forward to the first index at or after the given one where text may go, which
        // skips places a table forbids. If there is none up to the end it answers 0, the start of
        // the story.
        const StoryContent& content = Model(fStory)->GetContent();
        for (TextIndex i = at; i < content.Length(); ++i)
            if (content.CanInsertAt(i, false))
                return i;
        return 0;
    }

    // One random edit; what it was.
    std::string RandomEdit(std::mt19937& rng) {
        static const char* const kInserts[] = {"word ",
                                               "x",
                                               "\r",
                                               "a few more words ",
                                               "New paragraph\r",
                                               "\t",
                                               "a much longer run of text that wraps over lines in narrow columns "};
        // A reference into the model, read only to choose the edit's arguments. Nothing reads it
        // after the command has run.
        const StoryContent& content = Model(fStory)->GetContent();
        const TextIndex length = content.Length();
        // One draw picks the kind: 20 in 100 insert text, 15 delete, 10 set a size, 8 set a break,
        // 10 change rows, 8 fill a cell, 7 resize an inline, 7 a frame, 10 undo and 5 redo. Each
        // branch draws its own arguments from the same generator, so a changed bound or an added
        // draw gives all later steps of a seed a different course.
        const int32_t kind = Pick(rng, 100);
        std::ostringstream what;
        ErrorCode code = kSuccess;
        if (kind < 20) {
            TextIndex at = Pick(rng, length);
            // Walks to the next return but never beyond the story's last character, so the loop
            // ends even when no return lies ahead.
            if (Chance(rng, 30))  // at a paragraph's end
                while (at < length - 1 && content.CharAt(at) != kTextChar_CR)
                    ++at;
            // A place inside a table's structure may refuse text. After 50 redraws the step gives
            // up and reports "nothing", which still counts as a step.
            for (int32_t tries = 0; tries < 50 && !content.CanInsertAt(at, false); ++tries)
                at = Pick(rng, length);
            if (!content.CanInsertAt(at, false))
                return "nothing (no place to insert)";
            const std::string text = kInserts[Pick(rng, static_cast<int32_t>(std::size(kInserts)))];
            what << "insert \"" << docfixture::ReadableText(U(text)) << "\" at " << at;
            code = InsertText(at, text);
        } else if (kind < 35) {
            std::optional<std::pair<TextIndex, TextIndex>> range;
            for (int32_t tries = 0; tries < 50 && !range; ++tries) {
                const TextIndex start = Pick(rng, length - 1);
                // Spans are 1 to 40 characters, and one time in ten up to 300, which can take out
                // whole paragraphs or tables.
                const TextIndex end = start + 1 + Pick(rng, Chance(rng, 10) ? 300 : 40);
                // The end must stay below the length so that the final return survives, and the
                // range must not cut a table.
                if (end < length && content.CanDelete(start, end))
                    range = std::make_pair(start, end);
            }
            if (!range)
                return "nothing (no range to delete)";
            what << "delete " << range->first << ".." << range->second;
            code = DeleteText(range->first, range->second);
        } else if (kind < 45) {
            static const PMReal kSizes[] = {6, 9, 12, 14, 18, 24};
            const TextIndex start = Pick(rng, length - 1);
            // Capped at the story's length, so the range may reach the final return, which can
            // take a size though it can't be deleted.
            const TextIndex end = std::min(length, start + 1 + Pick(rng, 60));
            const PMReal size = kSizes[Pick(rng, static_cast<int32_t>(std::size(kSizes)))];
            what << "point size " << size << " on " << start << ".." << end;
            code = SetPointSize(start, end, size);
        } else if (kind < 53) {
            TextIndex at = Pick(rng, length);
            // Moves back to the paragraph's first character. In "ab\rcd\r" index 4 steps to 3,
            // because the character at 2 ends a paragraph.
            while (at > 0 && !StoryContent::IsParagraphEnd(content.CharAt(at - 1)))
                --at;
            static const int32_t kModes[] = {0, 2, 3};
            const int32_t mode = kModes[Pick(rng, 3)];
            what << "break-before mode " << mode << " on the paragraph at " << at;
            code = SetBreakBefore(at, mode);
        } else if (kind < 63) {
            const size_t t = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fTables.size())));
            if (!TableLives(t))
                return "nothing (table " + std::to_string(t) + " is gone)";
            const TableData data = Query<ITableModel>(fTables[t])->GetData();
            InterfacePtr<ITableCommands> cmds = Query<ITableCommands>(fTables[t]);
            const int32_t body = data.BodyRowCount();
            // Header rows are skipped by starting the draw after them, and the number of body rows
            // keeps the footer out.
            const int32_t row = data.headerRows + Pick(rng, std::max(1, body));
            // A row is removed only while more than one body row is left, so this branch cannot
            // empty a table's body.
            if (body > 1 && Chance(rng, 50)) {
                what << "remove row " << row << " of table " << t;
                code = cmds->DeleteRows(RowRange(row, 1));
            } else {
                what << "add a row after row " << row << " of table " << t;
                code = cmds->InsertRows(RowRange(row, 1), ITableCommands::kAfter, 18);
            }
        } else if (kind < 71) {
            const size_t t = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fTables.size())));
            if (!TableLives(t))
                return "nothing (table " + std::to_string(t) + " is gone)";
            // The span is read without a test because TableLives has just shown that it exists.
            const size_t cells = Model(fStory)->GetContent().GetTableSpan(fTables[t].GetUID())->cellEnds.size();
            const size_t cell = static_cast<size_t>(Pick(rng, static_cast<int32_t>(cells)));
            const std::string text = Chance(rng, 50) ? "more" : "text that wraps over several lines";
            what << "text \"" << text << "\" into cell " << cell << " of table " << t;
            code = PutCellText(t, cell, text);
        } else if (kind < 78) {
            const size_t k = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fInlines.size())));
            if (!InlineLives(k))
                return "nothing (inline " + std::to_string(k) + " is gone)";
            // Widths run from 8 to 67 and, below, heights from 6 to 75, so an inline may shrink
            // below the height of a text line or tower over it.
            const PMReal width = 8 + Pick(rng, 60);
            const PMReal height = 6 + Pick(rng, 70);
            what << "inline " << k << " resized to " << width << " x " << height;
            code = ResizeInline(k, width, height);
        } else if (kind < 85) {
            const size_t f = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fFrames.size())));
            if (!FrameLives(f))
                return "nothing (frame " + std::to_string(f) + " is gone)";
            // Gives 60 to 260 in steps of 20.
            const PMReal height = 60 + 20 * Pick(rng, 11);
            what << "frame " << f << " made " << height << " high";
            code = SetFrameHeight(f, height);
        } else if (kind < 95 || !Processor().CanRedo(DB())) {
            // Also reached by the last 5 in 100 when there is nothing to redo, so undo is more
            // frequent than its own share.
            if (!Processor().CanUndo(DB()))
                return "nothing (no undo)";
            // The name has to be read before the step is undone; afterwards it would be that of
            // another step.
            what << "undo " << Processor().GetUndoName(DB()).GetUTF8String();
            code = Processor().Undo(DB()) ? kSuccess : kFailure;
        } else {
            what << "redo " << Processor().GetRedoName(DB()).GetUTF8String();
            code = Processor().Redo(DB()) ? kSuccess : kFailure;
        }
        // The arguments were chosen to be acceptable, so a refused command is a failure and not an
        // outcome to pass over. The caller sees it through HasFailure and stops.
        EXPECT_EQ(code, kSuccess) << what.str() << ": " << lastError;
        return what.str();
    }

    // --- questions ---------------------------------------------------------------------------

    Question FrameQuestion(QuestionKind ask, int32_t frame, std::mt19937* rng = nullptr) {
        // With a generator the point may fall up to 4 outside the frame on the left and top, and
        // just short of 4 on the right and bottom, so misses are asked about too: for a width of
        // 200 the offsets run from -4 to 203. Without one it is a third across and half way down,
        // which in a two-column frame lies in the first column and not in the gutter.
        Question q;
        q.ask = ask;
        q.target = frame;
        const PMRect b = FrameBounds(static_cast<size_t>(frame));
        q.point = rng ? PMPoint(b.Left() - 4 + Pick(*rng, static_cast<int32_t>(b.Width()) + 8),
                                b.Top() - 4 + Pick(*rng, static_cast<int32_t>(b.Height()) + 8))
                      : PMPoint(b.Left() + b.Width() / 3, b.Top() + b.Height() / 2);
        return q;
    }
    // Every question of a frame's column.
    std::vector<Question> AllOfFrame(int32_t frame) {
        // Nine questions: seven to the column itself and two to the frame list. All go through
        // interfaces queried at that moment, since held stays false.
        std::vector<Question> all;
        for (QuestionKind ask : {QuestionKind::kColumnStart, QuestionKind::kColumnSpan, QuestionKind::kColumnIndex,
                                 QuestionKind::kColumnParcelKeys, QuestionKind::kColumnTableParts,
                                 QuestionKind::kColumnBounds, QuestionKind::kColumnHit})
            all.push_back(FrameQuestion(ask, frame));
        Question list;
        list.ask = QuestionKind::kListStart;
        // The fixture index serves as a list position here. In a reordered or shortened thread
        // that position may belong to another frame or to none, and the comparison still holds
        // because Expected reads the same position.
        list.target = frame;
        all.push_back(list);
        list.ask = QuestionKind::kListSpan;
        all.push_back(list);
        return all;
    }
    std::vector<Question> AllOfTable(int32_t table) {
        std::vector<Question> all;
        for (QuestionKind ask : {QuestionKind::kTableFrames, QuestionKind::kTableComplete}) {
            Question q;
            q.ask = ask;
            q.target = table;
            all.push_back(q);
        }
        return all;
    }
    Question StoryQuestion(QuestionKind ask, int32_t target = 0) {
        // The target may stay 0 for a kind that ignores it, such as kListOverset.
        Question q;
        q.ask = ask;
        q.target = target;
        return q;
    }

    // A random question, chosen from the document as it is (never from its composition).
    std::optional<Question> RandomQuestion(std::mt19937& rng) {
        // An empty result means that the question drawn does not apply now: the thread is empty,
        // the column is cut off from the story or the table is gone. Callers drop it, so they may
        // ask fewer questions than they drew.
        Question q;
        q.ask = static_cast<QuestionKind>(Pick(rng, static_cast<int32_t>(QuestionKind::kCount)));
        q.held = Chance(rng, 40);
        const std::vector<int32_t> thread = ThreadFrames();
        const int32_t frames = static_cast<int32_t>(thread.size());
        const TextIndex length = Length();
        switch (q.ask) {
            case QuestionKind::kColumnStart:
            case QuestionKind::kColumnSpan:
            case QuestionKind::kColumnIndex:
            case QuestionKind::kColumnParcelKeys:
            case QuestionKind::kColumnTableParts:
            case QuestionKind::kColumnBounds:
            case QuestionKind::kColumnHit: {
                if (thread.empty())
                    return std::nullopt;
                const int32_t frame = thread[static_cast<size_t>(Pick(rng, frames))];
                // A column whose options are hidden can't find its story and answers for none,
                // while the fresh composition is made from the story's side. The two need not
                // agree, so the question is not asked.
                if (fColumnCut.contains(frame))
                    return std::nullopt;
                Question f = FrameQuestion(q.ask, frame, &rng);
                // FrameQuestion starts from a new Question, so the choice made above has to be
                // carried over.
                f.held = q.held;
                return f;
            }
            case QuestionKind::kListStart:
            case QuestionKind::kListSpan:
                // Goes from -1 to the number of frames, one beyond the valid positions at either
                // end: with ten frames, -1 to 10. This also checks what the list answers out of
                // range.
                q.target = Pick(rng, frames + 2) - 1;
                break;
            case QuestionKind::kListFrameForText:
            case QuestionKind::kParcelContaining:
            case QuestionKind::kLineAt:
                // Goes from -1 to the story's length, both of which lie outside the text.
                q.target = Pick(rng, length + 2) - 1;
                break;
            case QuestionKind::kListOverset:
                break;
            case QuestionKind::kTableFrames:
            case QuestionKind::kTableComplete:
            case QuestionKind::kTableRowHeight:
            case QuestionKind::kTableFramePart: {
                q.target = Pick(rng, static_cast<int32_t>(fTables.size()));
                if (!TableLives(static_cast<size_t>(q.target)))
                    return std::nullopt;
                const TableData data = Query<ITableModel>(fTables[static_cast<size_t>(q.target)])->GetData();
                // A row may be one too low or one too high, from -1 to the row count. A frame
                // object must be a valid index, because both Answer and Expected use it to read
                // the model's list.
                q.arg = q.ask == QuestionKind::kTableRowHeight ? Pick(rng, data.RowCount() + 2) - 1
                                                               : Pick(rng, static_cast<int32_t>(data.frames.size()));
                break;
            }
            case QuestionKind::kCount:
                return std::nullopt;
        }
        return q;
    }

    // The answer through the interfaces.
    std::string Answer(const Question& q) {
        // Each string has to have exactly the form that Expected gives for the same kind. The two
        // are compared as text, so a change of format in one needs the same change in the other.
        Database* db = DB();
        auto column = [&]() {
            // A frame deleted once may come back by undo as another object than the one held.
            return q.held && !fUnheld.contains(q.target) ? fHeldColumns[static_cast<size_t>(q.target)]
                          : Query<ITextFrameColumn>(db, fColumns[static_cast<size_t>(q.target)]);
        };
        // The held list was taken before any edit. The other path asks the model again, so both an
        // old and a new interface are put to the test.
        auto list = [&]() { return q.held ? fHeldList : InterfacePtr<IFrameList>(Model(fStory)->QueryFrameList()); };
        // For other kinds the target is a text index or a frame, possibly -1, so it is checked
        // before it serves as a table index. Kinds that do not concern a table never use the empty
        // reference.
        const UIDRef table = q.target >= 0 && static_cast<size_t>(q.target) < fTables.size()
                                 ? fTables[static_cast<size_t>(q.target)]
                                 : UIDRef();
        switch (q.ask) {
            case QuestionKind::kColumnStart:
                return std::to_string(column()->GetTextStart());
            case QuestionKind::kColumnSpan:
                return std::to_string(column()->GetTextSpan());
            case QuestionKind::kColumnIndex:
                return std::to_string(column()->GetFrameIndex());
            case QuestionKind::kColumnParcelKeys:
                return List(column()->GetParcelKeys());
            case QuestionKind::kColumnTableParts:
                return Show(column()->GetTableParts());
            case QuestionKind::kColumnBounds: {
                std::string out;
                for (const PMRect& r : column()->GetColumnBounds())
                    out += Box(r);
                return out;
            }
            case QuestionKind::kColumnHit:
                return std::to_string(column()->HitTest(q.point));
            case QuestionKind::kListStart:
                return std::to_string(list()->GetTextStart(q.target));
            case QuestionKind::kListSpan:
                return std::to_string(list()->GetTextSpan(q.target));
            case QuestionKind::kListFrameForText:
                return std::to_string(list()->GetFrameIndexForText(q.target));
            case QuestionKind::kListOverset:
                return list()->IsOverset() ? "overset" : "not overset";
            case QuestionKind::kTableFrames:
                return Show(Query<ITableLayout>(table)->GetFrames());
            case QuestionKind::kTableComplete:
                return Query<ITableLayout>(table)->IsComplete() ? "complete" : "incomplete";
            case QuestionKind::kTableRowHeight:
                return Num(Query<ITableGeometry>(table)->GetRowHeight(q.arg));
            case QuestionKind::kTableFramePart: {
                // The model lists the table's frame objects whether they are composed or not, and
                // arg picks one of them.
                const UID object = Query<ITableModel>(table)->GetData().frames[static_cast<size_t>(q.arg)];
                InterfacePtr<ITableFrame> frame = Query<ITableFrame>(db, object);
                if (!frame->IsComposed())
                    return "not composed";
                const std::optional<TablePart> part = frame->GetPart();
                // The part and the single getters are separate reads of the same state. If they
                // differ, the added words appear in no expected string, so the question fails even
                // when the part itself is right.
                const bool agree = part && frame->GetBounds() == part->bounds &&
                                   frame->GetTextFrameUID() == part->frame && frame->GetBodyRows() == part->bodyRows;
                return "composed " + (part ? Show(*part) : std::string("without a part")) +
                       " rowCount=" + std::to_string(frame->GetRowCount()) + (agree ? "" : " (reads disagree)");
            }
            case QuestionKind::kParcelContaining:
                return std::to_string(
                    (q.held ? fHeldParcels : Query<ITextParcelList>(fStory))->GetParcelContaining(q.target));
            case QuestionKind::kLineAt:
                return Show((q.held ? fHeldWax : Query<IWaxStrand>(fStory))->GetLineAt(q.target));
            case QuestionKind::kCount:
                break;
        }
        return "";
    }

    // The same answer from a fresh composition.
    std::string Expected(const Question& q, const StoryComposition& c) {
        // The target is checked because for some kinds it is a text index far beyond the fixture's
        // lists. The lookups below run for every kind, and an invalid UID leaves them without a
        // result.
        const UID column = q.target >= 0 && static_cast<size_t>(q.target) < fColumns.size()
                               ? fColumns[static_cast<size_t>(q.target)]
                               : kInvalidUID;
        const int32_t f = ReferenceFrameIndex(c, column);
        const FrameComposition* frame = f < 0 ? nullptr : &c.frames[static_cast<size_t>(f)];
        const UID table = q.target >= 0 && static_cast<size_t>(q.target) < fTables.size()
                              ? fTables[static_cast<size_t>(q.target)].GetUID()
                              : kInvalidUID;
        const auto composed = c.tables.find(table);
        switch (q.ask) {
            case QuestionKind::kColumnStart:
                // A frame that the composition does not hold answers start 0, span 0 and index -1.
                return std::to_string(frame ? frame->textStart : 0);
            case QuestionKind::kColumnSpan:
                return std::to_string(frame ? frame->textSpan : 0);
            case QuestionKind::kColumnIndex:
                return std::to_string(f);
            case QuestionKind::kColumnParcelKeys:
                return List(ReferenceParcelKeys(c, column));
            case QuestionKind::kColumnTableParts:
                return Show(ReferenceFrameParts(c, column));
            case QuestionKind::kColumnBounds: {
                std::string out;
                // Uses the frame's own parcel list, which holds its columns, and not
                // ReferenceParcelKeys, which would add the boxes of table cells.
                if (frame)
                    for (int32_t p : frame->parcels)
                        out += Box(c.parcels[static_cast<size_t>(p)].bounds);
                return out;
            }
            case QuestionKind::kColumnHit:
                return std::to_string(ReferenceHitTest(c, column, q.point, Model(fStory)->GetContent().GetText()));
            case QuestionKind::kListStart:
            case QuestionKind::kListSpan: {
                // A position outside the thread has start 0 and span 0.
                const bool inside = q.target >= 0 && q.target < static_cast<int32_t>(c.frames.size());
                const FrameComposition* at = inside ? &c.frames[static_cast<size_t>(q.target)] : nullptr;
                return std::to_string(!at ? 0 : q.ask == QuestionKind::kListStart ? at->textStart : at->textSpan);
            }
            case QuestionKind::kListFrameForText:
                return std::to_string(ReferenceFrameOf(c, q.target));
            case QuestionKind::kListOverset:
                // The story is overset when composition ended before its last character.
                return c.composedEnd < c.length ? "overset" : "not overset";
            case QuestionKind::kTableFrames: {
                std::vector<TablePart> parts;
                if (composed != c.tables.end())
                    for (int32_t t : composed->second.parts)
                        parts.push_back(c.tableParts[static_cast<size_t>(t)]);
                return Show(parts);
            }
            case QuestionKind::kTableComplete:
                // A table that no frame reached is missing from the composition and counts as
                // incomplete, not as an error.
                return composed != c.tables.end() && composed->second.complete ? "complete" : "incomplete";
            case QuestionKind::kTableRowHeight: {
                const std::vector<PMReal>* heights =
                    composed == c.tables.end() ? nullptr : &composed->second.rowHeights;
                // A row out of range and a table that was not composed both give height 0.
                return Num(heights && q.arg >= 0 && q.arg < static_cast<int32_t>(heights->size())
                               ? (*heights)[static_cast<size_t>(q.arg)]
                               : 0);
            }
            case QuestionKind::kTableFramePart:
                // The object's UID comes from the table model, which is document data, so only the
                // search for its part depends on the composition.
                return ReferenceTableFrame(c, Query<ITableModel>(fTables[static_cast<size_t>(q.target)])
                                                  ->GetData()
                                                  .frames[static_cast<size_t>(q.arg)]);
            case QuestionKind::kParcelContaining:
                return std::to_string(ReferenceParcelOf(c, q.target));
            case QuestionKind::kLineAt:
                return Show(ReferenceLineAt(c, q.target));
            case QuestionKind::kCount:
                break;
        }
        return "";
    }

    // Composes the whole story again on each call. Callers that need several values keep the
    // result in a local, and a result taken before an edit describes the layout as it was then.
    StoryComposition Fresh() { return Composer::Compose(DB(), fStory.GetUID()); }

    // Asks the questions in order, each compared with a fresh composition; false at the first
    // answer that differs.
    bool AskAll(const std::vector<Question>& questions, const std::string& context) {
        // All questions of one call share a single fresh composition, so nothing may change the
        // document between them. It is made only when the first question has been answered, so an
        // empty list costs no composition.
        std::optional<StoryComposition> fresh;
        std::string asked;
        for (size_t i = 0; i < questions.size(); ++i) {
            const Question& q = questions[i];
            const std::string actual = Answer(q);
            if (!fresh)
                fresh = Fresh();
            const std::string expected = Expected(q, *fresh);
            // The message lists the questions that came before, because an answer may be wrong
            // only after another one has made the composition go part of the way.
            EXPECT_EQ(actual, expected) << context << "\n  question " << i + 1 << " of " << questions.size() << ": "
                                        << Describe(q) << "\n  asked before it since the edit: "
                                        << (asked.empty() ? "nothing" : asked);
            // Stops at the first mismatch, since later answers would mostly repeat it. The result
            // lets callers stop through ASSERT_TRUE.
            if (actual != expected)
                return false;
            asked += (asked.empty() ? "" : "; ") + Describe(q);
        }
        return true;
    }
    bool Ask(const Question& q, const std::string& context) { return AskAll({q}, context); }

    // The whole kept composition against a fresh one, field by field.
    bool CompareWhole(const std::string& context) {
        // Asks for the complete composition, which reaches parts that no single question touched,
        // such as the lookup maps.
        const StoryComposition kept = Query<IWaxStrand>(fStory)->GetComposition();
        const StoryComposition fresh = Fresh();
        bool same = true;
        auto field = [&](const std::string& name, const std::string& a, const std::string& b) {
            EXPECT_EQ(a, b) << context << "\n  the whole composition differs in " << name;
            same = same && a == b;
        };
        // Compares the counts, then reports only the first element that differs; one shifted line
        // would otherwise print all those after it. Stopping at the shorter list keeps the index
        // valid when the counts differ.
        auto each = [&](const std::string& name, const auto& a, const auto& b) {
            field(name + " count", std::to_string(a.size()), std::to_string(b.size()));
            for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                if (Show(a[i]) != Show(b[i])) {
                    field(name + " " + std::to_string(i), Show(a[i]), Show(b[i]));
                    break;
                }
        };
        each("frames", kept.frames, fresh.frames);
        each("parcels", kept.parcels, fresh.parcels);
        each("lines", kept.lines, fresh.lines);
        each("table parts", kept.tableParts, fresh.tableParts);
        std::string keptTables;
        std::string freshTables;
        // The UID goes in front of each table, so two tables with the same layout can't stand in
        // for each other.
        for (const auto& [uid, table] : kept.tables)
            keptTables += std::to_string(uid.Get()) + ": " + Show(table) + "\n";
        for (const auto& [uid, table] : fresh.tables)
            freshTables += std::to_string(uid.Get()) + ": " + Show(table) + "\n";
        field("tables", keptTables, freshTables);
        field("composedEnd", std::to_string(kept.composedEnd), std::to_string(fresh.composedEnd));
        field("length", std::to_string(kept.length), std::to_string(fresh.length));
        // These maps only speed up lookups, but the interfaces may answer from them. One that went
        // stale while the lists stayed right shows up here.
        field("frameIndices", Show(kept.frameIndices), Show(fresh.frameIndices));
        field("parcelsByFrame", Show(kept.parcelsByFrame), Show(fresh.parcelsByFrame));
        field("partsByFrame", Show(kept.partsByFrame), Show(fresh.partsByFrame));
        field("partsByTableFrame", Show(kept.partsByTableFrame), Show(fresh.partsByTableFrame));
        return same;
    }

    std::vector<UIDRef> fFrames;   // the splines, in thread order
    // Index for index parallel to fFrames and fHeldColumns, so whatever adds a frame has to append
    // to all three.
    std::vector<UID> fColumns;     // their multi-column items
    std::vector<UIDRef> fTables;   // long, kept-with-next, spanning
    std::vector<UIDRef> fInlines;  // the inline items' content, the shorter first
    UIDRef fStory;
    InterfacePtr<IFrameList> fHeldList;
    InterfacePtr<IWaxStrand> fHeldWax;
    InterfacePtr<ITextParcelList> fHeldParcels;
    std::vector<InterfacePtr<ITextFrameColumn>> fHeldColumns;
    // Entries are added when a frame is deleted or a snapshot is restored, and they stay. For
    // these frames Answer queries the column anew even when a question asks for the held one.
    std::set<int32_t> fUnheld;         // frames whose held column may be gone
    std::set<int32_t> fColumnCut;      // frames whose column cannot reach the story (hidden)
    // Null until Reopen sets it, and DB() switches over as soon as it is set.
    Database* fReopened = nullptr;     // the document's database after a reopen
};
}  // namespace

// The fixture shows what the random edits are meant to meet.
TEST_F(HostIncrementalComposition, TheStoryIsOversetAndItsTablesAreLaidOutAcrossFrames) {
    const StoryComposition c = Fresh();
    EXPECT_TRUE(c.IsOverset());
    ASSERT_EQ(c.frames.size(), 10u);
    // A frame without text would give the same trivial answers before and after most edits, and
    // questions about it would prove little.
    for (size_t f = 0; f < c.frames.size(); ++f)
        EXPECT_GT(c.frames[f].textSpan, 0) << "frame " << f << " holds text";
    ASSERT_EQ(fTables.size(), 3u);
    std::vector<int32_t> partsPerTable;
    for (const UIDRef& table : fTables) {
        const auto composed = c.tables.find(table.GetUID());
        partsPerTable.push_back(composed == c.tables.end() ? 0 : static_cast<int32_t>(composed->second.parts.size()));
    }
    EXPECT_GE(partsPerTable[0], 2) << "the long table splits";
    EXPECT_GE(partsPerTable[1], 2) << "the table with a kept row splits";
    EXPECT_GE(partsPerTable[2], 1) << "the table with a spanning cell shows";
    // The first two parts in the composition lie in different frames, so a table really goes on
    // across a frame break.
    EXPECT_NE(c.tableParts.at(0).frameIndex, c.tableParts.at(1).frameIndex);
    EXPECT_TRUE(CompareWhole("the document as built"));
}

// One run of the random test: the seed fixes the whole course of edits and questions, and steps
// says how many edits it makes.
struct SeedRun {
    uint32_t seed;
    int32_t steps;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const SeedRun& run, std::ostream* os) {
    *os << "seed " << run.seed;
}

// Adds a seeded run as parameter to the fixture, which TEST_P requires.
class HostIncrementalCompositionRandom : public HostIncrementalComposition,
                                         public ::testing::WithParamInterface<SeedRun> {};

// Random edits, each followed by a random handful of questions in a random order (sometimes
// none): every answer is the fresh composition's, whatever was asked before.
TEST_P(HostIncrementalCompositionRandom, EveryAnswerAfterEachEditIsTheFreshCompositions) {
    const SeedRun run = GetParam();
    std::mt19937 rng(run.seed);
    for (int32_t step = 1; step <= run.steps; ++step) {
        const std::string edit = RandomEdit(rng);
        const std::string context = "seed " + std::to_string(run.seed) + ", step " + std::to_string(step) + ": " + edit;
        // RandomEdit reports a refused command with an EXPECT and returns as usual. Checking here
        // stops the run at the step at fault and names it.
        ASSERT_FALSE(HasFailure()) << context;
        std::vector<Question> questions;
        // One step in five asks nothing, so edits pile up and the next question meets several at
        // once. Otherwise one to six are drawn.
        const int32_t count = Chance(rng, 20) ? 0 : 1 + Pick(rng, 6);
        for (int32_t i = 0; i < count; ++i)
            if (std::optional<Question> q = RandomQuestion(rng))
                questions.push_back(*q);
        // After a mismatch the document keeps changing under a wrong composition, so further steps
        // would tell nothing new.
        if (!AskAll(questions, context))
            return;
    }
    CompareWhole("seed " + std::to_string(run.seed) + ", after step " + std::to_string(run.steps));
}

// gtest wants each name unique and made of letters, digits and underscores. The seed is enough
// here because each one is used once.
INSTANTIATE_TEST_SUITE_P(Seeds, HostIncrementalCompositionRandom,
                         ::testing::Values(SeedRun{1, 40}, SeedRun{7, 40}, SeedRun{90210, 40}),
                         [](const ::testing::TestParamInfo<SeedRun>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

// Edits a composer that keeps the frames before an edit and composes only as far as asked
// could get wrong, each followed by questions in an order chosen to meet it.
struct FocusedCase {
    // Also becomes the test's name, with spaces and signs removed, so names must still differ
    // without them.
    const char* name;
    // Gets the fixture with its story built and all frames already asked about. The function
    // returns nothing, which the ASSERT macros in it need, and a failing one leaves only this
    // function.
    std::function<void(HostIncrementalComposition&)> run;
};

// Prints the case's sentence; the bytes of a std::function would tell a reader nothing.
void PrintTo(const FocusedCase& c, std::ostream* os) {
    *os << c.name;
}

using Fixture = HostIncrementalComposition;

// Frames and tables are named by their index in the fixture, so a change to BuildStory can move a
// table or an inline away from where a case expects it. Where that matters a case asserts the
// layout first, and several check that the edit really changed it, since an edit without effect
// would let every question pass.
const FocusedCase kFocusedCases[] = {
    {"an edit in frame 5, then frame 2 alone, then frame 8",
     [](Fixture& t) {
         const TextIndex at = t.InsertPlaceFrom(t.Fresh().frames[5].textStart);
         ASSERT_EQ(t.InsertText(at, "words enough to fill both columns of the fifth frame and more\r"), kSuccess)
             << t.lastError;
         // Frame 2 lies ahead of the edit and frame 8 behind it. Asking in this order first needs
         // nothing beyond the unchanged part and then makes the composition go on across the edit.
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(2), "frame 2 after an edit in frame 5"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "then frame 8"));
         // Whether text is left over is known only at the end of the thread, so this needs the
         // composition to run all the way.
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kListOverset), "then the overset"));
     }},
    {"a deletion that pulls text from frame 6 back into frame 4",
     [](Fixture& t) {
         const StoryComposition before = t.Fresh();
         // Frame 4 has a single column, so its first parcel holds all of its own lines. The
         // deletion starts at the last of these.
         const Parcel& column = before.parcels[static_cast<size_t>(before.frames[4].parcels.at(0))];
         ASSERT_FALSE(column.lines.empty());
         const TextIndex start = before.lines[static_cast<size_t>(column.lines.back())].start;
         // The end is exclusive, and the added 1 takes the first character of frame 6 along. If
         // the last line of frame 4 starts at 2000 and frame 6 at 2600, characters 2000 to 2600 go
         // and the one from 2601 moves to 2000.
         const auto range = t.DeletableFrom(start, before.frames[6].textStart + 1);
         // DeletableFrom may return a shorter range to spare a table. That would leave frame 6's
         // text where it was, so the case insists on the full one.
         ASSERT_TRUE(range && range->second == before.frames[6].textStart + 1);
         ASSERT_EQ(t.DeleteText(range->first, range->second), kSuccess) << t.lastError;
         EXPECT_EQ(ReferenceFrameOf(t.Fresh(), start), 4) << "what frame 6 began with now shows in frame 4";
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "frame 4 after the deletion"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "then frame 6"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(5), "then frame 5"));
     }},
    {"an edit inside a table split over frames 3 and 4",
     [](Fixture& t) {
         const StoryComposition before = t.Fresh();
         const std::vector<TablePart> parts = ReferenceFrameParts(before, t.fColumns[3]);
         ASSERT_EQ(parts.size(), 1u);
         ASSERT_FALSE(parts[0].last) << "the table goes on in frame 4";
         ASSERT_EQ(ReferenceFrameParts(before, t.fColumns[4]).size(), 1u);
         // The last body row shown in frame 3: a start of 1 and a count of 5 give row 5. Growing
         // it pushes against the split itself.
         const int32_t row = parts[0].bodyRows.start + parts[0].bodyRows.count - 1;
         const TableData data = Query<ITableModel>(t.fTables[0])->GetData();
         // PutCellText takes the number of a cell's anchor and not its address. A negative result
         // would mean that no cell starts there.
         const int32_t cell = data.FindAnchor(GridAddress(row, 0));
         ASSERT_GE(cell, 0);
         ASSERT_EQ(t.PutCellText(0, static_cast<size_t>(cell), "text that makes its row grow"), kSuccess)
             << t.lastError;
         // Asks about the later part of the table first, although the edit was in the earlier one,
         // so the second half must not be answered from before the row grew.
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "frame 4 after a row in frame 3 grew"));
         ASSERT_TRUE(t.AskAll(t.AllOfTable(0), "then the table"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "then frame 3"));
         EXPECT_NE(Show(ReferenceFrameParts(t.Fresh(), t.fColumns[4])),
                   Show(ReferenceFrameParts(before, t.fColumns[4])))
             << "the part in frame 4 changes";
     }},
    {"the word starting a frame shrunk onto the last line of the frame before",
     [](Fixture& t) {
         const StoryComposition before = t.Fresh();
         const std::u32string text = t.Model(t.fStory)->GetContent().GetText();
         // A frame whose text goes on from a line the frame before it broke at a space.
         size_t frame = 0;
         // Starts at 1 because frame 0 has nothing before it, which also leaves 0 free to mean
         // that none was found. The character before the frame must be a space shown in the frame
         // directly before, so the break falls within a paragraph and not at a return.
         for (size_t f = 1; f < before.frames.size() && !frame; ++f) {
             const TextIndex start = before.frames[f].textStart;
             if (before.frames[f].textSpan > 0 && start > 0 &&
                 text[static_cast<size_t>(start - 1)] == kTextChar_Space &&
                 ReferenceFrameOf(before, start - 1) == static_cast<int32_t>(f) - 1)
                 frame = f;
         }
         ASSERT_GT(frame, 0u) << "no frame starts inside a paragraph";
         const TextIndex start = before.frames[frame].textStart;
         // Finds the end of the frame's first word, at the next space or paragraph end.
         TextIndex end = start;
         while (text[static_cast<size_t>(end)] != kTextChar_Space &&
                !StoryContent::IsParagraphEnd(text[static_cast<size_t>(end)]))
             ++end;
         // At size 1 the word is narrow enough for the rest of the previous frame's last line. The
         // edit lies wholly in one frame yet changes the one before it, so keeping all frames
         // ahead of the edited text unchanged would be wrong.
         ASSERT_EQ(t.SetPointSize(start, end, 1), kSuccess) << t.lastError;
         EXPECT_NE(t.Fresh().frames[frame].textStart, start) << "the word moves back";
         const int32_t f = static_cast<int32_t>(frame);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(f - 1), "the frame before, which takes the word"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(f), "then the frame that started with it"));
         // The index now belongs to a line in the earlier frame.
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kLineAt, start), "then its line"));
     }},
    {"the height of a frame in the middle of the thread changed",
     [](Fixture& t) {
         const StoryComposition before = t.Fresh();
         // Frame 6 was 120 high. At 14.4 a line that is room for 8 lines, and 30 leaves room for
         // 2, so the text of the frames behind it shifts though no character changed.
         ASSERT_EQ(t.SetFrameHeight(6, 30), kSuccess) << t.lastError;
         EXPECT_NE(t.Fresh().frames[7].textStart, before.frames[7].textStart) << "frame 7 shows other text";
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after frame 6 shrank"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "then frame 3"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "then frame 6"));
         // Grows the same frame well past its first height; 260 takes 18 lines of 14.4. The first
         // question after it goes to the frame list and not to a column.
         ASSERT_EQ(t.SetFrameHeight(6, 260), kSuccess) << t.lastError;
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kListStart, 9), "frame 9's start after frame 6 grew"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(7), "then frame 7"));
     }},
    {"an inline item grown in an early frame",
     [](Fixture& t) {
         const TextIndex anchor = t.Model(t.fStory)->GetContent().GetText().find(kTextChar_ObjectReplacementCharacter);
         const int32_t frame = ReferenceFrameOf(t.Fresh(), static_cast<TextIndex>(anchor));
         ASSERT_GE(frame, 0);
         ASSERT_LE(frame, 2) << "the first inline lies in an early frame";
         // Grows the item from 20 by 30 to 40 by 90. The story's text stays untouched, so the
         // change has to be noticed through the item's geometry.
         ASSERT_EQ(t.ResizeInline(0, 40, 90), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "the last frame after the inline grew"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(frame), "then the inline's frame"));
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kLineAt, static_cast<TextIndex>(anchor)), "then its line"));
     }},
    {"several steps undone at once",
     [](Fixture& t) {
         std::mt19937 rng(5);
         // The questions between the edits make the composition catch up with some of the
         // intermediate states, which the undo below then has to leave behind.
         ASSERT_EQ(t.InsertText(t.InsertPlaceFrom(t.Fresh().frames[1].textStart + 3), "inserted in frame one "),
                   kSuccess);
         ASSERT_TRUE(t.Ask(t.FrameQuestion(QuestionKind::kColumnSpan, 1), "after the insertion"));
         const auto range = t.DeletableFrom(t.Fresh().frames[6].textStart, t.Fresh().frames[6].textStart + 20);
         ASSERT_TRUE(range);
         ASSERT_EQ(t.DeleteText(range->first, range->second), kSuccess);
         ASSERT_TRUE(t.Ask(t.FrameQuestion(QuestionKind::kColumnHit, 8, &rng), "after the deletion"));
         const TextIndex sized = t.Fresh().frames[3].textStart;
         ASSERT_EQ(t.SetPointSize(sized, sized + 30, 24), kSuccess);
         ASSERT_EQ(t.SetFrameHeight(2, 200), kSuccess);
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kListSpan, 2), "after the resize"));
         // Four undos for the four edits above: the insertion, the deletion, the size and the
         // height.
         for (int i = 0; i < 4; ++i)
             ASSERT_TRUE(t.Processor().Undo(t.DB()));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after four steps undone"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(1), "then frame 1"));
         // Two redos bring back the insertion and the deletion; the size and the frame height stay
         // undone.
         ASSERT_TRUE(t.Processor().Redo(t.DB()));
         ASSERT_TRUE(t.Processor().Redo(t.DB()));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "frame 4 after two steps redone"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(0), "then frame 0"));
     }},
    {"questions through interfaces held from before an edit",
     [](Fixture& t) {
         // Taken before the edit and kept through an undo. None of them may hold on to the
         // composition it first answered from.
         InterfacePtr<ITextFrameColumn> column = Query<ITextFrameColumn>(t.DB(), t.fColumns[3]);
         InterfacePtr<ITableLayout> layout = Query<ITableLayout>(t.fTables[0]);
         InterfacePtr<IWaxStrand> wax = Query<IWaxStrand>(t.fStory);
         ASSERT_TRUE(column && layout && wax);
         const std::vector<TablePart> parts = layout->GetFrames();
         const std::vector<WaxLine> lines = wax->GetLines();
         ASSERT_FALSE(lines.empty());
         // An insertion at index 0 moves every later index, so nothing kept from before is right
         // without adjustment.
         ASSERT_EQ(t.InsertText(0, "A new first paragraph pushes every frame on\r"), kSuccess);
         const StoryComposition fresh = t.Fresh();
         EXPECT_EQ(std::to_string(column->GetTextStart()), std::to_string(fresh.frames[3].textStart));
         std::vector<TablePart> expected;
         for (int32_t p : fresh.tables.at(t.fTables[0].GetUID()).parts)
             expected.push_back(fresh.tableParts[static_cast<size_t>(p)]);
         EXPECT_EQ(Show(layout->GetFrames()), Show(expected));
         // The start of the old last line is just an index in the changed text here; the line now
         // found there is another one.
         EXPECT_EQ(Show(wax->GetLineAt(lines.back().start)), Show(ReferenceLineAt(fresh, lines.back().start)));
         Question held = t.FrameQuestion(QuestionKind::kColumnTableParts, 3);
         held.held = true;
         ASSERT_TRUE(t.Ask(held, "the column held since the start"));
         ASSERT_TRUE(t.Processor().Undo(t.DB()));
         // Undo has to bring back the exact parts read before the edit, not merely ones that agree
         // with a fresh composition.
         EXPECT_EQ(Show(layout->GetFrames()), Show(parts)) << "undo brings the table's parts back";
         EXPECT_EQ(Show(wax->GetLines().front()), Show(lines.front()));
         held.ask = QuestionKind::kColumnHit;
         ASSERT_TRUE(t.Ask(held, "the held column after undo"));
     }},
};

class HostIncrementalCompositionCase : public HostIncrementalComposition,
                                       public ::testing::WithParamInterface<FocusedCase> {};

// Asking everything first fills the kept composition, so the edit has something to invalidate.
// Without that the first question after it would compose from nothing and pass trivially.
TEST_P(HostIncrementalCompositionCase, AnswersAsAFreshComposition) {
    const FocusedCase& c = GetParam();
    std::vector<Question> everything;
    for (int32_t f = 0; f < static_cast<int32_t>(fFrames.size()); ++f)
        for (const Question& q : AllOfFrame(f))
            everything.push_back(q);
    ASSERT_TRUE(AskAll(everything, std::string(c.name) + ": before the edit"));
    c.run(*this);
    // A failed ASSERT ends only the case's function, so control comes back here. Comparing
    // everything after a failure would bury the first message.
    if (!HasFailure())
        CompareWhole(std::string(c.name) + ": at the end");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostIncrementalCompositionCase, ::testing::ValuesIn(kFocusedCases),
                         [](const ::testing::TestParamInfo<FocusedCase>& info) {
                             std::string name;
                             bool upper = true;
                             // Drops whatever is not a letter or digit and capitalises what
                             // follows. "a frame shrunk, then asked" would become
                             // "AFrameShrunkThenAsked".
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (!std::isalnum(static_cast<unsigned char>(*c))) {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                                 upper = false;
                             }
                             return name;
                         });

// ---- Changes beyond the story's own text and tables: styles, the thread, the page layout,
// table structure, inline items' content, hidden interfaces, reopening, restoring.

namespace {
// The same rule as for the focused cases: the first letter of each word goes up and everything but
// letters and digits goes out. An apostrophe also splits a word, so "a row's" gives "ARowS". The
// casts to unsigned char are needed because isalnum and toupper are undefined for negative values.
std::string CaseNameOf(const char* text) {
    std::string name;
    bool upper = true;
    for (const char* c = text; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}

// The fixture's story with styles in use (all of the default size, so that the layout is the
// same), two spare text frames outside the thread and a third inline item holding a group of
// two rectangles, whose bounds are what the inline measures.
class HostIncrementalCompositionChanges : public HostIncrementalComposition {
public:
    // Returns at once when the base setup failed, since the steps below need its story. The undo
    // history is cleared again at the end, or a random undo could remove the styles, the spare
    // frames or the group.
    void SetUp() override {
        HostIncrementalComposition::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(AddStyles());
        ASSERT_NO_FATAL_FAILURE(AddSpareFrames());
        ASSERT_NO_FATAL_FAILURE(AddGroupInline());
        Processor().ClearUndoHistory(DB());
    }
    // The interfaces are released before their document is closed. Only a reopened document is
    // closed here, because Reopen has already closed the one before it, and the base fixture
    // cleans up last.
    void TearDown() override {
        fHeldColumns.clear();
        fHeldList.reset();
        fHeldWax.reset();
        fHeldParcels.reset();
        if (fReopened)
            LayoutHelper::CloseDocument(DocAccess::GetDocument(fReopened));
        HostIncrementalComposition::TearDown();
    }

    void AddStyles() {
        // Body is 12 and Small 9. Lead gets no size of its own and takes that of its base, so
        // changing its base or the base's size shows in the text. Small and Loud are not applied
        // yet; the changes bring them in.
        fBody = text_.ParagraphStyle("Body", 12).GetUID();
        fLead = text_.ParagraphStyle("Lead", 0, "Body").GetUID();
        fSmall = text_.ParagraphStyle("Small", 9).GetUID();
        fEmphasis = text_.CharacterStyle("Emphasis", 12).GetUID();
        fLoud = text_.CharacterStyle("Loud", 16).GetUID();
        ASSERT_TRUE(fBody.IsValid() && fLead.IsValid() && fSmall.IsValid() && fEmphasis.IsValid() && fLoud.IsValid())
            << text_.GetLastError();
        // Kept overrides: the break modes stay.
        ASSERT_EQ(ApplyStyle(0, Length(), fBody, kParaAttrStrandBoss, false), kSuccess) << lastError;
        const std::u32string text = Model(fStory)->GetContent().GetText();
        // The index of the story's second return: in "ab\rcd\r" the first is at 2, the search goes
        // on from 3 and finds 5. The range from 0 to it touches the first two paragraphs, which
        // get Lead.
        const TextIndex secondEnd = static_cast<TextIndex>(text.find(kTextChar_CR, text.find(kTextChar_CR) + 1));
        ASSERT_EQ(ApplyStyle(0, secondEnd, fLead, kParaAttrStrandBoss, false), kSuccess) << lastError;
        const StoryComposition c = Fresh();
        fEmphasized = c.frames[5].textStart + 5;
        ASSERT_EQ(ApplyStyle(fEmphasized, 120, fEmphasis, kCharAttrStrandBoss, false), kSuccess) << lastError;
        ASSERT_EQ(c.frames[5].textStart, Fresh().frames[5].textStart) << "styles of the default size change nothing";
    }
    void AddSpareFrames() {
        // These become frames 10 and 11, the first 140 high with one column and the second 200
        // high with two. Their columns are held like the others, so once linked they can be asked
        // through the held interface too.
        for (const FrameSpec& spec : {FrameSpec{2, PMRect(36, 420, 236, 560), 1}, FrameSpec{2, PMRect(300, 420, 500, 620), 2}}) {
            const UIDRef made = text_.TextFrame(spec.page, spec.rect, "", spec.columns);
            ASSERT_TRUE(made.GetDataBase()) << text_.GetLastError();
            fFrames.push_back(made);
            fColumns.push_back(TextAccess::GetColumnItem(DB(), made.GetUID()));
            fHeldColumns.push_back(Query<ITextFrameColumn>(DB(), fColumns.back()));
        }
    }
    // The two rectangles together span 0, 0 to 20, 24, so the inline measures 20 by 24. The
    // placeholder goes in at frame 4, between the fixture's other two inlines, which makes this
    // the second anchor in the text.
    void AddGroupInline() {
        const UIDRef first = builder.SpreadRectangle(0, PMRect(0, 0, 16, 12));
        const UIDRef second = builder.SpreadRectangle(0, PMRect(4, 4, 20, 24));
        ASSERT_TRUE(first.GetDataBase() && second.GetDataBase()) << builder.GetLastError();
        const UIDRef group = builder.Group({first, second});
        ASSERT_TRUE(group.GetDataBase()) << builder.GetLastError();
        const TextIndex at = InsertPlaceFrom(Fresh().frames[4].textStart + 12);
        ASSERT_TRUE(text_.Insert(fStory, at, "\xEF\xBF\xBC")) << text_.GetLastError();
        ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(group)), kSuccess) << lastError;
        ASSERT_EQ(Run(kChangeILGCmdBoss, UIDList(fStory),
                      [&](ICommand* cmd) {
                          QueryOn<IRangeData>(cmd)->Set(RangeData{at, at});
                          QueryOn<IUIDData>(cmd)->Set(group);
                      }),
                  kSuccess)
            << lastError;
        // The group is kept out of fInlines, so the resizing edits leave it alone. Its children
        // are kept instead, because moving one of them changes the group's bounds from within.
        fGroupParts = {first, second};
    }

    // --- the wider edits ----------------------------------------------------------------------

    ErrorCode ApplyStyle(TextIndex at, int32_t length, UID style, ClassID strand, bool clearOverrides) {
        // The strand tells whether the style is a paragraph or a character style, and it has to
        // fit the style given. Without clearing, attributes set directly on the text remain on top
        // of the style.
        return Edit(Cmds(fStory)->ApplyStyleCmd(at, length, style, strand, clearOverrides));
    }
    // A change of a style object itself, in a step of its own (no command edits a style).
    ErrorCode ChangeStyle(UID style, const std::function<void(IStyleInfo&)>& change) {
        // The sequence object lives until the function returns, so the change falls inside its
        // step. The check for a missing style comes before it, so a failed lookup opens no step.
        InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(DB(), style);
        if (!info)
            return kFailure;
        CmdUtils::SequenceContext sequence;
        change(*info);
        return kSuccess;
    }
    // Reads the style's attributes, replaces the size and writes the whole set back; setting a new
    // list with only the size would drop the others.
    ErrorCode SetStyleSize(UID style, PMReal size) {
        return ChangeStyle(style, [&](IStyleInfo& info) {
            TextAttributes attributes = info.GetAttributes();
            attributes.Set(kTextAttrPointSizeBoss, size);
            info.SetAttributes(attributes);
        });
    }
    ErrorCode SetBasedOn(UID style, UID basedOn) {
        return ChangeStyle(style, [&](IStyleInfo& info) { info.SetBasedOn(basedOn); });
    }
    // The order of the two items matters: the frame to follow comes first and the one that joins
    // second.
    ErrorCode LinkAfter(int32_t before, int32_t frame) {
        UIDList items(DB());
        items.Append(fFrames[static_cast<size_t>(before)].GetUID());
        items.Append(fFrames[static_cast<size_t>(frame)].GetUID());
        return Run(kTextLinkCmdBoss, items);
    }
    // The frame leaves the thread for a story of its own.
    ErrorCode Unlink(int32_t frame) { return Run(kNewStoryCmdBoss, UIDList(fFrames[static_cast<size_t>(frame)])); }
    // The frame is marked before the command runs, because undo may bring it back as a different
    // object from the one the held column points to.
    ErrorCode DeleteFrame(int32_t frame) {
        fUnheld.insert(frame);
        return Run(kDeleteCmdBoss, UIDList(fFrames[static_cast<size_t>(frame)]));
    }
    ErrorCode SetColumns(int32_t frame, int32_t count, PMReal gutter) {
        InterfacePtr<IMultiColumnTextFrame> columns =
            Query<IMultiColumnTextFrame>(DB(), fColumns[static_cast<size_t>(frame)]);
        if (!columns)
            return kFailure;
        // Starts from the present options so that only the count and the gutter change. They are
        // read from the column item, while the command goes to the spline.
        TextFrameOptions options = columns->GetOptions();
        options.columnCount = count;
        options.gutter = gutter;
        return Run(kSetTextFrameOptionsCmdBoss, UIDList(fFrames[static_cast<size_t>(frame)]),
                   [&](ICommand* cmd) { QueryOn<ITextFrameOptionsData>(cmd)->Set(options); });
    }
    // Fixed column width (0: none), in a step of its own (no command sets it).
    ErrorCode SetFixedWidth(int32_t frame, PMReal width) {
        InterfacePtr<ITextColumnSettings> settings =
            Query<ITextColumnSettings>(DB(), fColumns[static_cast<size_t>(frame)]);
        if (!settings)
            return kFailure;
        CmdUtils::SequenceContext sequence;
        // A width of 0 switches the fixed width off. The setting is changed directly on the
        // interface, so the sequence above is what makes it a step.
        settings->SetFixedColumnWidth(width > 0, width);
        return kSuccess;
    }
    // An index past the last spread gives kFailure and no command. Position 0 puts the page before
    // the others of its spread, which moves the frames that stand on them.
    ErrorCode NewPage(size_t spread, int32_t position) {
        const std::vector<UID> spreads = DocAccess::GetSpreads(DB());
        if (spread >= spreads.size())
            return kFailure;
        return Run(kNewPageCmdBoss, UIDList(), [&](ICommand* cmd) {
            QueryOn<IPageCmdData>(cmd)->Set(PageCmdData{UIDRef(DB(), spreads[spread]), 1, position, kPMPageSizeNeighbor, {}});
        });
    }
    ErrorCode NewSpread(int32_t position) {
        return Run(kNewSpreadCmdBoss, UIDList(), [&](ICommand* cmd) {
            NewSpreadCmdData data;
            data.document = DocAccess::GetDocument(DB());
            data.position = position;
            QueryOn<INewSpreadCmdData>(cmd)->Set(data);
        });
    }
    ErrorCode MoveToSpread(int32_t frame, size_t spread) {
        const std::vector<UID> spreads = DocAccess::GetSpreads(DB());
        if (spread >= spreads.size())
            return kFailure;
        return Run(kMoveToSpreadCmdBoss, UIDList(fFrames[static_cast<size_t>(frame)]),
                   [&](ICommand* cmd) { QueryOn<IUIDData>(cmd)->Set(UIDRef(DB(), spreads[spread])); });
    }
    // Shifts an item within its parent's space, which for a member of a group changes the bounds
    // of the group and not its place.
    ErrorCode MoveItem(const UIDRef& item, PMReal dx, PMReal dy) {
        return Run(kTransformCmdBoss, UIDList(item), [&](ICommand* cmd) {
            QueryOn<ITransformCmdData>(cmd)->Set(TransformCmdData{PMMatrix::Translation(dx, dy), kParentSpace, {}});
        });
    }
    // Applies one attribute as an override to one row, so the table's other rows keep their own
    // settings.
    ErrorCode RowAttribute(size_t t, int32_t row, ClassID attribute, double value) {
        AttributeBossList list;
        InterfacePtr<IPMUnknown> made(TableAttributes::Make(attribute, value));
        list.ApplyAttribute(made);
        return Query<ITableCommands>(fTables[t])->ApplyRowOverrides(RowRange(row, 1), list);
    }
    // A new table takes the next free index in fTables; with the three from the fixture the first
    // one inserted is number 3. A refusal is only reported back, because the random edits treat it
    // as a normal outcome.
    ErrorCode InsertTable(TextIndex at, int32_t header, int32_t body, int32_t footer, double rowHeight) {
        const UIDRef table = QueryUtils<ITableUtils>()->InsertTable(fStory, at, 0, body, 2, header, footer, rowHeight, 45);
        if (!table.GetDataBase())
            return kFailure;
        fTables.push_back(table);
        return kSuccess;
    }
    // Where the story's n-th inline anchor stands; -1 when it has fewer.
    TextIndex InlineAnchor(size_t n) {
        // Counts anchors from 0 in text order, so a deleted anchor lowers the number of those
        // behind it.
        const std::u32string text = Model(fStory)->GetContent().GetText();
        size_t at = text.find(kTextChar_ObjectReplacementCharacter);
        for (; n > 0 && at != std::u32string::npos; --n)
            at = text.find(kTextChar_ObjectReplacementCharacter, at + 1);
        return at == std::u32string::npos ? -1 : static_cast<TextIndex>(at);
    }
    // Works on the object itself and not through a command, so undo does not bring the interface
    // back. Each hiding is recorded so that ShowAgain can reverse it.
    void Hide(UID object, PMIID iid) {
        DB()->GetObject(object)->HideInterface(iid);
        fHidden.emplace_back(object, iid);
        // The column finds its story through its options: without them it answers for none.
        for (size_t f = 0; f < fColumns.size(); ++f)
            if (fColumns[f] == object && iid == IID_IMULTICOLUMNTEXTFRAME)
                fColumnCut.insert(static_cast<int32_t>(f));
    }
    // The object may be gone by now, hence the test for null. Both records are emptied together,
    // since a column whose options are back can be asked again.
    void ShowAgain() {
        for (const auto& [object, iid] : fHidden)
            if (HostObject* o = DB()->GetObject(object))
                o->RevealInterface(iid);
        fHidden.clear();
        fColumnCut.clear();
    }
    // Saves the document, closes it and opens it again: every reference moves to the new
    // database (UIDs stay).
    void Reopen() {
        // The number in the file name gives each reopening a file of its own. All held interfaces
        // are dropped before the document closes, since they belong to its objects.
        const IDFile file(env.Path("reopened" + std::to_string(++fReopenings) + ".kdoc"));
        const UIDRef document = DocAccess::GetDocument(DB());
        fHeldColumns.clear();
        fHeldList.reset();
        fHeldWax.reset();
        fHeldParcels.reset();
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, file), kSuccess);
        ASSERT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
        const UIDRef opened = LayoutHelper::OpenDocument(file);
        ASSERT_TRUE(opened.GetDataBase());
        // From here DB() returns the new database. The references below must all move with it, as
        // each still names the closed one.
        fReopened = opened.GetDataBase();
        auto move = [&](UIDRef& ref) { ref = UIDRef(fReopened, ref.GetUID()); };
        move(fStory);
        // A list of references added to the fixture has to be added here too, or its entries keep
        // pointing to the closed database.
        for (auto* refs : {&fFrames, &fTables, &fInlines, &fGroupParts})
            for (UIDRef& ref : *refs)
                move(ref);
        fHeldList.reset(Model(fStory)->QueryFrameList());
        fHeldWax = Query<IWaxStrand>(fStory);
        fHeldParcels = Query<ITextParcelList>(fStory);
        for (UID column : fColumns)
            fHeldColumns.push_back(Query<ITextFrameColumn>(fReopened, column));
    }

    // One random edit of the wider kinds (or, one time in three, of the story's own); what it was.
    std::string RandomChange(std::mt19937& rng) {
        // Together with the last 17 of the 100 kinds below, which also call RandomEdit, about 44
        // percent of the steps are edits of the story's own kind: 0.33 + 0.67 x 0.17.
        if (Chance(rng, 33))
            return RandomEdit(rng);
        const TextIndex length = Length();
        // Frames whose column options are hidden take no frame commands.
        std::vector<int32_t> thread = ThreadFrames();
        // Only the frames to act on are filtered. The full list is read again further down where
        // membership of the thread matters.
        std::erase_if(thread, [&](int32_t f) { return fColumnCut.contains(f); });
        const int32_t kind = Pick(rng, 100);
        std::ostringstream what;
        ErrorCode code = kSuccess;
        static const PMReal kStyleSizes[] = {8, 10, 12, 15, 20};
        if (kind < 8) {
            // Body is chosen half of the time, Emphasis and Lead a quarter each.
            const UID style = Chance(rng, 50) ? fBody : Chance(rng, 50) ? fEmphasis : fLead;
            const PMReal size = kStyleSizes[Pick(rng, static_cast<int32_t>(std::size(kStyleSizes)))];
            what << "style " << style.Get() << " made " << size << " pt";
            code = SetStyleSize(style, size);
        } else if (kind < 13) {
            const UID base = Chance(rng, 50) ? fSmall : fBody;
            what << "Lead based on style " << base.Get();
            code = SetBasedOn(fLead, base);
        } else if (kind < 21) {
            const TextIndex start = Pick(rng, length - 1);
            const int32_t span = 1 + Pick(rng, 200);
            const bool paragraph = Chance(rng, 50);
            const UID style = paragraph ? (Chance(rng, 50) ? fSmall : fLead) : (Chance(rng, 50) ? fLoud : fEmphasis);
            const bool clear = Chance(rng, 30);
            what << (paragraph ? "paragraph" : "character") << " style " << style.Get() << " on " << start << "+"
                 << span << (clear ? " clearing overrides" : "");
            // The span is cut at the story's end: with a length of 1000, a start of 950 and a span
            // of 200, 50 characters are styled.
            code = ApplyStyle(start, std::min(span, length - start), style,
                              paragraph ? kParaAttrStrandBoss : kCharAttrStrandBoss, clear);
        } else if (kind < 29) {
            // The unfiltered list is needed here. A frame with hidden options is missing from
            // thread but still in the story's thread, and must not be taken for a spare one.
            const std::vector<int32_t> listed = ThreadFrames();
            std::vector<int32_t> spare;
            for (int32_t f = 0; f < static_cast<int32_t>(fFrames.size()); ++f)
                if (FrameLives(static_cast<size_t>(f)) && std::find(listed.begin(), listed.end(), f) == listed.end())
                    spare.push_back(f);
            if (!spare.empty() && !thread.empty() && Chance(rng, 60)) {
                const int32_t frame = spare[static_cast<size_t>(Pick(rng, static_cast<int32_t>(spare.size())))];
                const int32_t before = thread[static_cast<size_t>(Pick(rng, static_cast<int32_t>(thread.size())))];
                what << "frame " << frame << " linked after frame " << before;
                code = LinkAfter(before, frame);
            } else if (thread.size() > 4 && Chance(rng, 70)) {
                const int32_t frame = thread[static_cast<size_t>(Pick(rng, static_cast<int32_t>(thread.size())))];
                what << "frame " << frame << " unlinked";
                code = Unlink(frame);
            } else if (thread.size() > 4 && thread.back() == listed.back()) {
                what << "the last frame " << thread.back() << " deleted";
                code = DeleteFrame(thread.back());
            } else {
                return "nothing (a short thread)";
            }
        } else if (kind < 37) {
            if (thread.empty())
                return "nothing (no thread)";
            const int32_t frame = thread[static_cast<size_t>(Pick(rng, static_cast<int32_t>(thread.size())))];
            if (Chance(rng, 65)) {
                // One to three columns, with a gutter of 4, 8, 12, 16 or 20.
                const int32_t count = 1 + Pick(rng, 3);
                const PMReal gutter = 4 + 4 * Pick(rng, 5);
                what << "frame " << frame << " given " << count << " columns, gutter " << gutter;
                code = SetColumns(frame, count, gutter);
            } else {
                // Zero, three times in ten, takes the fixed width away; other widths run from 40
                // to 130.
                const PMReal width = Chance(rng, 30) ? 0 : 40 + 10 * Pick(rng, 10);
                what << "frame " << frame << " fixed column width " << width;
                code = SetFixedWidth(frame, width);
            }
        } else if (kind < 43) {
            const int32_t choice = Pick(rng, 3);
            if (choice == 0) {
                const size_t spread = static_cast<size_t>(Pick(rng, 2));
                what << "a page inserted first in spread " << spread;
                code = NewPage(spread, 0);
            } else if (choice == 1) {
                what << "a spread inserted first";
                code = NewSpread(0);
            } else {
                if (thread.empty())
                    return "nothing (no thread)";
                const int32_t frame = thread[static_cast<size_t>(Pick(rng, static_cast<int32_t>(thread.size())))];
                const size_t spread = static_cast<size_t>(Pick(rng, static_cast<int32_t>(DocAccess::GetSpreads(DB()).size())));
                what << "frame " << frame << " moved to spread " << spread;
                code = MoveToSpread(frame, spread);
            }
        } else if (kind < 60) {
            const int32_t choice = Pick(rng, 100);
            if (choice < 12) {
                const TextIndex at = InsertPlaceFrom(Pick(rng, length));
                const int32_t header = Pick(rng, 2);
                const int32_t body = 1 + Pick(rng, 8);
                what << "a table of " << header << "+" << body << "+1 rows inserted at " << at;
                code = InsertTable(at, header, body, 1, 10 + Pick(rng, 20));
                // An insertion may be refused where the place allows no table. That ends the step
                // without a failure, unlike the other changes, whose codes are checked at the end.
                if (code != kSuccess)
                    return what.str() + " (refused)";
            } else {
                const size_t t = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fTables.size())));
                if (!TableLives(t))
                    return "nothing (table " + std::to_string(t) + " is gone)";
                const TableData data = Query<ITableModel>(fTables[t])->GetData();
                InterfacePtr<ITableCommands> cmds = Query<ITableCommands>(fTables[t]);
                const int32_t rows = data.RowCount();
                const int32_t row = Pick(rng, rows);
                if (choice < 35) {
                    const double height = 4 + 6 * Pick(rng, 10);
                    what << "row " << row << " of table " << t << " at least " << height << " high";
                    code = RowAttribute(t, row, kRowAttrHeightBoss, height);
                } else if (choice < 52) {
                    const bool grow = Chance(rng, 50);
                    what << "row " << row << " of table " << t << (grow ? " grows" : " does not grow");
                    code = RowAttribute(t, row, kRowAttrAutoGrowBoss, grow ? 1 : 0);
                } else if (choice < 70) {
                    const bool keep = Chance(rng, 70);
                    what << "row " << row << " of table " << t << (keep ? " kept" : " not kept") << " with the next";
                    code = RowAttribute(t, row, kRowAttrKeepWithNextBoss, keep ? 1 : 0);
                } else if (choice < 80) {
                    // Zero to three header rows, but never so many that they would run into the
                    // footer. Zero turns all header rows back into body rows.
                    const int32_t header = Pick(rng, std::min(3, rows - data.footerRows) + 1);
                    what << "table " << t << " given " << header << " header rows";
                    code = cmds->ConvertToHeaderRows(RowRange(0, header));
                } else if (choice < 90) {
                    const int32_t footer = Pick(rng, std::min(2, rows - data.headerRows) + 1);
                    what << "table " << t << " given " << footer << " footer rows";
                    // Footer rows are the last ones: with 14 rows and a footer of 2 the range
                    // starts at 12.
                    code = cmds->ConvertToFooterRows(RowRange(rows - footer, footer));
                } else {
                    what << "table " << t << " deleted";
                    code = cmds->DeleteTable();
                }
            }
        } else if (kind < 70) {
            const int32_t choice = Pick(rng, 3);
            if (choice == 0) {
                const PMReal dx = Pick(rng, 21) - 10;
                const PMReal dy = Pick(rng, 41) - 20;
                what << "the group inline's second rectangle moved by " << dx << ", " << dy;
                if (!DocAccess::GetParent(DB(), fGroupParts[1].GetUID()).IsValid())
                    return "nothing (the group inline is gone)";
                code = MoveItem(fGroupParts[1], dx, dy);
            } else if (choice == 1) {
                const size_t k = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fInlines.size())));
                if (!InlineLives(k))
                    return "nothing (inline " + std::to_string(k) + " is gone)";
                what << "the content of inline " << k << " deleted";
                // Removes the item but leaves its placeholder character in the text. The next
                // branch removes the character, so both ways of losing an inline are met.
                code = Run(kDeleteCmdBoss, UIDList(fInlines[k]));
            } else {
                const TextIndex at = InlineAnchor(static_cast<size_t>(Pick(rng, 3)));
                if (at < 0)
                    return "nothing (no such inline)";
                what << "the inline anchored at " << at << " deleted with its anchor";
                code = DeleteText(at, at + 1);
            }
        } else if (kind < 77) {
            // Whatever is hidden is shown before anything else gets hidden, so at most one
            // interface is out of sight at a time.
            if (!fHidden.empty()) {
                what << "hidden interfaces shown again";
                ShowAgain();
            } else if (Chance(rng, 50) && !thread.empty()) {
                const int32_t frame = thread[static_cast<size_t>(Pick(rng, static_cast<int32_t>(thread.size())))];
                const bool geometry = Chance(rng, 50);
                what << (geometry ? "geometry" : "column options") << " of frame " << frame << " hidden";
                // The geometry hidden is that of the column item. FrameBounds reads the spline's,
                // so questions can still place their points.
                Hide(fColumns[static_cast<size_t>(frame)], geometry ? IID_IGEOMETRY : IID_IMULTICOLUMNTEXTFRAME);
            } else {
                const size_t t = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fTables.size())));
                if (!TableLives(t))
                    return "nothing (table " + std::to_string(t) + " is gone)";
                what << "the model of table " << t << " hidden";
                Hide(fTables[t].GetUID(), IID_ITABLEMODEL);
            }
        } else if (kind < 83) {
            // The first time a snapshot has to be taken, as there is none to go back to. Later
            // ones replace it three times in ten, and otherwise the database returns to it.
            if (!fSnapshot || Chance(rng, 30)) {
                fSnapshot = DB()->TakeSnapshot();
                return "a snapshot taken";
            }
            what << "the database brought back to the snapshot";
            // Interfaces are shown again while the objects they were hidden on are still the
            // present ones. The undo history is cleared after the restore, because its steps
            // describe changes to a state that no longer exists. The held columns are set aside
            // for the same reason.
            ShowAgain();
            DB()->Restore(*fSnapshot);
            Processor().ClearUndoHistory(DB());
            for (size_t f = 0; f < fFrames.size(); ++f)
                fUnheld.insert(static_cast<int32_t>(f));
        } else {
            return RandomEdit(rng);
        }
        EXPECT_EQ(code, kSuccess) << what.str() << ": " << lastError;
        return what.str();
    }

    // Every question of every frame the thread lists.
    std::vector<Question> AllOfThread() {
        // Does not leave out frames whose options are hidden, so it is for moments when nothing is
        // hidden.
        std::vector<Question> all;
        for (int32_t f : ThreadFrames())
            for (const Question& q : AllOfFrame(f))
                all.push_back(q);
        return all;
    }

    UID fBody;
    UID fLead;
    UID fSmall;
    UID fEmphasis;
    UID fLoud;
    TextIndex fEmphasized = 0;
    // The two rectangles in the group inline. The tests move the second one, which sticks out at
    // the right and bottom and so sets the group's size there.
    std::vector<UIDRef> fGroupParts;
    std::vector<std::pair<UID, PMIID>> fHidden;
    // Empty until a random run takes its first snapshot.
    std::optional<DatabaseSnapshot> fSnapshot;
    int32_t fReopenings = 0;
};
}  // namespace

// The wider fixture starts where the other does.
TEST_F(HostIncrementalCompositionChanges, StylesSpareFramesAndTheGroupInlineLeaveTheThreadAsItWas) {
    // Ten threaded frames and two spare ones make the twelve in fFrames. InlineAnchor counts from
    // 0, so a valid answer for 2 means three anchors.
    EXPECT_EQ(ThreadFrames().size(), 10u);
    EXPECT_EQ(fFrames.size(), 12u);
    EXPECT_GE(InlineAnchor(2), 0) << "three inlines";
    EXPECT_TRUE(Fresh().IsOverset());
    EXPECT_TRUE(CompareWhole("the wider document as built"));
}

struct ChangeRun {
    uint32_t seed;
    int32_t steps;
    // With 1 each edit is checked. A value equal to steps asks only once, after the last edit,
    // when all changes have piled up unasked.
    int32_t askEvery;  // questions after every this many edits
};

void PrintTo(const ChangeRun& run, std::ostream* os) {
    *os << "seed " << run.seed << ", " << run.steps << " steps";
}

class HostIncrementalCompositionChangesRandom : public HostIncrementalCompositionChanges,
                                                public ::testing::WithParamInterface<ChangeRun> {};

// Random changes of every kind, each (or each run of several) followed by random questions.
TEST_P(HostIncrementalCompositionChangesRandom, EveryAnswerAfterEachChangeIsTheFreshCompositions) {
    const ChangeRun run = GetParam();
    std::mt19937 rng(run.seed);
    std::string edits;
    for (int32_t step = 1; step <= run.steps; ++step) {
        const std::string edit = RandomChange(rng);
        // When edits go unasked the message can name only the last of them, and says so; the one
        // at fault may lie further back.
        edits = run.askEvery > 1 ? "the last edit " + edit : edit;
        const std::string context = "seed " + std::to_string(run.seed) + ", step " + std::to_string(step) + ": " + edits;
        ASSERT_FALSE(HasFailure()) << context;
        if (step % run.askEvery != 0)
            continue;
        // A fresh composition costs the same however many questions it answers: ask more of
        // them than after the story's own edits, sometimes all of one frame.
        std::vector<Question> questions;
        // With questions after each edit, 15 in 100 rounds stay empty. When they are rare the
        // round is never skipped, since it may be the only one.
        const int32_t count = run.askEvery == 1 && Chance(rng, 15) ? 0 : 1 + Pick(rng, 12);
        for (int32_t i = 0; i < count; ++i)
            if (std::optional<Question> q = RandomQuestion(rng))
                questions.push_back(*q);
        const std::vector<int32_t> thread = ThreadFrames();
        if (!thread.empty() && Chance(rng, 30)) {
            // The frame's nine questions are scattered among the random ones, at any place from
            // the front to the end, so they don't form a block that is always answered in the same
            // state.
            const int32_t frame = thread[static_cast<size_t>(Pick(rng, static_cast<int32_t>(thread.size())))];
            if (!fColumnCut.contains(frame))
                for (const Question& q : AllOfFrame(frame))
                    questions.insert(questions.begin() + Pick(rng, static_cast<int32_t>(questions.size()) + 1), q);
        }
        if (!AskAll(questions, context))
            return;
    }
    CompareWhole("seed " + std::to_string(run.seed) + ", after step " + std::to_string(run.steps));
}

// The third run makes 300 edits and asks once at the end. The names carry the steps as well as the
// seed, as in seed77steps300.
INSTANTIATE_TEST_SUITE_P(Seeds, HostIncrementalCompositionChangesRandom,
                         ::testing::Values(ChangeRun{11, 40, 1}, ChangeRun{2026, 40, 1}, ChangeRun{77, 300, 300}),
                         [](const ::testing::TestParamInfo<ChangeRun>& info) {
                             return "seed" + std::to_string(info.param.seed) + "steps" +
                                    std::to_string(info.param.steps);
                         });

using ChangesFixture = HostIncrementalCompositionChanges;

// As for the focused cases, but the function gets the wider fixture with its styles, spare frames
// and group inline.
struct ChangeCase {
    const char* name;
    std::function<void(ChangesFixture&)> run;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// A change here may leave the story's characters untouched and reach the layout only through a
// style, a page or another object. Most cases ask a late frame first and an early one after it, so
// the kept composition must go past the change before it is asked about the place where it
// happened.
const ChangeCase kChangeCases[] = {
    {"the point size of a paragraph style and of a character style",
     [](ChangesFixture& t) {
         const StoryComposition before = t.Fresh();
         // Raises the style from 12 to 14. It is used all through the story, so no frame's text
         // can be relied on to stay.
         ASSERT_EQ(t.SetStyleSize(t.fBody, 14), kSuccess);
         EXPECT_NE(t.Fresh().frames[2].textStart, before.frames[2].textStart) << "the style's size shows";
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after the paragraph style grew"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(2), "then frame 2"));
         const int32_t frame = ReferenceFrameOf(t.Fresh(), t.fEmphasized);
         ASSERT_GE(frame, 0);
         ASSERT_EQ(t.SetStyleSize(t.fEmphasis, 24), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after the character style grew"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(frame), "then the frame it starts in"));
     }},
    {"a style based on another",
     [](ChangesFixture& t) {
         const StoryComposition before = t.Fresh();
         // Lead has no size of its own, so moving its base from Body to Small takes the first two
         // paragraphs from 12 to 9.
         ASSERT_EQ(t.SetBasedOn(t.fLead, t.fSmall), kSuccess);
         EXPECT_NE(t.Fresh().frames[1].textStart, before.frames[1].textStart) << "the first paragraphs shrink";
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(5), "frame 5 after the first paragraphs' style changed its base"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(0), "then frame 0"));
         ASSERT_EQ(t.SetBasedOn(t.fLead, t.fBody), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(0), "frame 0 after the base came back"));
     }},
    {"a new style applied to a range in frame 4",
     [](ChangesFixture& t) {
         const StoryComposition before = t.Fresh();
         ASSERT_EQ(t.ApplyStyle(before.frames[4].textStart, before.frames[4].textSpan, t.fSmall, kParaAttrStrandBoss,
                                true),
                   kSuccess)
             << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after a paragraph style in frame 4"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "then frame 4"));
         // The start of frame 2 from before still holds: styling moves no characters, and the
         // first change lay in a later frame.
         ASSERT_EQ(t.ApplyStyle(before.frames[2].textStart, 60, t.fLoud, kCharAttrStrandBoss, true), kSuccess)
             << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "frame 3 after a character style in frame 2"));
     }},
    {"a frame linked into the middle of the thread",
     [](ChangesFixture& t) {
         // Frame 10 joins between 4 and 5, so the thread has eleven frames and positions from 5 on
         // no longer match the fixture's indices.
         ASSERT_EQ(t.LinkAfter(4, 10), kSuccess) << t.lastError;
         ASSERT_EQ(t.ThreadFrames().size(), 11u);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(7), "frame 7 after a frame joined after frame 4"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(10), "then the frame that joined"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "then frame 4"));
         ASSERT_EQ(t.LinkAfter(0, 11), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfThread(), "every frame after another joined after frame 0"));
     }},
    {"a frame unlinked from the middle of the thread",
     [](ChangesFixture& t) {
         ASSERT_EQ(t.Unlink(5), kSuccess) << t.lastError;
         ASSERT_EQ(t.ThreadFrames().size(), 9u);
         // With frame 5 gone, frame 8 stands at list position 7, and the list questions for
         // position 8 concern frame 9.
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after frame 5 left the thread"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "then frame 4"));
         ASSERT_TRUE(t.Processor().Undo(t.DB()));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "frame 6 after undo"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(5), "then frame 5"));
     }},
    {"the last frame deleted",
     [](ChangesFixture& t) {
         ASSERT_EQ(t.DeleteFrame(9), kSuccess) << t.lastError;
         ASSERT_EQ(t.ThreadFrames().size(), 9u);
         // Frames before the last keep their text when it goes, so the overset could be answered
         // wrongly from what was kept.
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kListOverset), "the overset after the last frame went"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "then the frame now last"));
         ASSERT_TRUE(t.Processor().Undo(t.DB()));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "the last frame after undo"));
     }},
    {"a frame's columns, gutter and fixed column width",
     [](ChangesFixture& t) {
         // Two columns with a gutter of 20 in a width of 200 are 90 wide each, where the text had
         // the full width before. In frame 1 below only the gutter changes, to 30, which leaves 85
         // for each column.
         ASSERT_EQ(t.SetColumns(3, 2, 20), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "frame 6 after frame 3 took two columns"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "then frame 3"));
         ASSERT_EQ(t.SetColumns(1, 2, 30), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(1), "frame 1 after its gutter changed"));
         ASSERT_EQ(t.SetFixedWidth(2, 60), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after frame 2 took a fixed column width"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(2), "then frame 2"));
         ASSERT_EQ(t.SetFixedWidth(2, 0), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(2), "frame 2 without it"));
     }},
    {"a page and a spread inserted before the frames' pages",
     [](ChangesFixture& t) {
         const PMRect before = t.FrameBounds(0);
         ASSERT_EQ(t.NewPage(0, 0), kSuccess) << t.lastError;
         EXPECT_NE(Box(t.FrameBounds(0)), Box(before)) << "the frame moves with its page";
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(5), "frame 5 after a page went before the first"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(0), "then frame 0"));
         ASSERT_EQ(t.NewSpread(0), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after a spread went before the first"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(2), "then frame 2"));
         // Index 3 counts the spread that was just inserted in front.
         ASSERT_EQ(t.MoveToSpread(3, 3), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "frame 3 after it moved to the last spread"));
     }},
    {"a row's least height, its grow option and keep with next",
     [](ChangesFixture& t) {
         const std::vector<TablePart> parts = ReferenceFrameParts(t.Fresh(), t.fColumns[3]);
         ASSERT_EQ(parts.size(), 1u);
         // The second body row shown in frame 3 goes from 18 to at least 50 high, which pushes
         // rows after it into frame 4.
         const int32_t row = parts[0].bodyRows.start + 1;
         ASSERT_EQ(t.RowAttribute(0, row, kRowAttrHeightBoss, 50), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "frame 4 after a row in frame 3 grew"));
         ASSERT_TRUE(t.AskAll(t.AllOfTable(0), "then the table"));
         ASSERT_EQ(t.RowAttribute(1, 0, kRowAttrAutoGrowBoss, 0), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after a row stopped growing"));
         ASSERT_TRUE(t.AskAll(t.AllOfTable(1), "then its table"));
         const int32_t last = parts[0].bodyRows.start + parts[0].bodyRows.count - 1;
         ASSERT_EQ(t.RowAttribute(0, last - 1, kRowAttrKeepWithNextBoss, 1), kSuccess) << t.lastError;
         // Two rows in a chain, as counted before the first edit: if last is 5, row 4 stays with 5
         // and 5 with 6, so a split between any of them has to move up.
         ASSERT_EQ(t.RowAttribute(0, last, kRowAttrKeepWithNextBoss, 1), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "frame 4 after rows kept with the next"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "then frame 3"));
     }},
    {"header and footer rows changed",
     [](ChangesFixture& t) {
         InterfacePtr<ITableCommands> cmds = Query<ITableCommands>(t.fTables[0]);
         ASSERT_EQ(cmds->ConvertToHeaderRows(RowRange(0, 3)), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "frame 6 after the long table took three header rows"));
         ASSERT_TRUE(t.AskAll(t.AllOfTable(0), "then the table"));
         const int32_t rows = Query<ITableModel>(t.fTables[0])->GetData().RowCount();
         // An empty range at the end of the table leaves no footer rows: with 14 rows it starts at
         // 14 and holds none.
         ASSERT_EQ(cmds->ConvertToFooterRows(RowRange(rows, 0)), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "frame 4 after it lost its footer"));
         InterfacePtr<ITableCommands> kept = Query<ITableCommands>(t.fTables[1]);
         ASSERT_EQ(kept->ConvertToHeaderRows(RowRange(0, 1)), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfTable(1), "the kept table after its first row became a header"));
     }},
    {"a table deleted and one inserted in the middle of the story",
     [](ChangesFixture& t) {
         ASSERT_EQ(Query<ITableCommands>(t.fTables[0])->DeleteTable(), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "frame 6 after the long table went"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(2), "then frame 2"));
         // The table comes back under the same UID, so index 0 is valid again for the questions
         // that follow.
         ASSERT_TRUE(t.Processor().Undo(t.DB()));
         ASSERT_TRUE(t.AskAll(t.AllOfTable(0), "the table after undo"));
         const TextIndex at = t.InsertPlaceFrom(t.Fresh().frames[5].textStart + 20);
         ASSERT_EQ(t.InsertTable(at, 1, 6, 0, 20), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after a table went into frame 5"));
         ASSERT_TRUE(t.AskAll(t.AllOfTable(3), "then the new table"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(5), "then frame 5"));
     }},
    {"inline items deleted",
     [](ChangesFixture& t) {
         const TextIndex first = t.InlineAnchor(0);
         ASSERT_GE(first, 0);
         ASSERT_EQ(t.DeleteText(first, first + 1), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after the first inline went with its anchor"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(0), "then frame 0"));
         ASSERT_EQ(t.Run(kDeleteCmdBoss, UIDList(t.fInlines[1])), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after the second inline's content went"));
         // With the first anchor gone the group's is number 0 and the second inline's number 1.
         // Its character is still in the text though the content is deleted.
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kLineAt, t.InlineAnchor(1)), "then the line of its anchor"));
     }},
    {"a rectangle moved within the group an inline holds",
     [](ChangesFixture& t) {
         const TextIndex anchor = t.InlineAnchor(1);
         ASSERT_GE(anchor, 0);
         const std::optional<WaxLine> before = ReferenceLineAt(t.Fresh(), anchor);
         // The second rectangle's bottom goes from 24 to 64, so the group, and with it the line,
         // grows. No command touches the story or the group itself; only a child of the group
         // moves.
         ASSERT_EQ(t.MoveItem(t.fGroupParts[1], 0, 40), kSuccess) << t.lastError;
         EXPECT_NE(Show(ReferenceLineAt(t.Fresh(), anchor)), Show(before)) << "the inline's line grows";
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after the group grew"));
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kLineAt, anchor), "then the inline's line"));
         ASSERT_EQ(t.MoveItem(t.fGroupParts[1], 0, -40), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfThread(), "every frame after it shrank back"));
     }},
    {"interfaces of a frame and of a table hidden and shown again",
     [](ChangesFixture& t) {
         // Hiding changes no document data and goes through no command, yet the layout must follow
         // it at once, and again when the interface is back.
         t.Hide(t.fColumns[4], IID_IGEOMETRY);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(7), "frame 7 with frame 4's geometry hidden"));
         t.ShowAgain();
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(7), "frame 7 with it shown again"));
         // Frame 1 itself is not asked while its options are hidden, because its column can't
         // reach the story then; frame 3 behind it is asked instead.
         t.Hide(t.fColumns[1], IID_IMULTICOLUMNTEXTFRAME);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "frame 3 with frame 1's column options hidden"));
         t.ShowAgain();
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(1), "frame 1 with them shown again"));
         t.Hide(t.fTables[0].GetUID(), IID_ITABLEMODEL);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "frame 6 with the long table's model hidden"));
         t.ShowAgain();
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "frame 6 with it shown again"));
         ASSERT_TRUE(t.AskAll(t.AllOfTable(0), "then the table"));
     }},
    {"the document saved and reopened between two questions",
     [](ChangesFixture& t) {
         ASSERT_EQ(t.InsertText(t.InsertPlaceFrom(t.Fresh().frames[3].textStart), "before saving "), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "frame 3 before saving"));
         // Between the two rounds nothing of the old database survives, so the answers have to
         // come from a composition made for the new one. The edit after it checks that changes are
         // followed there as well.
         ASSERT_NO_FATAL_FAILURE(t.Reopen());
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(7), "frame 7 of the reopened document"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(0), "then frame 0"));
         ASSERT_EQ(t.InsertText(t.InsertPlaceFrom(t.Fresh().frames[2].textStart), "after reopening "), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(5), "frame 5 after an edit of the reopened document"));
     }},
    {"the database brought back to a snapshot between two questions",
     [](ChangesFixture& t) {
         const DatabaseSnapshot snapshot = t.DB()->TakeSnapshot();
         ASSERT_EQ(t.InsertText(t.InsertPlaceFrom(t.Fresh().frames[1].textStart), "text that goes again "), kSuccess);
         ASSERT_EQ(t.SetFrameHeight(6, 60), kSuccess);
         ASSERT_EQ(t.SetStyleSize(t.fBody, 10), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after three edits"));
         // Restoring goes round the commands that made the three edits, so the composition can't
         // learn of it from them. The history is cleared because undoing those edits no longer
         // makes sense.
         t.DB()->Restore(snapshot);
         t.Processor().ClearUndoHistory(t.DB());
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after the snapshot came back"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(1), "then frame 1"));
     }},
    {"more edits than the story keeps of its changes between two questions",
     [](ChangesFixture& t) {
         const TextIndex at = t.InsertPlaceFrom(t.Fresh().frames[6].textStart);
         // The count has to stay above the number of changes the story keeps, or the case no
         // longer tests what its name says. Alternating letters go in at one index, and nothing is
         // asked until all are in.
         for (int32_t i = 0; i < 4200; ++i)
             ASSERT_EQ(t.InsertText(at, i % 2 ? "b" : "a"), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after 4,200 insertions in frame 6"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "then frame 6"));
         const TextIndex late = t.InsertPlaceFrom(t.Fresh().frames[8].textStart);
         // One more edit after the overflow shows that changes are followed normally again and not
         // only by composing everything anew.
         ASSERT_EQ(t.InsertText(late, "one more "), kSuccess);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "frame 9 after one more in frame 8"));
     }},
};

class HostIncrementalCompositionChangeCase : public HostIncrementalCompositionChanges,
                                             public ::testing::WithParamInterface<ChangeCase> {};

// Runs before anything is hidden, so all threaded frames can be asked. The spare frames are left
// out of this first round, since they are not in the thread yet.
TEST_P(HostIncrementalCompositionChangeCase, AnswersAsAFreshComposition) {
    const ChangeCase& c = GetParam();
    ASSERT_TRUE(AskAll(AllOfThread(), std::string(c.name) + ": before the change"));
    c.run(*this);
    if (!HasFailure())
        CompareWhole(std::string(c.name) + ": at the end");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostIncrementalCompositionChangeCase, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return CaseNameOf(info.param.name); });

}  // namespace incrementalcompositiontest
