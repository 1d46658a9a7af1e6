#pragma once

#include "host/db/UID.h"

#include <vector>

class Database;

// Changes to pages that several commands share.
namespace PageEdits {
// Removes document pages. The items that belong to them go too unless keepItems is set
// (they then stay on the pasteboard); sections starting on a removed page move to the
// next remaining page of their range or go; spreads left without pages go with their
// pasteboard items; the other items stay with their pages.
void RemovePages(Database* db, const std::vector<UID>& pages, bool keepItems);
// Lays the page's columns out again across its margin box: as many as before, as far
// apart as before.
void RelayColumns(Database* db, UID page);
}  // namespace PageEdits
