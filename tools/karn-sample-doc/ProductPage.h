#pragma once

// The page template of the footwear page (TPL-PRODUCT, data level 4): one A4 page of the
// publication's layers, numbered 1, whose frames say where the cells of the planned page PG-1
// go and in which order they are mounted: for each cell that a frame stands for, a frame on its
// rectangle (read from PG-1's plan, millimetres from the page's corner) with the frame type of
// what the cell mounts (module for the modular product, object for the layout pickups, asset
// for the image, text for the text marker) and its frame order; the plan note has no frame.
// Below them, furniture: the section's name in the foot line (frame type 1).

#include "tools/karn-sample-doc/LayoutBuild.h"

namespace karnsample {

inline constexpr const char* kProductPageFile = "product-page";

LayoutBuildFunction buildProductPage;

}  // namespace karnsample
