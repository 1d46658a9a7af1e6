#pragma once

#include "host/cmd/CommandIDs.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"

#include <cstdint>

// Priorities of scheduled commands: higher ones run first.
using CommandPriority = int32_t;
inline constexpr CommandPriority kLowestPriority = 0;
inline constexpr CommandPriority kLowPriority = 1;
inline constexpr CommandPriority kMediumPriority = 2;
inline constexpr CommandPriority kHighPriority = 3;
inline constexpr CommandPriority kHighestPriority = 4;

// A command: an object of a command class, made by class identifier, given its data
// (its item list and data interfaces on the same object) and processed by the host.
// Processing runs SetUpTarget, then Do; a Do that leaves the global error code set has
// failed and everything it changed is rolled back; otherwise DoNotify follows. Undo and
// redo are the host's: they restore the databases, so commands override neither.
class ICommand : public IPMUnknown {
public:
    virtual const UIDList& GetItemList() const = 0;
    virtual void SetItemList(const UIDList& items) = 0;
    virtual UIDRef GetTarget() const = 0;
    virtual void SetTarget(const UIDRef& target) = 0;
    // The name shown for undo; made by CreateName when processing finds none.
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    // The plug-in that made the command.
    virtual uint32_t GetCreatorID() const = 0;
    virtual void SetCreatorID(uint32_t creator) = 0;

    virtual bool LowMemIsOK() const = 0;
    virtual void SetUpTarget() = 0;
    virtual void Do() = 0;
    virtual void DoNotify() = 0;
    virtual PMString CreateName() = 0;
};
