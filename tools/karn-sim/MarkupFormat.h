#pragma once

// Server markup in the format a retrieval asks for: each markup tag the conversion table names
// for that format ("<i>", "</i>", "<br/>") becomes the table's start or stop text, and the
// escaped characters "&lt;", "&gt;" and "&amp;" become the table's "lt" and "gt" texts or the
// character itself. Without a format, or for tags the table does not name, the markup stays.

#include "tools/karn-sim/CatalogueModel.h"

#include <string>
#include <vector>

namespace karnsim {

std::string markupInFormat(const std::string& markup, const std::vector<Conversion>& conversions,
                           const std::string& format);

}  // namespace karnsim
