#pragma once

// Last year's camping layout (DOC-CAMP-2023 below PUB-2023), the finished layout SEC-CAMP's
// mount settings pick its products up from: the ten products SEC-CAMP paginates, in its order,
// three to a page on four facing pages of three columns, each the block of a finished placement
// (PlacedProductBlock.h) in the next column, its price on "Prices EUR".

#include "tools/karn-sample-doc/LayoutBuild.h"

#include <string>

namespace karnsample {

inline constexpr const char* kCampingLayout2023File = "camping-2023";

LayoutBuildFunction buildCampingLayout2023;

}  // namespace karnsample
