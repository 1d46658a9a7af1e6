#pragma once

#include "host/core/PMString.h"

#include <cstdint>
#include <memory>

// A group of commands that the host shows as one undoable step under its name. The host
// owns the sequence objects: CmdUtils begins them and ends or aborts them.
class ICommandSequence {
public:
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;

protected:
    virtual ~ICommandSequence() = default;
};

// A sequence that can be aborted, undoing everything done inside it, or rolled back to a
// mark set inside it.
class IAbortableCmdSeq : public ICommandSequence {};

// A point inside an abortable sequence that a rollback returns to.
struct Opaque_SequenceMarkInfo {
    uint64_t sequence = 0;
    size_t index = 0;
};
using SequenceMark = std::shared_ptr<Opaque_SequenceMarkInfo>;
