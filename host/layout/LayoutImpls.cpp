// The interfaces through which composition is read: on stories, text frames, tables,
// table frames and documents. Each answer reads the story's kept composition, which is
// composed afresh once anything in its database changed.

#include "host/layout/LayoutImpls.h"

#include "host/core/HostImpl.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/layout/Composer.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TableImpls.h"
#include "host/text/TextAccess.h"

#include <algorithm>

namespace {
// Rectangles are widened by this much on each side, so a point on an edge still counts as inside
// after rounding. Where two rectangles share an edge, both accept the point and the one tested
// first wins.
constexpr PMReal kTolerance = 1e-8;

using KeptComposition = std::shared_ptr<const StoryComposition>;

// The story's kept composition, composed as far as the question needs.
KeptComposition ComposeStory(const Database* db, UID story, const Composer::Reach& reach) {
    // Callers keep the returned pointer in a local for as long as they use references into the
    // composition, since those references are good only while some owner holds it.
    return Composer::GetComposition(db, story, reach);
}

// A table is composed as part of the story that holds it, so the table questions below first go
// from the table to its story. A table without a model gives kInvalidUID.
UID TableStory(const Database* db, UID table) {
    InterfacePtr<ITableModel> model = Query<ITableModel>(db, table);
    return model ? model->GetData().story : kInvalidUID;
}

// The story's characters, read where they are kept (none without a story).
const std::u32string& TextOf(const InterfacePtr<ITextModel>& story) {
    // The function returns a reference, so the case without a story needs a string that outlives
    // the call.
    static const std::u32string kNone;
    return story ? story->GetContent().GetText() : kNone;
}

bool Inside(const PMRect& r, const PMPoint& p) {
    return p.x >= r.Left() - kTolerance && p.x <= r.Right() + kTolerance && p.y >= r.Top() - kTolerance &&
           p.y <= r.Bottom() + kTolerance;
}

// Sits on the story itself. The thread questions (count, nth frame, index of a frame) are answered
// from the story's own list and compose nothing, while the text questions compose as far as the
// frame or character asked for.
class FrameListImpl : public HostImpl<IFrameList> {
public:
    using HostImpl<IFrameList>::HostImpl;
    UID GetTextModelUID() const override { return GetUID(this); }
    int32_t GetFrameCount() const override {
        InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
        return story ? static_cast<int32_t>(story->GetFrameUIDs().size()) : 0;
    }
    UID GetNthFrameUID(int32_t index) const override {
        InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
        // The range is checked while the index is still signed, because a negative one cast to
        // size_t would turn into a huge position.
        if (!story || index < 0 || index >= static_cast<int32_t>(story->GetFrameUIDs().size()))
            return kInvalidUID;
        return story->GetFrameUIDs()[static_cast<size_t>(index)];
    }
    // Takes the first match, so a frame listed twice in the thread answers with its earlier place.
    // A frame that is not in the thread gives -1.
    int32_t GetFrameIndex(UID frame) const override {
        InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
        if (!story)
            return -1;
        const std::vector<UID>& frames = story->GetFrameUIDs();
        auto at = std::find(frames.begin(), frames.end(), frame);
        return at == frames.end() ? -1 : static_cast<int32_t>(at - frames.begin());
    }
    // Composes through the frame at this index rather than the whole story. An index outside the
    // thread answers 0, which is also the true start of the first frame, so callers who need to
    // tell them apart must check the count.
    TextIndex GetTextStart(int32_t index) const override {
        const KeptComposition kept = Compose(Composer::Reach::FrameAt(index));
        const StoryComposition& c = *kept;
        return index >= 0 && index < static_cast<int32_t>(c.frames.size())
                   ? c.frames[static_cast<size_t>(index)].textStart
                   : 0;
    }
    int32_t GetTextSpan(int32_t index) const override {
        const KeptComposition kept = Compose(Composer::Reach::FrameAt(index));
        const StoryComposition& c = *kept;
        return index >= 0 && index < static_cast<int32_t>(c.frames.size())
                   ? c.frames[static_cast<size_t>(index)].textSpan
                   : 0;
    }
    // Composing up to the character is enough to know its frame, so a question near the start of a
    // long story stays cheap.
    int32_t GetFrameIndexForText(TextIndex index) const override {
        return Compose(Composer::Reach::Text(index))->FrameOf(index);
    }
    // Each read composes what it needs before it answers, so no frame is ever reported as waiting
    // for composition.
    int32_t GetFirstDamagedFrameIndex() const override { return -1; }
    // Whether text is left over is known only when the flow has ended, so this needs the whole
    // story.
    bool IsOverset() const override { return Compose(Composer::Reach::Whole())->IsOverset(); }

private:
    KeptComposition Compose(const Composer::Reach& reach) const {
        return ComposeStory(GetDataBase(this), GetUID(this), reach);
    }
};

// Composing ahead does nothing here: the reading interfaces compose on demand, so a caller may ask
// for recomposition or leave it out and read the same answers.
class FrameListComposerImpl : public HostImpl<IFrameListComposer> {
public:
    using HostImpl<IFrameListComposer>::HostImpl;
    void RecomposeThruLastFrame() override {}
    void RecomposeThruTextIndex(TextIndex) override {}
};

// Like the frame list's composer, this has nothing to do in advance, and it reports no damage
// because a read never returns before its part is composed.
class GlobalRecomposeImpl : public HostImpl<IGlobalRecompose> {
public:
    using HostImpl<IGlobalRecompose>::HostImpl;
    void RecomposeAllStories() override {}
    bool IsDamaged() const override { return false; }
};

class WaxStrandImpl : public HostImpl<IWaxStrand> {
public:
    using HostImpl<IWaxStrand>::HostImpl;
    // Hands out a full copy of the composition. GetKeptComposition shares the same result without
    // copying it, which suits callers that only read.
    StoryComposition GetComposition() const override { return *Kept(Composer::Reach::Whole()); }
    std::shared_ptr<const StoryComposition> GetKeptComposition() const override {
        return Kept(Composer::Reach::Whole());
    }
    // The lines are copied into the result before the temporary pointer lets go of the
    // composition.
    std::vector<WaxLine> GetLines() const override { return Kept(Composer::Reach::Whole())->lines; }
    // Composes only through the character asked for, then copies its line. When LineOf finds none,
    // the answer is empty.
    std::optional<WaxLine> GetLineAt(TextIndex index) const override {
        const KeptComposition kept = Kept(Composer::Reach::Text(index));
        const StoryComposition& c = *kept;
        const int32_t line = c.LineOf(index);
        return line < 0 ? std::nullopt : std::optional<WaxLine>(c.lines[static_cast<size_t>(line)]);
    }

private:
    KeptComposition Kept(const Composer::Reach& reach) const {
        return ComposeStory(GetDataBase(this), GetUID(this), reach);
    }
};

// A parcel's key is its position in the composition's list: the columns of the thread come first,
// in thread order, and the table cells follow in the order the flow placed them.
class TextParcelListImpl : public HostImpl<ITextParcelList> {
public:
    using HostImpl<ITextParcelList>::HostImpl;
    // Cells add parcels while the flow goes on, so the count is final only for a whole
    // composition.
    int32_t GetParcelCount() const override {
        return static_cast<int32_t>(Compose(Composer::Reach::Whole())->parcels.size());
    }
    std::optional<Parcel> GetParcel(int32_t key) const override {
        const KeptComposition kept = Compose(Composer::Reach::Whole());
        const StoryComposition& c = *kept;
        if (key < 0 || key >= static_cast<int32_t>(c.parcels.size()))
            return std::nullopt;
        return c.parcels[static_cast<size_t>(key)];
    }
    int32_t GetParcelContaining(TextIndex index) const override {
        return Compose(Composer::Reach::Text(index))->ParcelOf(index);
    }
    // Gives -1 for a key out of range, for a point outside the parcel, and for a parcel without
    // lines of its own, such as a column filled by a table alone.
    TextIndex GetTextIndexAtPoint(int32_t key, const PMPoint& point) const override {
        const KeptComposition kept = Compose(Composer::Reach::Whole());
        const StoryComposition& c = *kept;
        if (key < 0 || key >= static_cast<int32_t>(c.parcels.size()))
            return -1;
        const Parcel& parcel = c.parcels[static_cast<size_t>(key)];
        if (!Inside(parcel.bounds, point))
            return -1;
        // The story's characters are needed to tell whether a line closes with a line end, which a
        // hit past its last character must stay in front of.
        InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
        return LayoutHit::InLines(c, parcel.lines, point, TextOf(story));
    }

private:
    KeptComposition Compose(const Composer::Reach& reach) const {
        return ComposeStory(GetDataBase(this), GetUID(this), reach);
    }
};

// Sits on a text frame and finds the story through the frame's column settings. Each question but
// GetFrameIndex composes through this frame and then looks the frame up, so a frame outside the
// thread gets a neutral answer: 0, -1 or an empty list.
class TextFrameColumnImpl : public HostImpl<ITextFrameColumn> {
public:
    using HostImpl<ITextFrameColumn>::HostImpl;
    UID GetStoryUID() const override {
        InterfacePtr<IMultiColumnTextFrame> frame = QueryOn<IMultiColumnTextFrame>(this);
        return frame ? frame->GetStoryUID() : kInvalidUID;
    }
    int32_t GetFrameIndex() const override {
        // The thread alone tells: nothing needs composing.
        return ComposeStory(GetDataBase(this), GetStoryUID(), Composer::Reach::FrameAt(-1))->FrameIndexOf(GetUID(this));
    }
    TextIndex GetTextStart() const override {
        const KeptComposition kept = Compose();
        const StoryComposition& c = *kept;
        const FrameComposition* f = Frame(c);
        return f ? f->textStart : 0;
    }
    int32_t GetTextSpan() const override {
        const KeptComposition kept = Compose();
        const StoryComposition& c = *kept;
        const FrameComposition* f = Frame(c);
        return f ? f->textSpan : 0;
    }
    // The argument is ignored: the frame as a whole is empty or not, and a frame outside the
    // thread counts as empty.
    bool GetIsEmpty(int32_t) const override { return GetTextSpan() == 0; }
    // The frame's own parcel list holds its columns only. The cells of tables shown in the frame
    // are found through ParcelsIn instead, so they add no bounds here.
    std::vector<PMRect> GetColumnBounds() const override {
        std::vector<PMRect> bounds;
        const KeptComposition kept = Compose();
        const StoryComposition& c = *kept;
        if (const FrameComposition* f = Frame(c))
            for (int32_t p : f->parcels)
                bounds.push_back(c.parcels[static_cast<size_t>(p)].bounds);
        return bounds;
    }
    std::vector<int32_t> GetParcelKeys() const override {
        return Compose()->ParcelsIn(GetUID(this));
    }
    // Tries the finest target first: table cells, then for the column under the point its table
    // parts, its text lines and at last its own start. A point outside all columns and cells gives
    // -1.
    TextIndex HitTest(const PMPoint& point) const override {
        const KeptComposition kept = Compose();
        const StoryComposition& c = *kept;
        const FrameComposition* f = Frame(c);
        if (!f)
            return -1;
        InterfacePtr<ITextModel> story = Query<ITextModel>(GetDataBase(this), GetStoryUID());
        const std::u32string& text = TextOf(story);
        // Cells lie inside a column's bounds, so they must be tried before the columns, or the
        // column would claim the point and answer with its own text.
        for (int32_t p : c.ParcelsIn(GetUID(this))) {
            const Parcel& parcel = c.parcels[static_cast<size_t>(p)];
            if (parcel.table.IsValid() && Inside(parcel.bounds, point))
                return LayoutHit::InLines(c, parcel.lines, point, text);
        }
        for (int32_t p : f->parcels) {
            const Parcel& column = c.parcels[static_cast<size_t>(p)];
            if (!Inside(column.bounds, point))
                continue;
            // A part lies in its frame's column, so only the frame's parts can be in this one.
            for (int32_t t : c.TablePartsIn(GetUID(this))) {
                const TablePart& part = c.tableParts[static_cast<size_t>(t)];
                // Reached for a point in the table but in none of the cells tried above, for
                // example on a header row repeated in a later part, whose cells have a parcel only
                // in the first part.
                if (part.parcel == p && Inside(part.bounds, point))
                    return part.textStart;
            }
            // The column's list holds running text only, since the lines of cells are listed with
            // their cells. It gives -1 just when the column has no such line.
            const TextIndex hit = LayoutHit::InLines(c, column.lines, point, text);
            if (hit >= 0)
                return hit;
            // A column without lines may still hold text, namely that of a table part. Failing
            // that, the frame's first character stands in, and a frame without text gives -1.
            return column.HoldsText() ? column.textStart : f->textSpan > 0 ? f->textStart : -1;
        }
        return -1;
    }
    std::vector<TablePart> GetTableParts() const override {
        std::vector<TablePart> parts;
        const KeptComposition kept = Compose();
        for (int32_t t : kept->TablePartsIn(GetUID(this)))
            parts.push_back(kept->tableParts[static_cast<size_t>(t)]);
        return parts;
    }

private:
    // Stops once this frame is final, so frames further down the thread are not composed for its
    // sake.
    KeptComposition Compose() const {
        return ComposeStory(GetDataBase(this), GetStoryUID(), Composer::Reach::Frame(GetUID(this)));
    }
    // The pointer leads into the composition passed in, so the caller must hold that composition
    // while using it.
    const FrameComposition* Frame(const StoryComposition& c) const {
        const int32_t f = c.FrameIndexOf(GetUID(this));
        return f < 0 ? nullptr : &c.frames[static_cast<size_t>(f)];
    }
};

// Answers for a whole table, in parts: one for each column the table was laid into. It composes
// the story until the table is complete or the flow has ended.
class TableLayoutImpl : public HostImpl<ITableLayout> {
public:
    using HostImpl<ITableLayout>::HostImpl;
    int32_t GetFrameCount() const override { return static_cast<int32_t>(GetFrames().size()); }
    std::optional<TablePart> GetFrame(int32_t index) const override {
        const std::vector<TablePart> frames = GetFrames();
        if (index < 0 || index >= static_cast<int32_t>(frames.size()))
            return std::nullopt;
        return frames[static_cast<size_t>(index)];
    }
    // Parts come in the order they were placed. A table that no column reached gives an empty
    // list, even though the finished composition may keep row heights for it.
    std::vector<TablePart> GetFrames() const override {
        const Database* db = GetDataBase(this);
        const UID table = GetUID(this);
        std::vector<TablePart> parts;
        const KeptComposition kept = ComposeStory(db, TableStory(db, table), Composer::Reach::Table(table));
        auto found = kept->tables.find(table);
        if (found == kept->tables.end())
            return parts;
        for (int32_t t : found->second.parts)
            parts.push_back(kept->tableParts[static_cast<size_t>(t)]);
        return parts;
    }
    // True once the part with the table's last body rows and its footer is placed. It stays false
    // when the columns ran out partway, although GetFrames then still lists the parts that were
    // placed.
    bool IsComplete() const override {
        const Database* db = GetDataBase(this);
        const KeptComposition kept =
            ComposeStory(db, TableStory(db, GetUID(this)), Composer::Reach::Table(GetUID(this)));
        const StoryComposition& c = *kept;
        auto found = c.tables.find(GetUID(this));
        return found != c.tables.end() && found->second.complete;
    }
};

// Row heights come from the composition, because rows can grow with their text. Column widths are
// taken as set in the model and need no composing.
class TableGeometryImpl : public HostImpl<ITableGeometry> {
public:
    using HostImpl<ITableGeometry>::HostImpl;
    PMReal GetRowHeight(int32_t row) const override { return GetRowHeights(RowRange(row, 1)); }
    // Rows outside the table are skipped rather than refused: with three rows of 20, asking for
    // five rows from row 2 gives 20. A table the composition has no entry for gives 0.
    PMReal GetRowHeights(const RowRange& rows) const override {
        const Database* db = GetDataBase(this);
        const KeptComposition kept =
            ComposeStory(db, TableStory(db, GetUID(this)), Composer::Reach::Table(GetUID(this)));
        const StoryComposition& c = *kept;
        auto found = c.tables.find(GetUID(this));
        if (found == c.tables.end())
            return 0;
        PMReal sum = 0;
        for (int32_t r = rows.start; r < rows.start + rows.count; ++r)
            if (r >= 0 && r < static_cast<int32_t>(found->second.rowHeights.size()))
                sum += found->second.rowHeights[static_cast<size_t>(r)];
        return sum;
    }
    PMReal GetColumnWidth(int32_t column) const override {
        InterfacePtr<ITableModel> table = QueryOn<ITableModel>(this);
        if (!table || column < 0 || column >= table->GetData().ColumnCount())
            return 0;
        return table->GetData().columnWidths[static_cast<size_t>(column)];
    }
};

// Sits on one table frame and answers for the part of the table that frame shows. Without a part,
// as when the columns ran out before it, the answers are empty, zero or invalid.
class TableFrameImpl : public HostImpl<ITableFrame> {
public:
    using HostImpl<ITableFrame>::HostImpl;
    UIDRef GetTableModelRef() const override {
        InterfacePtr<ITableFrameData> data = QueryOn<ITableFrameData>(this);
        return data ? UIDRef(GetDataBase(this), data->GetTableUID()) : UIDRef();
    }
    bool IsComposed() const override { return GetPart().has_value(); }
    // Finds the part by this frame's UID in the composition of the table's story, and copies it,
    // so the result stays good after the composition is released.
    std::optional<TablePart> GetPart() const override {
        const Database* db = GetDataBase(this);
        const UID table = GetTableModelRef().GetUID();
        const KeptComposition kept = ComposeStory(db, TableStory(db, table), Composer::Reach::Table(table));
        const int32_t part = kept->TablePartOf(GetUID(this));
        return part < 0 ? std::nullopt : std::optional<TablePart>(kept->tableParts[static_cast<size_t>(part)]);
    }
    PMRect GetBounds() const override {
        const std::optional<TablePart> part = GetPart();
        return part ? part->bounds : PMRect();
    }
    // Counts the rows shown, with the header and footer rows repeated in this part. GetBodyRows
    // leaves those out.
    int32_t GetRowCount() const override {
        const std::optional<TablePart> part = GetPart();
        return part ? static_cast<int32_t>(part->rows.size()) : 0;
    }
    RowRange GetBodyRows() const override {
        const std::optional<TablePart> part = GetPart();
        return part ? part->bodyRows : RowRange();
    }
    UID GetTextFrameUID() const override {
        const std::optional<TablePart> part = GetPart();
        return part ? part->frame : kInvalidUID;
    }
    // The point is measured from the part's top left corner, while row bounds are on the
    // pasteboard. With the part at (100, 200), the point (5, 10) becomes (105, 210) before it is
    // compared.
    GridAddress HitTest(const PMPoint& point) const override {
        const std::optional<TablePart> part = GetPart();
        InterfacePtr<ITableModel> table = Query<ITableModel>(GetTableModelRef());
        if (!part || !table)
            return kBadGridAddress;
        const PMPoint at(part->bounds.Left() + point.x, part->bounds.Top() + point.y);
        for (size_t i = 0; i < part->rows.size(); ++i) {
            const PMRect& row = part->rowBounds[i];
            if (at.y < row.Top() - kTolerance || at.y > row.Bottom() + kTolerance)
                continue;
            PMReal x = row.Left();
            for (int32_t k = 0; k < table->GetData().ColumnCount(); ++k) {
                const PMReal w = table->GetData().columnWidths[static_cast<size_t>(k)];
                // On an edge shared by two columns the left one answers. The row is looked up
                // through part->rows, since the i-th row shown is not row i of the table in a
                // later part, and a merged cell answers with its anchor.
                if (at.x >= x - kTolerance && at.x <= x + w + kTolerance)
                    return table->GetCellAnchor(GridAddress(part->rows[i], k));
                x += w;
            }
        }
        return kBadGridAddress;
    }
    // A cell counts as shown when the part has at least one of the rows it spans, not just its
    // anchor row: a cell anchored in row 3 with a row span of 2 is shown by a part with row 3 or
    // row 4.
    bool ShowsCell(const GridAddress& address) const override {
        const std::optional<TablePart> part = GetPart();
        InterfacePtr<ITableModel> table = Query<ITableModel>(GetTableModelRef());
        if (!part || !table || !table->IsValidGridAddress(address))
            return false;
        const GridAddress anchor = table->GetCellAnchor(address);
        const GridSpan span = table->GetCellSpan(address);
        return std::any_of(part->rows.begin(), part->rows.end(),
                           [&](int32_t r) { return r >= anchor.row && r < anchor.row + span.rowSpan; });
    }
    // The result is on the pasteboard, unlike the point HitTest takes. It covers only those rows
    // of the cell that this part shows.
    PMRect GetCellBounds(const GridAddress& address) const override {
        const std::optional<TablePart> part = GetPart();
        InterfacePtr<ITableModel> table = Query<ITableModel>(GetTableModelRef());
        if (!part || !table || !ShowsCell(address))
            return PMRect();
        const GridAddress anchor = table->GetCellAnchor(address);
        const GridSpan span = table->GetCellSpan(address);
        PMRect bounds;
        bool first = true;
        for (size_t i = 0; i < part->rows.size(); ++i) {
            if (part->rows[i] < anchor.row || part->rows[i] >= anchor.row + span.rowSpan)
                continue;
            // The first row replaces the empty rectangle instead of being joined with it, which
            // could stretch the bounds toward the origin. ShowsCell was true, so at least one row
            // gets here.
            bounds = first ? part->rowBounds[i] : bounds.Union(part->rowBounds[i]);
            first = false;
        }
        // The row bounds cover the table's full width, so the cell's own extent is cut out by
        // column widths: with widths 50, 60 and 70, a cell anchored in column 1 spanning two
        // starts 50 from the left and is 130 wide.
        PMReal x = bounds.Left();
        for (int32_t k = 0; k < anchor.col; ++k)
            x += table->GetData().columnWidths[static_cast<size_t>(k)];
        PMReal w = 0;
        for (int32_t k = anchor.col; k < anchor.col + span.colSpan; ++k)
            w += table->GetData().columnWidths[static_cast<size_t>(k)];
        return PMRect(x, bounds.Top(), x + w, bounds.Bottom());
    }
    // Looks at rows alone, since a part shows the full width of its rows. The area's bottom row is
    // exclusive.
    bool IntersectsArea(const GridArea& area) const override {
        const std::optional<TablePart> part = GetPart();
        return part && std::any_of(part->rows.begin(), part->rows.end(),
                                   [&](int32_t r) { return r >= area.topRow && r < area.bottomRow; });
    }
};
}  // namespace

namespace LayoutHit {
TextIndex InLines(const StoryComposition& composition, const std::vector<int32_t>& lines, const PMPoint& point,
                  const std::u32string& text) {
    if (lines.empty())
        return -1;
    // Starting from the last line covers a point below them all. Only bottoms are compared, so a
    // point above the first line falls to that one, and the lines must be listed from top to
    // bottom.
    const WaxLine* line = &composition.lines[static_cast<size_t>(lines.back())];
    for (int32_t l : lines) {
        if (point.y < composition.lines[static_cast<size_t>(l)].Bottom()) {
            line = &composition.lines[static_cast<size_t>(l)];
            break;
        }
    }
    PMReal x = line->left;
    for (const WaxRun& run : line->runs) {
        for (int32_t i = 0; i < run.span; ++i) {
            const PMReal w = run.widths[static_cast<size_t>(i)];
            // Each half of a character belongs to its nearer side. With two characters 6 wide from
            // x = 10, a point at 12 gives the first, since 12 < 13, and a point at 14 gives the
            // second, since 14 < 19.
            if (point.x < x + w / 2)
                return run.start + i;
            x += w;
        }
    }
    // Past the line's last character: before its line end, if any.
    const TextIndex end = line->start + line->span;
    const size_t last = static_cast<size_t>(end - 1);
    // Stepping past the line end would put the position on the next line or in the next cell. A
    // line from 10 with span 6 whose last character is a line end gives 15, otherwise 16. The span
    // is tested first because an empty line has no last character to look at.
    if (line->span > 0 && last < text.size() && (TextChar::IsLineEnd(text[last]) || text[last] == kTextChar_CellEnd))
        return end - 1;
    return end;
}
}  // namespace LayoutHit

// Ties each class above to its implementation ID and a factory that makes it. A new implementation
// class needs an entry here before the model can make it by ID.
void RegisterLayoutImplementations(ObjectModel& model) {
    const struct {
        ImplementationID id;
        const char* name;
        ImplementationFactory factory;
    } impls[] = {
        {kFrameListImpl, "kFrameListImpl", &MakeImplementation<FrameListImpl>},
        {kFrameListComposerImpl, "kFrameListComposerImpl", &MakeImplementation<FrameListComposerImpl>},
        {kWaxStrandImpl, "kWaxStrandImpl", &MakeImplementation<WaxStrandImpl>},
        {kTextParcelListImpl, "kTextParcelListImpl", &MakeImplementation<TextParcelListImpl>},
        {kTextFrameColumnImpl, "kTextFrameColumnImpl", &MakeImplementation<TextFrameColumnImpl>},
        {kTableLayoutImpl, "kTableLayoutImpl", &MakeImplementation<TableLayoutImpl>},
        {kTableGeometryImpl, "kTableGeometryImpl", &MakeImplementation<TableGeometryImpl>},
        {kTableFrameImpl, "kTableFrameImpl", &MakeImplementation<TableFrameImpl>},
        {kGlobalRecomposeImpl, "kGlobalRecomposeImpl", &MakeImplementation<GlobalRecomposeImpl>},
    };
    for (const auto& impl : impls)
        model.RegisterImplementation(impl.id, impl.name, impl.factory);
}
