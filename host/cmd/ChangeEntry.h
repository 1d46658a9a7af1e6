#pragma once

#include "host/core/TypedID.h"
#include "host/db/DatabaseSnapshot.h"
#include "host/db/UID.h"

#include <deque>
#include <memory>

class Database;
class SlotChange;

// An object's whole stored images from before (null: the object did not exist) and, once
// its work is kept, from after.
struct WholeImages {
    std::shared_ptr<const ObjectImage> before;
    std::shared_ptr<const ObjectImage> after;
};

// One recorded change of a database object: either its whole images, or a change of one
// implementation that can be made again and taken back by itself. (The small members come
// first and the images sit apart: a long sequence keeps one entry per change.)
struct ChangeEntry {
    UID uid;
    ImplementationID impl;
    bool whole = false;
    bool forward = true;
    std::shared_ptr<const SlotChange> change;
    std::shared_ptr<const WholeImages> images;
};

// The changes of a step or a sequence, in order. A deque: a long sequence grows it block by
// block, never holding an old and a new copy of all its changes at once.
using ChangeList = std::deque<ChangeEntry>;

// Takes back the changes, the last first, so that the objects return to what they were
// before the first; each is announced as a change.
void TakeBackChanges(Database& db, const ChangeList& entries);
// Makes the changes again, the first first, from the state before the first: whole images
// give their objects the state after the last change.
void MakeChangesAgain(Database& db, const ChangeList& entries);
