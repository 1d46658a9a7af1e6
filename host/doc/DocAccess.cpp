/*
 * Answers questions about a document by querying interfaces on its objects. Document-wide lookups
 * start at the database root, while the ancestry lookups climb from an object through GetParent
 * until they meet the kind they want. Kinds are mostly told by the interfaces an object has, so
 * the class table in RegisterObjectClasses decides many of the answers. A missing object or
 * interface ends a lookup early, and the neutral result feeds on into the next lookup.
 */
#include "host/doc/DocAccess.h"

#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ISpreadList.h"

namespace DocAccess {
namespace {
// A damaged file may hold a cycle of parents; no walk goes further than the objects exist.
size_t WalkLimit(const Database* db) {
    // A chain without repeats visits at most as many objects as exist. The extra step lets a walk
    // also look at a starting or parent UID that names no object.
    return db ? db->GetObjectCount() + 1 : 0;
}
}  // namespace

UIDRef GetDocument(const Database* db) {
    // UIDRef holds a non-const pointer, hence the cast. The root UID is not checked here; a query
    // on the result fails if the object is missing.
    return db ? UIDRef(const_cast<Database*>(db), db->GetRootUID()) : UIDRef();
}

UIDRef GetDocWorkspace(const Database* db) {
    InterfacePtr<IDocument> document = Query<IDocument>(GetDocument(db));
    return document ? document->GetDocWorkspace() : UIDRef();
}

PageSetup GetPageSetup(const Database* db) {
    InterfacePtr<IPageSetupPrefs> prefs = Query<IPageSetupPrefs>(GetDocWorkspace(db));
    return prefs ? prefs->GetSetup() : PageSetup();
}

bool Has(const Database* db, UID uid, PMIID iid) {
    // Asks the object directly and takes no interface reference.
    const HostObject* object = db ? db->GetObject(uid) : nullptr;
    return object && object->HasInterface(iid);
}

UID GetParent(const Database* db, UID uid) {
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, uid);
    return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

std::vector<UID> GetChildren(const Database* db, UID uid) {
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, uid);
    return hierarchy ? hierarchy->GetChildren() : std::vector<UID>();
}

std::vector<UID> GetSpreads(const Database* db) {
    InterfacePtr<ISpreadList> list = Query<ISpreadList>(GetDocument(db));
    return list ? list->GetSpreads() : std::vector<UID>();
}

std::vector<UID> GetMasterSpreads(const Database* db) {
    InterfacePtr<IMasterSpreadList> list = Query<IMasterSpreadList>(GetDocument(db));
    return list ? list->GetMasterSpreads() : std::vector<UID>();
}

std::vector<UID> GetSpreadPages(const Database* db, UID spread) {
    std::vector<UID> pages;
    InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
    if (!s)
        return pages;
    for (int32_t i = 0; i < s->GetNumPages(); ++i)
        pages.push_back(s->GetNthPageUID(i));
    return pages;
}

std::vector<UID> GetPages(const Database* db) {
    std::vector<UID> pages;
    for (UID spread : GetSpreads(db))
        for (UID page : GetSpreadPages(db, spread))
            pages.push_back(page);
    return pages;
}

std::vector<UID> GetLayers(const Database* db) {
    InterfacePtr<ILayerList> list = Query<ILayerList>(GetDocument(db));
    return list ? list->GetLayers() : std::vector<UID>();
}

bool IsPage(const Database* db, UID uid) {
    // Compares the class itself, so a class derived from kPageClass would not count.
    return db && db->GetClass(uid) == kPageClass;
}

bool IsSpread(const Database* db, UID uid) {
    // Master spreads count too, since their class inherits ISpread from kSpreadClass.
    return Has(db, uid, IID_ISPREAD);
}

bool IsMasterSpread(const Database* db, UID uid) {
    InterfacePtr<ISpread> spread = Query<ISpread>(db, uid);
    return spread && spread->IsMasterSpread();
}

bool IsSpreadLayer(const Database* db, UID uid) {
    return Has(db, uid, IID_ISPREADLAYER);
}

bool IsPageItem(const Database* db, UID uid) {
    return Has(db, uid, IID_ILOCKPOSITION);
}

bool IsDocumentLayer(const Database* db, UID uid) {
    return Has(db, uid, IID_IDOCUMENTLAYER);
}

bool IsSelfOrAncestor(const Database* db, UID candidate, UID uid) {
    size_t steps = WalkLimit(db);
    // The UID is tested before the step count, and the object itself is the first candidate. With
    // three objects the limit is four steps, so parents that form a loop still end in false.
    for (UID at = uid; at.IsValid() && steps-- > 0; at = GetParent(db, at))
        if (at == candidate)
            return true;
    return false;
}

UID GetSpreadOf(const Database* db, UID uid) {
    size_t steps = WalkLimit(db);
    for (UID at = uid; at.IsValid() && steps-- > 0; at = GetParent(db, at))
        if (IsSpread(db, at))
            return at;
    return kInvalidUID;
}

UID GetSpreadLayerOf(const Database* db, UID uid) {
    size_t steps = WalkLimit(db);
    for (UID at = uid; at.IsValid() && steps-- > 0; at = GetParent(db, at))
        if (IsSpreadLayer(db, at))
            return at;
    return kInvalidUID;
}

UID GetTopLevelItem(const Database* db, UID uid) {
    size_t steps = WalkLimit(db);
    // For an image in a frame on a spread layer, the first round finds the frame as parent and
    // climbs; the second finds the layer as parent and returns the frame. A spread layer passed in
    // has no spread layer above it and gives the invalid UID.
    for (UID at = uid; at.IsValid() && steps-- > 0;) {
        const UID parent = GetParent(db, at);
        if (!parent.IsValid())
            return kInvalidUID;
        // Something other than a page item directly under the layer is no top-level item.
        if (IsSpreadLayer(db, parent))
            return IsPageItem(db, at) ? at : kInvalidUID;
        at = parent;
    }
    return kInvalidUID;
}

UID GetDocumentLayerOf(const Database* db, UID uid) {
    InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(db, GetSpreadLayerOf(db, uid));
    return layer ? layer->GetDocLayerUID() : kInvalidUID;
}

bool IsOnLockedLayer(const Database* db, UID uid) {
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, GetDocumentLayerOf(db, uid));
    // An object without a document layer counts as unlocked.
    return layer && layer->IsLocked();
}
}  // namespace DocAccess
