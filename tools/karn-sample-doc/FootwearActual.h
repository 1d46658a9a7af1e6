#pragma once

// The actual document of the footwear section (DOC-FOOT-ACTUAL below SEC-FOOT), as the previous
// pagination run left it: a copy of the publication template grown to four pages (numbers 2 to
// 5, each with its furniture and its master), with the layer "Prices EUR" that V-BASE maps the
// template's prices to, and SEC-FOOT's ten products mounted in section order down the columns.
// Each product starts with a text frame of its name and article number, its price on
// "Prices EUR" and a body frame of its short description; P-1001's body runs on into the next
// column, P-1003's from the last column of page 2 into the first of page 3. Every frame carries
// its product and V-BASE in its page-item data and the place record a run leaves: the product,
// its column's top-left corner, the mount source TPL-FOOTMOUNT, section SEC-FOOT (S), its nth in
// the section (NS) and the product as the mount object (AMO, AMOT).

#include "tools/karn-sample-doc/LayoutBuild.h"

#include <string>

namespace karnsample {

inline constexpr const char* kFootwearActualFile = "footwear-actual";

LayoutBuildFunction buildFootwearActual;

}  // namespace karnsample
