#include "host/text/StoryInsertLock.h"

#include "host/db/ChangeJournal.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ILockPosition.h"
#include "host/text/TextAccess.h"

#include <unordered_set>

namespace StoryInsertLock {
namespace {
// The kind under which a database keeps its stories' insert locks, one per story, kept under
// a stamp that never moves so that each lives as long as the database.
constexpr char kKeptStoryInsertLocks = 0;

constexpr uint64_t kInsertLockJournalFactor = 4;

struct KeptInsertLock {
    mutable bool known = false;
    mutable uint64_t seen = 0;  // the database's change count when the answer last held
    mutable std::vector<UID> frames;
    mutable std::unordered_set<uint32_t> readFrom;
    mutable bool locked = false;
};

bool ReadLock(const Database* db, const std::vector<UID>& frames, std::unordered_set<uint32_t>* readFrom) {
    for (UID frame : frames) {
        readFrom->insert(frame.Get());
        const UID spline = TextAccess::GetSpline(db, frame);
        // The items from the frame's up to its spread layer tell the layer; the layer tells
        // its document layer.
        const UID spreadLayer = DocAccess::GetSpreadLayerOf(db, spline);
        for (UID at = spline; at.IsValid(); at = DocAccess::GetParent(db, at)) {
            if (!readFrom->insert(at.Get()).second || at == spreadLayer)
                break;
        }
        const UID documentLayer = DocAccess::GetDocumentLayerOf(db, spline);
        if (documentLayer.IsValid())
            readFrom->insert(documentLayer.Get());
        InterfacePtr<ILockPosition> lock = Query<ILockPosition>(db, spline);
        if ((lock && lock->IsLocked()) || DocAccess::IsOnLockedLayer(db, spline))
            return true;
    }
    return false;
}

bool StillHolds(const Database* db, const KeptInsertLock& kept, const std::vector<UID>& frames) {
    if (!kept.known || kept.frames != frames)
        return false;
    const uint64_t now = db->GetChangeCount();
    if (kept.seen == now)
        return true;
    // Reading what changed since costs as much as the changes: after more of them than
    // the answer read objects (many edits elsewhere in the document), reading it again is
    // cheaper.
    if (now - kept.seen > kInsertLockJournalFactor * (kept.readFrom.size() + 1))
        return false;
    std::vector<UID> changed;
    if (!ChangeJournal::ChangedSince(*db, kept.seen, changed))
        return false;
    for (UID uid : changed)
        if (kept.readFrom.contains(uid.Get()))
            return false;
    return true;
}
}  // namespace

bool IsLocked(const Database* db, UID story, const std::vector<UID>& frames) {
    const std::shared_ptr<const KeptInsertLock> kept = db->Derive<KeptInsertLock>(
        &kKeptStoryInsertLocks, story.Get(), [] { return uint64_t{0}; }, [] { return KeptInsertLock(); });
    if (!StillHolds(db, *kept, frames)) {
        kept->readFrom.clear();
        kept->locked = ReadLock(db, frames, &kept->readFrom);
        kept->frames = frames;
        kept->known = true;
    }
    kept->seen = db->GetChangeCount();
    return kept->locked;
}
}  // namespace StoryInsertLock
