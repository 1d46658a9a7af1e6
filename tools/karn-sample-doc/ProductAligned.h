#pragma once

// The modular product template whose order band meets the bottom of the column (TPL-ALIGNED,
// data level 1): the modules of TPL-MODULES and, below the description, an order band of two
// frames side by side, each flagged to align its mount at the bottom: the article number on
// "Text" for the base edition (version set V-BASE) and the price on "Prices" for the UK edition
// (version set V-UK), so that the two versions are aligned each by its own frames.

#include "tools/karn-sample-doc/LayoutBuild.h"

namespace karnsample {

inline constexpr const char* kProductAlignedFile = "product-aligned";

LayoutBuildFunction buildProductAligned;

}  // namespace karnsample
