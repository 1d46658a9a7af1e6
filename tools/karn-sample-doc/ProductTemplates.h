#pragma once

// The sample server templates of the footwear: the default template of P-1002, a layout of its
// own whose document data says page data (data level 2), so that placing the product with the
// server's default template mounts that layout as it is; and TPL-FOOTMOUNT, a product template
// (data level 1) that automatic pagination fills per product, with which the previous run laid
// out SEC-FOOT's actual document.
//
// Each is one small page with one frame of the product's tags typed as tag text (name, article
// number and price in euros).

#include "tools/karn-sample-doc/LayoutBuild.h"

#include <string>

namespace karnsample {

// The files below the catalogue's "layouts" folder.
inline constexpr const char* kDefaultTemplateFile = "p-1002-default";
inline constexpr const char* kFootwearMountFile = "footwear-mount";

LayoutBuildFunction buildDefaultTemplate;
LayoutBuildFunction buildFootwearMount;

}  // namespace karnsample
