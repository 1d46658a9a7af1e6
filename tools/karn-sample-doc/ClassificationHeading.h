#pragma once

// The heading of a classification mounted as a module (TPL-HEADING, data level 1): one text
// frame across the first column of the publication template's type area, at its top, showing
// the classification's name, typed over CL-FOOT. A module's products follow below it through
// the modular product template.

#include "tools/karn-sample-doc/LayoutBuild.h"

namespace karnsample {

inline constexpr const char* kClassificationHeadingFile = "classification-heading";

LayoutBuildFunction buildClassificationHeading;

}  // namespace karnsample
