#pragma once

// The layouts the sample catalogue serves as documents of their objects (objects/templates.xml
// and the publication's documents), each laid out through the host's document and text model
// with the logic plug-in loaded, which keeps the plug-in's records on the document and its
// items, and saved below the catalogue's "layouts" folder.

#include "host/db/UIDRef.h"

#include <filesystem>
#include <string>
#include <vector>

namespace docfixture {
class DocumentBuilder;
class TextBuilder;
}

namespace karnsim {
class Catalogue;
}

namespace karnsample {

// Lays one layout out in a document that `document` makes in the current session (`text`
// builds through it); the document, or the null reference with the reason in `error`.
using LayoutBuild = UIDRef (*)(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                               docfixture::TextBuilder& text, std::string& error);

struct ServerLayout {
    // The file below the "layouts" folder.
    const char* file;
    LayoutBuild build;
};

// In the order they are written.
const std::vector<ServerLayout>& serverLayouts();

// Builds every layout in a session of its own and saves each into `folder` under its file
// name; false with the reason in `error`.
bool writeServerLayouts(const std::filesystem::path& catalogueFolder, const std::filesystem::path& folder,
                        std::string& error);

}  // namespace karnsample
