#pragma once

// Last year's footwear layout (DOC-FOOT-2023 below PUB-2023), as an earlier placement finished
// it: the five CL-FOOT products on three facing pages of three columns, each a text frame of its
// name and article number and a price frame on "Prices EUR", their values placed. Each frame
// carries its product in its page-item data with V-BASE as its version set, and a place record
// of the product with the deltas from the place position to the frames (4 right, 6 down). The
// extras a pickup meets: an untagged decoration that overlaps P-1003 and a rule that only
// touches it from below; P-1004's two frames share template section 4; a running head of
// furniture on the first page; a plan note on the note layer "Notes" on the second.

#include "tools/karn-sample-doc/LayoutBuild.h"

#include <string>

namespace karnsample {

inline constexpr const char* kFootwearLayout2023File = "footwear-2023";

LayoutBuildFunction buildFootwearLayout2023;

}  // namespace karnsample
