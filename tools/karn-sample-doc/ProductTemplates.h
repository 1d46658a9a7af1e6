#pragma once

// The sample server templates of the footwear: the default template of P-1002, a layout of its
// own whose document data says page data (data level 2), so that placing the product with the
// server's default template mounts that layout as it is; and the mount object of the section
// SEC-FOOT, a product template (data level 1) that automatic pagination fills per product.
//
// Each is one small page with one frame of the product's tags typed as tag text (name, article
// number and price in euros).

#include "host/db/UIDRef.h"

#include <string>

namespace docfixture {
class DocumentBuilder;
class TextBuilder;
}

namespace karnsim {
class Catalogue;
}

namespace karnsample {

// The files below the catalogue's "layouts" folder.
inline constexpr const char* kDefaultTemplateFile = "p-1002-default";
inline constexpr const char* kFootwearMountFile = "footwear-mount";

// Each a ServerLayouts.h layout build.
UIDRef buildDefaultTemplate(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                            docfixture::TextBuilder& text, std::string& error);
UIDRef buildFootwearMount(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                          docfixture::TextBuilder& text, std::string& error);

}  // namespace karnsample
