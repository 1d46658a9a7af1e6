#include "tests/host/layout/LayoutTestSupport.h"

#include "host/doc/DocAccess.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IGeometry.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/SpreadLayout.h"
#include "host/layout/Composer.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/layout/LayoutImpls.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/TextAccess.h"
#include "host/text/TextCmdData.h"

#include <cctype>
#include <functional>
#include <iomanip>
#include <optional>
#include <random>
#include <sstream>

// The kept composition a story's interfaces answer from must give, after any edit and
// whatever was asked before, exactly what a fresh composition of the whole story gives.
// Each answer is compared with one computed here from a fresh Composer::Compose.
namespace incrementalcompositiontest {

using namespace texttests;

namespace {
constexpr PMReal kHitTolerance = 1e-8;

// Random choices that read the same on every standard library.
int32_t Pick(std::mt19937& rng, int32_t count) {
    return count <= 0 ? 0 : static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
}
bool Chance(std::mt19937& rng, int32_t percent) {
    return Pick(rng, 100) < percent;
}

std::string Num(PMReal v) {
    std::ostringstream out;
    out << std::setprecision(17) << v;
    return out.str();
}
std::string Box(const PMRect& r) {
    return "[" + Num(r.Left()) + " " + Num(r.Top()) + " " + Num(r.Right()) + " " + Num(r.Bottom()) + "]";
}
std::string List(const std::vector<int32_t>& values) {
    std::string out = "(";
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? " " : "") + std::to_string(values[i]);
    return out + ")";
}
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
std::string Show(const std::vector<TablePart>& parts) {
    std::string out;
    for (const TablePart& p : parts)
        out += "{" + Show(p) + "}";
    return out.empty() ? "no parts" : out;
}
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
std::string Show(const std::optional<WaxLine>& line) {
    return line ? Show(*line) : "no line";
}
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
std::string Show(const TableComposition& t) {
    std::string out = "heights=";
    for (PMReal h : t.rowHeights)
        out += Num(h) + ",";
    return out + " parts=" + List(t.parts) + " complete=" + std::to_string(t.complete);
}
std::string Show(const std::unordered_map<uint32_t, int32_t>& map) {
    std::map<uint32_t, int32_t> sorted(map.begin(), map.end());
    std::string out;
    for (const auto& [key, value] : sorted)
        out += std::to_string(key) + ":" + std::to_string(value) + " ";
    return out;
}
std::string Show(const std::unordered_map<uint32_t, std::vector<int32_t>>& map) {
    std::map<uint32_t, std::vector<int32_t>> sorted(map.begin(), map.end());
    std::string out;
    for (const auto& [key, value] : sorted)
        out += std::to_string(key) + ":" + List(value) + " ";
    return out;
}

bool Inside(const PMRect& r, const PMPoint& p) {
    return p.x >= r.Left() - kHitTolerance && p.x <= r.Right() + kHitTolerance && p.y >= r.Top() - kHitTolerance &&
           p.y <= r.Bottom() + kHitTolerance;
}

// What each answer should be, read from a fresh composition's fields by plain searches.
int32_t ReferenceFrameIndex(const StoryComposition& c, UID column) {
    for (size_t f = 0; f < c.frames.size(); ++f)
        if (c.frames[f].frame == column)
            return static_cast<int32_t>(f);
    return -1;
}
std::vector<int32_t> ReferenceParcelKeys(const StoryComposition& c, UID column) {
    std::vector<int32_t> keys;
    for (size_t p = 0; p < c.parcels.size(); ++p)
        if (c.parcels[p].frame == column)
            keys.push_back(static_cast<int32_t>(p));
    return keys;
}
std::vector<TablePart> ReferenceFrameParts(const StoryComposition& c, UID column) {
    std::vector<TablePart> parts;
    for (const TablePart& part : c.tableParts)
        if (part.frame == column)
            parts.push_back(part);
    return parts;
}
int32_t ReferenceFrameOf(const StoryComposition& c, TextIndex index) {
    for (size_t f = 0; f < c.frames.size(); ++f)
        if (index >= c.frames[f].textStart && index < c.frames[f].textStart + c.frames[f].textSpan)
            return static_cast<int32_t>(f);
    return -1;
}
int32_t ReferenceParcelOf(const StoryComposition& c, TextIndex index) {
    int32_t column = -1;
    for (size_t p = 0; p < c.parcels.size(); ++p) {
        const Parcel& parcel = c.parcels[p];
        if (index < parcel.textStart || index >= parcel.textStart + parcel.textSpan)
            continue;
        if (parcel.table.IsValid())
            return static_cast<int32_t>(p);
        if (column < 0)
            column = static_cast<int32_t>(p);
    }
    return column;
}
std::optional<WaxLine> ReferenceLineAt(const StoryComposition& c, TextIndex index) {
    for (const WaxLine& line : c.lines)
        if (index >= line.start && index < line.start + line.span)
            return line;
    return std::nullopt;
}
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
    for (int32_t p : frame.parcels) {
        const Parcel& parcel = c.parcels[static_cast<size_t>(p)];
        if (!Inside(parcel.bounds, point))
            continue;
        for (const TablePart& part : ReferenceFrameParts(c, column))
            if (part.parcel == p && Inside(part.bounds, point))
                return part.textStart;
        const TextIndex hit = LayoutHit::InLines(c, parcel.lines, point, text);
        if (hit >= 0)
            return hit;
        return parcel.HoldsText() ? parcel.textStart : frame.textSpan > 0 ? frame.textStart : -1;
    }
    return -1;
}
std::string ReferenceTableFrame(const StoryComposition& c, UID tableFrame) {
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
    kCount
};

struct Question {
    QuestionKind ask = QuestionKind::kListOverset;
    int32_t target = 0;  // a frame (thread index), a table (fixture index) or a text index
    int32_t arg = 0;     // a row, a table frame object or a frame-list index
    PMPoint point;
    bool held = false;  // through the interfaces held since the start
};

std::string Describe(const Question& q) {
    const std::string frame = " of frame " + std::to_string(q.target);
    const std::string table = " of table " + std::to_string(q.target);
    const std::string at = "(" + Num(q.point.x) + ", " + Num(q.point.y) + ")";
    std::string text;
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
    struct FrameSpec {
        int32_t page;
        PMRect rect;
        int32_t columns;
    };

    void SetUp() override {
        builder.Pages(3);
        TextFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BuildStory());
        Processor().ClearUndoHistory(DB());
        fHeldList.reset(Model(fStory)->QueryFrameList());
        fHeldWax = Query<IWaxStrand>(fStory);
        fHeldParcels = Query<ITextParcelList>(fStory);
        for (UID column : fColumns)
            fHeldColumns.push_back(Query<ITextFrameColumn>(DB(), column));
        ASSERT_TRUE(fHeldList && fHeldWax && fHeldParcels);
    }

    // --- the document -------------------------------------------------------------------

    std::string Paragraph(std::mt19937& rng, int32_t words) {
        static const char* const kWords[] = {
            "catalogue", "page", "a",    "of", "product",  "price", "the",      "stainless", "steel",
            "with",      "in",   "blue", "x",  "delivery", "and",   "warranty", "size",      "extraordinarily"};
        std::string text;
        for (int32_t i = 0; i < words; ++i)
            text += (i ? " " : "") + std::string(kWords[Pick(rng, static_cast<int32_t>(std::size(kWords)))]);
        return text + "\r";
    }
    TextIndex Length() { return Model(fStory)->TotalLength(); }
    // Appends before the story's final return; where the text starts.
    TextIndex Append(const std::string& text) {
        const TextIndex at = Length() - 1;
        EXPECT_TRUE(text_.Insert(fStory, at, text)) << text_.GetLastError();
        return at;
    }
    UIDRef AppendTable(int32_t header, int32_t body, int32_t footer, double rowHeight) {
        const UIDRef table = text_.Table(fStory, Length() - 1, header, body, footer, 2, rowHeight, 40);
        EXPECT_TRUE(table.GetDataBase()) << text_.GetLastError();
        fTables.push_back(table);
        return table;
    }
    // An inline item of the size anchored at the index (which holds U+FFFC); its content.
    void AnchorInline(TextIndex at, PMReal width, PMReal height) {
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
    void SetUpBreak(TextIndex at, int32_t mode) { ASSERT_EQ(SetBreakBefore(at, mode), kSuccess) << lastError; }

    void BuildStory() {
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
            fColumns.push_back(TextAccess::GetColumnItem(DB(), made.GetUID()));
        }
        ASSERT_TRUE(text_.Thread(fFrames)) << text_.GetLastError();
        fStory = text_.Story(fFrames[0]);
        ASSERT_TRUE(fStory.GetDataBase()) << text_.GetLastError();

        std::mt19937 words(20261214);
        Append(Paragraph(words, 20));
        const TextIndex small = Append(Paragraph(words, 15));
        ASSERT_TRUE(text_.PointSize(fStory, small + 10, small + 60, 9)) << text_.GetLastError();
        const TextIndex withInline = Append("The first inline \xEF\xBF\xBC sits in this line. " + Paragraph(words, 12));
        ASSERT_NO_FATAL_FAILURE(AnchorInline(withInline + 17, 20, 30));
        const TextIndex big = Append(Paragraph(words, 14));
        ASSERT_TRUE(text_.PointSize(fStory, big + 5, big + 45, 18)) << text_.GetLastError();
        Append(Paragraph(words, 10));

        // A long table: header, twelve body rows and a footer, some cells with text.
        const UIDRef longTable = AppendTable(1, 12, 1, 18);
        for (int32_t row : {0, 3, 7, 13})
            ASSERT_TRUE(text_.CellText(longTable, row, row % 2, "cell " + std::to_string(row))) << text_.GetLastError();
        Append(Paragraph(words, 12));
        const TextIndex nextFrame = Append(Paragraph(words, 16));
        ASSERT_NO_FATAL_FAILURE(SetUpBreak(nextFrame, 3));
        const TextIndex nextColumn = Append(Paragraph(words, 8));
        ASSERT_NO_FATAL_FAILURE(SetUpBreak(nextColumn, 2));

        // Rows that grow with their text; row 3 kept with row 4, which moves the split before it.
        const UIDRef keptTable = AppendTable(0, 6, 0, 0);
        for (int32_t row = 0; row < 6; ++row)
            ASSERT_TRUE(text_.CellText(keptTable, row, 1, row % 2 ? "two" : "wraps here")) << text_.GetLastError();
        AttributeBossList keep;
        InterfacePtr<IPMUnknown> keepAttr(TableAttributes::Make(kRowAttrKeepWithNextBoss, 1));
        keep.ApplyAttribute(keepAttr);
        ASSERT_EQ(Query<ITableCommands>(keptTable)->ApplyRowOverrides(RowRange(3, 1), keep), kSuccess);

        const TextIndex secondInline = Append("Another inline \xEF\xBF\xBC here. " + Paragraph(words, 8));
        ASSERT_NO_FATAL_FAILURE(AnchorInline(secondInline + 15, 40, 50));
        const TextIndex larger = Append(Paragraph(words, 10));
        ASSERT_TRUE(text_.PointSize(fStory, larger, larger + 30, 14)) << text_.GetLastError();
        Append(Paragraph(words, 6));

        // A cell spanning rows 1 and 2, its text taller than both.
        const UIDRef spanTable = AppendTable(1, 4, 0, 16);
        ASSERT_EQ(Query<ITableCommands>(spanTable)->MergeCells(GridArea(1, 0, 3, 1)), kSuccess);
        ASSERT_TRUE(text_.CellText(spanTable, 1, 0, "a merged cell with enough text to grow")) << text_.GetLastError();
        for (int32_t i = 0; i < 3; ++i)
            Append(Paragraph(words, 8 + (i * 7) % 30));
    }

    // --- edits, each one command as callers make it ---------------------------------------

    ErrorCode Edit(ICommand* cmd) {
        InterfacePtr<ICommand> owned(cmd);
        return Process(owned);
    }
    ErrorCode InsertText(TextIndex at, const std::string& text) { return Edit(Cmds(fStory)->InsertCmd(at, U16(text))); }
    ErrorCode DeleteText(TextIndex start, TextIndex end) { return Edit(Cmds(fStory)->DeleteCmd(start, end - start)); }
    ErrorCode SetPointSize(TextIndex start, TextIndex end, PMReal size) {
        TextAttributes attributes;
        attributes.Set(kTextAttrPointSizeBoss, size);
        return Edit(Cmds(fStory)->ApplyCmd(start, end - start, attributes, kCharAttrStrandBoss));
    }
    ErrorCode SetBreakBefore(TextIndex at, int32_t mode) {
        TextAttributes attributes;
        attributes.Set(kTextAttrBreakBeforeBoss, mode);
        return Edit(Cmds(fStory)->ApplyCmd(at, 0, attributes, kParaAttrStrandBoss));
    }
    ErrorCode ResizeInline(size_t k, PMReal width, PMReal height) {
        return Run(kSetBoundingBoxCmdBoss, UIDList(fInlines[k]), [&](ICommand* cmd) {
            QueryOn<IBoundsData>(cmd)->Set(BoundsData{kInnerSpace, {PMRect(0, 0, width, height)}});
        });
    }
    PMRect FrameBounds(size_t f) {
        return SpreadLayout::GetInnerToPasteboard(DB(), fFrames[f].GetUID())
            .TransformBounds(Query<IGeometry>(fFrames[f])->GetPathBoundingBox());
    }
    ErrorCode SetFrameHeight(size_t f, PMReal height) {
        const PMRect b = FrameBounds(f);
        return Run(kSetBoundingBoxCmdBoss, UIDList(fFrames[f]), [&](ICommand* cmd) {
            QueryOn<IBoundsData>(cmd)->Set(
                BoundsData{kPasteboardSpace, {PMRect(b.Left(), b.Top(), b.Right(), b.Top() + height)}});
        });
    }
    bool TableLives(size_t t) {
        InterfacePtr<ITableModel> model = Query<ITableModel>(fTables[t]);
        return model && Model(fStory)->GetContent().GetTableSpan(fTables[t].GetUID()).has_value();
    }
    bool InlineLives(size_t k) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(fInlines[k]);
        return geometry && DocAccess::GetParent(DB(), fInlines[k].GetUID()).IsValid();
    }
    // Text put at the end of a cell's text (cells in anchor order).
    ErrorCode PutCellText(size_t t, size_t cell, const std::string& text) {
        const auto span = Model(fStory)->GetContent().GetTableSpan(fTables[t].GetUID());
        if (!span || cell >= span->cellEnds.size())
            return kFailure;
        return InsertText(span->cellEnds[cell], text);
    }
    // A deletable range from start, at most end, the longest; none when every one cuts a table.
    std::optional<std::pair<TextIndex, TextIndex>> DeletableFrom(TextIndex start, TextIndex end) {
        const StoryContent& content = Model(fStory)->GetContent();
        for (TextIndex e = std::min(end, content.Length() - 1); e > start; --e)
            if (content.CanDelete(start, e))
                return std::make_pair(start, e);
        return std::nullopt;
    }
    TextIndex InsertPlaceFrom(TextIndex at) {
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
        const StoryContent& content = Model(fStory)->GetContent();
        const TextIndex length = content.Length();
        const int32_t kind = Pick(rng, 100);
        std::ostringstream what;
        ErrorCode code = kSuccess;
        if (kind < 20) {
            TextIndex at = Pick(rng, length);
            if (Chance(rng, 30))  // at a paragraph's end
                while (at < length - 1 && content.CharAt(at) != kTextChar_CR)
                    ++at;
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
                const TextIndex end = start + 1 + Pick(rng, Chance(rng, 10) ? 300 : 40);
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
            const TextIndex end = std::min(length, start + 1 + Pick(rng, 60));
            const PMReal size = kSizes[Pick(rng, static_cast<int32_t>(std::size(kSizes)))];
            what << "point size " << size << " on " << start << ".." << end;
            code = SetPointSize(start, end, size);
        } else if (kind < 53) {
            TextIndex at = Pick(rng, length);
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
            const int32_t row = data.headerRows + Pick(rng, std::max(1, body));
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
            const size_t cells = Model(fStory)->GetContent().GetTableSpan(fTables[t].GetUID())->cellEnds.size();
            const size_t cell = static_cast<size_t>(Pick(rng, static_cast<int32_t>(cells)));
            const std::string text = Chance(rng, 50) ? "more" : "text that wraps over several lines";
            what << "text \"" << text << "\" into cell " << cell << " of table " << t;
            code = PutCellText(t, cell, text);
        } else if (kind < 78) {
            const size_t k = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fInlines.size())));
            if (!InlineLives(k))
                return "nothing (inline " + std::to_string(k) + " is gone)";
            const PMReal width = 8 + Pick(rng, 60);
            const PMReal height = 6 + Pick(rng, 70);
            what << "inline " << k << " resized to " << width << " x " << height;
            code = ResizeInline(k, width, height);
        } else if (kind < 85) {
            const size_t f = static_cast<size_t>(Pick(rng, static_cast<int32_t>(fFrames.size())));
            const PMReal height = 60 + 20 * Pick(rng, 11);
            what << "frame " << f << " made " << height << " high";
            code = SetFrameHeight(f, height);
        } else if (kind < 95 || !Processor().CanRedo(DB())) {
            if (!Processor().CanUndo(DB()))
                return "nothing (no undo)";
            what << "undo " << Processor().GetUndoName(DB()).GetUTF8String();
            code = Processor().Undo(DB()) ? kSuccess : kFailure;
        } else {
            what << "redo " << Processor().GetRedoName(DB()).GetUTF8String();
            code = Processor().Redo(DB()) ? kSuccess : kFailure;
        }
        EXPECT_EQ(code, kSuccess) << what.str() << ": " << lastError;
        return what.str();
    }

    // --- questions ---------------------------------------------------------------------------

    Question FrameQuestion(QuestionKind ask, int32_t frame, std::mt19937* rng = nullptr) {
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
        std::vector<Question> all;
        for (QuestionKind ask : {QuestionKind::kColumnStart, QuestionKind::kColumnSpan, QuestionKind::kColumnIndex,
                                 QuestionKind::kColumnParcelKeys, QuestionKind::kColumnTableParts,
                                 QuestionKind::kColumnBounds, QuestionKind::kColumnHit})
            all.push_back(FrameQuestion(ask, frame));
        Question list;
        list.ask = QuestionKind::kListStart;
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
        Question q;
        q.ask = ask;
        q.target = target;
        return q;
    }

    // A random question, chosen from the document as it is (never from its composition).
    std::optional<Question> RandomQuestion(std::mt19937& rng) {
        Question q;
        q.ask = static_cast<QuestionKind>(Pick(rng, static_cast<int32_t>(QuestionKind::kCount)));
        q.held = Chance(rng, 40);
        const int32_t frames = static_cast<int32_t>(fFrames.size());
        const TextIndex length = Length();
        switch (q.ask) {
            case QuestionKind::kColumnStart:
            case QuestionKind::kColumnSpan:
            case QuestionKind::kColumnIndex:
            case QuestionKind::kColumnParcelKeys:
            case QuestionKind::kColumnTableParts:
            case QuestionKind::kColumnBounds:
            case QuestionKind::kColumnHit: {
                Question f = FrameQuestion(q.ask, Pick(rng, frames), &rng);
                f.held = q.held;
                return f;
            }
            case QuestionKind::kListStart:
            case QuestionKind::kListSpan:
                q.target = Pick(rng, frames + 2) - 1;
                break;
            case QuestionKind::kListFrameForText:
            case QuestionKind::kParcelContaining:
            case QuestionKind::kLineAt:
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
        Database* db = DB();
        auto column = [&]() {
            return q.held ? fHeldColumns[static_cast<size_t>(q.target)]
                          : Query<ITextFrameColumn>(db, fColumns[static_cast<size_t>(q.target)]);
        };
        auto list = [&]() { return q.held ? fHeldList : InterfacePtr<IFrameList>(Model(fStory)->QueryFrameList()); };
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
                const UID object = Query<ITableModel>(table)->GetData().frames[static_cast<size_t>(q.arg)];
                InterfacePtr<ITableFrame> frame = Query<ITableFrame>(db, object);
                if (!frame->IsComposed())
                    return "not composed";
                const std::optional<TablePart> part = frame->GetPart();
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
                if (frame)
                    for (int32_t p : frame->parcels)
                        out += Box(c.parcels[static_cast<size_t>(p)].bounds);
                return out;
            }
            case QuestionKind::kColumnHit:
                return std::to_string(ReferenceHitTest(c, column, q.point, Model(fStory)->GetContent().GetText()));
            case QuestionKind::kListStart:
            case QuestionKind::kListSpan: {
                const bool inside = q.target >= 0 && q.target < static_cast<int32_t>(c.frames.size());
                const FrameComposition* at = inside ? &c.frames[static_cast<size_t>(q.target)] : nullptr;
                return std::to_string(!at ? 0 : q.ask == QuestionKind::kListStart ? at->textStart : at->textSpan);
            }
            case QuestionKind::kListFrameForText:
                return std::to_string(ReferenceFrameOf(c, q.target));
            case QuestionKind::kListOverset:
                return c.composedEnd < c.length ? "overset" : "not overset";
            case QuestionKind::kTableFrames: {
                std::vector<TablePart> parts;
                if (composed != c.tables.end())
                    for (int32_t t : composed->second.parts)
                        parts.push_back(c.tableParts[static_cast<size_t>(t)]);
                return Show(parts);
            }
            case QuestionKind::kTableComplete:
                return composed != c.tables.end() && composed->second.complete ? "complete" : "incomplete";
            case QuestionKind::kTableRowHeight: {
                const std::vector<PMReal>* heights =
                    composed == c.tables.end() ? nullptr : &composed->second.rowHeights;
                return Num(heights && q.arg >= 0 && q.arg < static_cast<int32_t>(heights->size())
                               ? (*heights)[static_cast<size_t>(q.arg)]
                               : 0);
            }
            case QuestionKind::kTableFramePart:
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

    StoryComposition Fresh() { return Composer::Compose(DB(), fStory.GetUID()); }

    // Asks the questions in order, each compared with a fresh composition; false at the first
    // answer that differs.
    bool AskAll(const std::vector<Question>& questions, const std::string& context) {
        std::optional<StoryComposition> fresh;
        std::string asked;
        for (size_t i = 0; i < questions.size(); ++i) {
            const Question& q = questions[i];
            const std::string actual = Answer(q);
            if (!fresh)
                fresh = Fresh();
            const std::string expected = Expected(q, *fresh);
            EXPECT_EQ(actual, expected) << context << "\n  question " << i + 1 << " of " << questions.size() << ": "
                                        << Describe(q) << "\n  asked before it since the edit: "
                                        << (asked.empty() ? "nothing" : asked);
            if (actual != expected)
                return false;
            asked += (asked.empty() ? "" : "; ") + Describe(q);
        }
        return true;
    }
    bool Ask(const Question& q, const std::string& context) { return AskAll({q}, context); }

    // The whole kept composition against a fresh one, field by field.
    bool CompareWhole(const std::string& context) {
        const StoryComposition kept = Query<IWaxStrand>(fStory)->GetComposition();
        const StoryComposition fresh = Fresh();
        bool same = true;
        auto field = [&](const std::string& name, const std::string& a, const std::string& b) {
            EXPECT_EQ(a, b) << context << "\n  the whole composition differs in " << name;
            same = same && a == b;
        };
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
        for (const auto& [uid, table] : kept.tables)
            keptTables += std::to_string(uid.Get()) + ": " + Show(table) + "\n";
        for (const auto& [uid, table] : fresh.tables)
            freshTables += std::to_string(uid.Get()) + ": " + Show(table) + "\n";
        field("tables", keptTables, freshTables);
        field("composedEnd", std::to_string(kept.composedEnd), std::to_string(fresh.composedEnd));
        field("length", std::to_string(kept.length), std::to_string(fresh.length));
        field("frameIndices", Show(kept.frameIndices), Show(fresh.frameIndices));
        field("parcelsByFrame", Show(kept.parcelsByFrame), Show(fresh.parcelsByFrame));
        field("partsByFrame", Show(kept.partsByFrame), Show(fresh.partsByFrame));
        field("partsByTableFrame", Show(kept.partsByTableFrame), Show(fresh.partsByTableFrame));
        return same;
    }

    std::vector<UIDRef> fFrames;   // the splines, in thread order
    std::vector<UID> fColumns;     // their multi-column items
    std::vector<UIDRef> fTables;   // long, kept-with-next, spanning
    std::vector<UIDRef> fInlines;  // the inline items' content, the shorter first
    UIDRef fStory;
    InterfacePtr<IFrameList> fHeldList;
    InterfacePtr<IWaxStrand> fHeldWax;
    InterfacePtr<ITextParcelList> fHeldParcels;
    std::vector<InterfacePtr<ITextFrameColumn>> fHeldColumns;
};
}  // namespace

// The fixture shows what the random edits are meant to meet.
TEST_F(HostIncrementalComposition, TheStoryIsOversetAndItsTablesAreLaidOutAcrossFrames) {
    const StoryComposition c = Fresh();
    EXPECT_TRUE(c.IsOverset());
    ASSERT_EQ(c.frames.size(), 10u);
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
    EXPECT_NE(c.tableParts.at(0).frameIndex, c.tableParts.at(1).frameIndex);
    EXPECT_TRUE(CompareWhole("the document as built"));
}

struct SeedRun {
    uint32_t seed;
    int32_t steps;
};

void PrintTo(const SeedRun& run, std::ostream* os) {
    *os << "seed " << run.seed;
}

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
        ASSERT_FALSE(HasFailure()) << context;
        std::vector<Question> questions;
        const int32_t count = Chance(rng, 20) ? 0 : 1 + Pick(rng, 6);
        for (int32_t i = 0; i < count; ++i)
            if (std::optional<Question> q = RandomQuestion(rng))
                questions.push_back(*q);
        if (!AskAll(questions, context))
            return;
    }
    CompareWhole("seed " + std::to_string(run.seed) + ", after step " + std::to_string(run.steps));
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostIncrementalCompositionRandom,
                         ::testing::Values(SeedRun{1, 40}, SeedRun{7, 40}, SeedRun{90210, 40}),
                         [](const ::testing::TestParamInfo<SeedRun>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

// Edits a composer that keeps the frames before an edit and composes only as far as asked
// could get wrong, each followed by questions in an order chosen to meet it.
struct FocusedCase {
    const char* name;
    std::function<void(HostIncrementalComposition&)> run;
};

void PrintTo(const FocusedCase& c, std::ostream* os) {
    *os << c.name;
}

using Fixture = HostIncrementalComposition;

const FocusedCase kFocusedCases[] = {
    {"an edit in frame 5, then frame 2 alone, then frame 8",
     [](Fixture& t) {
         const TextIndex at = t.InsertPlaceFrom(t.Fresh().frames[5].textStart);
         ASSERT_EQ(t.InsertText(at, "words enough to fill both columns of the fifth frame and more\r"), kSuccess)
             << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(2), "frame 2 after an edit in frame 5"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "then frame 8"));
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kListOverset), "then the overset"));
     }},
    {"a deletion that pulls text from frame 6 back into frame 4",
     [](Fixture& t) {
         const StoryComposition before = t.Fresh();
         const Parcel& column = before.parcels[static_cast<size_t>(before.frames[4].parcels.at(0))];
         ASSERT_FALSE(column.lines.empty());
         const TextIndex start = before.lines[static_cast<size_t>(column.lines.back())].start;
         const auto range = t.DeletableFrom(start, before.frames[6].textStart + 1);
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
         const int32_t row = parts[0].bodyRows.start + parts[0].bodyRows.count - 1;
         const TableData data = Query<ITableModel>(t.fTables[0])->GetData();
         const int32_t cell = data.FindAnchor(GridAddress(row, 0));
         ASSERT_GE(cell, 0);
         ASSERT_EQ(t.PutCellText(0, static_cast<size_t>(cell), "text that makes its row grow"), kSuccess)
             << t.lastError;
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
         for (size_t f = 1; f < before.frames.size() && !frame; ++f) {
             const TextIndex start = before.frames[f].textStart;
             if (before.frames[f].textSpan > 0 && start > 0 &&
                 text[static_cast<size_t>(start - 1)] == kTextChar_Space &&
                 ReferenceFrameOf(before, start - 1) == static_cast<int32_t>(f) - 1)
                 frame = f;
         }
         ASSERT_GT(frame, 0u) << "no frame starts inside a paragraph";
         const TextIndex start = before.frames[frame].textStart;
         TextIndex end = start;
         while (text[static_cast<size_t>(end)] != kTextChar_Space &&
                !StoryContent::IsParagraphEnd(text[static_cast<size_t>(end)]))
             ++end;
         ASSERT_EQ(t.SetPointSize(start, end, 1), kSuccess) << t.lastError;
         EXPECT_NE(t.Fresh().frames[frame].textStart, start) << "the word moves back";
         const int32_t f = static_cast<int32_t>(frame);
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(f - 1), "the frame before, which takes the word"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(f), "then the frame that started with it"));
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kLineAt, start), "then its line"));
     }},
    {"the height of a frame in the middle of the thread changed",
     [](Fixture& t) {
         const StoryComposition before = t.Fresh();
         ASSERT_EQ(t.SetFrameHeight(6, 30), kSuccess) << t.lastError;
         EXPECT_NE(t.Fresh().frames[7].textStart, before.frames[7].textStart) << "frame 7 shows other text";
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after frame 6 shrank"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(3), "then frame 3"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(6), "then frame 6"));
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
         ASSERT_EQ(t.ResizeInline(0, 40, 90), kSuccess) << t.lastError;
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(9), "the last frame after the inline grew"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(frame), "then the inline's frame"));
         ASSERT_TRUE(t.Ask(t.StoryQuestion(QuestionKind::kLineAt, static_cast<TextIndex>(anchor)), "then its line"));
     }},
    {"several steps undone at once",
     [](Fixture& t) {
         std::mt19937 rng(5);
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
         for (int i = 0; i < 4; ++i)
             ASSERT_TRUE(t.Processor().Undo(t.DB()));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(8), "frame 8 after four steps undone"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(1), "then frame 1"));
         ASSERT_TRUE(t.Processor().Redo(t.DB()));
         ASSERT_TRUE(t.Processor().Redo(t.DB()));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(4), "frame 4 after two steps redone"));
         ASSERT_TRUE(t.AskAll(t.AllOfFrame(0), "then frame 0"));
     }},
    {"questions through interfaces held from before an edit",
     [](Fixture& t) {
         InterfacePtr<ITextFrameColumn> column = Query<ITextFrameColumn>(t.DB(), t.fColumns[3]);
         InterfacePtr<ITableLayout> layout = Query<ITableLayout>(t.fTables[0]);
         InterfacePtr<IWaxStrand> wax = Query<IWaxStrand>(t.fStory);
         ASSERT_TRUE(column && layout && wax);
         const std::vector<TablePart> parts = layout->GetFrames();
         const std::vector<WaxLine> lines = wax->GetLines();
         ASSERT_FALSE(lines.empty());
         ASSERT_EQ(t.InsertText(0, "A new first paragraph pushes every frame on\r"), kSuccess);
         const StoryComposition fresh = t.Fresh();
         EXPECT_EQ(std::to_string(column->GetTextStart()), std::to_string(fresh.frames[3].textStart));
         std::vector<TablePart> expected;
         for (int32_t p : fresh.tables.at(t.fTables[0].GetUID()).parts)
             expected.push_back(fresh.tableParts[static_cast<size_t>(p)]);
         EXPECT_EQ(Show(layout->GetFrames()), Show(expected));
         EXPECT_EQ(Show(wax->GetLineAt(lines.back().start)), Show(ReferenceLineAt(fresh, lines.back().start)));
         Question held = t.FrameQuestion(QuestionKind::kColumnTableParts, 3);
         held.held = true;
         ASSERT_TRUE(t.Ask(held, "the column held since the start"));
         ASSERT_TRUE(t.Processor().Undo(t.DB()));
         EXPECT_EQ(Show(layout->GetFrames()), Show(parts)) << "undo brings the table's parts back";
         EXPECT_EQ(Show(wax->GetLines().front()), Show(lines.front()));
         held.ask = QuestionKind::kColumnHit;
         ASSERT_TRUE(t.Ask(held, "the held column after undo"));
     }},
};

class HostIncrementalCompositionCase : public HostIncrementalComposition,
                                       public ::testing::WithParamInterface<FocusedCase> {};

TEST_P(HostIncrementalCompositionCase, AnswersAsAFreshComposition) {
    const FocusedCase& c = GetParam();
    std::vector<Question> everything;
    for (int32_t f = 0; f < static_cast<int32_t>(fFrames.size()); ++f)
        for (const Question& q : AllOfFrame(f))
            everything.push_back(q);
    ASSERT_TRUE(AskAll(everything, std::string(c.name) + ": before the edit"));
    c.run(*this);
    if (!HasFailure())
        CompareWhole(std::string(c.name) + ": at the end");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostIncrementalCompositionCase, ::testing::ValuesIn(kFocusedCases),
                         [](const ::testing::TestParamInfo<FocusedCase>& info) {
                             std::string name;
                             bool upper = true;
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

}  // namespace incrementalcompositiontest
