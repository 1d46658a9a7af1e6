#pragma once

// The page template of the footwear page (TPL-PRODUCT, data level 4): one A4 page of the
// publication's layers, numbered 1, whose frames say where the cells of the planned page PG-1
// go and in which order they are mounted: for each cell that a frame stands for, a frame on its
// rectangle (read from PG-1's plan, millimetres from the page's corner) with the frame type of
// what the cell mounts (module for the modular product, object for the layout pickups, asset
// for the image, text for the text marker) and its frame order; the plan note has no frame.
// Below them, where PG-1 has its plan note, the galley of a galley cell (PG-4's): two galley
// frames (frame type 2) of the same bounds, on "Text" and on "Prices"; right of it the keyletter
// frames (frame type 3) of frame orders 5, 1 and 3, lettered "C", "A" and "B", the one of order 1
// grouped with its backdrop inside a group with a caption. Below them, furniture: the section's
// name in the foot line (frame type 1).

#include "tools/karn-sample-doc/LayoutBuild.h"

namespace karnsample {

inline constexpr const char* kProductPageFile = "product-page";

LayoutBuildFunction buildProductPage;

}  // namespace karnsample
