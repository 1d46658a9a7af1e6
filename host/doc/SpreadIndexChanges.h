#pragma once

#include "host/db/UID.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Database;

// The changes of a database's objects, read from its change journal once for all its spreads
// and handed to the index of each spread they may concern: a change of the spread itself, of
// an object the index lists (a layer, an item) or of an object below one of these. A document
// of many spreads then pays for each change once, not once per spread, when its indexes
// catch up after an edit. What a spread is handed is what the journal would have told it
// about those objects, each once in the order of its first change, and nothing it would have
// ignored matters to it; when the journal no longer reaches back, every spread is told so
// and its index is made anew.
class SpreadIndexChanges {
public:
    // The database's changes, kept as long as the database.
    static std::shared_ptr<SpreadIndexChanges> Of(const Database* db);

    // Reads what changed since the last catch-up and hands each change to its spreads.
    void CatchUp(const Database* db);
    // The changes handed to the spread since it last took them, which it no longer holds
    // after; false when the journal could not tell them (the spread's index is made anew).
    bool Take(UID spread, std::vector<UID>& changed);
    // The objects the spread's index lists now (its layers and items), whose changes and
    // those below them concern it from now on, in place of those it listed before.
    void Listed(UID spread, const std::vector<UID>& members);

private:
    struct Spread {
        std::vector<uint32_t> members;
        std::vector<UID> changed;
        std::unordered_set<uint32_t> noted;
        bool lost = false;
    };

    void HandTo(uint32_t spread, UID changed);
    void Route(const Database* db, UID changed);

    uint64_t fSeen = 0;
    bool fStarted = false;
    std::unordered_map<uint32_t, Spread> fSpreads;
    // The spreads each listed object (or spread) concerns.
    std::unordered_map<uint32_t, std::vector<uint32_t>> fOwners;
};
