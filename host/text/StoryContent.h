#pragma once

#include "host/db/UID.h"
#include "host/text/StoryAnchorList.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextChars.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IPMStream;

struct CharRun {
    int32_t length = 0;
    TextFormat format;

    friend bool operator==(const CharRun&, const CharRun&) = default;
};

// A copied range of a story: its characters, the formats of the paragraphs it ends, its
// character runs, and the objects anchored in it (elements whose two markers both lie in
// the range, whole tables, inline items), with indices relative to the range.
struct TextScrap {
    std::u32string text;
    std::vector<TextFormat> paragraphs;  // one per paragraph end in text
    std::vector<CharRun> runs;
    std::vector<TextAnchor> anchors;
};

// Told of every edit of a story's content once it is made: the span of the content it
// replaced, as it stood before (at start, as long as before's text), and the length of what
// stands there now. Whatever lies outside the span is as it was, moved only by the change of
// length, so putting the span back (StoryContent::RestoreSpan) takes the edit back.
class StoryContentListener {
public:
    virtual ~StoryContentListener() = default;
    virtual void ContentReplaced(TextIndex start, TextScrap before, TextIndex afterLength) = 0;
};

// The content of a story as plain values: its characters, paragraph and character formats
// and anchors, with the edits the text model's commands make. A story always ends with a
// carriage return, which no edit removes.
//
// A paragraph ends at a carriage return or at a table character (a table's start, a cell's
// end, the table's end), so that every cell's text is made of paragraphs of its own. Each
// paragraph has one format; characters have formats in runs.
class StoryContent {
public:
    StoryContent();
    // A copy holds the values only: whoever listened to the original does not hear the copy.
    StoryContent(const StoryContent& other);
    // Takes the other's values as one edit of the whole content.
    StoryContent& operator=(const StoryContent& other);

    // The listener told of every edit from now on (none: no one is told). Reading the
    // content from a stream, and RestoreSpan, are not edits.
    void SetListener(StoryContentListener* listener) { fListener = listener; }

    TextIndex Length() const { return static_cast<TextIndex>(fText.size()); }
    const std::u32string& GetText() const { return fText; }
    // The characters of [start, end), clamped to the story.
    std::u32string GetText(TextIndex start, TextIndex end) const;
    // 0 outside the story.
    UTF32TextChar CharAt(TextIndex index) const;

    static bool IsParagraphEnd(UTF32TextChar c) { return c == kTextChar_CR || TextChar::IsTableChar(c); }
    int32_t GetParagraphCount() const { return static_cast<int32_t>(fParagraphs.size()); }
    // The paragraph holding the index (clamped to the story).
    int32_t GetParagraphIndex(TextIndex index) const;
    // [start, end) of a paragraph, its end character included.
    void GetParagraphRange(int32_t paragraph, TextIndex* start, TextIndex* end) const;
    const TextFormat& GetParagraphFormat(int32_t paragraph) const;
    // The run holding the index (clamped) and its extent.
    const TextFormat& GetCharFormat(TextIndex index, TextIndex* runStart = nullptr, TextIndex* runEnd = nullptr) const;
    const std::vector<CharRun>& GetCharRuns() const { return fRuns; }
    const std::vector<TextFormat>& GetParagraphFormats() const { return fParagraphs; }

    const std::vector<TextAnchor>& GetAnchors() const { return fAnchors.Anchors(); }
    // The index of the object's anchor of that kind (the first, should there be two); -1
    // when absent. Found through an index kept with every edit, not a walk.
    TextIndex FindAnchor(UID object, TextAnchor::Kind kind) const;
    std::vector<TextAnchor> GetAnchorsIn(TextIndex start, TextIndex end) const;
    // How many anchors of the kind the story holds.
    size_t CountAnchors(TextAnchor::Kind kind) const { return fAnchors.CountOf(kind); }
    // Whether an object has two anchors of one kind, which only a damaged list holds.
    bool HoldsTwinAnchors() const { return fAnchors.HoldsTwins(); }
    // The tables and inline items given an anchor here (added, or an anchor handed to them)
    // since the last call, in the order they got it: the only items whose anchor story may
    // not be this one. Reading, undo and redo bring the items' own state back and add none.
    std::vector<TextAnchor> TakePlacedItems();
    // The anchor at the index, if any.
    const TextAnchor* GetAnchorAt(TextIndex index) const;
    // Whether [start, end) holds one of an element's two markers without the other: an
    // element's start whose end lies outside the range, or an end whose start does. An end
    // whose element has no start is not looked at.
    bool SplitsAnElement(TextIndex start, TextIndex end) const;

    // A table's place: its start and end characters and the end character of each cell.
    struct TableSpan {
        TextIndex start = 0;
        TextIndex end = 0;
        std::vector<TextIndex> cellEnds;
    };
    std::optional<TableSpan> GetTableSpan(UID table) const;
    // The table whose span [start, end] holds the index; invalid when none.
    UID GetTableAt(TextIndex index) const;
    // The first table anchored at or after the index; invalid when none.
    UID FirstTableFrom(TextIndex index) const;
    // The table anchored next after the table's anchor; invalid after the last or for an object
    // that is no table of the story.
    UID TableAfter(UID table) const;
    // The places of the table anchors in the anchor list, in list order (a damaged list may
    // anchor a table twice): the first at or after the index, the next after a place;
    // StoryAnchorList::kNowhere when none. And the anchor at a place.
    size_t TableAnchorPlaceFrom(TextIndex index) const;
    size_t TableAnchorPlaceAfter(size_t place) const;
    const TextAnchor& AnchorAtPlace(size_t place) const { return fAnchors[place]; }
    // The tables whose text meets [start, end), in text order: those anchored in it and the
    // one whose span, begun before start, reaches start.
    std::vector<UID> GetTablesMeeting(TextIndex start, TextIndex end) const;

    // Whether text may go in at the index: inside the story (before its final return), and
    // not between a table's last cell and its end. A table can only go outside tables.
    bool CanInsertAt(TextIndex index, bool bringsTables) const;
    // Whether [start, end) may go: within the story's final return, and touching each table
    // only as a whole or inside one cell's text. The reason in why otherwise.
    bool CanDelete(TextIndex start, TextIndex end, std::string* why = nullptr) const;
    // Whether [start, end) can be copied: it cuts no table.
    bool CanCopy(TextIndex start, TextIndex end) const;

    // Inserts characters at the index with the format given, or else the format of the
    // character they follow in their paragraph (the next one at a paragraph's start).
    // Inserted paragraph ends give new paragraphs the format of the one they split.
    void Insert(TextIndex at, std::u32string_view text, const TextFormat* format = nullptr);

    struct Removed {
        std::vector<UID> elements;
        std::vector<UID> tables;
        std::vector<UID> inlines;
    };
    // Deletes [start, end) (CanDelete must hold). An element whose marker goes loses its
    // other marker too; what was anchored in the removed characters is reported.
    Removed Delete(TextIndex start, TextIndex end);

    // The range as a scrap (CanCopy must hold). Markers of elements not wholly in the range
    // are left out of the scrap's text.
    TextScrap Copy(TextIndex start, TextIndex end) const;
    // Inserts the scrap's characters and formats (not its anchors). Paragraphs the scrap
    // ends take its formats, except the one that began before the index.
    void Paste(TextIndex at, const TextScrap& scrap);

    void AddAnchor(const TextAnchor& anchor);
    void RemoveAnchor(UID object, TextAnchor::Kind kind);
    void ReplaceAnchorObject(UID from, UID to);

    void SetParagraphFormat(int32_t paragraph, const TextFormat& format);
    // Gives the characters of [start, end) formats made from their current ones.
    template <class Change>
    void ChangeCharFormats(TextIndex start, TextIndex end, Change change) {
        start = std::clamp<TextIndex>(start, 0, Length());
        end = std::clamp<TextIndex>(end, start, Length());
        if (start >= end)
            return;
        Edit(start, end, [&] {
            SplitRunAt(start);
            SplitRunAt(end);
            TextIndex at = 0;
            for (CharRun& run : fRuns) {
                if (at >= start && at < end)
                    change(run.format);
                at += run.length;
            }
            MergeRuns();
        });
    }

    // [start, end) exactly as it stands (clamped to the story): characters, the formats of
    // the paragraphs it ends, its character runs and every anchor in it, relative to start.
    TextScrap Span(TextIndex start, TextIndex end) const;
    // Puts a span in place of [start, end): anchors after it move by the change of length.
    // Not an edit: no one is told.
    void RestoreSpan(TextIndex start, TextIndex end, const TextScrap& span);

    // Reads or writes the whole content; damaged stored content reads as a sound story.
    void ReadWrite(IPMStream* stream);
    // Makes the content sound: a final return, one format per paragraph, runs covering the
    // text, anchors sorted and on characters of their kind.
    void Repair();

    friend bool operator==(const StoryContent& a, const StoryContent& b) {
        return a.fText == b.fText && a.fParagraphs == b.fParagraphs && a.fRuns == b.fRuns && a.fAnchors == b.fAnchors;
    }

private:
    // Makes an edit that changes [start, end) of the content only (besides moving what
    // follows), and tells the listener what the span held before and how long it is after.
    template <class Make>
    void Edit(TextIndex start, TextIndex end, Make make) {
        if (!fListener || fEditing) {
            make();
            return;
        }
        TextScrap before = Span(start, end);
        const TextIndex lengthBefore = Length();
        fEditing = true;
        try {
            make();
        } catch (...) {
            fEditing = false;
            throw;
        }
        fEditing = false;
        fListener->ContentReplaced(start, std::move(before), end - start + (Length() - lengthBefore));
    }
    // The count of paragraph ends before the index: the paragraph list's place for it.
    int32_t EndsBefore(TextIndex index) const;
    void NotePlaced(const TextAnchor& anchor);
    void ReplaceAnchorObjectAt(size_t position, UID to);

    void SplitRunAt(TextIndex index);
    void MergeRuns();
    void InsertRun(TextIndex at, int32_t length, const TextFormat& format);
    void InsertRuns(TextIndex at, const std::vector<CharRun>& runs);
    void RemoveRuns(TextIndex start, TextIndex end);
    void RemoveRange(TextIndex start, TextIndex end);
    void ShiftAnchors(TextIndex from, int32_t delta);
    // The place in the anchor list of the first anchor at or after the index.
    size_t FirstAnchorPlaceFrom(TextIndex index) const;
    // The places of the table anchors before the place whose span may reach past the anchors
    // there, in list order: back to the last one that stands on a table's start character,
    // since no span runs across another table's start.
    std::vector<size_t> TablePlacesReaching(size_t before) const;
    // After [start, end) of the text was replaced by newLength characters at start: the
    // paragraph ends of the text as it is now.
    void ReplaceParagraphEnds(TextIndex start, TextIndex end, TextIndex newLength);
    void IndexParagraphEnds();

    std::u32string fText;
    std::vector<TextFormat> fParagraphs;
    std::vector<CharRun> fRuns;
    StoryAnchorList fAnchors;
    // Where the paragraph ends are, in order: a paragraph's place and range without a walk of
    // the text from its start.
    std::vector<TextIndex> fEnds;
    StoryContentListener* fListener = nullptr;
    bool fEditing = false;
    std::vector<TextAnchor> fPlacedItems;  // see TakePlacedItems
};
