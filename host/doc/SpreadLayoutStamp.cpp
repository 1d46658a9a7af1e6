#include "host/doc/SpreadLayoutStamp.h"

#include "host/db/ChangeJournal.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/DocumentImplIDs.h"

#include <vector>

namespace SpreadLayout {
namespace {
// The kind under which a database keeps what it saw of its pages layers.
constexpr char kKeptPagesLayers = 0;

// The changes of the pages layers, counted as the stamp is asked: a spread layer that holds
// items changes with every item made, copied or deleted on it, which moves nothing of the
// layout, so only a change of a spread's first layer (the one that lists its pages) counts.
// Kept under a stamp that never moves, so that it lives as long as the database and the
// count never goes back.
struct PagesLayerChanges {
    mutable uint64_t seen = 0;          // the database's change count when last asked
    mutable uint64_t layerChanges = 0;  // the spread layers' change count then
    mutable uint64_t count = 0;
};

// The kinds under which a database keeps what it saw of its document's and its workspace's
// changes.
constexpr char kKeptDocumentChanges = 0;
constexpr char kKeptWorkspaceChanges = 0;

// The changes of an object that the layout reads in part, counted as the stamp is asked: the
// document object also holds its stories, structure, links, log and the plug-ins' data, and
// its workspace the swatches, styles and tags, which change as items are placed and move
// nothing of the layout. Kept like the pages layers' count.
struct PartChanges {
    mutable uint64_t seen = 0;
    mutable uint64_t classChanges = 0;
    mutable uint64_t count = 0;
};

// What the layout reads through the document: its lists of spreads, masters, layers,
// sections and pages, and the document itself; a change of the whole object counts too.
bool IsLayoutPartOfDocument(ImplementationID impl) {
    return !impl.IsValid() || impl == kDocumentImpl || impl == kSpreadListImpl || impl == kMasterSpreadListImpl ||
           impl == kLayerListImpl || impl == kSectionListImpl || impl == kPageListImpl;
}

// What the layout reads of the workspace: the page setup, or the whole object.
bool IsLayoutPartOfWorkspace(ImplementationID impl) {
    return !impl.IsValid() || impl == kPageSetupPrefsImpl;
}

// Counts the changes of the class's objects in the parts the layout reads. An object gone no
// longer tells its class: it counts when it is the one of that class the layout reads
// (`readObject`, asked only then); any other gone (a story or element made and deleted
// again, as placing content does per item) moves nothing of the layout.
template <class ReadObject>
uint64_t CountPartChanges(const Database* db, const void* kind, ClassID cls, bool (*readsPart)(ImplementationID),
                          ReadObject readObject) {
    const std::shared_ptr<const PartChanges> kept =
        db->Derive<PartChanges>(kind, 0, [] { return uint64_t{0}; }, [] { return PartChanges(); });
    const uint64_t now = db->GetChangeCount();
    if (kept->seen == now)
        return kept->count;
    const uint64_t classChanges = db->GetChangeCount(cls);
    if (classChanges != kept->classChanges) {
        std::vector<ChangeJournal::Change> changed;
        bool moved = !ChangeJournal::ChangedSince(*db, kept->seen, changed);
        UID read;
        bool readKnown = false;
        for (size_t i = 0; !moved && i < changed.size(); ++i) {
            if (!readsPart(changed[i].impl))
                continue;
            const ClassID changedClass = db->GetClass(changed[i].uid);
            if (!changedClass.IsValid() && !readKnown) {
                read = readObject();
                readKnown = true;
            }
            moved = changedClass == cls || (!changedClass.IsValid() && changed[i].uid == read);
        }
        if (moved)
            ++kept->count;
        kept->classChanges = classChanges;
    }
    kept->seen = now;
    return kept->count;
}

uint64_t CountDocumentLayoutChanges(const Database* db) {
    return CountPartChanges(db, &kKeptDocumentChanges, kDocumentClass, &IsLayoutPartOfDocument,
                            [db] { return db->GetRootUID(); });
}

uint64_t CountWorkspaceLayoutChanges(const Database* db) {
    return CountPartChanges(db, &kKeptWorkspaceChanges, kDocWorkspaceClass, &IsLayoutPartOfWorkspace,
                            [db] { return DocAccess::GetDocWorkspace(db).GetUID(); });
}

bool IsPagesLayer(const Database* db, UID layer) {
    const UID spread = DocAccess::GetParent(db, layer);
    if (!spread.IsValid())
        return false;
    const std::vector<UID> children = DocAccess::GetChildren(db, spread);
    return !children.empty() && children.front() == layer;
}

uint64_t CountPagesLayerChanges(const Database* db) {
    const std::shared_ptr<const PagesLayerChanges> kept = db->Derive<PagesLayerChanges>(
        &kKeptPagesLayers, 0, [] { return uint64_t{0}; }, [] { return PagesLayerChanges(); });
    const uint64_t now = db->GetChangeCount();
    if (kept->seen == now)
        return kept->count;
    const uint64_t layerChanges = db->GetChangeCount(kSpreadLayerClass);
    if (layerChanges != kept->layerChanges) {
        // A layer that is gone or became a spread's first layer changed its spread as well,
        // which moves the stamp by itself; when the journal cannot tell, anything may have.
        std::vector<UID> changed;
        bool moved = !ChangeJournal::ChangedSince(*db, kept->seen, changed);
        for (size_t i = 0; !moved && i < changed.size(); ++i)
            moved = db->GetClass(changed[i]) == kSpreadLayerClass && IsPagesLayer(db, changed[i]);
        if (moved)
            ++kept->count;
        kept->layerChanges = layerChanges;
    }
    kept->seen = now;
    return kept->count;
}
}  // namespace

// What the page layout reads is held by the document's lists, its workspace's page setup,
// the spreads, their pages layers (each lists its spread's pages), the pages and the
// sections: the layout is kept while none of these changes, whatever happens to items and
// stories.
uint64_t PageLayoutStamp(const Database* db) {
    const ClassID root = db->GetClass(db->GetRootUID());
    uint64_t stamp = root != kDocumentClass ? db->GetChangeCount(root) : 0;
    for (ClassID cls : {kSpreadClass, kMasterSpreadClass, kPageClass, kSectionClass})
        stamp += db->GetChangeCount(cls);
    return stamp + CountDocumentLayoutChanges(db) + CountWorkspaceLayoutChanges(db) + CountPagesLayerChanges(db);
}
}  // namespace SpreadLayout
