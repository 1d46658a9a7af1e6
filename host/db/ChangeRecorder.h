#pragma once

#include "host/db/UID.h"

class Database;

// Hears of a database's changes before they are made (the command processor, which keeps
// what changed objects were like for abort, rollback and undo) and of the database's end.
class ChangeRecorder {
public:
    // Before an object is made, changed or deleted under the UID.
    virtual void WillChangeObject(Database& db, UID uid) = 0;
    virtual void WillChangeRoot(Database& db) = 0;
    virtual void DatabaseGone(Database& db) = 0;

protected:
    ~ChangeRecorder() = default;
};
