#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/cmd/ICommand.h"
#include "host/core/TypedID.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// One command the processor was asked to process, in the order processing began.
struct CommandRecord {
    ClassID cls;
    // The command's name (a localisation key), UTF-8: each name is kept once by the
    // processor, for as long as the processor lives.
    std::string_view name;
    ErrorCode result = kSuccess;
    int32_t depth = 0;      // open commands and sequences around it
    bool intercepted = false;
};

// The commands processed in a session, in order. A deque: the list grows with every command
// of a long session, block by block, never holding an old and a new copy of itself at once.
using CommandRecords = std::deque<CommandRecord>;

// One command that was scheduled.
struct ScheduledRecord {
    ClassID cls;
    std::string name;
    CommandPriority priority = kLowestPriority;
};
