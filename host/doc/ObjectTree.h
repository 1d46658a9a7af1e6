#pragma once

#include "host/db/UID.h"

#include <map>
#include <set>

class Database;

// Deletes objects with everything they own (children, states, behaviours, links).
class DeleteContext {
public:
    explicit DeleteContext(Database* db) : fDb(db) {}
    Database* GetDataBase() const { return fDb; }
    // Deleting an object that is already going does nothing.
    void DeleteObject(UID uid);
    bool IsBeingDeleted(UID uid) const { return fDeleting.contains(uid); }

private:
    Database* fDb;
    std::set<UID> fDeleting;
};

// Copies objects with everything they own, within a database or into another one.
class CopyContext {
public:
    CopyContext(const Database* source, Database* target) : fSource(source), fTarget(target) {}
    const Database* GetSource() const { return fSource; }
    Database* GetTarget() const { return fTarget; }
    bool IsCrossDatabase() const { return fSource != fTarget; }

    // The copy of the source object, made at the first call: an object of the same class
    // with the same data, whose implementations then copy and remap (ObjectLifecycle). The
    // invalid UID for a missing object.
    UID Copy(UID source);
    // The copy made so far; the invalid UID when there is none.
    UID GetCopy(UID source) const;
    // The copy when there is one; otherwise the object itself within one database and the
    // invalid UID across databases.
    UID Remap(UID source) const;

private:
    const Database* fSource;
    Database* fTarget;
    std::map<UID, UID> fCopies;
};
