#pragma once

#include "host/db/UID.h"

#include <vector>

class Database;
class ItemsFollowPages;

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
// A spread made wider than pages added make it (more than two pages in a facing document,
// more than one in a single-sided one): pages added to it stay in it, and pages laid out
// again before it do not go into it.
bool IsIslandSpread(const Database* db, UID spread);
// Lays the pages of the spread and of the spreads after it, up to the next island spread, into
// spreads again, as pages added to a document take their places: in a facing document a left
// page begins a spread and a right page ends it (so the first page of a document that starts
// on a right page stands alone, the others in twos); in a single-sided document every page is
// a spread of its own. A spread keeps the pages that stay with its first one; the others go
// to the next spread, or to a new one after it. A spread left without pages goes, its
// pasteboard items to the spread that took its first page. The keeper, made before the pages were added, is
// applied once the pages are in place, so that the items on the pages go with them.
void FormSpreads(Database* db, UID fromSpread, ItemsFollowPages& keeper);
}  // namespace PageEdits
