#pragma once

#include "host/core/PMString.h"
#include "host/db/DatabaseSnapshot.h"

#include <vector>

// One undoable step of a database: the objects it changed, before and after.
struct UndoStep {
    PMString name;
    DatabaseChanges changes;
};

// The undo and redo steps of one database, most recent last.
struct UndoHistory {
    std::vector<UndoStep> undo;
    std::vector<UndoStep> redo;
};
