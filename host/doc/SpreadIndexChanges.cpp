#include "host/doc/SpreadIndexChanges.h"

#include "host/db/ChangeJournal.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"

#include <algorithm>

namespace {
// The kind under which a database keeps the changes of its spreads.
constexpr char kKeptSpreadIndexChanges = 0;

// Beyond this many changes held for one spread its index is made anew, as the journal bounds
// what it holds: a spread that is never asked again keeps no more.
constexpr size_t kMostSpreadChanges = 1 << 16;

// Kept under a stamp that never moves, so that it lives as long as the database.
struct KeptSpreadIndexChanges {
    mutable std::shared_ptr<SpreadIndexChanges> changes = std::make_shared<SpreadIndexChanges>();
};
}  // namespace

std::shared_ptr<SpreadIndexChanges> SpreadIndexChanges::Of(const Database* db) {
    return db
        ->Derive<KeptSpreadIndexChanges>(&kKeptSpreadIndexChanges, 0, [] { return uint64_t{0}; },
                                         [] { return KeptSpreadIndexChanges(); })
        ->changes;
}

void SpreadIndexChanges::CatchUp(const Database* db) {
    const uint64_t now = db->GetChangeCount();
    if (fStarted && fSeen == now)
        return;
    std::vector<UID> changed;
    if (!fStarted || !ChangeJournal::ChangedSince(*db, fSeen, changed)) {
        for (auto& [uid, spread] : fSpreads) {
            spread.lost = true;
            spread.changed.clear();
            spread.noted.clear();
        }
    } else {
        for (UID uid : changed)
            Route(db, uid);
    }
    fStarted = true;
    fSeen = now;
}

void SpreadIndexChanges::Route(const Database* db, UID changed) {
    // The object itself, and each object above it: a change below an item may move the
    // item's bounds, and an object gone still names the spreads that listed it.
    size_t steps = db->GetObjectCount() + 1;
    for (UID at = changed; at.IsValid() && steps-- > 0; at = DocAccess::GetParent(db, at)) {
        const auto owners = fOwners.find(at.Get());
        if (owners == fOwners.end())
            continue;
        for (const uint32_t spread : owners->second)
            HandTo(spread, changed);
    }
}

void SpreadIndexChanges::HandTo(uint32_t spread, UID changed) {
    const auto found = fSpreads.find(spread);
    if (found == fSpreads.end() || found->second.lost)
        return;
    Spread& to = found->second;
    if (!to.noted.insert(changed.Get()).second)
        return;
    to.changed.push_back(changed);
    if (to.changed.size() > kMostSpreadChanges) {
        to.lost = true;
        to.changed.clear();
        to.noted.clear();
    }
}

bool SpreadIndexChanges::Take(UID spread, std::vector<UID>& changed) {
    const auto found = fSpreads.find(spread.Get());
    if (found == fSpreads.end())
        return false;
    Spread& from = found->second;
    const bool told = !from.lost;
    from.lost = false;
    changed = std::move(from.changed);
    from.changed.clear();
    from.noted.clear();
    return told;
}

void SpreadIndexChanges::Listed(UID spread, const std::vector<UID>& members) {
    Spread& listed = fSpreads[spread.Get()];
    for (const uint32_t member : listed.members) {
        const auto owners = fOwners.find(member);
        if (owners == fOwners.end())
            continue;
        std::erase(owners->second, spread.Get());
        if (owners->second.empty())
            fOwners.erase(owners);
    }
    listed.members.clear();
    listed.members.reserve(members.size() + 1);
    listed.members.push_back(spread.Get());
    for (UID member : members)
        listed.members.push_back(member.Get());
    for (const uint32_t member : listed.members) {
        std::vector<uint32_t>& owners = fOwners[member];
        if (std::find(owners.begin(), owners.end(), spread.Get()) == owners.end())
            owners.push_back(spread.Get());
    }
}
