#pragma once

#include "host/core/TypedID.h"
#include "host/db/UID.h"
#include "host/db/UIDRef.h"
#include "host/doc/IPageSetupPrefs.h"

#include <vector>

class Database;

// Lookups the model's implementations and commands share. Each works on whatever the
// database holds and answers a neutral value (invalid UID, empty list, default setup)
// where an object or interface is missing.
namespace DocAccess {
// The document's root and the root's workspace.
UIDRef GetDocument(const Database* db);
UIDRef GetDocWorkspace(const Database* db);
// The document setup; the defaults when the workspace lacks it.
PageSetup GetPageSetup(const Database* db);

bool Has(const Database* db, UID uid, PMIID iid);
UID GetParent(const Database* db, UID uid);
std::vector<UID> GetChildren(const Database* db, UID uid);

// The document's spreads, master spreads and pages (spread order; masters not included).
std::vector<UID> GetSpreads(const Database* db);
std::vector<UID> GetMasterSpreads(const Database* db);
std::vector<UID> GetPages(const Database* db);
// The pages of one spread in order.
std::vector<UID> GetSpreadPages(const Database* db, UID spread);
std::vector<UID> GetLayers(const Database* db);

bool IsPage(const Database* db, UID uid);
bool IsSpread(const Database* db, UID uid);
bool IsMasterSpread(const Database* db, UID uid);
bool IsSpreadLayer(const Database* db, UID uid);
// Page items carry a position lock; spreads, layers and pages do not.
bool IsPageItem(const Database* db, UID uid);
bool IsDocumentLayer(const Database* db, UID uid);

// True when the candidate is the object or one of its ancestors.
bool IsSelfOrAncestor(const Database* db, UID candidate, UID uid);
// The spread (or spread layer) among the object and its ancestors; invalid when none.
UID GetSpreadOf(const Database* db, UID uid);
UID GetSpreadLayerOf(const Database* db, UID uid);
// The ancestor (or the object) whose parent is a spread layer; invalid when none.
UID GetTopLevelItem(const Database* db, UID uid);
// The document layer of the object's spread layer; invalid when none.
UID GetDocumentLayerOf(const Database* db, UID uid);
bool IsOnLockedLayer(const Database* db, UID uid);
}  // namespace DocAccess
