#pragma once

#include "host/cmd/ChangeEntry.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"

#include <deque>

// One undoable step of a database: its root before and after, and the changes it made in
// order; an object kept whole appears once, with its images before and after the step.
struct UndoStep {
    PMString name;
    UID rootBefore;
    UID rootAfter;
    ChangeList changes;
};

// The undo and redo steps of one database, most recent last. Deques: a step's changes are a
// deque, whose move may allocate, so a vector would copy every step's changes each time it
// grew; a deque keeps its steps where they are.
struct UndoHistory {
    std::deque<UndoStep> undo;
    std::deque<UndoStep> redo;
};
