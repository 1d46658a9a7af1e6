#pragma once

#include "host/cmd/ChangeEntry.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"

#include <vector>

// One undoable step of a database: its root before and after, and the changes it made in
// order; an object kept whole appears once, with its images before and after the step.
struct UndoStep {
    PMString name;
    UID rootBefore;
    UID rootAfter;
    ChangeList changes;
};

// The undo and redo steps of one database, most recent last.
struct UndoHistory {
    std::vector<UndoStep> undo;
    std::vector<UndoStep> redo;
};
