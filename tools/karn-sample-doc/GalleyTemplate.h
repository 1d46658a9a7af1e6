#pragma once

// The galley template of the footwear (TPL-GALLEY): one text frame on "Text", a galley text
// frame (frame type 2), holding the tags of P-1001's name, article number and price in euros
// as a designer types them, through which a placement in a galley pours a product's data into
// the text frame at the place position, one frame per version layer.

#include "tools/karn-sample-doc/LayoutBuild.h"

#include <string>

namespace karnsample {

inline constexpr const char* kGalleyTemplateFile = "footwear-galley";

LayoutBuildFunction buildGalleyTemplate;

}  // namespace karnsample
