/*
 * Flows a story's characters and tables through the columns of its thread, and takes the flow back
 * to an earlier frame start when something it read has changed. The constructor lays out the
 * columns, then ComposeThrough runs Step until the asked part is final, each step placing one line
 * or one table. Characters are measured just ahead of their use, and entering a new frame
 * finalizes the frames before it and usually records a checkpoint. A checkpoint holds the sizes of
 * the output lists at that moment, so RollBackTo can cut them back and let the flow go on from
 * there. The output is shared with readers, and is copied before a change while someone else still
 * holds it.
 */
#include "host/layout/StoryComposer.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ITextColumnSettings.h"
#include "host/doc/SpreadLayout.h"
#include "host/doc/SpreadLayoutStamp.h"
#include "host/text/ITableModel.h"
#include "host/text/TextImpls.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <cmath>

namespace {
// Lets a line or row that fits exactly stay where it is when rounding puts it a hair over the
// width or the bottom.
constexpr PMReal kComposerTolerance = 1e-8;
constexpr PMReal kComposerTabStop = 36;
// Counts over all composers, and is not lowered when a flow is taken back, so a frame entered
// again counts again.
uint64_t gFramesEntered = 0;
}  // namespace

// The story is kept by address and its content is read again in later steps, so the story must
// outlive the composer.
StoryComposer::StoryComposer(const Database* db, const StoryImpl& story,
                             std::optional<Composer::FrameOverride> override)
    : fDb(db),
      fStory(&story),
      fContent(story.GetContent()),
      fText(fContent.GetText()),
      fOverride(override),
      fOut(std::make_shared<StoryComposition>()) {
    fOut->length = fContent.Length();
    // Taken as fully composed until the columns run out, when the flow lowers it to the first
    // character it could not place.
    fOut->composedEnd = fOut->length;
    fPageLayoutStamp = db ? SpreadLayout::PageLayoutStamp(db) : 0;
    BuildColumns(story.GetFrameUIDs());
    fParcel = fColumns > 0 ? 0 : -1;
    if (fParcel >= 0)
        fY = fOut->parcels[0].bounds.Top();
    // The start of the story is checkpoint 0 and is never removed, so there is always a place to
    // go back to. Its parcel count is the number of columns, which means taking back to it drops
    // each cell parcel and keeps the columns.
    fCheckpoints.push_back(Checkpoint{0, 0, fParcel, -1, 0, 0, fOut->parcels.size(), 0, 0});
    if (fParcel >= 0)
        ++gFramesEntered;
}

uint64_t StoryComposer::GetFramesEntered() {
    return gFramesEntered;
}

// The copy makes earlier references into the composition stale, so this is called before a run of
// steps or a rollback begins. The steps themselves then write to fOut directly.
StoryComposition& StoryComposer::Out() {
    // A share handed out stays as it was: the steps after it work on a copy.
    if (fOut.use_count() > 1)
        fOut = std::make_shared<StoryComposition>(*fOut);
    return *fOut;
}

void StoryComposer::NoteRead(UID object) {
    // The earliest checkpoint it was read after, this composition or one taken back since: a
    // checkpoint before every read of it is one the composition can go back to after it changes.
    const size_t checkpoint = fCheckpoints.size() - 1;
    auto [at, added] = fReads.emplace(object.Get(), checkpoint);
    // A rollback leaves the reads noted so far in place. An object first read after checkpoint 3,
    // and again after going back to checkpoint 1, moves down to 1.
    if (!added)
        at->second = std::min(at->second, checkpoint);
}

void StoryComposer::NoteFrameRead(UID frame) {
    // The frame and what places it on its spread (its parents short of the spread's layer);
    // the spreads' own places move the page layout's stamp.
    for (UID at = frame; at.IsValid() && !DocAccess::IsSpreadLayer(fDb, at) && !DocAccess::IsSpread(fDb, at);
         at = DocAccess::GetParent(fDb, at)) {
        // An object noted before had its parents noted along with it, so the walk can end here.
        if (!fFramesRead.insert(at.Get()).second)
            break;
    }
}

// Makes the column parcels for the whole thread up front. Both the parcel keys and the order in
// which the flow visits them follow from this order.
void StoryComposer::BuildColumns(const std::vector<UID>& frames) {
    StoryComposition& out = *fOut;
    for (size_t f = 0; f < frames.size(); ++f) {
        FrameComposition frame;
        frame.frame = frames[f];
        // The first place of a repeated frame is the one kept in the index. Its parcels are
        // gathered by UID, so both listings share them, and no frame's text range can be settled
        // before the flow is done.
        if (!out.frameIndices.emplace(frames[f].Get(), static_cast<int32_t>(f)).second)
            fFrameListedTwice = true;
        NoteFrameRead(frames[f]);
        InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(fDb, frames[f]);
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDb, frames[f]);
        // A frame without columns or geometry gets no parcels but is still added to the list,
        // which keeps frame indices equal to places in the thread.
        if (columns && geometry) {
            PMRect inner = geometry->GetPathBoundingBox();
            if (fOverride && fOverride->frame == frames[f]) {
                const PMRect inset = columns->GetInset();
                // The box starts below the top inset, so the frame's own top is found first. With
                // the box's top at 10, insets of 4 and 6 and a height of 100, the bottom becomes
                // 10 - 4 + 100 - 6 = 100.
                inner.Bottom(inner.Top() - inset.Top() + fOverride->height - inset.Bottom());
            }
            const PMMatrix toPasteboard = SpreadLayout::GetInnerToPasteboard(fDb, frames[f]);
            const int32_t n = std::max(1, columns->GetColumnCount());
            const PMReal gutter = columns->GetGutter();
            // Three columns with a gutter of 10 in a box 200 wide are (200 - 20) / 3 = 60 wide
            // each, starting at 0, 70 and 140. Gutters wider than the box give a width of 0, not a
            // negative one.
            PMReal width = std::max<PMReal>(0, (inner.Width() - (n - 1) * gutter) / n);
            InterfacePtr<ITextColumnSettings> settings = Query<ITextColumnSettings>(fDb, frames[f]);
            // A fixed width replaces the computed share, so the columns may then fall short of the
            // box or reach beyond it.
            if (settings && settings->GetUseFixedColumnWidth())
                width = settings->GetFixedWidth();
            for (int32_t k = 0; k < n; ++k) {
                const PMReal left = inner.Left() + k * (width + gutter);
                Parcel parcel;
                parcel.frame = frames[f];
                parcel.frameIndex = static_cast<int32_t>(f);
                parcel.column = k;
                parcel.bounds = toPasteboard.TransformBounds(PMRect(left, inner.Top(), left + width, inner.Bottom()));
                // The key goes into two lists: the frame's own, which stays columns only, and the
                // one by frame UID, to which PlacePart later adds cells.
                frame.parcels.push_back(static_cast<int32_t>(out.parcels.size()));
                out.parcelsByFrame[frames[f].Get()].push_back(static_cast<int32_t>(out.parcels.size()));
                out.parcels.push_back(parcel);
            }
        }
        out.frames.push_back(frame);
    }
    // Parcels below this number are columns and those from it on are cells. NextParcel stops here,
    // so running text never flows into a cell.
    fColumns = static_cast<int32_t>(out.parcels.size());
}

// ---- Measure.

void StoryComposer::ResetMeasure(TextIndex from) {
    // Forgets the measures from this character on and sets the run and paragraph at which
    // measuring resumes. It can only shorten what is measured, never extend it.
    from = std::clamp<TextIndex>(from, 0, fContent.Length());
    fMeasuredEnd = std::min(fMeasuredEnd, from);
    fSize.resize(static_cast<size_t>(fMeasuredEnd));
    fBreak.resize(static_cast<size_t>(fMeasuredEnd));
    fInlines.erase(fInlines.lower_bound(fMeasuredEnd), fInlines.end());
    // The kept size is known by paragraph and run number, and after an edit the same numbers can
    // mean other text.
    fLastSize.reset();
    fMeasureParagraph = fMeasuredEnd < fContent.Length() ? fContent.GetParagraphIndex(fMeasuredEnd) : 0;
    // The run holding the first character not measured.
    const std::vector<CharRun>& runs = fContent.GetCharRuns();
    fMeasureRun = 0;
    fMeasureRunStart = 0;
    // Runs of 5 and 7 characters with 5 measured give run 1 starting at 5. The walk stops at the
    // last run, so the run number stays usable at the end of the story.
    while (fMeasureRun + 1 < runs.size() && fMeasuredEnd >= fMeasureRunStart + runs[fMeasureRun].length)
        fMeasureRunStart += runs[fMeasureRun++].length;
}

// Fills in the size, break mode and inline box of each character up to the index, going on from
// where the last call ended. An index past the end is treated as the last character.
void StoryComposer::MeasureThrough(TextIndex index) {
    const TextIndex length = fContent.Length();
    index = std::min(index, length - 1);
    // Noted even when the character was measured earlier, because this records how far the flow
    // has looked. An edit beyond it cannot have changed what is already placed.
    fMaxRead = std::max(fMaxRead, index);
    if (index < fMeasuredEnd)
        return;
    fSize.resize(static_cast<size_t>(index + 1), TextStyles::kDefaultPointSize);
    fBreak.resize(static_cast<size_t>(index + 1), 0);
    const std::vector<CharRun>& runs = fContent.GetCharRuns();
    for (TextIndex i = fMeasuredEnd; i <= index; ++i) {
        while (fMeasureRun + 1 < runs.size() && i >= fMeasureRunStart + runs[fMeasureRun].length)
            fMeasureRunStart += runs[fMeasureRun++].length;
        const std::pair<int32_t, size_t> key(fMeasureParagraph, fMeasureRun);
        // Resolving a size goes through the styles, so it is done once for each stretch of
        // characters that share a paragraph and a run.
        if (!fLastSize || fLastSize->first != key) {
            const TextFormat& para = fContent.GetParagraphFormat(fMeasureParagraph);
            const TextFormat& character = fMeasureRun < runs.size() ? runs[fMeasureRun].format : TextFormat{};
            fLastSize.emplace(key, TextStyles::PointSize(fDb, para, character));
        }
        fSize[static_cast<size_t>(i)] = fLastSize->second;
        // Only a paragraph's first character carries its break mode. The others keep the 0 they
        // were given when the list was resized, so FlowLine breaks at paragraph starts alone.
        if (i == 0 || StoryContent::IsParagraphEnd(fText[static_cast<size_t>(i - 1)]))
            fBreak[static_cast<size_t>(i)] = static_cast<int32_t>(
                TextStyles::Resolve(fDb, fContent.GetParagraphFormat(fMeasureParagraph), TextFormat{},
                                    kTextAttrBreakBeforeBoss)
                    .value_or(0));
        if (fText[static_cast<size_t>(i)] == kTextChar_ObjectReplacementCharacter) {
            // The last inline anchored on the character gives its size.
            UID object;
            for (const TextAnchor& anchor : fContent.GetAnchorsIn(i, i + 1))
                if (anchor.kind == TextAnchor::kInline)
                    object = anchor.object;
            if (object.IsValid()) {
                InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDb, object);
                const PMRect box = geometry ? geometry->GetPathBoundingBox() : PMRect();
                fInlines[i] = {std::max<PMReal>(0, box.Width()), std::max<PMReal>(0, box.Height())};
            }
        }
        // Counted up after the character is handled, since the character that ends a paragraph
        // still takes that paragraph's format.
        if (StoryContent::IsParagraphEnd(fText[static_cast<size_t>(i)]))
            ++fMeasureParagraph;
    }
    fMeasuredEnd = index + 1;
}

// ---- Lines.

PMReal StoryComposer::Advance(TextIndex i, PMReal x) const {
    // The position on the line matters to tabs alone. The character must have been measured
    // already, since its size and inline box come from the measure.
    const UTF32TextChar c = fText[static_cast<size_t>(i)];
    // A tab runs to the next multiple of 36: 16 wide at x = 20 and 36 wide at x = 36. The small
    // addition makes a position just short of a stop count as being on it, where the tab would
    // otherwise be next to nothing wide.
    if (c == kTextChar_Tab)
        return (std::floor((x + 1e-9) / kComposerTabStop) + 1) * kComposerTabStop - x;
    if (c == kTextChar_ZeroWidthNonbreakingSpace || TextChar::IsLineEnd(c) || TextChar::IsTableChar(c))
        return 0;
    if (c == kTextChar_ObjectReplacementCharacter)
        if (auto found = fInlines.find(i); found != fInlines.end())
            return found->second.first;
    // Other characters are taken as half their point size wide, so 6 at 12 points. An object
    // character with no inline measured on it ends up here too.
    return 0.5 * SizeAt(i);
}

// Takes as many characters as fit, starting at start and never reaching end, and goes back to the
// last space if a word would run over. Given a start before end, the line has at least one
// character, which the loops of its callers rely on to finish.
StoryComposer::Line StoryComposer::BreakLine(TextIndex start, TextIndex end, PMReal width) {
    PMReal x = 0;
    TextIndex j = start;
    TextIndex lastBreak = -1;
    while (j < end) {
        Read(j);
        const UTF32TextChar c = fText[static_cast<size_t>(j)];
        // The character that ends a line or cell belongs to the line it ends.
        if (TextChar::IsLineEnd(c) || c == kTextChar_CellEnd) {
            ++j;
            break;
        }
        const PMReal w = Advance(j, x);
        // Spaces are never pushed to the next line but may hang past the width. The line can break
        // after each of them.
        if (c == kTextChar_Space) {
            x += w;
            lastBreak = ++j;
            continue;
        }
        // At 12 points and a width of 20, "ab cd" reaches 18 after the space and c would make it
        // 24, so the line breaks after the space. Without a space it breaks in front of the
        // character that does not fit, and a first character is taken however wide it is.
        if (j > start && x + w > width + kComposerTolerance) {
            if (lastBreak > start)
                j = lastBreak;
            break;
        }
        x += w;
        ++j;
    }
    // A line that ran to its bound read what stands there (a table's start, or the story's end).
    if (j >= end)
        Read(end);
    Line line;
    line.end = j;
    x = 0;
    // A second pass, because the line may have gone back to a space and its height must not count
    // characters that moved to the next line. Starting at x = 0 again gives tabs the same widths
    // as before.
    for (TextIndex i = start; i < j; ++i) {
        const PMReal size = SizeAt(i);
        const PMReal w = Advance(i, x);
        PMReal height = 1.2 * size;
        PMReal ascent = 0.8 * size;
        if (fText[static_cast<size_t>(i)] == kTextChar_ObjectReplacementCharacter)
            if (auto found = fInlines.find(i); found != fInlines.end()) {
                // An inline item stands on the baseline: one 30 high among 10 point text raises
                // the line's height from 12 and its ascent from 8 to 30 each.
                height = std::max(height, found->second.second);
                ascent = std::max(ascent, found->second.second);
            }
        line.height = std::max(line.height, height);
        line.ascent = std::max(line.ascent, ascent);
        // A run covers neighbouring characters of one point size and keeps one width for each of
        // them. Hit testing walks those widths by character.
        if (line.runs.empty() || line.runs.back().pointSize != size)
            line.runs.push_back(WaxRun{i, 0, x, size, {}});
        ++line.runs.back().span;
        line.runs.back().widths.push_back(w);
        x += w;
    }
    line.width = x;
    return line;
}

// Widens the parcel's text range to take in the new one, with any gap between them: 10 to 15
// joined with 20 to 25 gives start 10 and span 15. An empty range changes nothing.
void StoryComposer::Extend(int32_t parcel, TextIndex start, TextIndex end) {
    Parcel& p = fOut->parcels[static_cast<size_t>(parcel)];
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

// Settles the text ranges of the frames before the given one, each once and in thread order, since
// fReached carries the end of one frame's text on to the next.
void StoryComposer::FinalizeFramesBefore(int32_t frame) {
    // A frame that shows no text starts where the text before it ended, as the frames after
    // a story's end do in the host.
    StoryComposition& out = *fOut;
    if (fFrameListedTwice)
        return;  // its parcels are known only once the flow is done
    for (; fFinalized < frame && fFinalized < static_cast<int32_t>(out.frames.size()); ++fFinalized) {
        FrameComposition& f = out.frames[static_cast<size_t>(fFinalized)];
        TextIndex start = -1;
        TextIndex end = -1;
        // Goes over the columns and the cells of tables in the frame, and takes the smallest range
        // that covers them all.
        for (int32_t p : out.ParcelsIn(f.frame)) {
            const Parcel& parcel = out.parcels[static_cast<size_t>(p)];
            if (!parcel.HoldsText())
                continue;
            start = start < 0 ? parcel.textStart : std::min(start, parcel.textStart);
            end = std::max(end, parcel.textStart + parcel.textSpan);
        }
        // If frame 0 ends at 120 and frame 1 shows nothing, frame 1 gets start 120 and span 0.
        f.textStart = start < 0 ? fReached : start;
        f.textSpan = start < 0 ? 0 : end - start;
        if (start >= 0)
            fReached = end;
    }
    out.framesComposed = fFinalized;
}

// Moves the flow to the next column, or past the rest of the current frame when nextFrame is set.
// With no column left it sets fParcel to -1 and returns false. A negative resumeAt means the flow
// cannot restart from here, so no checkpoint is made.
bool StoryComposer::NextParcel(bool nextFrame, TextIndex resumeAt) {
    const StoryComposition& out = *fOut;
    int32_t next = fParcel + 1;
    if (nextFrame && fParcel >= 0)
        while (next < fColumns && out.parcels[static_cast<size_t>(next)].frameIndex ==
                                      out.parcels[static_cast<size_t>(fParcel)].frameIndex)
            ++next;
    if (fParcel < 0 || next >= fColumns) {
        fParcel = -1;
        return false;
    }
    const int32_t from = out.parcels[static_cast<size_t>(fParcel)].frameIndex;
    fParcel = next;
    fY = out.parcels[static_cast<size_t>(fParcel)].bounds.Top();
    fColumnEmpty = true;
    const int32_t frame = out.parcels[static_cast<size_t>(fParcel)].frameIndex;
    if (frame != from) {
        ++gFramesEntered;
        // Must come before the checkpoint is made, since the checkpoint keeps the value of
        // fReached that this brings up to date. Frames passed over for having no columns are
        // settled here as well.
        FinalizeFramesBefore(frame);
        if (resumeAt >= 0)
            fCheckpoints.push_back(Checkpoint{frame, resumeAt, fParcel, fMaxRead, fReached, out.lines.size(),
                                              out.parcels.size(), out.tableParts.size(), fTablesPlaced.size()});
    }
    return true;
}

// Adds the line to the composition and its index to the parcel. The flow's position is left alone,
// so the caller moves on by the line's height.
void StoryComposer::Place(TextIndex start, const Line& line, PMReal left, PMReal top, int32_t parcel) {
    StoryComposition& out = *fOut;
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
    out.parcels[static_cast<size_t>(parcel)].lines.push_back(static_cast<int32_t>(out.lines.size()));
    out.lines.push_back(std::move(wax));
}

// ---- The flow.

bool StoryComposer::Holds(const Composer::Reach& reach) const {
    if (fFinished)
        return true;
    // With a frame listed twice no part is final early, so any question has to wait for the end of
    // the flow.
    if (fFrameListedTwice)
        return false;
    const StoryComposition& out = *fOut;
    switch (reach.kind) {
        case Composer::Reach::Kind::kWhole:
            return false;
        case Composer::Reach::Kind::kFrame: {
            const int32_t f = out.FrameIndexOf(reach.object);
            // A frame outside the thread will not turn up by composing further, so the question
            // counts as answered.
            return f < 0 || fFinalized > f;
        }
        case Composer::Reach::Kind::kFrameAt:
            return reach.frameIndex < 0 || reach.frameIndex >= static_cast<int32_t>(out.frames.size()) ||
                   fFinalized > reach.frameIndex;
        case Composer::Reach::Kind::kText:
            // fReached moves only when a frame is finalized, so text in the frame now being filled
            // is not held yet.
            return reach.index < fReached;
        case Composer::Reach::Kind::kTable: {
            auto found = out.tables.find(reach.object);
            return found != out.tables.end() && found->second.complete;
        }
    }
    return false;
}

void StoryComposer::ComposeThrough(const Composer::Reach& reach) {
    if (Holds(reach))
        return;
    // Done after the early return, so a question already answered costs no copy, and before the
    // first step, since the steps change the composition in place.
    Out();
    // Every object the flow reads (styles, inline items and what they hold, tables) is noted
    // with the checkpoint before it, however it is read.
    struct Watching {
        const Database* db;
        Database::ReadWatcher* previous;
        // Puts the previous watcher back however the function is left, so a composition that runs
        // inside another does not cut off the outer one's notes.
        ~Watching() {
            if (db)
                db->WatchReads(previous);
        }
    } watching{fDb, fDb ? fDb->WatchReads(this) : nullptr};
    // The test is repeated after each step, so the flow stops as soon as the asked part is final
    // and a later question goes on from there.
    while (!fFinished && !Holds(reach))
        Step();
}

// Does one unit of work: a line of running text, a whole table, or the end of the flow. The
// stretch up to the next table is looked up once and kept until that table is placed or the flow
// is taken back.
void StoryComposer::Step() {
    StoryComposition& out = *fOut;
    if (fSegmentEnd < 0) {
        // Running text goes on to the next table the flow has not passed, or to the end.
        fSegmentTable = UID();
        fSegmentEnd = out.length;
        // A table anchored before fNext starts before it (a span starts at the table's first
        // anchor), so only the anchors from fNext on can start a table the flow has not passed.
        for (size_t place = fContent.TableAnchorPlaceFrom(fNext); place != StoryAnchorList::kNowhere;
             place = fContent.TableAnchorPlaceAfter(place)) {
            const UID table = fContent.AnchorAtPlace(place).object;
            std::optional<StoryContent::TableSpan> span = fContent.GetTableSpan(table);
            if (!span || span->start < fNext)
                continue;
            fSegmentTable = table;
            fSegmentSpan = std::move(*span);
            fSegmentEnd = fSegmentSpan.start;
            break;
        }
    }
    // A bound of fSegmentEnd keeps running text from flowing into the table that starts there.
    if (fNext < fSegmentEnd) {
        if (!FlowLine(fSegmentEnd))
            Finish();
        return;
    }
    if (!fSegmentTable.IsValid()) {
        Finish();
        return;
    }
    const StoryContent::TableSpan span = fSegmentSpan;
    const UID table = fSegmentTable;
    // Marks the stretch as used, so the next step looks for the table after this one.
    fSegmentEnd = -1;
    if (!PlaceTable(table, span)) {
        Finish();
        return;
    }
    fNext = span.end + 1;
}

// Places one line starting at fNext and moves fNext to its end. When no column is left it returns
// false, with composedEnd at the first character that was not placed.
bool StoryComposer::FlowLine(TextIndex end) {
    StoryComposition& out = *fOut;
    const TextIndex i = fNext;
    if (fParcel < 0) {
        out.composedEnd = i;
        return false;
    }
    Read(i);
    const int32_t mode = fBreak[static_cast<size_t>(i)];
    const TextIndex resumeAt = fInTextTable ? -1 : i;
    // Mode 2 starts the paragraph in the next column, 3 and above in the next frame. A column that
    // is still empty is used as it is, so a break at its top does not leave a blank column behind.
    if (mode >= 2 && !fColumnEmpty && !NextParcel(mode >= 3, resumeAt)) {
        out.composedEnd = i;
        return false;
    }
    Line line;
    for (;;) {
        const PMRect& column = out.parcels[static_cast<size_t>(fParcel)].bounds;
        // The line is broken again for each column tried, since columns can differ in width. A
        // line taller than a column moves on to the next, and if none can take it the story ends
        // there.
        line = BreakLine(i, end, column.Width());
        if (fY + line.height <= column.Bottom() + kComposerTolerance)
            break;
        if (!NextParcel(false, resumeAt)) {
            out.composedEnd = i;
            return false;
        }
    }
    Place(i, line, out.parcels[static_cast<size_t>(fParcel)].bounds.Left(), fY, fParcel);
    Extend(fParcel, i, line.end);
    fY += line.height;
    fColumnEmpty = false;
    fNext = line.end;
    return true;
}

// Ends the flow, whether the text is all placed or the columns ran out, and settles the frames not
// yet finalized.
void StoryComposer::Finish() {
    StoryComposition& out = *fOut;
    // Tables no column reached still have rows of a height.
    for (size_t place = fContent.TableAnchorPlaceFrom(0); place != StoryAnchorList::kNowhere;
         place = fContent.TableAnchorPlaceAfter(place)) {
        const TextAnchor& anchor = fContent.AnchorAtPlace(place);
        if (out.tables.contains(anchor.object))
            continue;
        const auto span = fContent.GetTableSpan(anchor.object);
        InterfacePtr<ITableModel> table = Query<ITableModel>(fDb, anchor.object);
        if (span && table) {
            out.tables[anchor.object].rowHeights = RowHeights(table->GetData(), *span, nullptr);
            // Noted like a placed table, so that taking the flow back also drops these heights.
            fTablesPlaced.push_back(anchor.object);
        }
    }
    fFinished = true;
    if (fFrameListedTwice) {
        // Ranges of repeated frames could not be settled on the way, so all are now worked out
        // from the first frame on. The flag is lifted just for that call, which would otherwise
        // return at once, and then set again because the thread has not changed.
        fFinalized = 0;
        fReached = 0;
        fFrameListedTwice = false;
        FinalizeFramesBefore(static_cast<int32_t>(out.frames.size()));
        fFrameListedTwice = true;
    } else {
        FinalizeFramesBefore(static_cast<int32_t>(out.frames.size()));
    }
}

// ---- Tables.

std::vector<PMReal> StoryComposer::RowHeights(const TableData& data, const StoryContent::TableSpan& span,
                                              std::vector<CellLayout>* layouts) {
    // Breaks the text of each cell to its width, then works out how tall each row must be. The
    // layouts are handed back only if asked for: PlaceTable places those lines, while Finish needs
    // just the heights.
    const int32_t rows = data.RowCount();
    const size_t cellCount = std::min(data.cells.size(), span.cellEnds.size());
    Read(span.end);
    std::vector<CellLayout> cells(cellCount);
    for (size_t i = 0; i < cellCount; ++i) {
        const TableCell& cell = data.cells[i];
        CellLayout& layout = cells[i];
        // A cell's text begins after the previous cell's end character, and the first cell's after
        // the character that opens the table. With the span starting at 10 and cell ends at 14 and
        // 20, the cells are 11 to 14 and 15 to 20.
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
        // The cell's end character is part of its text, so an empty cell still has one line and
        // the height of it.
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
    // A cell in a single row raises that row to its content, insets included, if the row may grow.
    // Other rows keep the height set for them even when the text needs more.
    for (size_t i = 0; i < cellCount; ++i) {
        const TableCell& cell = data.cells[i];
        if (cell.span.rowSpan != 1 || cell.anchor.row >= rows || !data.rows[static_cast<size_t>(cell.anchor.row)].autoGrow)
            continue;
        PMReal& h = heights[static_cast<size_t>(cell.anchor.row)];
        h = std::max(h, cells[i].content);
    }
    // Cells over several rows come second, when those rows have already grown for their own cells.
    // Only what is still missing goes to the last row spanned: two rows of 20 under a cell needing
    // 50 become 20 and 30.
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

// Splits the table into parts, one for each column it runs through, with header and footer rows
// repeated in each part. It returns false when the columns run out first, and composedEnd is then
// the start of the first text left over.
bool StoryComposer::PlaceTable(UID tableUID, const StoryContent::TableSpan& span) {
    StoryComposition& out = *fOut;
    InterfacePtr<ITableModel> table = Query<ITableModel>(fDb, tableUID);
    if (!table) {
        // Its characters flow as text, in lines that end with the table: no frame start
        // within them is one the flow can be taken back to.
        const TextIndex saved = fNext;
        // FlowLine works from fNext, so it is lent to the table's characters and then put back.
        // The caller sets it past the table after success.
        fNext = span.start;
        fInTextTable = true;
        bool placed = true;
        while (placed && fNext < span.end + 1)
            placed = FlowLine(span.end + 1);
        fInTextTable = false;
        fNext = saved;
        return placed;
    }
    const TableData& data = table->GetData();
    const int32_t rows = data.RowCount();
    const size_t cellCount = std::min(data.cells.size(), span.cellEnds.size());
    // Noted before anything is placed, so taking the flow back past this table also erases its
    // entry.
    fTablesPlaced.push_back(tableUID);
    TableComposition& composition = out.tables[tableUID];

    std::vector<CellLayout> cells;
    const std::vector<PMReal> heights = RowHeights(data, span, &cells);
    composition.rowHeights = heights;

    // Body rows in units that stay together (rows a cell spans).
    const int32_t bodyStart = data.headerRows;
    const int32_t bodyEnd = rows - data.footerRows;
    std::vector<std::pair<int32_t, int32_t>> units;
    for (int32_t r = bodyStart; r < bodyEnd;) {
        int32_t end = r + 1;
        // Repeated because each added row can have a cell that reaches further. A cell in row 0
        // over two rows and one in row 1 over three make a unit of rows 0 to 3.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < cellCount; ++i) {
                const TableCell& cell = data.cells[i];
                if (cell.anchor.row >= r && cell.anchor.row < end && cell.anchor.row + cell.span.rowSpan > end) {
                    end = std::min(bodyEnd, cell.anchor.row + cell.span.rowSpan);
                    grew = true;
                }
            }
            // A cell reaching into the footer would still ask for more rows here, and the loop
            // would not end without this stop.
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
    // A table with only header and footer rows still gets one part.
    const bool noBody = units.empty();
    while (unit < units.size() || (noBody && partIndex == 0)) {
        if (fParcel < 0) {
            out.composedEnd = span.start;
            if (partIndex > 0 && unit < units.size()) {
                const int32_t first = firstCellFrom(units[unit].first);
                out.composedEnd =
                    static_cast<size_t>(first) < cellCount ? cells[static_cast<size_t>(first)].start : span.end;
            }
            return false;
        }
        const PMRect column = out.parcels[static_cast<size_t>(fParcel)].bounds;
        const PMReal firstUnit = noBody ? 0 : rowsHeight(units[unit].first, units[unit].second);
        // With the flow at 700, a header of 20, a first unit of 40 and a footer of 15 end at 775,
        // so a column ending at 770 is left for the next. An empty column takes the unit even if
        // it is too tall, since moving on might never find a better one.
        if (!fColumnEmpty && fY + headerHeight + firstUnit + footerHeight > column.Bottom() + kComposerTolerance) {
            // The table starts in the next column as running text would: the flow can be taken
            // back to there, before the table was placed.
            fTablesPlaced.pop_back();
            // The result can be ignored: if no column is left, fParcel is -1 and the loop's first
            // test ends the table. The table is off the placed list during the call, because the
            // checkpoint made there counts that list.
            NextParcel(false, partIndex == 0 ? span.start : -1);
            fTablesPlaced.push_back(tableUID);
            continue;
        }
        // The units this part takes.
        size_t taken = unit;
        PMReal y = fY + headerHeight;
        while (taken < units.size()) {
            const PMReal h = rowsHeight(units[taken].first, units[taken].second);
            // The first unit is taken untested, so each part moves the table forward. Later ones
            // must leave room for the footer.
            if (taken > unit && y + h + footerHeight > column.Bottom() + kComposerTolerance)
                break;
            y += h;
            ++taken;
        }
        // Units whose last row keeps with the next go over to the next part together with it, but
        // one unit always stays here. This is skipped when all the units are taken, as nothing
        // then follows.
        while (taken < units.size() && taken > unit + 1 &&
               data.rows[static_cast<size_t>(units[taken - 1].second - 1)].keepWithNext) {
            --taken;
        }
        const bool last = taken >= units.size();
        PlacePart(tableUID, data, cells, heights, partIndex, bodyStart, bodyEnd,
                  noBody ? RowRange(bodyStart, 0) : RowRange(units[unit].first, units[taken - 1].second - units[unit].first),
                  last, tableWidth, span);
        out.tables[tableUID].parts.push_back(static_cast<int32_t>(out.tableParts.size()) - 1);
        unit = taken;
        ++partIndex;
        // No checkpoint is made inside a table, as the flow cannot start again halfway through
        // one. A change in a later part goes back to a frame start before the table or at its
        // beginning.
        if (!last && !NextParcel(false, -1)) {
            const int32_t first = firstCellFrom(units[unit].first);
            out.composedEnd = static_cast<size_t>(first) < cellCount ? cells[static_cast<size_t>(first)].start : span.end;
            return false;
        }
    }
    // Set only when all rows are placed, which is what lets a question about this table stop
    // composing.
    out.tables[tableUID].complete = true;
    return true;
}

// Lays one part into the current column at fY: its rows, then the cells that belong to it with
// their lines, then the text it covers. It adds one table part, whose key the caller takes as the
// last in the list.
void StoryComposer::PlacePart(UID tableUID, const TableData& data, const std::vector<CellLayout>& cells,
                              const std::vector<PMReal>& heights, int32_t index, int32_t bodyStart, int32_t bodyEnd,
                              RowRange body, bool last, PMReal tableWidth, const StoryContent::TableSpan& span) {
    StoryComposition& out = *fOut;
    // A copy, since the cell parcels added below can move the list the column lives in.
    const PMRect column = out.parcels[static_cast<size_t>(fParcel)].bounds;
    TablePart part;
    part.table = tableUID;
    part.index = index;
    // Parts are matched with the table's frames by order. A part beyond the last frame is still
    // composed, but without a table frame.
    part.tableFrame =
        static_cast<size_t>(index) < data.frames.size() ? data.frames[static_cast<size_t>(index)] : kInvalidUID;
    part.parcel = fParcel;
    part.frame = out.parcels[static_cast<size_t>(fParcel)].frame;
    part.frameIndex = out.parcels[static_cast<size_t>(fParcel)].frameIndex;
    part.headerRows = bodyStart;
    part.bodyRows = body;
    part.footerRows = data.RowCount() - bodyEnd;
    part.last = last;
    const PMReal left = column.Left();
    PMReal y = fY;
    std::map<int32_t, PMReal> rowTop;
    // Stacks one row under those shown so far. rows keeps the table's row numbers, and rowTop
    // finds where a row stands in this part.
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

    // The cells this part is home to: the header's in the first part, the footer's in the
    // last, the body rows' it shows.
    auto home = [&](int32_t row) {
        // Repeated header and footer rows have bounds in each part, but their text is placed once.
        // Otherwise the same characters would have lines in several places.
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
        // The height covers each row the cell spans, whether or not this part shows it.
        for (int32_t r = cell.anchor.row; r < cell.anchor.row + cell.span.rowSpan && r < data.RowCount(); ++r)
            h += heights[static_cast<size_t>(r)];
        Parcel parcel;
        parcel.frame = part.frame;
        parcel.frameIndex = part.frameIndex;
        parcel.table = tableUID;
        parcel.cell = cell.anchor;
        parcel.bounds = PMRect(x, rowTop[cell.anchor.row], x + w, rowTop[cell.anchor.row] + h);
        const int32_t cellParcel = static_cast<int32_t>(out.parcels.size());
        out.parcelsByFrame[part.frame.Get()].push_back(cellParcel);
        out.parcels.push_back(parcel);
        PMReal top = parcel.bounds.Top() + cells[i].insetTop;
        for (const auto& [at, line] : cells[i].lines) {
            Place(at, line, x + cells[i].insetLeft, top, cellParcel);
            top += line.height;
        }
        // The end character is counted in, so the text ranges of neighbouring cells meet without a
        // gap.
        Extend(cellParcel, cells[i].start, cells[i].end + 1);
        start = start < 0 ? cells[i].start : std::min(start, cells[i].start);
        end = std::max(end, cells[i].end + 1);
    }
    // The first part also takes the character that opens the table and the last part the one that
    // closes it, neither of which lies in a cell.
    if (index == 0) {
        start = span.start;
        end = std::max(end, span.start + 1);
    }
    if (last)
        end = span.end + 1;
    if (start >= 0) {
        part.textStart = start;
        part.textSpan = end - start;
        // The column counts this text as its own though the lines are listed with the cells, so a
        // column holding just a table still shows text and its frame gets the right range.
        Extend(partParcel, start, end);
    }
    const int32_t partKey = static_cast<int32_t>(out.tableParts.size());
    out.partsByFrame[part.frame.Get()].push_back(partKey);
    // Parts without a table frame share the invalid UID as key, and the first of them keeps it.
    out.partsByTableFrame.emplace(part.tableFrame.Get(), partKey);
    out.tableParts.push_back(part);
    fY = y;
    fColumnEmpty = false;
}

// ---- Taking back.

std::optional<size_t> StoryComposer::CheckpointBeforeReading(UID object) const {
    auto found = fReads.find(object.Get());
    if (found == fReads.end())
        return std::nullopt;
    // An object noted as read after a checkpoint that has since been dropped falls to the last one
    // still there. An object never read gives no checkpoint, so its change needs no rollback.
    return std::min(found->second, fCheckpoints.size() - 1);
}

size_t StoryComposer::CheckpointBeforeText(TextIndex index) const {
    // maxRead never goes down from one checkpoint to the next.
    auto after = std::upper_bound(fCheckpoints.begin(), fCheckpoints.end(), index,
                                  [](TextIndex i, const Checkpoint& c) { return i <= c.maxRead; });
    // Gives the last checkpoint made before the flow had looked at the index. With maxRead at -1,
    // 120 and 260, index 120 gives checkpoint 0 and index 150 gives checkpoint 1.
    return after == fCheckpoints.begin() ? 0 : static_cast<size_t>(after - fCheckpoints.begin()) - 1;
}

// To be called once the content holds the new text, since lengths and paragraphs are read from it
// here. A change beyond what the flow has read leaves the placed lines alone.
void StoryComposer::TextChanged(TextIndex from) {
    // A paragraph's format and break mode belong to all of it.
    from = std::clamp<TextIndex>(from, 0, std::max<TextIndex>(0, fContent.Length() - 1));
    TextIndex paragraphStart = 0;
    fContent.GetParagraphRange(fContent.GetParagraphIndex(from), &paragraphStart, nullptr);
    from = std::min(from, paragraphStart);
    // A finished composition also answers for what lies after its text (the tables no column
    // reached): it is finished again from its last frame start at least.
    if (from <= fMaxRead || fFinished)
        RollBackTo(CheckpointBeforeText(from));
    Out().length = fContent.Length();
    if (!fFinished)
        fOut->composedEnd = fOut->length;
    // The next table may have moved; the measure goes on from the run and paragraph it is in now.
    fSegmentEnd = -1;
    // Nothing measured is dropped by this call. It only finds the run and paragraph again, whose
    // numbers may have shifted with the edit.
    ResetMeasure(fMeasuredEnd);
}

// Undoes all that was placed since the checkpoint, so that the flow can go on as if it had just
// entered that frame. The lists shrink to their recorded sizes, and each index pointing into them
// must go too.
void StoryComposer::RollBackTo(size_t checkpoint) {
    checkpoint = std::min(checkpoint, fCheckpoints.size() - 1);
    ++fTakeBacks;
    const Checkpoint c = fCheckpoints[checkpoint];
    StoryComposition& out = Out();
    // Frames entered from the checkpoint on, up to the last the flow reached.
    const int32_t lastFrame = fFinished || fParcel < 0 ? static_cast<int32_t>(out.frames.size()) - 1
                                                       : out.parcels[static_cast<size_t>(fParcel)].frameIndex;
    // Goes from the last part to the first, so that each part's key stands at the end of its
    // frame's list and can simply be popped.
    for (size_t t = out.tableParts.size(); t-- > c.parts;) {
        const TablePart& part = out.tableParts[t];
        std::vector<int32_t>& inFrame = out.partsByFrame[part.frame.Get()];
        if (!inFrame.empty() && inFrame.back() == static_cast<int32_t>(t))
            inFrame.pop_back();
        if (inFrame.empty())
            out.partsByFrame.erase(part.frame.Get());
        auto byTableFrame = out.partsByTableFrame.find(part.tableFrame.Get());
        // Erased only if the entry names this very part, because parts without a table frame share
        // one key that may belong to an earlier part.
        if (byTableFrame != out.partsByTableFrame.end() && byTableFrame->second == static_cast<int32_t>(t))
            out.partsByTableFrame.erase(byTableFrame);
    }
    out.tableParts.resize(c.parts);
    for (size_t p = out.parcels.size(); p-- > c.parcels;) {
        std::vector<int32_t>& inFrame = out.parcelsByFrame[out.parcels[p].frame.Get()];
        if (!inFrame.empty() && inFrame.back() == static_cast<int32_t>(p))
            inFrame.pop_back();
    }
    // No checkpoint counts fewer parcels than there are columns, so this drops cells and the
    // columns stay, to be emptied below.
    out.parcels.resize(c.parcels);
    out.lines.resize(c.lines);
    for (int32_t f = c.frame; f <= lastFrame && f < static_cast<int32_t>(out.frames.size()); ++f) {
        FrameComposition& frame = out.frames[static_cast<size_t>(f)];
        frame.textStart = 0;
        frame.textSpan = 0;
        for (int32_t p : frame.parcels) {
            Parcel& column = out.parcels[static_cast<size_t>(p)];
            column.textStart = 0;
            column.textSpan = 0;
            // These are positions in the line list that was just cut, so they would point at
            // missing or wrong lines.
            column.lines.clear();
        }
    }
    for (size_t t = fTablesPlaced.size(); t-- > c.tables;)
        out.tables.erase(fTablesPlaced[t]);
    fTablesPlaced.resize(c.tables);
    out.composedEnd = out.length;

    // The checkpoint gone back to is kept, since the flow now stands at it again.
    fCheckpoints.resize(checkpoint + 1);
    fNext = c.text;
    fSegmentEnd = -1;
    fParcel = c.parcel;
    // Checkpoints are made on entering a frame, before anything is placed there, so the column's
    // top is the right position.
    fY = fParcel >= 0 ? out.parcels[static_cast<size_t>(fParcel)].bounds.Top() : 0;
    fColumnEmpty = true;
    fFinished = false;
    // The frames from this one on are no longer final, and questions about them make the flow run
    // again.
    fFinalized = c.frame;
    out.framesComposed = fFinalized;
    fReached = c.reached;
    fMaxRead = c.maxRead;
    // What was measured before the checkpoint's text is kept and the rest is measured anew, as
    // sizes, breaks or inline boxes there may have changed.
    ResetMeasure(c.text);
}
