/*
 * Works in two steps around a page change: construction takes a snapshot, and Apply, called after
 * the change, measures how far each page went. Record fills one entry per page from the spread's
 * placements and its item index, and Apply compares the stored corner and spread with the present
 * ones. Positions are taken within the spread, so a page that keeps its place there and its spread
 * causes no work.
 */
#include "host/doc/ItemsFollowPages.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ITransform.h"
#include "host/doc/SpreadItemIndex.h"
#include "host/doc/SpreadLayout.h"

#include <unordered_map>

ItemsFollowPages::ItemsFollowPages(Database* db) : fDb(db) {
    std::vector<UID> spreads = DocAccess::GetSpreads(db);
    const std::vector<UID> masters = DocAccess::GetMasterSpreads(db);
    spreads.insert(spreads.end(), masters.begin(), masters.end());
    Record(spreads);
}

ItemsFollowPages::ItemsFollowPages(Database* db, const std::vector<UID>& spreads) : fDb(db) { Record(spreads); }

void ItemsFollowPages::Record(const std::vector<UID>& spreads) {
    Database* db = fDb;
    for (UID spread : spreads) {
        if (!Query<ISpread>(db, spread))
            continue;
        const std::shared_ptr<const SpreadItemIndex> index = SpreadItemIndex::Of(db, spread);
        // Maps a page to its index in fPages, not to a pointer, because push_back may move the
        // entries.
        std::unordered_map<uint32_t, size_t> groupOf;
        for (const SpreadLayout::PagePlacement& placement : SpreadLayout::PlacePages(db, spread)) {
            // A page placed more than once keeps its first placement as origin.
            if (groupOf.contains(placement.page.Get()))
                continue;
            groupOf.emplace(placement.page.Get(), fPages.size());
            fPages.push_back(PageItems{placement.page, spread, placement.bounds.LeftTop(), {}});
        }
        // Entries whose owner is not a placed page are left out and so stay put.
        for (const SpreadItemIndex::Entry& entry : index->Items())
            if (const auto found = groupOf.find(entry.owner.Get()); found != groupOf.end())
                fPages[found->second].items.push_back(entry.item);
    }
}

// Call it once per object: the stored origins are not updated, so a second call would add the same
// offset again.
void ItemsFollowPages::Apply() {
    for (const PageItems& page : fPages) {
        if (page.items.empty() || !fDb->GetObject(page.page))
            continue;
        const PMPoint now = SpreadLayout::GetPageBoundsInSpread(fDb, page.page).LeftTop();
        // A page that lay at x = 0 and now lies at x = 612 gives delta.x = 612, and each of its
        // items goes 612 to the right.
        const PMPoint delta = now - page.origin;
        const UID spread = DocAccess::GetSpreadOf(fDb, page.page);
        // Set just when the page changed spreads, so a page with a zero offset still has its items
        // reparented.
        InterfacePtr<ISpread> target = spread != page.spread ? Query<ISpread>(fDb, spread) : InterfacePtr<ISpread>();
        if (delta.x == 0 && delta.y == 0 && !target)
            continue;
        for (UID item : page.items) {
            if (!fDb->GetObject(item))
                continue;
            // The spread layers of one document layer hold the same inner coordinates: the
            // item keeps its matrix and moves by as much as its page.
            if (target) {
                InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(fDb, DocAccess::GetParent(fDb, item));
                InterfacePtr<IHierarchy> into =
                    layer ? Query<IHierarchy>(fDb, target->GetSpreadLayerUID(layer->GetDocLayerUID()))
                          : InterfacePtr<IHierarchy>();
                if (into)
                    into->AddChild(item, -1);
            }
            if (delta.x == 0 && delta.y == 0)
                continue;
            // The translation follows the item's own matrix, so the offset counts in the parent's
            // coordinates and is not turned or scaled with the item.
            InterfacePtr<ITransform> transform = Query<ITransform>(fDb, item);
            if (transform)
                transform->SetInnerToParentMatrix(
                    transform->GetInnerToParentMatrix().Then(PMMatrix::Translation(delta.x, delta.y)));
        }
    }
}
