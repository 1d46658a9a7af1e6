#pragma once

#include "host/db/UID.h"
#include "host/doc/PMPoint.h"

#include <vector>

class Database;

// Keeps top-level items with the pages they belong to while pages are added, removed,
// resized or renumbered: made before the change, it records each item's page and where
// that page lay in its spread; Apply moves every item that is still there by as much as
// its page moved. Only the items of pages that moved are touched.
class ItemsFollowPages {
public:
    explicit ItemsFollowPages(Database* db);
    void Apply();

private:
    // A page, where it lay and the items that belonged to it.
    struct PageItems {
        UID page;
        PMPoint origin;
        std::vector<UID> items;
    };
    Database* fDb;
    std::vector<PageItems> fPages;
};
