#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/cmd/ICommand.h"
#include "host/cmd/ICommandSequence.h"
#include "host/core/PMString.h"

// The command services of the current command processor. Without one, nothing is made,
// nothing runs and processing fails.
class CmdUtils {
public:
    // A new command with a reference for the caller, or null.
    static ICommand* CreateCommand(ClassID cls);
    static ErrorCode ProcessCommand(ICommand* cmd);
    static ErrorCode ScheduleCommand(ICommand* cmd, CommandPriority priority = kMediumPriority);
    static void ProcessScheduledCmds(CommandPriority minimum = kLowestPriority);

    static ICommandSequence* BeginCommandSequence();
    static IAbortableCmdSeq* BeginAbortableCmdSeq();
    static void EndCommandSequence(ICommandSequence* sequence);
    static void AbortCommandSequence(IAbortableCmdSeq* sequence);
    static SequenceMark SetSequenceMark(IAbortableCmdSeq* sequence);
    static void RollBackCommandSequence(IAbortableCmdSeq* sequence, const SequenceMark& mark);

    // A plain sequence for the life of the object.
    class SequenceContext {
    public:
        explicit SequenceContext(const PMString* name = nullptr);
        ~SequenceContext();
        SequenceContext(const SequenceContext&) = delete;
        SequenceContext& operator=(const SequenceContext&) = delete;

    private:
        ICommandSequence* fSequence;
    };

    // An abortable sequence owned by its holder: what runs inside it stays only while it is
    // held; letting go of it (or destroying the holder) aborts it, undoing every command
    // processed inside, unless it was kept. A dialog that changes the document only to show
    // something holds one for as long as it is open.
    class AbortableSequenceHolder {
    public:
        AbortableSequenceHolder() = default;
        ~AbortableSequenceHolder() { Abort(); }
        AbortableSequenceHolder(const AbortableSequenceHolder&) = delete;
        AbortableSequenceHolder& operator=(const AbortableSequenceHolder&) = delete;

        // Aborts a sequence held from before, then begins a new one; false without a
        // command processor.
        bool Begin(const PMString& name);
        // Undoes what ran inside and lets go; nothing when none is held.
        void Abort();
        // Ends the sequence keeping its work and lets go.
        void Keep();
        bool IsHeld() const { return fSequence != nullptr; }

    private:
        IAbortableCmdSeq* fSequence = nullptr;
    };
};
