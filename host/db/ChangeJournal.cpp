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
    std::vector<std::pair<uint64_t, UID>> changes;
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
}  // namespace

void Note(const Database& db, UID uid) {
    const std::lock_guard<std::mutex> held(JournalsLock());
    Journal& journal = Journals()[&db];
    if (journal.changes.size() >= kMostChanges) {
        const size_t dropped = kMostChanges / 2;
        journal.from = journal.changes[dropped - 1].first;
        journal.changes.erase(journal.changes.begin(), journal.changes.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    journal.changes.emplace_back(db.GetChangeCount(), uid);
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
    const std::lock_guard<std::mutex> held(JournalsLock());
    const auto found = Journals().find(&db);
    if (found == Journals().end())
        return count == db.GetChangeCount();
    const Journal& journal = found->second;
    if (count < journal.from)
        return false;
    const auto first = std::upper_bound(journal.changes.begin(), journal.changes.end(), count,
                                        [](uint64_t c, const std::pair<uint64_t, UID>& change) { return c < change.first; });
    std::unordered_set<uint32_t> seen;
    for (auto at = first; at != journal.changes.end(); ++at)
        if (seen.insert(at->second.Get()).second)
            changed.push_back(at->second);
    return true;
}
}  // namespace ChangeJournal
