#pragma once

#include "host/db/UID.h"
#include "host/doc/PMRect.h"
#include "host/text/TableTypes.h"
#include "host/text/TextChars.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

// A piece of a line with one point size: where it starts (from the line's origin) and the
// advance of each of its characters.
struct WaxRun {
    TextIndex start = 0;
    int32_t span = 0;
    PMReal x = 0;
    PMReal pointSize = 0;
    std::vector<PMReal> widths;
};

// A composed line, in pasteboard coordinates: its origin is (left, baseline).
struct WaxLine {
    TextIndex start = 0;
    int32_t span = 0;
    PMReal left = 0;
    PMReal top = 0;
    PMReal baseline = 0;
    PMReal ascent = 0;
    PMReal height = 0;  // the leading: from this line's top to the next's
    PMReal width = 0;   // every advance
    int32_t parcel = -1;
    std::vector<WaxRun> runs;

    PMReal Bottom() const { return top + height; }
    // The advances without the trailing spaces, tabs and line ends.
    PMReal GetVisibleWidth(const std::u32string& text) const;
};

// A column of a text frame, or a table cell, that holds lines.
struct Parcel {
    UID frame;  // the multi-column item (for a cell: the one holding its part)
    int32_t frameIndex = -1;
    int32_t column = -1;  // -1 for a cell
    PMRect bounds;        // pasteboard
    TextIndex textStart = 0;
    int32_t textSpan = 0;
    UID table;         // a cell's table
    GridAddress cell;  // a cell's anchor
    std::vector<int32_t> lines;
    bool HoldsText() const { return textSpan > 0; }
};

// One part of a table: the rows one column of a frame shows (header rows first, footer
// rows last; both repeat in every part).
struct TablePart {
    UID table;
    int32_t index = 0;    // 0 for the first part
    UID tableFrame;       // the table's frame object for this part (invalid when it has none)
    int32_t parcel = -1;  // the column it lies in
    UID frame;            // the multi-column item
    int32_t frameIndex = -1;
    PMRect bounds;  // pasteboard
    int32_t headerRows = 0;
    RowRange bodyRows;
    int32_t footerRows = 0;
    std::vector<int32_t> rows;      // in order of showing
    std::vector<PMRect> rowBounds;  // pasteboard, one per shown row
    bool last = false;
    TextIndex textStart = 0;
    int32_t textSpan = 0;
};

// A table's composition: the heights of its rows and its parts.
struct TableComposition {
    std::vector<PMReal> rowHeights;
    std::vector<int32_t> parts;  // indices into StoryComposition::tableParts
    bool complete = false;       // every row placed
};

struct FrameComposition {
    UID frame;
    TextIndex textStart = 0;
    int32_t textSpan = 0;
    std::vector<int32_t> parcels;  // its columns, in order
};

// A story composed into its frames.
struct StoryComposition {
    std::vector<FrameComposition> frames;
    std::vector<Parcel> parcels;  // the frames' columns in thread order, then the cells
    std::vector<WaxLine> lines;   // in story order
    std::vector<TablePart> tableParts;
    std::map<UID, TableComposition> tables;
    TextIndex composedEnd = 0;  // the first index no frame shows (the story's length when all show)
    // How many frames, from the first, are composed: all of them once the story is composed
    // whole; fewer when a question needed only the first ones (the others show nothing yet).
    int32_t framesComposed = 0;
    TextIndex length = 0;
    // Filled as the story is composed. By frame UID (the multi-column item): its place in
    // frames (the first, should a thread list it twice), every parcel that lies in it (columns
    // and cells, in parcel order) and the table parts it shows (in order); by table frame
    // object, the part it carries.
    std::unordered_map<uint32_t, int32_t> frameIndices;
    std::unordered_map<uint32_t, std::vector<int32_t>> parcelsByFrame;
    std::unordered_map<uint32_t, std::vector<int32_t>> partsByFrame;
    std::unordered_map<uint32_t, int32_t> partsByTableFrame;

    bool IsOverset() const { return composedEnd < length; }
    // The frame (index) showing the index among those composed; -1 when none.
    int32_t FrameOf(TextIndex index) const;
    // The parcel holding the index: a cell's when the index lies in a cell's text; -1 when none.
    int32_t ParcelOf(TextIndex index) const;
    // The line holding the index; -1 when none.
    int32_t LineOf(TextIndex index) const;
    // The frame's place in frames; -1 when the thread has no such frame.
    int32_t FrameIndexOf(UID frame) const;
    // The parcels that lie in the frame and the table parts it shows (indices, in order).
    const std::vector<int32_t>& ParcelsIn(UID frame) const;
    const std::vector<int32_t>& TablePartsIn(UID frame) const;
    // The table part a table frame object carries; -1 when none.
    int32_t TablePartOf(UID tableFrame) const;
};
