/*
 * Keeps a spread's items findable by page and by horizontal span, and repairs that lookup from
 * journalled changes. A request goes through Of, which compares the database's change count with
 * the kept one, takes the changes handed to the spread, and then reuses, updates or rebuilds the
 * kept index. Entries are held in iteration order, and the position, owner and bucket maps refer
 * to them by their place in that list, so a shift in the list means filling the maps again. Bounds
 * and owners are measured before the maps are filled, because both decide where an entry is filed.
 */
#include "host/doc/SpreadItemIndex.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/SpreadIndexChanges.h"
#include "host/doc/SpreadLayoutStamp.h"

#include <algorithm>
#include <cmath>

namespace {
// The kind under which a database keeps each spread's index.
constexpr char kKeptIndex = 0;

// The width of a horizontal bucket: a page holds a few of them, so that a question about a
// column's span meets the items of that stretch of the spread and no others.
constexpr double kBucketWidth = 128;
// An item spanning more buckets than this is looked at by every question instead.
constexpr int64_t kMostBuckets = 512;

// Gives the first and last bucket a span touches, both inclusive. It refuses a span that is not
// finite, runs backwards or is too wide, and then leaves first and last untouched.
bool BucketRange(PMReal left, PMReal right, int64_t& first, int64_t& last) {
    if (!std::isfinite(left) || !std::isfinite(right) || right < left)
        return false;
    // Rounding down puts 100 to 300 in buckets 0 to 2, and -10 in bucket -1. Spans that touch
    // share a bucket: one ending at 128 and one starting at 128 both cover bucket 1.
    const double from = std::floor(left / kBucketWidth);
    const double to = std::floor(right / kBucketWidth);
    if (to - from > static_cast<double>(kMostBuckets))
        return false;
    first = static_cast<int64_t>(from);
    last = static_cast<int64_t>(to);
    return true;
}

// Lists of different lengths compare unequal, and so do the same pages in another order.
bool SamePlacements(const std::vector<SpreadLayout::PagePlacement>& a,
                    const std::vector<SpreadLayout::PagePlacement>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SpreadLayout::PagePlacement& x, const SpreadLayout::PagePlacement& y) {
                          return x.page == y.page && x.bounds == y.bounds && x.side == y.side;
                      });
}

void Erase(std::vector<uint32_t>& positions, uint32_t position) {
    const auto found = std::find(positions.begin(), positions.end(), position);
    if (found != positions.end())
        positions.erase(found);
}
}  // namespace

// What the database keeps for a spread: the index and the change count it was last brought
// to. Kept under a stamp that never moves, so that it lives as long as the database.
class SpreadItemIndex::Kept {
public:
    // Mutable because the database hands its kept value out as const, while Of replaces the index
    // and moves the count in place.
    mutable std::shared_ptr<SpreadItemIndex> index;
    mutable uint64_t count = 0;
};

std::shared_ptr<const SpreadItemIndex> SpreadItemIndex::Of(const Database* db, UID spread) {
    if (!db)
        return std::make_shared<const SpreadItemIndex>(Make(db, spread));
    const std::shared_ptr<const Kept> kept =
        db->Derive<Kept>(&kKeptIndex, spread.Get(), [] { return uint64_t{0}; }, [] { return Kept(); });
    const uint64_t now = db->GetChangeCount();
    // With an equal count nothing has changed since the last request, so neither the journal nor
    // the page layout is looked at.
    if (kept->index && kept->count == now)
        return kept->index;
    // The journal is read once for all spreads: each is handed the changes that concern it.
    const std::shared_ptr<SpreadIndexChanges> changes = SpreadIndexChanges::Of(db);
    // Has to come before Take, which only returns what has already been handed to the spread.
    changes->CatchUp(db);
    std::vector<UID> changed;
    // Take runs even when there is no index yet, which also empties what was pending. It reports
    // false for a spread that was never listed.
    if (!changes->Take(spread, changed) || !kept->index) {
        kept->index = std::make_shared<SpreadItemIndex>(Make(db, spread));
        // Without this the changes of the new layers and items would not be routed to this spread.
        changes->Listed(spread, kept->index->Members());
    } else if (!kept->index->Unchanged(db, changed)) {
        // Whoever holds the index they were given keeps it as it was.
        if (kept->index.use_count() > 1)
            kept->index = std::make_shared<SpreadItemIndex>(*kept->index);
        // A copy made just above carries the same number, so a difference after Update means that
        // the members changed, not that the index was copied.
        const uint64_t listings = kept->index->fListings;
        kept->index->Update(db, spread, changed);
        if (kept->index->fListings != listings)
            changes->Listed(spread, kept->index->Members());
    }
    // Set even when the index was left as it is, so that the next request at this count returns at
    // once.
    kept->count = now;
    return kept->index;
}

SpreadItemIndex SpreadItemIndex::Make(const Database* db, UID spread) {
    SpreadItemIndex index;
    index.Rebuild(db, spread);
    return index;
}

// The pages are placed first because measuring an entry picks its owner from them, and the maps
// come last because they file entries by owner and bounds.
void SpreadItemIndex::Rebuild(const Database* db, UID spread) {
    fPages = SpreadLayout::PlacePages(db, spread);
    fLayoutStamp = db ? SpreadLayout::PageLayoutStamp(db) : 0;
    ListItems(db, spread);
    for (Entry& entry : fEntries)
        Measure(db, entry);
    IndexEntries();
}

// Includes the pages layer but not the spread itself, which Listed adds on its own.
std::vector<UID> SpreadItemIndex::Members() const {
    std::vector<UID> members = fLayers;
    members.reserve(fLayers.size() + fEntries.size());
    for (const Entry& entry : fEntries)
        members.push_back(entry.item);
    return members;
}

// An item listed twice has one place in fPositions but two entries, so unequal sizes mark a
// damaged spread. The stamp is asked of the whole database, so it can differ even when no change
// was handed to this spread.
bool SpreadItemIndex::Unchanged(const Database* db, const std::vector<UID>& changed) const {
    return changed.empty() && fPositions.size() == fEntries.size() && SpreadLayout::PageLayoutStamp(db) == fLayoutStamp;
}

// Leaves the new entries without owner or bounds: the caller has to measure them or restore them,
// and then refill the maps. The pages layer keeps a count of 0, so that sums over the counts give
// places in fEntries.
void SpreadItemIndex::ListItems(const Database* db, UID spread) {
    ++fListings;
    fLayers = DocAccess::GetChildren(db, spread);
    fLayerCounts.assign(fLayers.size(), 0);
    fEntries.clear();
    // The first child is the pages layer: pages are no items.
    for (size_t layer = 1; layer < fLayers.size(); ++layer) {
        const std::vector<UID> items = DocAccess::GetChildren(db, fLayers[layer]);
        fLayerCounts[layer] = items.size();
        for (UID item : items)
            fEntries.push_back(Entry{item, kInvalidUID, PMRect()});
    }
}

// All checks come before the first write, so after a false the caller can still list everything
// again from the old state.
bool SpreadItemIndex::AppendGained(const Database* db, const std::vector<size_t>& changedLayers,
                                   std::unordered_set<uint32_t>& dirty) {
    std::vector<UID> gained;
    size_t gainedLayer = 0;
    for (const size_t layer : changedLayers) {
        // The entries of a layer start after those of the layers before it: with counts 0, 3 and
        // 2, the layer at 2 starts at entry 3 and ends at 5.
        size_t first = 0;
        for (size_t before = 0; before < layer; ++before)
            first += fLayerCounts[before];
        const size_t known = fLayerCounts[layer];
        const std::vector<UID> items = DocAccess::GetChildren(db, fLayers[layer]);
        if (items.size() < known)
            return false;
        // The known items must still lead the layer in the same order; a removal, an insertion
        // further down or a reordering fails here.
        for (size_t at = 0; at < known; ++at)
            if (items[at] != fEntries[first + at].item)
                return false;
        if (items.size() == known)
            continue;
        // Entries after the layer's would move: the layer is listed again instead.
        if (!gained.empty() || first + known != fEntries.size())
            return false;
        gained.assign(items.begin() + static_cast<std::ptrdiff_t>(known), items.end());
        gainedLayer = layer;
    }
    // An item that is already listed has come from elsewhere in the spread, and its old entry
    // would remain beside the new one.
    for (const UID item : gained)
        if (fPositions.contains(item.Get()))
            return false;
    for (const UID item : gained) {
        const size_t position = fEntries.size();
        fEntries.push_back(Entry{item, kInvalidUID, PMRect()});
        Measure(db, fEntries.back());
        fPositions.emplace(item.Get(), position);
        // The new position is the highest so far, so the owner's list gains it at its end.
        fByOwner[fEntries.back().owner.Get()].push_back(static_cast<uint32_t>(position));
        AddToBuckets(position);
        // Just measured, so Update need not measure it a second time.
        dirty.erase(item.Get());
    }
    if (!gained.empty()) {
        // Keeps the layer offsets right for the next append, and the moved fListings makes Of
        // register the new members.
        fLayerCounts[gainedLayer] += gained.size();
        ++fListings;
    }
    return true;
}

// Relies on fPages being current and touches none of the maps. An entry that is already filed has
// to be taken out under its old bounds and owner first.
void SpreadItemIndex::Measure(const Database* db, Entry& entry) const {
    entry.bounds = SpreadLayout::GetBoundsInSpread(db, entry.item);
    entry.owner = SpreadLayout::FindOwnerPage(fPages, entry.bounds);
}

// Sorts the changes into a full relisting, layers to compare and items to measure again, then
// checks the pages, and takes the cheapest path that covers them all.
void SpreadItemIndex::Update(const Database* db, UID spread, const std::vector<UID>& changed) {
    const auto isLayer = [this](UID uid) { return std::find(fLayers.begin(), fLayers.end(), uid) != fLayers.end(); };
    // A damaged spread may list an item twice: its places are found by listing again.
    bool relist = fPositions.size() != fEntries.size();
    std::unordered_set<uint32_t> dirty;
    std::vector<size_t> changedLayers;
    for (UID uid : changed) {
        if (uid == spread) {
            relist = true;
            continue;
        }
        if (const auto layer = std::find(fLayers.begin(), fLayers.end(), uid); layer != fLayers.end()) {
            // The pages layer's children are pages, which the page layout follows.
            if (layer == fLayers.begin())
                relist = true;
            else
                changedLayers.push_back(static_cast<size_t>(layer - fLayers.begin()));
            continue;
        }
        // Noted here as well, since the climb below finds an item only while its parent is a
        // listed layer.
        if (fPositions.contains(uid.Get()))
            dirty.insert(uid.Get());
        // A change below an item may move the item's bounds (a group's member).
        UID at = uid;
        // The step limit ends the climb even if the parents form a circle.
        for (size_t steps = db->GetObjectCount() + 1; steps-- > 0;) {
            const UID parent = DocAccess::GetParent(db, at);
            if (!parent.IsValid() || parent == spread)
                break;
            if (isLayer(parent)) {
                // Here at is the child of a layer: for a member of a group the climb has gone from
                // the member to the group, and the group is what gets measured.
                dirty.insert(at.Get());
                break;
            }
            at = parent;
        }
    }
    bool pagesMoved = false;
    if (const uint64_t stamp = SpreadLayout::PageLayoutStamp(db); stamp != fLayoutStamp) {
        fLayoutStamp = stamp;
        std::vector<SpreadLayout::PagePlacement> pages = SpreadLayout::PlacePages(db, spread);
        // The stamp also moves for layout changes elsewhere; equal placements spare the entries
        // from being assigned again.
        if (!SamePlacements(pages, fPages)) {
            fPages = std::move(pages);
            pagesMoved = true;
        }
    }
    if (!relist && !changedLayers.empty()) {
        std::sort(changedLayers.begin(), changedLayers.end());
        // Appending is tried only while the pages stand still; otherwise every owner is worked out
        // again and the maps are refilled anyway.
        relist = pagesMoved || !AppendGained(db, changedLayers, dirty);
    }
    if (relist) {
        // Old measurements are kept by item, so that relisting 1000 items of which one is new
        // measures only that one and the dirty ones.
        std::unordered_map<uint32_t, Entry> before;
        for (const Entry& entry : fEntries)
            before.emplace(entry.item.Get(), entry);
        ListItems(db, spread);
        for (Entry& entry : fEntries) {
            const auto found = before.find(entry.item.Get());
            if (found == before.end() || dirty.contains(entry.item.Get()))
                Measure(db, entry);
            else
                entry = found->second;
        }
    } else if (!pagesMoved) {
        for (const uint32_t item : dirty) {
            const auto found = fPositions.find(item);
            // A page reached through the pages layer can be in the dirty set, but it has no entry.
            if (found == fPositions.end())
                continue;
            const auto position = static_cast<uint32_t>(found->second);
            Entry& entry = fEntries[position];
            // Must precede Measure: the buckets to clear are computed from the bounds the entry
            // still has, and the owner's list is found by its old owner.
            RemoveFromBuckets(position);
            Erase(fByOwner[entry.owner.Get()], position);
            Measure(db, entry);
            AddToBuckets(position);
            // This can leave the owner's list out of order, which OnPage makes good by sorting.
            fByOwner[entry.owner.Get()].push_back(position);
        }
        // The maps were patched entry by entry, so they need no refilling.
        return;
    } else {
        for (const uint32_t item : dirty)
            if (const auto found = fPositions.find(item); found != fPositions.end())
                fEntries[found->second].bounds = SpreadLayout::GetBoundsInSpread(db, UID(item));
    }
    // Runs after the bounds are current, and also corrects owners carried over from before a
    // relisting.
    if (pagesMoved)
        for (Entry& entry : fEntries)
            entry.owner = SpreadLayout::FindOwnerPage(fPages, entry.bounds);
    IndexEntries();
}

void SpreadItemIndex::IndexEntries() {
    fPositions.clear();
    fByOwner.clear();
    fBuckets.clear();
    fWide.clear();
    for (size_t position = 0; position < fEntries.size(); ++position) {
        const Entry& entry = fEntries[position];
        // A second listing of the same item is not added, which leaves fPositions smaller than
        // fEntries and forces a relisting at the next update.
        fPositions.emplace(entry.item.Get(), position);
        fByOwner[entry.owner.Get()].push_back(static_cast<uint32_t>(position));
        AddToBuckets(position);
    }
}

void SpreadItemIndex::AddToBuckets(size_t position) {
    const PMRect& bounds = fEntries[position].bounds;
    int64_t first = 0;
    int64_t last = 0;
    if (!BucketRange(bounds.Left(), bounds.Right(), first, last)) {
        fWide.push_back(static_cast<uint32_t>(position));
        return;
    }
    for (int64_t bucket = first; bucket <= last; ++bucket)
        fBuckets[bucket].push_back(static_cast<uint32_t>(position));
}

// Recomputes the buckets from the entry's bounds, so these must still be the ones it was added
// with.
void SpreadItemIndex::RemoveFromBuckets(size_t position) {
    const PMRect& bounds = fEntries[position].bounds;
    int64_t first = 0;
    int64_t last = 0;
    if (!BucketRange(bounds.Left(), bounds.Right(), first, last)) {
        Erase(fWide, static_cast<uint32_t>(position));
        return;
    }
    for (int64_t bucket = first; bucket <= last; ++bucket)
        if (const auto found = fBuckets.find(bucket); found != fBuckets.end())
            Erase(found->second, static_cast<uint32_t>(position));
}

// The result is empty when no entry is filed under the page.
std::vector<UID> SpreadItemIndex::OnPage(UID page) const {
    std::vector<UID> items;
    const auto found = fByOwner.find(page.Get());
    if (found == fByOwner.end())
        return items;
    // Sorted as a copy, because the index is shared and this method may not reorder it.
    std::vector<uint32_t> positions = found->second;
    std::sort(positions.begin(), positions.end());
    items.reserve(positions.size());
    for (const uint32_t position : positions)
        items.push_back(fEntries[position].item);
    return items;
}

std::vector<UID> SpreadItemIndex::Across(PMReal left, PMReal right) const {
    std::vector<uint32_t> positions;
    // Needed after the bucket lookup too: an item from 0 to 50 shares bucket 0 with the span 100
    // to 120 but does not reach it.
    const auto reaches = [&](uint32_t position) {
        const PMRect& bounds = fEntries[position].bounds;
        return bounds.Left() <= right && left <= bounds.Right();
    };
    int64_t first = 0;
    int64_t last = 0;
    if (BucketRange(left, right, first, last)) {
        for (const uint32_t position : fWide)
            if (reaches(position))
                positions.push_back(position);
        for (int64_t bucket = first; bucket <= last; ++bucket)
            if (const auto found = fBuckets.find(bucket); found != fBuckets.end())
                for (const uint32_t position : found->second)
                    if (reaches(position))
                        positions.push_back(position);
        // An item is met once in each bucket it shares with the span: one from 100 to 300 is found
        // three times for the span 120 to 260.
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    } else {
        // A span the buckets refuse is tested against every entry; walking them in order needs no
        // sorting and meets none twice.
        for (uint32_t position = 0; position < fEntries.size(); ++position)
            if (reaches(position))
                positions.push_back(position);
    }
    std::vector<UID> items;
    items.reserve(positions.size());
    for (const uint32_t position : positions)
        items.push_back(fEntries[position].item);
    return items;
}
