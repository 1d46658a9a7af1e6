#pragma once

#include <cstdint>

class Database;

namespace SpreadLayout {
// Moves whenever what the page layout reads changes: the document, its setup, spreads,
// their layers, pages and sections; items and stories leave it where it is.
uint64_t PageLayoutStamp(const Database* db);
}  // namespace SpreadLayout
