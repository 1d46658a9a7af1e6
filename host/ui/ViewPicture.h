#pragma once

// Pictures and textual snapshots of panels and dialogs.
//
// A picture is the outermost widget's frame in pixels (a point a pixel), drawn plainly:
// dialogs and panels grey 0.92; groups and rows a grey 0.6 outline; buttons grey 0.85
// with an outline and their label centred; check boxes a box, a check mark when selected
// and their label; static texts their text; text fields white with an outline and their
// text (a password field one "*" per character); drop-downs as text fields with an arrow.
// Hidden widgets, and what they hold, are not drawn (the outermost one is, so that a hidden
// panel can be looked at); disabled ones draw their text grey. A widget's icon is drawn at
// its left.
//
// A tree view is white with an outline, its selected rows grey 0.8 under their widgets.
//
// A snapshot is one line per shown widget, two spaces deeper per level: its kind, its
// widget ID in hexadecimal, its text in quotes (label or data, translated), "[x]" or "[ ]"
// for a check box, "disabled" when it is; hidden widgets below the outermost are left out.

// A layout view's picture is one spread at a pixel a point: the spread as a page preview
// draws it (pasteboard, pages, masters, frames, graphics, text lines; SnapshotRenderer.h),
// then the adornments of its items as the view calls them.

#include <cstdint>
#include <string>

class IControlView;
class LayoutView;
class RasterGraphicsPort;

namespace ViewPicture {
void Draw(IControlView* root, RasterGraphicsPort& port);
// False when there is nothing to draw or the file cannot be written.
bool WritePNG(IControlView* root, const std::string& path);
std::string Snapshot(IControlView* root);
// A tree view's rows, one a line, two spaces deeper per level: "+" for an expanded node, "-"
// for a collapsed one with children, " " for a leaf, then "*" when selected (else " "), then
// the texts of the row's shown widgets (check boxes as "[x]", "[-]" when mixed, or "[ ]") joined
// by " | ".
std::string TreeSnapshot(IControlView* tree);
// The spread of the view's document at the index (in the spread list's order); false when
// there is no such spread or the file cannot be written.
bool WriteLayoutPNG(const LayoutView& view, int32_t spreadIndex, const std::string& path);
}  // namespace ViewPicture
