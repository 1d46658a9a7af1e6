/*
 * Holds a story as lists that must agree: characters, a format for each paragraph end, runs whose
 * lengths add up to the text, anchors sorted by index, and fEnds, the places of the paragraph
 * ends. The constructor and Repair close the text with a CR, and insertions go in before it.
 * Insert, RemoveRange and Paste work out formats and places from the old state, then change the
 * lists together inside Edit. They do not ask CanInsertAt or CanDelete themselves. Span and
 * RestoreSpan take and put back an exact slice, and ReadWrite runs Repair after reading.
 */
#include "host/text/StoryContent.h"

#include "host/core/IPMStream.h"
#include "host/doc/DocStream.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace {
// Compares the index alone, so a probe anchor holding nothing but an index can be searched for,
// and anchors on one character count as equal.
bool AnchorBefore(const TextAnchor& a, const TextAnchor& b) {
    return a.index < b.index;
}

// Tells whether a character is the one that stands in the text for an anchor of that kind. Repair
// uses it to drop anchors that have come off their character.
bool AnchorFits(UTF32TextChar c, TextAnchor::Kind kind) {
    switch (kind) {
        case TextAnchor::kElementStart:
        case TextAnchor::kElementEnd:
            return c == kTextChar_ZeroWidthNonbreakingSpace;
        case TextAnchor::kTable:
            return c == kTextChar_TableStart;
        case TextAnchor::kInline:
            return c == kTextChar_ObjectReplacementCharacter;
    }
    return false;
}
}  // namespace

// The smallest sound story: one CR, the paragraph it ends, a run of length 1 over it, and its
// place 0 in fEnds. The many clamps to Length() - 1 need this one character to be there.
StoryContent::StoryContent()
    : fText(1, kTextChar_CR), fParagraphs(1), fRuns{CharRun{1, TextFormat{}}}, fEnds{0} {}

// Leaves fPlacedItems out: a copy does not take over the other story's items still waiting to be
// collected.
StoryContent::StoryContent(const StoryContent& other)
    : fText(other.fText),
      fParagraphs(other.fParagraphs),
      fRuns(other.fRuns),
      fAnchors(other.fAnchors),
      fEnds(other.fEnds) {}

StoryContent& StoryContent::operator=(const StoryContent& other) {
    if (this == &other)
        return *this;
    // The edit's range is the whole of the old text, measured before the lists are replaced.
    Edit(0, Length(), [&] {
        fText = other.fText;
        fParagraphs = other.fParagraphs;
        fRuns = other.fRuns;
        fAnchors = other.fAnchors;
        fEnds = other.fEnds;
    });
    // All tables and inline items of the other story are new to this one, so each is noted for
    // TakePlacedItems.
    for (const TextAnchor& anchor : fAnchors.Anchors())
        NotePlaced(anchor);
    return *this;
}

void StoryContent::NotePlaced(const TextAnchor& anchor) {
    if (anchor.kind == TextAnchor::kTable || anchor.kind == TextAnchor::kInline)
        fPlacedItems.push_back(anchor);
}

// Hands over the tables and inline items noted since the last call and leaves the list empty, so
// that each note is given out once.
std::vector<TextAnchor> StoryContent::TakePlacedItems() {
    std::vector<TextAnchor> placed;
    placed.swap(fPlacedItems);
    return placed;
}

std::u32string StoryContent::GetText(TextIndex start, TextIndex end) const {
    // Out-of-range arguments are clamped, and end is clamped against the new start, so a reversed
    // range gives an empty string.
    start = std::clamp<TextIndex>(start, 0, Length());
    end = std::clamp<TextIndex>(end, start, Length());
    return fText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

UTF32TextChar StoryContent::CharAt(TextIndex index) const {
    // The 0 for a place outside the text lets callers test a character without checking the index
    // first.
    return index >= 0 && index < Length() ? fText[static_cast<size_t>(index)] : 0;
}

void StoryContent::IndexParagraphEnds() {
    fEnds.clear();
    for (TextIndex i = 0; i < Length(); ++i)
        if (IsParagraphEnd(fText[static_cast<size_t>(i)]))
            fEnds.push_back(i);
}

// Expects fText to hold the new characters already, while start and end are still places in the
// old text. With ends at 3, 9 and 12, replacing [2, 5) by one character moves 9 and 12 to 7 and
// 10, drops 3, and then looks at the new character at 2.
void StoryContent::ReplaceParagraphEnds(TextIndex start, TextIndex end, TextIndex newLength) {
    const auto first = std::lower_bound(fEnds.begin(), fEnds.end(), start);
    const auto last = std::lower_bound(first, fEnds.end(), end);
    const TextIndex delta = newLength - (end - start);
    // The later ends are moved before the erase, which would make the iterator to them invalid.
    for (auto moved = last; moved != fEnds.end(); ++moved)
        *moved += delta;
    const auto at = fEnds.erase(first, last);
    std::vector<TextIndex> added;
    for (TextIndex i = start; i < start + newLength; ++i)
        if (IsParagraphEnd(fText[static_cast<size_t>(i)]))
            added.push_back(i);
    fEnds.insert(at, added.begin(), added.end());
}

// The number of ends before an index is also the number of the paragraph holding it. An end
// character belongs to the paragraph it closes: with ends at 3 and 9, index 3 gives 0 and index 4
// gives 1.
int32_t StoryContent::EndsBefore(TextIndex index) const {
    index = std::clamp<TextIndex>(index, 0, Length());
    return static_cast<int32_t>(std::lower_bound(fEnds.begin(), fEnds.end(), index) - fEnds.begin());
}

int32_t StoryContent::GetParagraphIndex(TextIndex index) const {
    index = std::clamp<TextIndex>(index, 0, Length() - 1);
    return std::min(EndsBefore(index), GetParagraphCount() - 1);
}

// The range is half-open and takes in the paragraph's end character. A paragraph number out of
// range gives an empty range at the end of the text; either pointer may be null.
void StoryContent::GetParagraphRange(int32_t paragraph, TextIndex* start, TextIndex* end) const {
    if (paragraph < 0 || paragraph >= static_cast<int32_t>(fEnds.size())) {
        if (start)
            *start = Length();
        if (end)
            *end = Length();
        return;
    }
    if (start)
        *start = paragraph == 0 ? 0 : fEnds[static_cast<size_t>(paragraph) - 1] + 1;
    if (end)
        *end = fEnds[static_cast<size_t>(paragraph)] + 1;
}

const TextFormat& StoryContent::GetParagraphFormat(int32_t paragraph) const {
    paragraph = std::clamp<int32_t>(paragraph, 0, GetParagraphCount() - 1);
    return fParagraphs[static_cast<size_t>(paragraph)];
}

// Adds up run lengths from the start, so the cost grows with the number of runs before the index.
// The reference points into fRuns and lasts only until the runs change, which is why the editing
// methods copy the format first.
const TextFormat& StoryContent::GetCharFormat(TextIndex index, TextIndex* runStart, TextIndex* runEnd) const {
    index = std::clamp<TextIndex>(index, 0, Length() - 1);
    TextIndex at = 0;
    for (const CharRun& run : fRuns) {
        if (index < at + run.length) {
            if (runStart)
                *runStart = at;
            if (runEnd)
                *runEnd = at + run.length;
            return run.format;
        }
        at += run.length;
    }
    // Reached only when the runs cover less than the text: the last run then answers, so fRuns
    // must not be empty.
    if (runStart)
        *runStart = at - fRuns.back().length;
    if (runEnd)
        *runEnd = at;
    return fRuns.back().format;
}

TextIndex StoryContent::FindAnchor(UID object, TextAnchor::Kind kind) const {
    const size_t place = fAnchors.FirstPlace(object, kind);
    return place == StoryAnchorList::kNowhere ? -1 : fAnchors[place].index;
}

// The place of the first anchor at or after the index, or the size of the list when there is none.
// The result is a place in the list, not an index in the text.
size_t StoryContent::FirstAnchorPlaceFrom(TextIndex index) const {
    const std::vector<TextAnchor>& anchors = fAnchors.Anchors();
    return static_cast<size_t>(std::lower_bound(anchors.begin(), anchors.end(), TextAnchor{index, {}, {}}, AnchorBefore) -
                               anchors.begin());
}

std::vector<TextAnchor> StoryContent::GetAnchorsIn(TextIndex start, TextIndex end) const {
    std::vector<TextAnchor> found;
    for (size_t i = FirstAnchorPlaceFrom(start); i < fAnchors.Size() && fAnchors[i].index < end; ++i)
        found.push_back(fAnchors[i]);
    return found;
}

// The pointer leads into the anchor list and holds only until the list is next changed.
const TextAnchor* StoryContent::GetAnchorAt(TextIndex index) const {
    const size_t at = FirstAnchorPlaceFrom(index);
    return at < fAnchors.Size() && fAnchors[at].index == index ? &fAnchors[at] : nullptr;
}

bool StoryContent::SplitsAnElement(TextIndex start, TextIndex end) const {
    auto inRange = [&](TextIndex index) { return index >= start && index < end; };
    if (fAnchors.HoldsTwins()) {
        // A damaged list: each start, twins included, against its element's first end.
        for (const TextAnchor& anchor : fAnchors.Anchors())
            if (anchor.kind == TextAnchor::kElementStart &&
                inRange(anchor.index) != inRange(FindAnchor(anchor.object, TextAnchor::kElementEnd)))
                return true;
        return false;
    }
    // Only a marker inside the range can have its twin outside it.
    for (size_t i = FirstAnchorPlaceFrom(start); i < fAnchors.Size() && fAnchors[i].index < end; ++i) {
        const TextAnchor& anchor = fAnchors[i];
        if (anchor.kind == TextAnchor::kElementStart) {
            // A missing end marker gives -1, which lies outside the range, so a start without an
            // end counts as split.
            if (!inRange(FindAnchor(anchor.object, TextAnchor::kElementEnd)))
                return true;
        } else if (anchor.kind == TextAnchor::kElementEnd) {
            const TextIndex other = FindAnchor(anchor.object, TextAnchor::kElementStart);
            // An end marker without a start is passed over, which agrees with the walk for twins
            // above, where only starts are looked at.
            if (other >= 0 && !inRange(other))
                return true;
        }
    }
    return false;
}

// Reads the table's shape from the characters after its start. A start at 5, cell ends at 8 and 11
// and a table end at 12 give start 5, cellEnds {8, 11} and end 12, so end is the place of the
// table's last character, not one past it.
std::optional<StoryContent::TableSpan> StoryContent::GetTableSpan(UID table) const {
    const TextIndex start = FindAnchor(table, TextAnchor::kTable);
    if (start < 0)
        return std::nullopt;
    TableSpan span;
    span.start = start;
    for (TextIndex i = start + 1; i < Length(); ++i) {
        const UTF32TextChar c = fText[static_cast<size_t>(i)];
        if (c == kTextChar_CellEnd) {
            span.cellEnds.push_back(i);
        } else if (c == kTextChar_TableEnd) {
            span.end = i;
            return span;
        } else if (c == kTextChar_TableStart) {
            // Another table start before this table's end means that the table has no end of its
            // own, so tables never nest and this one gets no span.
            break;
        }
    }
    return std::nullopt;
}

// Gives, in text order, the table anchors before a place whose spans could still reach it.
// GetTableSpan gives up at the next table start, so no earlier table can reach past the nearest
// start character, and the backward walk may stop there. Callers still have to test each span,
// since the table may end before the place.
std::vector<size_t> StoryContent::TablePlacesReaching(size_t before) const {
    std::vector<size_t> places;
    bool onTableStart = false;
    TextIndex stopAt = 0;
    for (size_t place = fAnchors.TablePlaceBefore(before); place != StoryAnchorList::kNowhere;
         place = fAnchors.TablePlaceBefore(place)) {
        const TextIndex index = fAnchors[place].index;
        if (onTableStart && index != stopAt)
            break;
        places.push_back(place);
        // A damaged list may hold a table anchor off a table's start character, or two
        // anchors on one character: those before it in the list are looked at as well.
        if (!onTableStart && CharAt(index) == kTextChar_TableStart) {
            onTableStart = true;
            stopAt = index;
        }
    }
    // The walk collected the places from last to first.
    std::reverse(places.begin(), places.end());
    return places;
}

UID StoryContent::GetTableAt(TextIndex index) const {
    if (fAnchors.CountOf(TextAnchor::kTable) == 0)
        return kInvalidUID;
    const std::vector<TextAnchor>& anchors = fAnchors.Anchors();
    // Searching past anchors equal to the index makes a table's start character count as part of
    // the table.
    const auto after = std::upper_bound(anchors.begin(), anchors.end(), TextAnchor{index, {}, {}}, AnchorBefore);
    for (size_t place : TablePlacesReaching(static_cast<size_t>(after - anchors.begin()))) {
        const std::optional<TableSpan> span = GetTableSpan(fAnchors[place].object);
        // The anchors looked at stand at or before the index, so only the table's end is left to
        // compare.
        if (span && index <= span->end)
            return fAnchors[place].object;
    }
    return kInvalidUID;
}

UID StoryContent::FirstTableFrom(TextIndex index) const {
    const size_t place = TableAnchorPlaceFrom(index);
    return place == StoryAnchorList::kNowhere ? kInvalidUID : fAnchors[place].object;
}

UID StoryContent::TableAfter(UID table) const {
    const size_t at = fAnchors.FirstPlace(table, TextAnchor::kTable);
    if (at == StoryAnchorList::kNowhere)
        return kInvalidUID;
    // Starts one place further on, because TablePlaceFrom would otherwise find the same table
    // again.
    const size_t next = fAnchors.TablePlaceFrom(at + 1);
    return next == StoryAnchorList::kNowhere ? kInvalidUID : fAnchors[next].object;
}

size_t StoryContent::TableAnchorPlaceFrom(TextIndex index) const {
    if (fAnchors.CountOf(TextAnchor::kTable) == 0)
        return StoryAnchorList::kNowhere;
    return fAnchors.TablePlaceFrom(FirstAnchorPlaceFrom(index));
}

size_t StoryContent::TableAnchorPlaceAfter(size_t place) const {
    // kNowhere is the largest size_t, so adding 1 would wrap to 0 and begin again at the first
    // table.
    return place == StoryAnchorList::kNowhere ? place : fAnchors.TablePlaceFrom(place + 1);
}

std::vector<UID> StoryContent::GetTablesMeeting(TextIndex start, TextIndex end) const {
    std::vector<UID> tables;
    if (fAnchors.CountOf(TextAnchor::kTable) == 0 || end <= start)
        return tables;
    // An object with two table anchors is listed once.
    auto add = [&](UID table) {
        if (std::find(tables.begin(), tables.end(), table) == tables.end())
            tables.push_back(table);
    };
    const size_t from = FirstAnchorPlaceFrom(start);
    // Tables that begin before the range count only if their span reaches into it. Those anchored
    // inside the range, in the loop below, meet it by their start character and need no span.
    for (size_t place : TablePlacesReaching(from)) {
        const std::optional<TableSpan> span = GetTableSpan(fAnchors[place].object);
        if (span && span->end >= start && span->start < end)
            add(fAnchors[place].object);
    }
    for (size_t place = fAnchors.TablePlaceFrom(from); place != StoryAnchorList::kNowhere && fAnchors[place].index < end;
         place = fAnchors.TablePlaceFrom(place + 1))
        add(fAnchors[place].object);
    return tables;
}

// Text goes in before the character at the index, so Length() is refused: nothing may follow the
// final CR. For a table from 5 to 12, index 5 lies before the table and is allowed, 6 to 11 take
// text that brings no table, and 12 is refused because text there would belong to no cell.
bool StoryContent::CanInsertAt(TextIndex index, bool bringsTables) const {
    if (index < 0 || index >= Length())
        return false;
    const UID table = GetTableAt(index);
    if (!table.IsValid())
        return true;
    const std::optional<TableSpan> span = GetTableSpan(table);
    if (span && index == span->start)
        return true;
    return !bringsTables && CharAt(index) != kTextChar_TableEnd;
}

bool StoryContent::CanDelete(TextIndex start, TextIndex end, std::string* why) const {
    auto fail = [why](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The final character can never be deleted, hence the limit of Length() - 1.
    if (start < 0 || end < start || end > Length() - 1)
        return fail("the range lies outside the story's text");
    if (start == end || fAnchors.CountOf(TextAnchor::kTable) == 0)
        return true;
    // Whether the range cuts the table: it meets the table's span without taking it whole or
    // staying inside one cell's text.
    auto cuts = [&](UID table) {
        const std::optional<TableSpan> span = GetTableSpan(table);
        // A table without a sound span does not hold up a deletion.
        if (!span || end <= span->start || start > span->end)
            return false;
        if (start <= span->start && end > span->end)
            return false;  // the whole table goes
        // Inside one cell's text: between a cell's start and its end character.
        TextIndex cellStart = span->start + 1;
        // With a start at 5, cell ends at 8 and 11 and a table end at 12, [6, 8) stays in the
        // first cell, [6, 9) takes its end character and cuts the table, and [5, 13) takes the
        // table whole.
        for (TextIndex cellEnd : span->cellEnds) {
            if (start >= cellStart && end <= cellEnd)
                return false;
            cellStart = cellEnd + 1;
        }
        return true;
    };
    // Only the tables anchored in the range and those whose span reaches into it from before.
    const size_t from = FirstAnchorPlaceFrom(start);
    for (size_t place : TablePlacesReaching(from))
        if (cuts(fAnchors[place].object))
            return fail("the range cuts a table");
    for (size_t place = fAnchors.TablePlaceFrom(from); place != StoryAnchorList::kNowhere && fAnchors[place].index < end;
         place = fAnchors.TablePlaceFrom(place + 1))
        if (cuts(fAnchors[place].object))
            return fail("the range cuts a table");
    return true;
}

bool StoryContent::CanCopy(TextIndex start, TextIndex end) const {
    // Copying may take the final character, which CanDelete refuses, so a range that reaches the
    // end of the text is tested without it.
    return start >= 0 && end >= start && end <= Length() &&
           (end == Length() ? CanDelete(start, end - 1) : CanDelete(start, end));
}

// ---- Runs.

void StoryContent::SplitRunAt(TextIndex index) {
    // Makes a run boundary at the index without changing any format. An index already on a
    // boundary, or outside the runs, changes nothing.
    TextIndex at = 0;
    for (size_t i = 0; i < fRuns.size(); ++i) {
        const TextIndex next = at + fRuns[i].length;
        if (index > at && index < next) {
            CharRun tail = fRuns[i];
            tail.length = next - index;
            fRuns[i].length = index - at;
            fRuns.insert(fRuns.begin() + static_cast<ptrdiff_t>(i) + 1, tail);
            return;
        }
        at = next;
    }
}

// Restores the normal form after a change: no empty runs, and no two neighbours with the same
// format. It also joins again what SplitRunAt cut without need.
void StoryContent::MergeRuns() {
    std::vector<CharRun> merged;
    for (const CharRun& run : fRuns) {
        if (run.length <= 0)
            continue;
        if (!merged.empty() && merged.back().format == run.format)
            merged.back().length += run.length;
        else
            merged.push_back(run);
    }
    fRuns = std::move(merged);
}

void StoryContent::InsertRuns(TextIndex at, const std::vector<CharRun>& runs) {
    // The split puts a boundary exactly at the place, so the walk below stops on it. Three
    // characters put into a run of 10 at 4 give 4, 3 and 6, which merge into one run of 13 if the
    // formats are equal.
    SplitRunAt(at);
    TextIndex pos = 0;
    size_t i = 0;
    while (i < fRuns.size() && pos < at)
        pos += fRuns[i++].length;
    fRuns.insert(fRuns.begin() + static_cast<ptrdiff_t>(i), runs.begin(), runs.end());
    MergeRuns();
}

void StoryContent::InsertRun(TextIndex at, int32_t length, const TextFormat& format) {
    InsertRuns(at, {CharRun{length, format}});
}

void StoryContent::RemoveRuns(TextIndex start, TextIndex end) {
    // After both splits each run lies wholly inside or wholly outside the range, so its start
    // alone decides whether it stays.
    SplitRunAt(start);
    SplitRunAt(end);
    TextIndex at = 0;
    std::vector<CharRun> kept;
    for (const CharRun& run : fRuns) {
        if (at < start || at >= end)
            kept.push_back(run);
        at += run.length;
    }
    fRuns = std::move(kept);
    MergeRuns();
}

void StoryContent::ShiftAnchors(TextIndex from, int32_t delta) {
    // An anchor exactly at the place moves as well, because new text goes in before the character
    // it stands on.
    fAnchors.ShiftFrom(FirstAnchorPlaceFrom(from), delta);
}

// ---- Edits.

void StoryContent::Insert(TextIndex at, std::u32string_view text, const TextFormat* format) {
    if (text.empty())
        return;
    // Keeps the new text before the final CR.
    at = std::clamp<TextIndex>(at, 0, Length() - 1);
    const int32_t paragraph = GetParagraphIndex(at);
    TextIndex paragraphStart = 0;
    GetParagraphRange(paragraph, &paragraphStart, nullptr);
    // New text continues the format of the character before it, but at a paragraph's start it
    // takes that of the character it pushes along, not that of the paragraph before. This and the
    // paragraph format are copies, since the edit changes the lists they come from.
    TextFormat inherited = at > paragraphStart ? GetCharFormat(at - 1) : GetCharFormat(at);
    const TextFormat paragraphFormat = GetParagraphFormat(paragraph);
    const int32_t length = static_cast<int32_t>(text.size());

    Edit(at, at, [&] {
        fText.insert(static_cast<size_t>(at), text);
        ReplaceParagraphEnds(at, at, length);
        InsertRun(at, length, format ? *format : inherited);
        // The given text is read again after fText has changed, so it must not be a view into this
        // story's own text.
        const auto ends = static_cast<size_t>(std::count_if(text.begin(), text.end(), IsParagraphEnd));
        // Each new end character closes a paragraph with the old one's format. The copies go in
        // before the existing entry, which stays with the end character that the insertion pushed
        // along.
        fParagraphs.insert(fParagraphs.begin() + paragraph, ends, paragraphFormat);
        ShiftAnchors(at, length);
    });
}

// Removes a half-open range without looking at tables or at an element's other marker; Delete
// looks after the markers.
void StoryContent::RemoveRange(TextIndex start, TextIndex end) {
    if (start >= end)
        return;
    const int32_t first = GetParagraphIndex(start);
    const int32_t last = GetParagraphIndex(end);
    TextIndex firstStart = 0;
    // Paragraph numbers and starts are taken from the text before the removal, as fEnds changes
    // within the edit.
    GetParagraphRange(first, &firstStart, nullptr);
    // A joined paragraph that keeps the format of its first part gives it to the end
    // character of its last part, which lies after the range: the edit reaches to there.
    const bool keepsFirstFormat = last > first && firstStart < start;
    TextIndex reach = end;
    if (keepsFirstFormat)
        GetParagraphRange(last, nullptr, &reach);
    Edit(start, std::max(reach, end), [&] {
        if (last > first) {
            // With paragraphs [0, 4) and [4, 8), removing [2, 5) leaves a piece of the first, so
            // the second's format is dropped and the edit reaches to 8. Removing [0, 4) leaves
            // nothing of the first, so the first's format goes and the second keeps its own.
            if (keepsFirstFormat)
                fParagraphs.erase(fParagraphs.begin() + first + 1, fParagraphs.begin() + last + 1);
            else
                fParagraphs.erase(fParagraphs.begin() + first, fParagraphs.begin() + last);
        }
        RemoveRuns(start, end);
        fText.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
        ReplaceParagraphEnds(start, end, 0);
        // Both places are found with the old indices. Once the range is erased, firstRemoved is
        // the place of the first anchor after it, and the shift starts there.
        const size_t firstRemoved = FirstAnchorPlaceFrom(start);
        fAnchors.Erase(firstRemoved, FirstAnchorPlaceFrom(end));
        fAnchors.ShiftFrom(firstRemoved, -(end - start));
    });
}

// Deletes a range together with the far markers of elements it holds only one marker of, and
// reports the objects that lost their anchors. The caller has to ask CanDelete first if tables
// must stay whole.
StoryContent::Removed StoryContent::Delete(TextIndex start, TextIndex end) {
    Removed removed;
    if (start >= end)
        return removed;
    std::set<TextIndex> extra;
    for (const TextAnchor& anchor : GetAnchorsIn(start, end)) {
        switch (anchor.kind) {
            case TextAnchor::kElementStart:
            case TextAnchor::kElementEnd: {
                // Both markers of an element may lie in the range, so the object is listed only
                // the first time.
                if (std::find(removed.elements.begin(), removed.elements.end(), anchor.object) ==
                    removed.elements.end())
                    removed.elements.push_back(anchor.object);
                const TextIndex twin =
                    FindAnchor(anchor.object, anchor.kind == TextAnchor::kElementStart ? TextAnchor::kElementEnd
                                                                                       : TextAnchor::kElementStart);
                // A twin inside the range goes with it; one outside becomes a range of its own, a
                // single character long.
                if (twin >= 0 && (twin < start || twin >= end))
                    extra.insert(twin);
                break;
            }
            case TextAnchor::kTable:
                removed.tables.push_back(anchor.object);
                break;
            case TextAnchor::kInline:
                removed.inlines.push_back(anchor.object);
                break;
        }
    }
    // Remove from the back so that earlier indices stay valid.
    std::vector<std::pair<TextIndex, TextIndex>> ranges;
    for (TextIndex twin : extra)
        ranges.emplace_back(twin, twin + 1);
    ranges.emplace_back(start, end);
    std::sort(ranges.begin(), ranges.end());
    // With a far marker at 4 and the range [10, 20), [10, 20) goes first and [4, 5) after it. The
    // other way round, the range would have moved to [9, 19).
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        RemoveRange(range->first, range->second);
    return removed;
}

// Makes a scrap that can stand alone, with anchor indices counted from its own start. Unlike Span,
// it leaves out the markers of elements cut by the range, so its text may be shorter than the
// range.
TextScrap StoryContent::Copy(TextIndex start, TextIndex end) const {
    TextScrap scrap;
    start = std::clamp<TextIndex>(start, 0, Length());
    end = std::clamp<TextIndex>(end, start, Length());
    // Markers of elements that lie only partly in the range stay behind.
    std::set<TextIndex> dropped;
    for (const TextAnchor& anchor : GetAnchorsIn(start, end)) {
        if (anchor.kind == TextAnchor::kElementStart || anchor.kind == TextAnchor::kElementEnd) {
            const TextIndex twin =
                FindAnchor(anchor.object, anchor.kind == TextAnchor::kElementStart ? TextAnchor::kElementEnd
                                                                                   : TextAnchor::kElementStart);
            // A twin that does not exist gives -1, which is below start, so a lone marker is
            // dropped as well.
            if (twin < start || twin >= end) {
                dropped.insert(anchor.index);
                continue;
            }
        }
        scrap.anchors.push_back(anchor);
    }
    // The runs and the paragraphs are walked in step with the characters, so that copying a
    // long story costs one pass over it.
    auto run = fRuns.begin();
    TextIndex runEnd = run == fRuns.end() ? 0 : run->length;
    // Moves on to the run that holds the start. The last run is never passed, so it serves for
    // characters that no run covers.
    while (run != fRuns.end() && runEnd <= start && std::next(run) != fRuns.end()) {
        ++run;
        runEnd += run->length;
    }
    const int32_t lastParagraph = GetParagraphCount() - 1;
    int32_t paragraph = start < end ? GetParagraphIndex(start) : 0;
    for (TextIndex i = start; i < end; ++i) {
        while (i >= runEnd && run != fRuns.end() && std::next(run) != fRuns.end()) {
            ++run;
            runEnd += run->length;
        }
        const UTF32TextChar c = fText[static_cast<size_t>(i)];
        const bool endsParagraph = IsParagraphEnd(c);
        // A dropped marker adds no text and no run length, but the run and the paragraph are still
        // followed past it so that later characters get their own formats.
        if (!dropped.contains(i)) {
            scrap.text.push_back(c);
            if (endsParagraph)
                scrap.paragraphs.push_back(GetParagraphFormat(std::min(paragraph, lastParagraph)));
            const TextFormat& format = run != fRuns.end() ? run->format : GetCharFormat(i);
            if (!scrap.runs.empty() && scrap.runs.back().format == format)
                ++scrap.runs.back().length;
            else
                scrap.runs.push_back(CharRun{1, format});
        }
        if (endsParagraph)
            ++paragraph;
    }
    for (TextAnchor& anchor : scrap.anchors) {
        // With start 10 and a marker dropped at 12, an anchor at 15 lands at 15 - 10 - 1 = 4 in
        // the scrap.
        const auto before = static_cast<TextIndex>(
            std::count_if(dropped.begin(), dropped.end(), [&](TextIndex d) { return d < anchor.index; }));
        anchor.index = anchor.index - start - before;
    }
    return scrap;
}

// Puts in the scrap's text, runs and paragraph formats. Its anchors are not read here, so a pasted
// marker or item character has no anchor until AddAnchor gives it one.
void StoryContent::Paste(TextIndex at, const TextScrap& scrap) {
    if (scrap.text.empty())
        return;
    at = std::clamp<TextIndex>(at, 0, Length() - 1);
    const int32_t paragraph = GetParagraphIndex(at);
    TextIndex paragraphStart = 0;
    GetParagraphRange(paragraph, &paragraphStart, nullptr);
    const TextFormat destination = GetParagraphFormat(paragraph);
    const int32_t length = static_cast<int32_t>(scrap.text.size());

    // Formats of the paragraphs the scrap ends, in order; a missing one is the destination's.
    std::vector<TextFormat> formats;
    size_t ends = 0;
    for (UTF32TextChar c : scrap.text) {
        if (!IsParagraphEnd(c))
            continue;
        // When the paste lands inside a paragraph, the first pasted end closes the text already
        // standing before it, so that paragraph keeps the destination's format. Later ends take
        // the scrap's format of the same number.
        if (ends == 0 && at > paragraphStart)
            formats.push_back(destination);
        else
            formats.push_back(ends < scrap.paragraphs.size() ? scrap.paragraphs[ends] : destination);
        ++ends;
    }
    std::vector<CharRun> runs;
    int32_t covered = 0;
    for (const CharRun& run : scrap.runs) {
        // Fits the runs to the text, since their lengths must add up. For five characters, runs of
        // 3 and 4 become 3 and 2, while a single run of 3 is followed by 2 more with the format
        // found at the place.
        const int32_t take = std::min(run.length, length - covered);
        if (take <= 0)
            break;
        runs.push_back(CharRun{take, run.format});
        covered += take;
    }
    if (covered < length)
        runs.push_back(CharRun{length - covered, GetCharFormat(at)});
    Edit(at, at, [&] {
        fText.insert(static_cast<size_t>(at), scrap.text);
        ReplaceParagraphEnds(at, at, length);
        InsertRuns(at, runs);
        // The old entry of the destination paragraph comes after the new ones and stays with the
        // text behind the paste.
        fParagraphs.insert(fParagraphs.begin() + paragraph, formats.begin(), formats.end());
        ShiftAnchors(at, length);
    });
}

// Adds only the anchor. The character it stands on has to be in the text already, as nothing here
// puts one in.
void StoryContent::AddAnchor(const TextAnchor& anchor) {
    // An anchor off the story's characters is no one character's change.
    const bool onText = anchor.index >= 0 && anchor.index < Length();
    Edit(onText ? anchor.index : 0, onText ? anchor.index + 1 : Length(), [&] {
        const std::vector<TextAnchor>& anchors = fAnchors.Anchors();
        // The search goes past equal indices, so a new anchor comes after those already on the
        // same character and the list stays sorted.
        const auto at = std::upper_bound(anchors.begin(), anchors.end(), anchor, AnchorBefore);
        fAnchors.Insert(static_cast<size_t>(at - anchors.begin()), &anchor, &anchor + 1);
    });
    NotePlaced(anchor);
}

// Takes the anchor off and leaves its character in the text.
void StoryContent::RemoveAnchor(UID object, TextAnchor::Kind kind) {
    const size_t position = fAnchors.FirstPlace(object, kind);
    if (position == StoryAnchorList::kNowhere)
        return;
    auto same = [&](const TextAnchor& a) { return a.object == object && a.kind == kind; };
    // The anchor, and any twin a damaged list may hold, all go.
    const bool twins = fAnchors.HoldsTwins();
    TextIndex first = fAnchors[position].index;
    TextIndex last = first;
    // Only a list with twins is searched further. The edit's range then spans from the first to
    // the last of the anchors that go.
    for (size_t i = position + 1; twins && i < fAnchors.Size(); ++i) {
        if (same(fAnchors[i])) {
            first = std::min(first, fAnchors[i].index);
            last = std::max(last, fAnchors[i].index);
        }
    }
    const bool onText = first >= 0 && last < Length() && first <= last;
    Edit(onText ? first : 0, onText ? last + 1 : Length(), [&] {
        if (!twins) {
            fAnchors.Erase(position, position + 1);
            return;
        }
        // Twins may stand anywhere in the list, so it is filtered as a copy and assigned whole,
        // which also rebuilds the labels.
        std::vector<TextAnchor> kept = fAnchors.Anchors();
        std::erase_if(kept, same);
        fAnchors.Assign(std::move(kept));
    });
}

// The place must be a valid one in the anchor list; it is not checked.
void StoryContent::ReplaceAnchorObjectAt(size_t position, UID to) {
    const TextIndex index = fAnchors[position].index;
    const bool onText = index >= 0 && index < Length();
    Edit(onText ? index : 0, onText ? index + 1 : Length(), [&] { fAnchors.SetObjectAt(position, to); });
    // Noted after the edit, so that the note carries the new object and not the old one.
    NotePlaced(fAnchors[position]);
}

void StoryContent::ReplaceAnchorObject(UID from, UID to) {
    // Each anchor is its own edit, in text order, so that an element's two markers far apart
    // do not make one edit of all that lies between them.
    std::vector<size_t> places;
    for (TextAnchor::Kind kind :
         {TextAnchor::kElementStart, TextAnchor::kElementEnd, TextAnchor::kTable, TextAnchor::kInline})
        if (const size_t place = fAnchors.FirstPlace(from, kind); place != StoryAnchorList::kNowhere)
            places.push_back(place);
    if (places.empty())
        return;
    // The places were gathered by kind, so a table's may come before an element marker that
    // precedes it in the text.
    std::sort(places.begin(), places.end());
    if (fAnchors.HoldsTwins()) {
        // A twin may stand anywhere after its object's first anchor.
        for (size_t i = places.front(); i < fAnchors.Size(); ++i)
            if (fAnchors[i].object == from)
                ReplaceAnchorObjectAt(i, to);
        return;
    }
    // Changing an anchor's object moves no anchor, so the remaining places stay right.
    for (size_t place : places)
        ReplaceAnchorObjectAt(place, to);
}

void StoryContent::SetParagraphFormat(int32_t paragraph, const TextFormat& format) {
    // Setting the format that the paragraph already has makes no edit at all.
    if (paragraph < 0 || paragraph >= GetParagraphCount() || fParagraphs[static_cast<size_t>(paragraph)] == format)
        return;
    // A paragraph's format belongs to its end character.
    TextIndex end = Length();
    GetParagraphRange(paragraph, nullptr, &end);
    Edit(std::max<TextIndex>(end - 1, 0), end,
         [&] { fParagraphs[static_cast<size_t>(paragraph)] = format; });
}

// Takes an exact slice for RestoreSpan: element markers stay even if their twin lies outside, and
// anchor indices count from the slice's start.
TextScrap StoryContent::Span(TextIndex start, TextIndex end) const {
    start = std::clamp<TextIndex>(start, 0, Length());
    end = std::clamp<TextIndex>(end, start, Length());
    TextScrap span;
    span.text = fText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    // The number of ends before start is the number of the first paragraph whose end can lie in
    // the slice, so the formats are picked from there, one for each end character.
    size_t paragraph = static_cast<size_t>(EndsBefore(start));
    for (UTF32TextChar c : span.text)
        if (IsParagraphEnd(c) && paragraph < fParagraphs.size())
            span.paragraphs.push_back(fParagraphs[paragraph++]);
    TextIndex at = 0;
    for (const CharRun& run : fRuns) {
        const TextIndex runEnd = at + run.length;
        // Cuts each run to the slice: runs of 4 and 6 seen through [2, 7) give 2 and 3.
        const TextIndex from = std::max(at, start);
        const TextIndex to = std::min(runEnd, end);
        if (from < to)
            span.runs.push_back(CharRun{to - from, run.format});
        if (runEnd >= end)
            break;
        at = runEnd;
    }
    for (size_t i = FirstAnchorPlaceFrom(start); i < fAnchors.Size() && fAnchors[i].index < end; ++i)
        span.anchors.push_back(TextAnchor{fAnchors[i].index - start, fAnchors[i].object, fAnchors[i].kind});
    return span;
}

// Puts a slice from Span in place of [start, end). The span has to be consistent in itself, with
// run lengths that add up to its text and a format for each end character, because neither is
// checked here. The lists are changed directly, with no Edit call and no entry in fPlacedItems.
void StoryContent::RestoreSpan(TextIndex start, TextIndex end, const TextScrap& span) {
    start = std::clamp<TextIndex>(start, 0, Length());
    end = std::clamp<TextIndex>(end, start, Length());
    const int32_t delta = static_cast<int32_t>(span.text.size()) - (end - start);

    // The formats are replaced first, while fEnds still describes the old text;
    // ReplaceParagraphEnds below changes the counts this rests on.
    const auto paragraph = static_cast<ptrdiff_t>(EndsBefore(start));
    const auto ends = static_cast<ptrdiff_t>(EndsBefore(end)) - paragraph;
    const auto paragraphEnd = std::min<ptrdiff_t>(paragraph + ends, static_cast<ptrdiff_t>(fParagraphs.size()));
    fParagraphs.erase(fParagraphs.begin() + std::min<ptrdiff_t>(paragraph, paragraphEnd), fParagraphs.begin() + paragraphEnd);
    fParagraphs.insert(fParagraphs.begin() + std::min<ptrdiff_t>(paragraph, static_cast<ptrdiff_t>(fParagraphs.size())),
                       span.paragraphs.begin(), span.paragraphs.end());

    // The old runs go before the new ones come in at the same place. If the whole text is
    // replaced, fRuns is empty in between, and InsertRuns copes with that.
    RemoveRuns(start, end);
    InsertRuns(start, span.runs);
    fText.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), span.text);
    // Comes after the change of fText, since the new characters are searched for paragraph ends.
    ReplaceParagraphEnds(start, end, static_cast<TextIndex>(span.text.size()));

    // Both places are found before any index moves. Putting 3 characters in place of [10, 15)
    // makes delta -2, so an anchor at 18 goes to 16 while those inside the range wait to be set or
    // replaced.
    const size_t first = FirstAnchorPlaceFrom(start);
    const size_t last = FirstAnchorPlaceFrom(end);
    fAnchors.ShiftFrom(last, delta);
    // The same objects' anchors back in the same places (a change of their text or formats)
    // only move; other anchors in their places are taken out and put in.
    bool sameObjects = last - first == span.anchors.size();
    for (size_t i = 0; sameObjects && i < span.anchors.size(); ++i)
        sameObjects = fAnchors[first + i].object == span.anchors[i].object && fAnchors[first + i].kind == span.anchors[i].kind;
    // Setting only the indices leaves labels and look-ups alone, which spares the erase and the
    // insertion in the common case.
    if (sameObjects) {
        std::vector<TextIndex> indices;
        indices.reserve(span.anchors.size());
        for (const TextAnchor& anchor : span.anchors)
            indices.push_back(anchor.index + start);
        fAnchors.SetIndices(first, indices.data(), indices.size());
        return;
    }
    fAnchors.Erase(first, last);
    std::vector<TextAnchor> placed;
    placed.reserve(span.anchors.size());
    for (const TextAnchor& anchor : span.anchors)
        placed.push_back(TextAnchor{anchor.index + start, anchor.object, anchor.kind});
    fAnchors.Insert(first, placed.data(), placed.data() + placed.size());
}

// ---- Persistence.

void StoryContent::ReadWrite(IPMStream* stream) {
    // One method serves both directions, so the order of the transfers is the stored format: text,
    // paragraph formats, runs, anchors. When reading, the count set here is replaced by the stored
    // one.
    uint32_t count = static_cast<uint32_t>(fText.size());
    DocStream::XferCount(stream, count);
    if (stream->IsReading()) {
        fText.clear();
        // The text grows character by character and stops when the stream fails, so a damaged
        // count does not reserve memory in advance.
        for (uint32_t i = 0; i < count && DocStream::Good(stream); ++i) {
            uint32_t c = 0;
            stream->XferUInt32(c);
            // An invalid character is replaced and not left out, because leaving it out would move
            // the runs and anchors behind it off their characters.
            if (DocStream::Good(stream))
                fText.push_back(TextChar::IsValid(c) ? static_cast<UTF32TextChar>(c) : kTextChar_ReplacementCharacter);
        }
    } else {
        // The characters go out in one transfer, each as four big-endian bytes, as a value at a
        // time would write them: a story is written whole at every undo image of it.
        std::vector<uint8_t> bytes(fText.size() * 4);
        uint8_t* out = bytes.data();
        for (UTF32TextChar c : fText) {
            const auto v = static_cast<uint32_t>(c);
            out[0] = static_cast<uint8_t>(v >> 24);
            out[1] = static_cast<uint8_t>(v >> 16);
            out[2] = static_cast<uint8_t>(v >> 8);
            out[3] = static_cast<uint8_t>(v);
            out += 4;
        }
        if (!bytes.empty())
            stream->XferBytes(bytes.data(), bytes.size());
    }
    DocStream::XferList(stream, fParagraphs, [](IPMStream* s, TextFormat& f) { f.ReadWrite(s); });
    DocStream::XferList(stream, fRuns, [](IPMStream* s, CharRun& run) {
        s->XferInt32(run.length);
        run.format.ReadWrite(s);
    });
    // The transfer works on a copy, since the list gives out its anchors as const; after reading,
    // Assign builds the labels and look-ups afresh.
    std::vector<TextAnchor> anchors = fAnchors.Anchors();
    DocStream::XferList(stream, anchors, [](IPMStream* s, TextAnchor& anchor) {
        s->XferInt32(anchor.index);
        DocStream::XferUID(s, anchor.object);
        int32_t kind = anchor.kind;
        s->XferInt32(kind);
        // An unknown kind becomes kInline. Repair then drops the anchor unless it stands on an
        // inline item's character.
        anchor.kind =
            kind >= 0 && kind <= TextAnchor::kInline ? static_cast<TextAnchor::Kind>(kind) : TextAnchor::kInline;
    });
    if (stream->IsReading()) {
        fAnchors.Assign(std::move(anchors));
        Repair();
    }
}

// Brings the lists back into agreement after reading. The order matters: the text is settled
// first, because the ends, formats, runs and anchors are all checked against it.
void StoryContent::Repair() {
    for (UTF32TextChar& c : fText)
        if (!TextChar::IsValid(c))
            c = kTextChar_ReplacementCharacter;
    if (fText.empty() || fText.back() != kTextChar_CR)
        fText.push_back(kTextChar_CR);
    IndexParagraphEnds();
    const size_t ends = static_cast<size_t>(std::count_if(fText.begin(), fText.end(), IsParagraphEnd));
    // Surplus formats are dropped from the end, and paragraphs without one get a default format.
    fParagraphs.resize(ends);
    // Summed in 64 bits so that damaged lengths cannot overflow the total.
    int64_t covered = 0;
    bool runsSound = true;
    for (const CharRun& run : fRuns) {
        if (run.length <= 0)
            runsSound = false;
        covered += run.length;
    }
    // Runs that do not fit are not patched but replaced by one run over the whole text with the
    // first run's format. That also happens when a CR was added above: runs of 4 and 5 no longer
    // cover 10 characters.
    if (!runsSound || covered != Length()) {
        const TextFormat first = fRuns.empty() ? TextFormat{} : fRuns.front().format;
        fRuns = {CharRun{Length(), first}};
    }
    MergeRuns();
    std::vector<TextAnchor> anchors = fAnchors.Anchors();
    // The stable sort keeps the stored order of anchors on one character, and so decides which of
    // them stays below.
    std::stable_sort(anchors.begin(), anchors.end(), AnchorBefore);
    std::set<std::pair<uint32_t, int32_t>> seen;
    std::erase_if(anchors, [&](const TextAnchor& a) {
        // The insertion into seen comes last, so an anchor rejected for its object or its
        // character does not block a good one with the same object and kind.
        return !a.object.IsValid() || !AnchorFits(CharAt(a.index), a.kind) ||
               !seen.insert({a.object.Get(), a.kind}).second;
    });
    // Two anchors cannot share one character.
    std::set<TextIndex> used;
    std::erase_if(anchors, [&](const TextAnchor& a) { return !used.insert(a.index).second; });
    // Assigned already here because FindAnchor and GetTableSpan, used below, look in fAnchors and
    // should see the cleaned list.
    fAnchors.Assign(std::move(anchors));
    // An element keeps both markers in order, or neither; a table has its end.
    std::vector<TextAnchor> sound;
    for (const TextAnchor& a : fAnchors.Anchors()) {
        bool keep = true;
        if (a.kind == TextAnchor::kTable) {
            keep = GetTableSpan(a.object).has_value();
        } else if (a.kind == TextAnchor::kElementStart || a.kind == TextAnchor::kElementEnd) {
            // Both markers of an element are judged by the same pair of places in a list that does
            // not change during the loop, so they stay or go together.
            const TextIndex s = FindAnchor(a.object, TextAnchor::kElementStart);
            const TextIndex e = FindAnchor(a.object, TextAnchor::kElementEnd);
            keep = s >= 0 && e >= 0 && s < e;
        }
        if (keep)
            sound.push_back(a);
    }
    fAnchors.Assign(std::move(sound));
}
