#pragma once

// The modular product template of the catalogue (TPL-MODULES, data level 1): the modules of a
// product as the modular placement flows them down the columns of the publication template, on
// its layers and in its first column, typed over P-1001. From the top: the heading module (the
// product's name), kept with the frames right below it on its layer (keep-with-next links the
// frames of one layer only, so the image frame lies on "Text" with it): the image frame
// (the product's main image, reference type MainImage) on the left and, right of it, the article number anchored below the heading, with
// the price in euros on "Prices" under that; below them all the short description and, in a
// paragraph of its own after it, the description, one frame which may split across columns. The text frames fit their height to their content. Beside the image, below the
// price, on "Text": the price location (frame type 12), where a plan variant's price variants
// lay out the price template, and a slug of one line that shows the plan variant's info
// ("varel.pseudoVariantInfo"). The sibling TPL-ALIGNED has neither. The name, the article
// number and the price each have a paragraph style of their own (SampleParagraphStyles.h), and
// the price says "EUR" after its value.

#include "tools/karn-sample-doc/LayoutBuild.h"

#include <string>

namespace karnsample {

inline constexpr const char* kProductModulesFile = "product-modules";

LayoutBuildFunction buildProductModules;

// The page of the modules alone, without the document record, for the templates that add to
// them (ProductAligned.h).
LayoutBuildFunction buildProductModulePage;

// The bottom of the lowest module, the description, in page coordinates.
inline constexpr double kProductModulesBottom = 180;

}  // namespace karnsample
