/*
 * Replays a list of recorded changes backwards or forwards. Both walks gather neighbouring whole
 * images in a map and write them to the database in one pass, before the next single change and at
 * the end.
 */
#include "host/cmd/ChangeEntry.h"

#include "host/db/Database.h"

#include <map>
#include <optional>

namespace {
using Images = std::map<UID, std::optional<ObjectImage>>;

void Put(Images& images, const ChangeEntry& entry, const std::shared_ptr<const ObjectImage>& image) {
    // A later entry for the same object replaces the earlier one, so the image furthest along the
    // walk wins: the oldest when undoing, the newest when redoing.
    images.insert_or_assign(entry.uid, image ? std::optional<ObjectImage>(*image) : std::nullopt);
}

// Whole images side by side go back in one pass, as they did when undo kept images only.
void Flush(Database& db, Images& images) {
    if (images.empty())
        return;
    db.ApplyImages(images, db.GetRootUID());
    images.clear();
}
}  // namespace

void TakeBackChanges(Database& db, const ChangeList& entries) {
    Images images;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->whole) {
            Put(images, *entry, entry->images ? entry->images->before : nullptr);
            continue;
        }
        // Pending images go in first, since the change must meet the state it was recorded
        // against.
        Flush(db, images);
        // An entry recorded as a taking back (forward false) is made again here.
        db.ApplyChange(entry->uid, entry->impl, entry->change, !entry->forward);
    }
    Flush(db, images);
}

void MakeChangesAgain(Database& db, const ChangeList& entries) {
    Images images;
    for (const ChangeEntry& entry : entries) {
        if (entry.whole) {
            Put(images, entry, entry.images ? entry.images->after : nullptr);
            continue;
        }
        Flush(db, images);
        db.ApplyChange(entry.uid, entry.impl, entry.change, entry.forward);
    }
    Flush(db, images);
}
