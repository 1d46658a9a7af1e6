#pragma once

#include "host/db/UID.h"
#include "host/layout/StoryComposition.h"

#include <cstdint>
#include <memory>
#include <optional>

class Database;

// The deterministic composition of a story into its frames.
//
// Characters advance 0.5 x their point size (12 by default); a tab advances to the next
// multiple of 36 points from the line's start; U+FEFF and line ends advance nothing; an
// inline item advances its own width. A line is as high as 1.2 x its largest point size
// (or its tallest inline item) and its ascent is 0.8 x that size (or the inline's height).
// Lines break at the last space that leaves the line within its column, else between
// characters (a line holds at least one character); they end at a return, a line feed or
// a table. A line fits when its bottom is within its column's bottom (+1e-8). Lines fill
// the columns of a frame (equal columns separated by the gutter, inside the frame's
// insets) from the top, then the frames of the thread; what no column takes is overset.
// A paragraph whose break-before mode is 2 starts in the next column, 3 or more in the
// next frame, unless it starts its column already.
//
// A table starts on a line of its own, at the column's left. Its rows are placed whole,
// their height the larger of their least height and their cells' content (lines plus the
// cell's top and bottom insets; an empty cell holds one line) unless the row does not
// grow; a cell spanning rows adds what it lacks to its last row, and rows it spans stay
// together. Each part of a table shows the header rows, as many body rows as fit with the
// footer rows below them, then the footer rows; a row kept with the next stays with it
// unless it is the part's first. A part whose first body rows do not fit moves to the next
// column, unless the column is empty, where they are placed all the same.
namespace Composer {
// Replaces a frame's height (its spline's, insets included) for a trial composition.
struct FrameOverride {
    UID frame;  // the multi-column item
    PMReal height = 0;
};

// How far a question needs its story composed: everything, a frame of the thread (complete
// with the table parts and cells it shows), the frame showing a text index, or a table (all
// its parts). Composition stops where the reach holds.
struct Reach {
    enum class Kind : uint8_t { kWhole, kFrame, kFrameAt, kText, kTable };
    Kind kind = Kind::kWhole;
    int32_t frameIndex = -1;
    TextIndex index = 0;
    UID object;

    static Reach Whole() { return Reach{}; }
    // The frame (the multi-column item); nothing to compose for a frame not in the thread.
    static Reach Frame(UID frame) { return Reach{Kind::kFrame, -1, 0, frame}; }
    static Reach FrameAt(int32_t index) { return Reach{Kind::kFrameAt, index, 0, UID()}; }
    static Reach Text(TextIndex index) { return Reach{Kind::kText, -1, index, UID()}; }
    static Reach Table(UID table) { return Reach{Kind::kTable, -1, 0, table}; }
};

// Composes the story now, whole (each call is one composition).
StoryComposition Compose(const Database* db, UID story, std::optional<FrameOverride> override = std::nullopt);
// The story's composition as its frames show it, composed at least as far as the reach: the
// answers within the reach are those of a whole composition made now. It is kept with the
// database and, after changes, composed again only from the last frame start before the
// first thing it read that changed (any change it cannot place, such as undo of a
// database-wide image or an interface hidden or shown, composes it anew).
std::shared_ptr<const StoryComposition> GetComposition(const Database* db, UID story,
                                                       const Reach& reach = Reach::Whole());
// How many compositions the process made so far: whole ones, and kept ones brought up to date
// after a change (a kept one asked again unchanged, or only further, does not count).
uint64_t GetCompositionCount();
// How many frames composition entered so far, whole or kept: what composing cost.
uint64_t GetFramesComposedCount();
}  // namespace Composer
