#pragma once

#include "host/core/TypedID.h"
#include "host/db/UID.h"

#include <cstdint>
#include <vector>

class Database;

// The objects a database changed, in order, so that a value computed from a few of its
// objects can be brought up to date by what changed since rather than made anew. The
// database notes each object it announces or reads in, under its change count after the
// change, with the implementation that changed when one announced it (a value computed from
// one interface of an object stays through changes of its others). The journal reaches back
// a bounded number of changes, and not past a change that names no object (a new root, what
// objects did while undo or redo read them back) nor past an interface hidden or shown (what
// answers through that object is not known): a question beyond that answers false, and the
// caller starts over.
namespace ChangeJournal {
// One object's change: the implementation whose data changed, or kInvalidImpl when the
// object as a whole did (made, deleted, read in or brought back to an image).
struct Change {
    UID uid;
    ImplementationID impl;
};

void Note(const Database& db, UID uid, ImplementationID impl = kInvalidImpl);
// A change that names no object: nothing before it can be told apart any more.
void Break(const Database& db);
void Forget(const Database& db);
// The objects changed after the count (each once, in the order of their first change
// after it); false when the journal no longer reaches back to the count.
bool ChangedSince(const Database& db, uint64_t count, std::vector<UID>& changed);
// The same by implementation: each object and implementation once, in the order of its first
// change after the count.
bool ChangedSince(const Database& db, uint64_t count, std::vector<Change>& changed);
}  // namespace ChangeJournal
