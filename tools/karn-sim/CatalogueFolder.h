#pragma once

// Reading a catalogue folder into memory and writing it back (CATALOGUE.md gives the format).
// Failures come back as messages ("file:line: text"); nothing is thrown.

#include "tools/karn-sim/CatalogueModel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace karnsim {

struct CatalogueLoad {
    Catalogue catalogue;
    std::vector<std::string> errors;  // empty when the folder was read and is consistent
    bool ok() const { return errors.empty(); }
};

// Reads catalogue.xml, types.xml, attributes.xml, versions.xml, workflow.xml, layout.xml and
// objects/*.xml (every file but catalogue.xml is optional), then the content files they name,
// then checks that every id they use is defined.
CatalogueLoad loadCatalogue(const std::filesystem::path& folder);

// Writes the catalogue files, and the icons and object content whose bytes differ from their file.
// Each file is replaced atomically and only when its bytes change. Files whose section is empty
// and that do not exist yet are not created. Returns false with a message on the first failure.
bool saveCatalogue(const Catalogue& catalogue, const std::filesystem::path& folder, std::string& error);

// The folder's catalogue files as they would be written, name -> bytes (for comparisons).
std::vector<std::pair<std::string, std::string>> renderCatalogue(const Catalogue& catalogue);

}  // namespace karnsim
