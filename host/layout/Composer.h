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

// Composes the story now (each call is one composition).
StoryComposition Compose(const Database* db, UID story, std::optional<FrameOverride> override = std::nullopt);
// The story's composition as its frames show it: composed on the first ask and kept until
// anything in the story's database changes (an edit, undo or redo, an object read in) or an
// interface of one of its objects is hidden or shown.
std::shared_ptr<const StoryComposition> GetComposition(const Database* db, UID story);
// How many compositions the process made so far (kept ones are not made again), for
// measuring what a caller costs.
uint64_t GetCompositionCount();
}  // namespace Composer
