#pragma once

// The price template of the catalogue (TPL-PRICE, data level 7), which a plan variant's price
// variants lay out at a product template's price location, one copy per price variant on its
// own layers: on "Prices", a price frame holding P-1001's price in euros and below it the note
// "incl. VAT", both at the top-left of the type area.

#include "tools/karn-sample-doc/LayoutBuild.h"

namespace karnsample {

inline constexpr const char* kPriceTemplateFile = "price-template";

LayoutBuildFunction buildPriceTemplate;

}  // namespace karnsample
