#include "host/doc/ItemsFollowPages.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ISpread.h"
#include "host/doc/ITransform.h"
#include "host/doc/SpreadLayout.h"

ItemsFollowPages::ItemsFollowPages(Database* db) : fDb(db) {
    std::vector<UID> spreads = DocAccess::GetSpreads(db);
    const std::vector<UID> masters = DocAccess::GetMasterSpreads(db);
    spreads.insert(spreads.end(), masters.begin(), masters.end());
    for (UID spread : spreads) {
        const std::vector<SpreadLayout::PagePlacement> pages = SpreadLayout::PlacePages(db, spread);
        InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
        if (!s)
            continue;
        UIDList items(db);
        s->GetAllItems(&items);
        for (UID item : items.GetUIDs()) {
            const UID page = SpreadLayout::FindOwnerPage(pages, SpreadLayout::GetBoundsInSpread(db, item));
            for (const SpreadLayout::PagePlacement& placement : pages)
                if (placement.page == page)
                    fEntries.push_back(Entry{item, page, placement.bounds.LeftTop()});
        }
    }
}

void ItemsFollowPages::Apply() {
    for (const Entry& entry : fEntries) {
        if (!fDb->GetObject(entry.item) || !fDb->GetObject(entry.page))
            continue;
        const PMPoint now = SpreadLayout::GetPageBoundsInSpread(fDb, entry.page).LeftTop();
        const PMPoint delta = now - entry.origin;
        if (delta.x == 0 && delta.y == 0)
            continue;
        InterfacePtr<ITransform> transform = Query<ITransform>(fDb, entry.item);
        if (transform)
            transform->SetInnerToParentMatrix(
                transform->GetInnerToParentMatrix().Then(PMMatrix::Translation(delta.x, delta.y)));
    }
}
