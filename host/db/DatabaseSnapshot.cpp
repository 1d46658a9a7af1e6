/*
 * Compares two snapshots in one pass over their ordered maps. A UID present on one side is entered
 * as nullopt on the other, so both result maps hold the same UIDs and testing one for emptiness is
 * enough.
 */
#include "host/db/DatabaseSnapshot.h"

DatabaseChanges DiffSnapshots(const DatabaseSnapshot& before, const DatabaseSnapshot& after) {
    DatabaseChanges changes;
    changes.rootBefore = before.root;
    changes.rootAfter = after.root;
    auto b = before.objects.begin();
    auto a = after.objects.begin();
    // Both maps are ordered by UID: one merge pass finds every difference.
    while (b != before.objects.end() || a != after.objects.end()) {
        // End tests come first, so no end iterator is read. With UIDs {1,3} before and {1,2}
        // after, 2 is recorded as added, then 3 as removed.
        if (a == after.objects.end() || (b != before.objects.end() && b->first < a->first)) {
            changes.before.emplace(b->first, b->second);
            changes.after.emplace(b->first, std::nullopt);
            ++b;
        } else if (b == before.objects.end() || a->first < b->first) {
            changes.before.emplace(a->first, std::nullopt);
            changes.after.emplace(a->first, a->second);
            ++a;
        } else {
            if (!(b->second == a->second)) {
                changes.before.emplace(b->first, b->second);
                changes.after.emplace(a->first, a->second);
            }
            ++b;
            ++a;
        }
    }
    return changes;
}
