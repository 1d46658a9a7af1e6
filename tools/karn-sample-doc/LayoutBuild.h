#pragma once

// What lays out one of the layouts the catalogue serves (ServerLayouts.h): a function that
// makes the document through `document` in the current session, which has the document, text
// and composition models and the logic plug-in loaded (`text` builds through `document`), from
// what `catalogue` holds; the document, or the null reference with the reason in `error`.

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

using LayoutBuildFunction = UIDRef(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                                   docfixture::TextBuilder& text, std::string& error);

}  // namespace karnsample
