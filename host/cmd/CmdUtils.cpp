/*
 * Passes each call to the command processor current at that moment, looked up anew every time. The
 * two holder classes keep only a plain pointer to a sequence, which the processor owns and frees
 * when it is ended or aborted. One therefore ends its sequence on leaving scope, while the other
 * aborts it unless told to keep it.
 */
#include "host/cmd/CmdUtils.h"

#include "host/cmd/CommandProcessor.h"

ICommand* CmdUtils::CreateCommand(ClassID cls) {
    CommandProcessor* processor = CommandProcessor::Current();
    return processor ? processor->CreateCommand(cls) : nullptr;
}

ErrorCode CmdUtils::ProcessCommand(ICommand* cmd) {
    CommandProcessor* processor = CommandProcessor::Current();
    return processor ? processor->ProcessCommand(cmd) : kFailure;
}

ErrorCode CmdUtils::ScheduleCommand(ICommand* cmd, CommandPriority priority) {
    CommandProcessor* processor = CommandProcessor::Current();
    // Success means the command was queued or an interceptor took it, not that it has run.
    return processor && processor->ScheduleCommand(cmd, priority) ? kSuccess : kFailure;
}

void CmdUtils::ProcessScheduledCmds(CommandPriority minimum) {
    if (CommandProcessor* processor = CommandProcessor::Current())
        processor->ProcessScheduledCmds(minimum);
}

ICommandSequence* CmdUtils::BeginCommandSequence() {
    CommandProcessor* processor = CommandProcessor::Current();
    return processor ? processor->BeginCommandSequence() : nullptr;
}

IAbortableCmdSeq* CmdUtils::BeginAbortableCmdSeq() {
    CommandProcessor* processor = CommandProcessor::Current();
    return processor ? processor->BeginAbortableCmdSeq() : nullptr;
}

void CmdUtils::EndCommandSequence(ICommandSequence* sequence) {
    if (CommandProcessor* processor = CommandProcessor::Current())
        processor->EndCommandSequence(sequence);
}

void CmdUtils::AbortCommandSequence(IAbortableCmdSeq* sequence) {
    if (CommandProcessor* processor = CommandProcessor::Current())
        processor->AbortCommandSequence(sequence);
}

SequenceMark CmdUtils::SetSequenceMark(IAbortableCmdSeq* sequence) {
    CommandProcessor* processor = CommandProcessor::Current();
    // Null too for a sequence that is closed or not abortable.
    return processor ? processor->SetSequenceMark(sequence) : nullptr;
}

void CmdUtils::RollBackCommandSequence(IAbortableCmdSeq* sequence, const SequenceMark& mark) {
    if (CommandProcessor* processor = CommandProcessor::Current())
        processor->RollBackCommandSequence(sequence, mark);
}

CmdUtils::SequenceContext::SequenceContext(const PMString* name) : fSequence(BeginCommandSequence()) {
    if (fSequence && name)
        fSequence->SetName(*name);
}

CmdUtils::SequenceContext::~SequenceContext() {
    // Keeps the work even when a command inside failed; a null sequence is ignored by the
    // processor.
    EndCommandSequence(fSequence);
}

bool CmdUtils::AbortableSequenceHolder::Begin(const PMString& name) {
    // The old sequence goes first: a new one begun inside it would be closed along with it.
    Abort();
    fSequence = BeginAbortableCmdSeq();
    if (fSequence) fSequence->SetName(name);
    return fSequence != nullptr;
}

void CmdUtils::AbortableSequenceHolder::Abort() {
    IAbortableCmdSeq* sequence = fSequence;
    // Cleared before the call, because aborting can run scheduled commands, and one that came back
    // here must find nothing held.
    fSequence = nullptr;
    if (sequence) AbortCommandSequence(sequence);
}

void CmdUtils::AbortableSequenceHolder::Keep() {
    IAbortableCmdSeq* sequence = fSequence;
    fSequence = nullptr;
    if (sequence) EndCommandSequence(sequence);
}
