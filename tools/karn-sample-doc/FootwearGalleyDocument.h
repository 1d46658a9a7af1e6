#pragma once

// Last year's footwear galley (DOC-GALLEY below PUB-2023), as an earlier galley placement
// finished it in the layers of V-BASE: one page whose galley frames (frame type 2, version set
// V-BASE), one on "Text" and one of the same bounds on "Prices EUR", hold the five CL-FOOT
// products one after another, their values placed: on "Text" each product's name and article
// number, P-1004's with the key letter it refers to, the last followed by an untagged closing
// line; on "Prices EUR" each product's price. Keyletter items were mounted for two of them,
// right of the galley: P-1001's keyletter frame (frame type 3) and P-1003's keyletter frame
// grouped with its backdrop, each with the product's place record.

#include "tools/karn-sample-doc/LayoutBuild.h"

namespace karnsample {

inline constexpr const char* kFootwearGalleyDocumentFile = "footwear-galley-doc";

LayoutBuildFunction buildFootwearGalleyDocument;

}  // namespace karnsample
