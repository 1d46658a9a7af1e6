#pragma once

// The layouts the sample catalogue serves as documents of their objects (objects/templates.xml
// and the publication's documents), each laid out through the host's document and text model
// with the logic plug-in loaded, which keeps the plug-in's records on the document and its
// items, and saved below the catalogue's "layouts" folder.

#include "tools/karn-sample-doc/LayoutBuild.h"

#include <filesystem>
#include <string>
#include <vector>

namespace karnsample {

struct ServerLayout {
    // The file below the "layouts" folder.
    const char* file;
    LayoutBuildFunction* build;
};

// In the order they are written.
const std::vector<ServerLayout>& serverLayouts();

// Builds every layout in a session of its own and saves each into `folder` under its file
// name; false with the reason in `error`.
bool writeServerLayouts(const std::filesystem::path& catalogueFolder, const std::filesystem::path& folder,
                        std::string& error);

}  // namespace karnsample
