#pragma once

#include "host/core/TypedID.h"
#include "host/db/UID.h"

#include <memory>

class Database;
class SlotChange;

// Hears of a database's changes before they are made (the command processor, which keeps
// what changed objects were like for abort, rollback and undo) and of the database's end.
class ChangeRecorder {
public:
    // Before an object is made, changed or deleted under the UID.
    virtual void WillChangeObject(Database& db, UID uid) = 0;
    // Before a change of one implementation of the object that can be made again and taken
    // back by itself (forward: as announced; else its reverse); a recorder that keeps only
    // images hears of it as of any other change of the object.
    virtual void WillApplyChange(Database& db, UID uid, ImplementationID, const std::shared_ptr<const SlotChange>&,
                                 bool /*forward*/) {
        WillChangeObject(db, uid);
    }
    virtual void WillChangeRoot(Database& db) = 0;
    virtual void DatabaseGone(Database& db) = 0;

protected:
    ~ChangeRecorder() = default;
};
