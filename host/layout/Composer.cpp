#include "host/layout/Composer.h"

#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ITextColumnSettings.h"
#include "host/doc/SpreadLayout.h"
#include "host/text/ITableModel.h"
#include "host/text/TextAccess.h"
#include "host/text/TextImpls.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr PMReal kTolerance = 1e-8;
constexpr PMReal kTabStop = 36;

bool IsWhite(UTF32TextChar c) {
    return c == kTextChar_Space || c == kTextChar_Tab || TextChar::IsLineEnd(c) || c == kTextChar_CellEnd ||
           c == kTextChar_ZeroWidthNonbreakingSpace;
}

class StoryComposer {
public:
    StoryComposer(const Database* db, const StoryImpl& story, std::optional<Composer::FrameOverride> override)
        : fDb(db), fContent(story.GetContent()), fText(fContent.GetText()), fOverride(override) {
        fOut.length = fContent.Length();
        Measure();
        BuildColumns(story.GetFrameUIDs());
    }

    StoryComposition Run() {
        fParcel = fColumns > 0 ? 0 : -1;
        if (fParcel >= 0)
            fY = fOut.parcels[0].bounds.Top();
        fOut.composedEnd = fOut.length;
        TextIndex i = 0;
        bool placed = true;
        for (const TextAnchor& anchor : fContent.GetAnchors()) {
            if (anchor.kind != TextAnchor::kTable)
                continue;
            const auto span = fContent.GetTableSpan(anchor.object);
            if (!span || span->start < i)
                continue;
            if (!(placed = FlowText(i, span->start)))
                break;
            if (!(placed = PlaceTable(anchor.object, *span)))
                break;
            i = span->end + 1;
        }
        if (placed)
            FlowText(i, fOut.length);
        // Tables no column reached still have rows of a height.
        for (const TextAnchor& anchor : fContent.GetAnchors()) {
            if (anchor.kind != TextAnchor::kTable || fOut.tables.contains(anchor.object))
                continue;
            const auto span = fContent.GetTableSpan(anchor.object);
            InterfacePtr<ITableModel> table = Query<ITableModel>(fDb, anchor.object);
            if (span && table)
                fOut.tables[anchor.object].rowHeights = RowHeights(table->GetData(), *span, nullptr);
        }
        fOut.IndexFrames();
        // A frame that shows no text starts where the text before it ended, as the frames
        // after a story's end do in the host.
        TextIndex reached = 0;
        for (FrameComposition& frame : fOut.frames) {
            TextIndex start = -1;
            TextIndex end = -1;
            for (int32_t p : fOut.ParcelsIn(frame.frame)) {
                const Parcel& parcel = fOut.parcels[static_cast<size_t>(p)];
                if (!parcel.HoldsText())
                    continue;
                start = start < 0 ? parcel.textStart : std::min(start, parcel.textStart);
                end = std::max(end, parcel.textStart + parcel.textSpan);
            }
            frame.textStart = start < 0 ? reached : start;
            frame.textSpan = start < 0 ? 0 : end - start;
            if (start >= 0)
                reached = end;
        }
        return std::move(fOut);
    }

private:
    struct Line {
        TextIndex end = 0;
        PMReal width = 0;
        PMReal height = 0;
        PMReal ascent = 0;
        std::vector<WaxRun> runs;
    };

    // Point sizes, break modes and inline sizes, read once.
    void Measure() {
        const TextIndex length = fOut.length;
        fSize.assign(static_cast<size_t>(length), TextStyles::kDefaultPointSize);
        fBreak.assign(static_cast<size_t>(length), 0);
        std::map<std::pair<int32_t, size_t>, PMReal> sizes;
        int32_t paragraph = 0;
        TextIndex runStart = 0;
        size_t run = 0;
        const std::vector<CharRun>& runs = fContent.GetCharRuns();
        for (TextIndex i = 0; i < length; ++i) {
            while (run + 1 < runs.size() && i >= runStart + runs[run].length)
                runStart += runs[run++].length;
            auto found = sizes.find({paragraph, run});
            if (found == sizes.end()) {
                const TextFormat& para = fContent.GetParagraphFormat(paragraph);
                const PMReal size =
                    TextStyles::PointSize(fDb, para, run < runs.size() ? runs[run].format : TextFormat{});
                found = sizes.emplace(std::make_pair(paragraph, run), size).first;
            }
            fSize[static_cast<size_t>(i)] = found->second;
            if (i == 0 || StoryContent::IsParagraphEnd(fText[static_cast<size_t>(i - 1)]))
                fBreak[static_cast<size_t>(i)] =
                    static_cast<int32_t>(TextStyles::Resolve(fDb, fContent.GetParagraphFormat(paragraph), TextFormat{},
                                                             kTextAttrBreakBeforeBoss)
                                             .value_or(0));
            if (StoryContent::IsParagraphEnd(fText[static_cast<size_t>(i)]))
                ++paragraph;
        }
        for (const TextAnchor& anchor : fContent.GetAnchors()) {
            if (anchor.kind != TextAnchor::kInline)
                continue;
            InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDb, anchor.object);
            const PMRect box = geometry ? geometry->GetPathBoundingBox() : PMRect();
            fInlines[anchor.index] = {std::max<PMReal>(0, box.Width()), std::max<PMReal>(0, box.Height())};
        }
    }

    void BuildColumns(const std::vector<UID>& frames) {
        for (size_t f = 0; f < frames.size(); ++f) {
            FrameComposition frame;
            frame.frame = frames[f];
            InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(fDb, frames[f]);
            InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDb, frames[f]);
            if (columns && geometry) {
                PMRect inner = geometry->GetPathBoundingBox();
                if (fOverride && fOverride->frame == frames[f]) {
                    const PMRect inset = columns->GetInset();
                    inner.Bottom(inner.Top() - inset.Top() + fOverride->height - inset.Bottom());
                }
                const PMMatrix toPasteboard = SpreadLayout::GetInnerToPasteboard(fDb, frames[f]);
                const int32_t n = std::max(1, columns->GetColumnCount());
                const PMReal gutter = columns->GetGutter();
                PMReal width = std::max<PMReal>(0, (inner.Width() - (n - 1) * gutter) / n);
                InterfacePtr<ITextColumnSettings> settings = Query<ITextColumnSettings>(fDb, frames[f]);
                if (settings && settings->GetUseFixedColumnWidth())
                    width = settings->GetFixedWidth();
                for (int32_t k = 0; k < n; ++k) {
                    const PMReal left = inner.Left() + k * (width + gutter);
                    Parcel parcel;
                    parcel.frame = frames[f];
                    parcel.frameIndex = static_cast<int32_t>(f);
                    parcel.column = k;
                    parcel.bounds =
                        toPasteboard.TransformBounds(PMRect(left, inner.Top(), left + width, inner.Bottom()));
                    frame.parcels.push_back(static_cast<int32_t>(fOut.parcels.size()));
                    fOut.parcels.push_back(parcel);
                }
            }
            fOut.frames.push_back(frame);
        }
        fColumns = static_cast<int32_t>(fOut.parcels.size());
    }

    PMReal Advance(TextIndex i, PMReal x) const {
        const UTF32TextChar c = fText[static_cast<size_t>(i)];
        if (c == kTextChar_Tab)
            return (std::floor((x + 1e-9) / kTabStop) + 1) * kTabStop - x;
        if (c == kTextChar_ZeroWidthNonbreakingSpace || TextChar::IsLineEnd(c) || TextChar::IsTableChar(c))
            return 0;
        if (c == kTextChar_ObjectReplacementCharacter)
            if (auto found = fInlines.find(i); found != fInlines.end())
                return found->second.first;
        return 0.5 * fSize[static_cast<size_t>(i)];
    }

    // The line from start in a column of the width, ending by end at the latest.
    Line BreakLine(TextIndex start, TextIndex end, PMReal width) const {
        PMReal x = 0;
        TextIndex j = start;
        TextIndex lastBreak = -1;
        while (j < end) {
            const UTF32TextChar c = fText[static_cast<size_t>(j)];
            if (TextChar::IsLineEnd(c) || c == kTextChar_CellEnd) {
                ++j;
                break;
            }
            const PMReal w = Advance(j, x);
            if (c == kTextChar_Space) {
                x += w;
                lastBreak = ++j;
                continue;
            }
            if (j > start && x + w > width + kTolerance) {
                if (lastBreak > start)
                    j = lastBreak;
                break;
            }
            x += w;
            ++j;
        }
        Line line;
        line.end = j;
        x = 0;
        for (TextIndex i = start; i < j; ++i) {
            const PMReal size = fSize[static_cast<size_t>(i)];
            const PMReal w = Advance(i, x);
            PMReal height = 1.2 * size;
            PMReal ascent = 0.8 * size;
            if (fText[static_cast<size_t>(i)] == kTextChar_ObjectReplacementCharacter)
                if (auto found = fInlines.find(i); found != fInlines.end()) {
                    height = std::max(height, found->second.second);
                    ascent = std::max(ascent, found->second.second);
                }
            line.height = std::max(line.height, height);
            line.ascent = std::max(line.ascent, ascent);
            if (line.runs.empty() || line.runs.back().pointSize != size)
                line.runs.push_back(WaxRun{i, 0, x, size, {}});
            ++line.runs.back().span;
            line.runs.back().widths.push_back(w);
            x += w;
        }
        line.width = x;
        return line;
    }

    void Extend(int32_t parcel, TextIndex start, TextIndex end) {
        Parcel& p = fOut.parcels[static_cast<size_t>(parcel)];
        if (end <= start)
            return;
        if (!p.HoldsText()) {
            p.textStart = start;
            p.textSpan = end - start;
            return;
        }
        const TextIndex s = std::min(p.textStart, start);
        const TextIndex e = std::max(p.textStart + p.textSpan, end);
        p.textStart = s;
        p.textSpan = e - s;
    }

    bool NextParcel(bool nextFrame) {
        int32_t next = fParcel + 1;
        if (nextFrame && fParcel >= 0)
            while (next < fColumns && fOut.parcels[static_cast<size_t>(next)].frameIndex ==
                                          fOut.parcels[static_cast<size_t>(fParcel)].frameIndex)
                ++next;
        if (fParcel < 0 || next >= fColumns) {
            fParcel = -1;
            return false;
        }
        fParcel = next;
        fY = fOut.parcels[static_cast<size_t>(fParcel)].bounds.Top();
        fColumnEmpty = true;
        return true;
    }

    WaxLine Place(TextIndex start, const Line& line, PMReal left, PMReal top, int32_t parcel) {
        WaxLine wax;
        wax.start = start;
        wax.span = line.end - start;
        wax.left = left;
        wax.top = top;
        wax.ascent = line.ascent;
        wax.baseline = top + line.ascent;
        wax.height = line.height;
        wax.width = line.width;
        wax.parcel = parcel;
        wax.runs = line.runs;
        fOut.parcels[static_cast<size_t>(parcel)].lines.push_back(static_cast<int32_t>(fOut.lines.size()));
        fOut.lines.push_back(wax);
        return wax;
    }

    // Lines of [start, end) into the columns; false (with the composed end set) when the
    // columns run out.
    bool FlowText(TextIndex start, TextIndex end) {
        TextIndex i = start;
        while (i < end) {
            if (fParcel < 0) {
                fOut.composedEnd = i;
                return false;
            }
            const int32_t mode = fBreak[static_cast<size_t>(i)];
            if (mode >= 2 && !fColumnEmpty && !NextParcel(mode >= 3)) {
                fOut.composedEnd = i;
                return false;
            }
            Line line;
            for (;;) {
                const PMRect& column = fOut.parcels[static_cast<size_t>(fParcel)].bounds;
                line = BreakLine(i, end, column.Width());
                if (fY + line.height <= column.Bottom() + kTolerance)
                    break;
                if (!NextParcel(false)) {
                    fOut.composedEnd = i;
                    return false;
                }
            }
            Place(i, line, fOut.parcels[static_cast<size_t>(fParcel)].bounds.Left(), fY, fParcel);
            Extend(fParcel, i, line.end);
            fY += line.height;
            fColumnEmpty = false;
            i = line.end;
        }
        return true;
    }

    struct CellLayout {
        TextIndex start = 0;
        TextIndex end = 0;  // its end character
        std::vector<std::pair<TextIndex, Line>> lines;
        PMReal content = 0;  // lines and insets
        PMReal insetLeft = 0;
        PMReal insetTop = 0;
    };

    // The cells' lines and the rows' heights.
    std::vector<PMReal> RowHeights(const TableData& data, const StoryContent::TableSpan& span,
                                   std::vector<CellLayout>* layouts) const {
        const int32_t rows = data.RowCount();
        const size_t cellCount = std::min(data.cells.size(), span.cellEnds.size());
        std::vector<CellLayout> cells(cellCount);
        for (size_t i = 0; i < cellCount; ++i) {
            const TableCell& cell = data.cells[i];
            CellLayout& layout = cells[i];
            layout.start = i == 0 ? span.start + 1 : span.cellEnds[i - 1] + 1;
            layout.end = span.cellEnds[i];
            layout.insetLeft = cell.attributes.Get(kCellAttrInsetLeftBoss).value_or(0);
            layout.insetTop = cell.attributes.Get(kCellAttrInsetTopBoss).value_or(0);
            const PMReal insetRight = cell.attributes.Get(kCellAttrInsetRightBoss).value_or(0);
            const PMReal insetBottom = cell.attributes.Get(kCellAttrInsetBottomBoss).value_or(0);
            PMReal width = 0;
            for (int32_t k = cell.anchor.col; k < cell.anchor.col + cell.span.colSpan && k < data.ColumnCount(); ++k)
                width += data.columnWidths[static_cast<size_t>(k)];
            width = std::max<PMReal>(0, width - layout.insetLeft - insetRight);
            layout.content = layout.insetTop + insetBottom;
            for (TextIndex at = layout.start; at <= layout.end;) {
                const Line line = BreakLine(at, layout.end + 1, width);
                layout.content += line.height;
                layout.lines.emplace_back(at, line);
                at = line.end;
            }
        }
        std::vector<PMReal> heights(static_cast<size_t>(rows));
        for (int32_t r = 0; r < rows; ++r)
            heights[static_cast<size_t>(r)] = data.rows[static_cast<size_t>(r)].height;
        for (size_t i = 0; i < cellCount; ++i) {
            const TableCell& cell = data.cells[i];
            if (cell.span.rowSpan != 1 || cell.anchor.row >= rows ||
                !data.rows[static_cast<size_t>(cell.anchor.row)].autoGrow)
                continue;
            PMReal& h = heights[static_cast<size_t>(cell.anchor.row)];
            h = std::max(h, cells[i].content);
        }
        for (size_t i = 0; i < cellCount; ++i) {
            const TableCell& cell = data.cells[i];
            if (cell.span.rowSpan < 2)
                continue;
            const int32_t last = std::min(rows, cell.anchor.row + cell.span.rowSpan) - 1;
            PMReal sum = 0;
            for (int32_t r = cell.anchor.row; r <= last; ++r)
                sum += heights[static_cast<size_t>(r)];
            if (cells[i].content > sum && data.rows[static_cast<size_t>(last)].autoGrow)
                heights[static_cast<size_t>(last)] += cells[i].content - sum;
        }
        if (layouts)
            *layouts = std::move(cells);
        return heights;
    }

    bool PlaceTable(UID tableUID, const StoryContent::TableSpan& span) {
        InterfacePtr<ITableModel> table = Query<ITableModel>(fDb, tableUID);
        if (!table)
            return FlowText(span.start, span.end + 1);
        const TableData& data = table->GetData();
        const int32_t rows = data.RowCount();
        const size_t cellCount = std::min(data.cells.size(), span.cellEnds.size());
        TableComposition& composition = fOut.tables[tableUID];

        std::vector<CellLayout> cells;
        const std::vector<PMReal> heights = RowHeights(data, span, &cells);
        composition.rowHeights = heights;

        // Body rows in units that stay together (rows a cell spans).
        const int32_t bodyStart = data.headerRows;
        const int32_t bodyEnd = rows - data.footerRows;
        std::vector<std::pair<int32_t, int32_t>> units;
        for (int32_t r = bodyStart; r < bodyEnd;) {
            int32_t end = r + 1;
            for (bool grew = true; grew;) {
                grew = false;
                for (size_t i = 0; i < cellCount; ++i) {
                    const TableCell& cell = data.cells[i];
                    if (cell.anchor.row >= r && cell.anchor.row < end && cell.anchor.row + cell.span.rowSpan > end) {
                        end = std::min(bodyEnd, cell.anchor.row + cell.span.rowSpan);
                        grew = true;
                    }
                }
                if (end >= bodyEnd)
                    break;
            }
            units.emplace_back(r, end);
            r = end;
        }
        auto rowsHeight = [&](int32_t from, int32_t to) {
            PMReal sum = 0;
            for (int32_t r = from; r < to; ++r)
                sum += heights[static_cast<size_t>(r)];
            return sum;
        };
        const PMReal headerHeight = rowsHeight(0, bodyStart);
        const PMReal footerHeight = rowsHeight(bodyEnd, rows);
        PMReal tableWidth = 0;
        for (PMReal w : data.columnWidths)
            tableWidth += w;
        // The first cell anchored in a row at or after the row.
        auto firstCellFrom = [&](int32_t row) {
            for (size_t i = 0; i < cellCount; ++i)
                if (data.cells[i].anchor.row >= row)
                    return static_cast<int32_t>(i);
            return static_cast<int32_t>(cellCount);
        };

        size_t unit = 0;
        int32_t partIndex = 0;
        const bool noBody = units.empty();
        while (unit < units.size() || (noBody && partIndex == 0)) {
            if (fParcel < 0) {
                fOut.composedEnd = span.start;
                if (partIndex > 0 && unit < units.size()) {
                    const int32_t first = firstCellFrom(units[unit].first);
                    fOut.composedEnd =
                        static_cast<size_t>(first) < cellCount ? cells[static_cast<size_t>(first)].start : span.end;
                }
                return false;
            }
            const PMRect column = fOut.parcels[static_cast<size_t>(fParcel)].bounds;
            const PMReal firstUnit = noBody ? 0 : rowsHeight(units[unit].first, units[unit].second);
            if (!fColumnEmpty && fY + headerHeight + firstUnit + footerHeight > column.Bottom() + kTolerance) {
                NextParcel(false);
                continue;
            }
            // The units this part takes.
            size_t taken = unit;
            PMReal y = fY + headerHeight;
            while (taken < units.size()) {
                const PMReal h = rowsHeight(units[taken].first, units[taken].second);
                if (taken > unit && y + h + footerHeight > column.Bottom() + kTolerance)
                    break;
                y += h;
                ++taken;
            }
            while (taken < units.size() && taken > unit + 1 &&
                   data.rows[static_cast<size_t>(units[taken - 1].second - 1)].keepWithNext) {
                --taken;
            }
            const bool last = taken >= units.size();
            PlacePart(tableUID, data, cells, heights, partIndex, bodyStart, bodyEnd,
                      noBody ? RowRange(bodyStart, 0)
                             : RowRange(units[unit].first, units[taken - 1].second - units[unit].first),
                      last, tableWidth, span);
            composition.parts.push_back(static_cast<int32_t>(fOut.tableParts.size()) - 1);
            unit = taken;
            ++partIndex;
            if (!last && !NextParcel(false)) {
                const int32_t first = firstCellFrom(units[unit].first);
                fOut.composedEnd =
                    static_cast<size_t>(first) < cellCount ? cells[static_cast<size_t>(first)].start : span.end;
                return false;
            }
        }
        composition.complete = true;
        return true;
    }

    void PlacePart(UID tableUID, const TableData& data, const std::vector<CellLayout>& cells,
                   const std::vector<PMReal>& heights, int32_t index, int32_t bodyStart, int32_t bodyEnd, RowRange body,
                   bool last, PMReal tableWidth, const StoryContent::TableSpan& span) {
        const PMRect column = fOut.parcels[static_cast<size_t>(fParcel)].bounds;
        TablePart part;
        part.table = tableUID;
        part.index = index;
        part.tableFrame =
            static_cast<size_t>(index) < data.frames.size() ? data.frames[static_cast<size_t>(index)] : kInvalidUID;
        part.parcel = fParcel;
        part.frame = fOut.parcels[static_cast<size_t>(fParcel)].frame;
        part.frameIndex = fOut.parcels[static_cast<size_t>(fParcel)].frameIndex;
        part.headerRows = bodyStart;
        part.bodyRows = body;
        part.footerRows = data.RowCount() - bodyEnd;
        part.last = last;
        const PMReal left = column.Left();
        PMReal y = fY;
        std::map<int32_t, PMReal> rowTop;
        auto show = [&](int32_t r) {
            part.rows.push_back(r);
            part.rowBounds.push_back(PMRect(left, y, left + tableWidth, y + heights[static_cast<size_t>(r)]));
            rowTop[r] = y;
            y += heights[static_cast<size_t>(r)];
        };
        for (int32_t r = 0; r < bodyStart; ++r)
            show(r);
        for (int32_t r = body.start; r < body.start + body.count; ++r)
            show(r);
        for (int32_t r = bodyEnd; r < data.RowCount(); ++r)
            show(r);
        part.bounds = PMRect(left, fY, left + tableWidth, y);

        // The cells this part is home to: the header's in the first part, the footer's in
        // the last, the body rows' it shows.
        auto home = [&](int32_t row) {
            return (row < bodyStart && index == 0) || (row >= bodyEnd && last) ||
                   (row >= body.start && row < body.start + body.count);
        };
        TextIndex start = -1;
        TextIndex end = -1;
        const int32_t partParcel = fParcel;
        for (size_t i = 0; i < cells.size(); ++i) {
            const TableCell& cell = data.cells[i];
            if (!home(cell.anchor.row) || !rowTop.contains(cell.anchor.row))
                continue;
            PMReal x = left;
            for (int32_t k = 0; k < cell.anchor.col; ++k)
                x += data.columnWidths[static_cast<size_t>(k)];
            PMReal w = 0;
            for (int32_t k = cell.anchor.col; k < cell.anchor.col + cell.span.colSpan && k < data.ColumnCount(); ++k)
                w += data.columnWidths[static_cast<size_t>(k)];
            PMReal h = 0;
            for (int32_t r = cell.anchor.row; r < cell.anchor.row + cell.span.rowSpan && r < data.RowCount(); ++r)
                h += heights[static_cast<size_t>(r)];
            Parcel parcel;
            parcel.frame = part.frame;
            parcel.frameIndex = part.frameIndex;
            parcel.table = tableUID;
            parcel.cell = cell.anchor;
            parcel.bounds = PMRect(x, rowTop[cell.anchor.row], x + w, rowTop[cell.anchor.row] + h);
            const int32_t cellParcel = static_cast<int32_t>(fOut.parcels.size());
            fOut.parcels.push_back(parcel);
            PMReal top = parcel.bounds.Top() + cells[i].insetTop;
            for (const auto& [at, line] : cells[i].lines) {
                Place(at, line, x + cells[i].insetLeft, top, cellParcel);
                top += line.height;
            }
            Extend(cellParcel, cells[i].start, cells[i].end + 1);
            start = start < 0 ? cells[i].start : std::min(start, cells[i].start);
            end = std::max(end, cells[i].end + 1);
        }
        if (index == 0) {
            start = span.start;
            end = std::max(end, span.start + 1);
        }
        if (last)
            end = span.end + 1;
        if (start >= 0) {
            part.textStart = start;
            part.textSpan = end - start;
            Extend(partParcel, start, end);
        }
        fOut.tableParts.push_back(part);
        fY = y;
        fColumnEmpty = false;
    }

    const Database* fDb;
    const StoryContent& fContent;
    const std::u32string& fText;
    std::optional<Composer::FrameOverride> fOverride;
    std::vector<PMReal> fSize;
    std::vector<int32_t> fBreak;
    std::map<TextIndex, std::pair<PMReal, PMReal>> fInlines;
    StoryComposition fOut;
    int32_t fColumns = 0;
    int32_t fParcel = -1;
    PMReal fY = 0;
    bool fColumnEmpty = true;
};
}  // namespace

PMReal WaxLine::GetVisibleWidth(const std::u32string& text) const {
    PMReal width = this->width;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        for (int32_t i = run->span - 1; i >= 0; --i) {
            const size_t at = static_cast<size_t>(run->start + i);
            if (at >= text.size() || !IsWhite(text[at]))
                return width;
            width -= run->widths[static_cast<size_t>(i)];
        }
    }
    return width;
}

int32_t StoryComposition::FrameOf(TextIndex index) const {
    for (size_t f = 0; f < frames.size(); ++f)
        if (index >= frames[f].textStart && index < frames[f].textStart + frames[f].textSpan)
            return static_cast<int32_t>(f);
    return -1;
}

int32_t StoryComposition::ParcelOf(TextIndex index) const {
    int32_t column = -1;
    for (size_t p = 0; p < parcels.size(); ++p) {
        const Parcel& parcel = parcels[p];
        if (!(index >= parcel.textStart && index < parcel.textStart + parcel.textSpan))
            continue;
        if (parcel.table.IsValid())
            return static_cast<int32_t>(p);
        if (column < 0)
            column = static_cast<int32_t>(p);
    }
    return column;
}

int32_t StoryComposition::LineOf(TextIndex index) const {
    auto at = std::upper_bound(lines.begin(), lines.end(), index,
                               [](TextIndex i, const WaxLine& line) { return i < line.start; });
    if (at == lines.begin())
        return -1;
    --at;
    return index < at->start + at->span ? static_cast<int32_t>(at - lines.begin()) : -1;
}

int32_t StoryComposition::FrameIndexOf(UID frame) const {
    auto found = frameIndices.find(frame.Get());
    return found == frameIndices.end() ? -1 : found->second;
}

namespace {
const std::vector<int32_t>& IndicesOf(const std::unordered_map<uint32_t, std::vector<int32_t>>& byFrame, UID frame) {
    static const std::vector<int32_t> kNone;
    auto found = byFrame.find(frame.Get());
    return found == byFrame.end() ? kNone : found->second;
}
}  // namespace

const std::vector<int32_t>& StoryComposition::ParcelsIn(UID frame) const {
    return IndicesOf(parcelsByFrame, frame);
}

const std::vector<int32_t>& StoryComposition::TablePartsIn(UID frame) const {
    return IndicesOf(partsByFrame, frame);
}

int32_t StoryComposition::TablePartOf(UID tableFrame) const {
    auto found = partsByTableFrame.find(tableFrame.Get());
    return found == partsByTableFrame.end() ? -1 : found->second;
}

void StoryComposition::IndexFrames() {
    frameIndices.clear();
    parcelsByFrame.clear();
    partsByFrame.clear();
    partsByTableFrame.clear();
    for (size_t f = 0; f < frames.size(); ++f)
        frameIndices.emplace(frames[f].frame.Get(), static_cast<int32_t>(f));
    for (size_t p = 0; p < parcels.size(); ++p)
        parcelsByFrame[parcels[p].frame.Get()].push_back(static_cast<int32_t>(p));
    for (size_t t = 0; t < tableParts.size(); ++t) {
        partsByFrame[tableParts[t].frame.Get()].push_back(static_cast<int32_t>(t));
        partsByTableFrame.emplace(tableParts[t].tableFrame.Get(), static_cast<int32_t>(t));
    }
}

namespace Composer {
namespace {
uint64_t gCompositions = 0;
// The kind under which a database keeps its stories' compositions.
constexpr char kKeptComposition = 0;
}

uint64_t GetCompositionCount() {
    return gCompositions;
}

StoryComposition Compose(const Database* db, UID story, std::optional<FrameOverride> override) {
    ++gCompositions;
    StoryImpl* impl = TextAccess::GetStory(db, story);
    if (!impl)
        return StoryComposition{};
    return StoryComposer(db, *impl, override).Run();
}

std::shared_ptr<const StoryComposition> GetComposition(const Database* db, UID story) {
    if (!db)
        return std::make_shared<const StoryComposition>(Compose(db, story));
    return db->Derive<StoryComposition>(&kKeptComposition, story.Get(), [&] { return Compose(db, story); });
}
}  // namespace Composer
