#include "host/db/ChangeJournal.h"

#include "host/db/Database.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace ChangeJournal {
namespace {
// Enough for the changes between two questions of a busy command sequence; beyond that a
// value is made anew, which is what it cost without the journal.
constexpr size_t kMostChanges = 1 << 16;

struct Journal {
    // The first count the journal can answer from: every change after it is noted.
    uint64_t from = 0;
    struct Noted {
        uint64_t count;
        UID uid;
        ImplementationID impl;
    };
    std::vector<Noted> changes;
};

// By database, each gone with its database. Databases of several threads share the table.
std::unordered_map<const Database*, Journal>& Journals() {
    static std::unordered_map<const Database*, Journal> journals;
    return journals;
}

std::mutex& JournalsLock() {
    static std::mutex lock;
    return lock;
}

// Visits the changes after the count; false when the journal does not reach back to it (a
// database that noted nothing yet answers for its own count only).
template <class Visit>
bool VisitSince(const Database& db, uint64_t count, Visit visit) {
    const std::lock_guard<std::mutex> held(JournalsLock());
    const auto found = Journals().find(&db);
    if (found == Journals().end())
        return count == db.GetChangeCount();
    const Journal& journal = found->second;
    if (count < journal.from)
        return false;
    const auto first = std::upper_bound(journal.changes.begin(), journal.changes.end(), count,
                                        [](uint64_t c, const Journal::Noted& change) { return c < change.count; });
    for (auto at = first; at != journal.changes.end(); ++at)
        visit(*at);
    return true;
}
}  // namespace

void Note(const Database& db, UID uid, ImplementationID impl) {
    const std::lock_guard<std::mutex> held(JournalsLock());
    Journal& journal = Journals()[&db];
    if (journal.changes.size() >= kMostChanges) {
        const size_t dropped = kMostChanges / 2;
        journal.from = journal.changes[dropped - 1].count;
        journal.changes.erase(journal.changes.begin(), journal.changes.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    journal.changes.push_back(Journal::Noted{db.GetChangeCount(), uid, impl});
}

void Break(const Database& db) {
    const std::lock_guard<std::mutex> held(JournalsLock());
    Journal& journal = Journals()[&db];
    journal.changes.clear();
    journal.from = db.GetChangeCount();
}

void Forget(const Database& db) {
    const std::lock_guard<std::mutex> held(JournalsLock());
    Journals().erase(&db);
}

bool ChangedSince(const Database& db, uint64_t count, std::vector<UID>& changed) {
    std::unordered_set<uint32_t> seen;
    return VisitSince(db, count, [&](const Journal::Noted& change) {
        if (seen.insert(change.uid.Get()).second)
            changed.push_back(change.uid);
    });
}

bool ChangedSince(const Database& db, uint64_t count, std::vector<Change>& changed) {
    std::unordered_set<uint64_t> seen;
    return VisitSince(db, count, [&](const Journal::Noted& change) {
        if (seen.insert((uint64_t{change.uid.Get()} << 32) | change.impl.Get()).second)
            changed.push_back(Change{change.uid, change.impl});
    });
}
}  // namespace ChangeJournal
