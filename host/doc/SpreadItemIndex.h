#pragma once

#include "host/db/UID.h"
#include "host/doc/PMRect.h"
#include "host/doc/SpreadLayout.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Database;

// A spread's top-level items in iteration order, each with its bounds in the spread's inner
// coordinates and the page it belongs to, found by page and by horizontal span. The
// database keeps one per spread and brings it up to date with what changed since it was
// last asked (its change journal): the items under a changed object are measured again, a
// changed layer that only gained items at the end of the spread's order (a copy onto the top
// layer) adds their entries, any other changed layer lists its items again, and changed
// pages give every item its page again; when the journal does not reach back, the index is
// made anew. The journal is read once for all of a database's spreads
// (`SpreadIndexChanges`), so that catching up costs what changed, however many spreads there
// are.
class SpreadItemIndex {
public:
    struct Entry {
        UID item;
        UID owner;     // invalid: the pasteboard
        PMRect bounds;  // in the spread's inner coordinates
    };

    // The spread's index as the database is now.
    static std::shared_ptr<const SpreadItemIndex> Of(const Database* db, UID spread);
    // Made from the spread as it is, for a spread no database keeps.
    static SpreadItemIndex Make(const Database* db, UID spread);

    const std::vector<Entry>& Items() const { return fEntries; }
    // The items that belong to the page, in iteration order.
    std::vector<UID> OnPage(UID page) const;
    // The items whose bounds reach into the span from left to right (touching counts), in
    // iteration order.
    std::vector<UID> Across(PMReal left, PMReal right) const;

private:
    class Kept;

    void Rebuild(const Database* db, UID spread);
    // The objects the index lists: the spread's layers and its items.
    std::vector<UID> Members() const;
    // Whether the changes leave the index as it is: none of them, an undamaged spread and
    // pages where they were.
    bool Unchanged(const Database* db, const std::vector<UID>& changed) const;
    // False when the changes cannot be followed and the index has to be made anew.
    void Update(const Database* db, UID spread, const std::vector<UID>& changed);
    void Measure(const Database* db, Entry& entry) const;
    void ListItems(const Database* db, UID spread);
    // Adds the items the changed layers (positions in fLayers) gained, when only the layer
    // whose entries end the order gained and only at its end; false, changing nothing,
    // otherwise. The added items leave the dirty set.
    bool AppendGained(const Database* db, const std::vector<size_t>& changedLayers,
                      std::unordered_set<uint32_t>& dirty);
    void IndexEntries();
    void AddToBuckets(size_t position);
    void RemoveFromBuckets(size_t position);
    void AssignOwners(const Database* db, UID spread);

    std::vector<Entry> fEntries;
    std::vector<UID> fLayers;  // the spread's children, the pages layer first
    std::vector<size_t> fLayerCounts;  // the entries of each of fLayers, in order
    std::unordered_map<uint32_t, size_t> fPositions;
    std::unordered_map<uint32_t, std::vector<uint32_t>> fByOwner;
    std::unordered_map<int64_t, std::vector<uint32_t>> fBuckets;
    std::vector<uint32_t> fWide;  // items too wide or odd for the buckets, looked at by every question
    std::vector<SpreadLayout::PagePlacement> fPages;
    uint64_t fLayoutStamp = 0;
    // Moves whenever the listed layers or items change, so that what concerns the index
    // follows.
    uint64_t fListings = 0;
};
