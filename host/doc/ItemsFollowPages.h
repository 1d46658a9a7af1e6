#pragma once

#include "host/db/UID.h"
#include "host/doc/PMPoint.h"

#include <vector>

class Database;

// Keeps top-level items with the pages they belong to while pages are added, removed,
// resized or renumbered: made before the change, it records each item's page and where
// that page lay in its spread; Apply moves every item that is still there by as much as
// its page moved.
class ItemsFollowPages {
public:
    explicit ItemsFollowPages(Database* db);
    void Apply();

private:
    struct Entry {
        UID item;
        UID page;
        PMPoint origin;
    };
    Database* fDb;
    std::vector<Entry> fEntries;
};
