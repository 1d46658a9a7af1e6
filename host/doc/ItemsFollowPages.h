#pragma once

#include "host/db/UID.h"
#include "host/doc/PMPoint.h"

#include <vector>

class Database;

// Keeps top-level items with the pages they belong to while pages are added, removed,
// resized, renumbered or moved to other spreads: made before the change, it records each
// item's page and where that page lay in its spread; Apply moves every item that is still
// there by as much as its page moved, into the page's new spread (on the spread layer of the
// same document layer) when the page changed spreads. Only the items of pages that moved are
// touched.
class ItemsFollowPages {
public:
    // Every spread and master spread of the document.
    explicit ItemsFollowPages(Database* db);
    // Only these spreads: a change that cannot move the pages of others.
    ItemsFollowPages(Database* db, const std::vector<UID>& spreads);
    void Apply();

private:
    void Record(const std::vector<UID>& spreads);

    // A page, its spread, where it lay and the items that belonged to it.
    struct PageItems {
        UID page;
        UID spread;
        PMPoint origin;
        std::vector<UID> items;
    };
    Database* fDb;
    std::vector<PageItems> fPages;
};
