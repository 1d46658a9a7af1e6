#pragma once

#include "host/db/UID.h"
#include "host/doc/PMRect.h"

#include <map>
#include <optional>

class Database;
struct StoryComposition;
struct _cairo;

// How a snapshot looks, so that tests can tell its parts apart by their grey (0 black, 1
// white): the pasteboard mid-grey, pages white, frames as black outlines 1 point wide
// inside their bounds (drawn over their content, which they clip), placed graphics as
// grey boxes, each composed text line as a dark box from its ascent to its baseline over
// its advances. Items on hidden layers are not drawn; a page's master items are drawn
// under the spread's items. Rotated items are drawn as their bounding boxes.
namespace SnapshotRenderer {
inline constexpr double kPasteboardGrey = 0.75;
inline constexpr double kPageGrey = 1.0;
inline constexpr double kFrameGrey = 0.0;
inline constexpr double kGraphicGrey = 0.5;
inline constexpr double kTextLineGrey = 0.25;
inline constexpr double kFrameLineWidth = 1.0;

// Draws the spread into the cairo context, whose user space the caller has set to
// pasteboard points.
void DrawSpread(_cairo* cr, const Database* db, UID spread);

// What a PDF page needs beyond a snapshot: composed text as text instead of boxes, only the
// items whose bounds meet an area, and one composition per story for a whole export, which
// the caller keeps (the document must not change meanwhile).
//
// Printed, a page shows what it holds: a frame only its own fill (none unless a swatch is set;
// the model has no strokes), a placed PNG its pixels at its placed size (another format, or a
// file that cannot be read, a grey box crossed from corner to corner), and text in the faces
// of the one font family (DejaVu Sans Condensed, whose widths come closest to the composer's
// half an em), each stretch of one face and size at its natural width right after the one
// before it (a line's first, and one after a tab, where the composer put it), never squeezed
// or stretched. Not printed, text shown as text is stretched to the composer's advances.
struct DrawOptions {
    bool textAsText = false;
    bool printed = false;
    std::optional<PMRect> area;  // pasteboard
    std::map<UID, StoryComposition>* compositions = nullptr;
};
void DrawSpread(_cairo* cr, const Database* db, UID spread, const DrawOptions& options);
}  // namespace SnapshotRenderer
