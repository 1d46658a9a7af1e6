#pragma once

// The catalogues servers of this process were started from, kept as read: a server started
// again from a folder whose files are byte for byte as they were gets a copy of the catalogue
// read then, rather than reading and checking every file once more. Tests start hundreds of
// servers from the same sample folder; a folder changed in any file is read anew.

#include "tools/karn-sim/CatalogueFolder.h"

#include <filesystem>

namespace karnsim {

// What loadCatalogue(folder) gives now.
CatalogueLoad loadCatalogueKeptOrRead(const std::filesystem::path& folder);

}  // namespace karnsim
