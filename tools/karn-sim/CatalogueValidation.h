#pragma once

// Consistency of a loaded catalogue: ids defined once, and every id a record uses defined
// somewhere, so that the services never answer with dangling references.

#include "tools/karn-sim/CatalogueModel.h"

#include <string>
#include <vector>

namespace karnsim {

// Appends one message per problem; leaves `errors` unchanged for a consistent catalogue.
void validateCatalogue(const Catalogue& catalogue, std::vector<std::string>& errors);

}  // namespace karnsim
