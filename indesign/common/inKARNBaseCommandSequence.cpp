/*
 * Ties a host command sequence to the object's lifetime, holding either a plain or an abortable
 * one, never both. An abortable sequence is aborted on destruction unless normalEnd ran first.
 * Marks for partial rollback work only while the abortable sequence is held.
 */
#include "indesign/common/inKARNBaseCommandSequence.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"

inKARNBaseCommandSequence::inKARNBaseCommandSequence(const PMString& name, bool abortable) {
    if (abortable) {
        fAbortSequence = CmdUtils::BeginAbortableCmdSeq();
        if (fAbortSequence != nullptr) {
            fAbortSequence->SetName(name);
        } else {
            dtpAssert::method(__FILE__, __LINE__, __func__, "fAbortSequence");
        }
    } else {
        fSequence = CmdUtils::BeginCommandSequence();
        if (fSequence != nullptr) {
            fSequence->SetName(name);
        } else {
            dtpAssert::method(__FILE__, __LINE__, __func__, "fSequence");
        }
    }
}

inKARNBaseCommandSequence::~inKARNBaseCommandSequence() {
    if (fAbortSequence != nullptr) {
        CmdUtils::AbortCommandSequence(fAbortSequence);
    } else if (fSequence != nullptr) {
        CmdUtils::EndCommandSequence(fSequence);
    }
}

void inKARNBaseCommandSequence::normalEnd() {
    if (fAbortSequence != nullptr) CmdUtils::EndCommandSequence(fAbortSequence);
    // Cleared so that the destructor does not abort a sequence already ended.
    fAbortSequence = nullptr;
}

long inKARNBaseCommandSequence::markRollbackState() {
    if (fAbortSequence != nullptr) fMarks.push_back(CmdUtils::SetSequenceMark(fAbortSequence));
    // The first mark gives 0; a plain sequence has no marks and gives -1, which rollback ignores
    // as an index past the end.
    return static_cast<long>(fMarks.size()) - 1;
}

void inKARNBaseCommandSequence::rollback(unsigned long index) {
    if (index >= fMarks.size() || fAbortSequence == nullptr) return;
    CmdUtils::RollBackCommandSequence(fAbortSequence, fMarks[index]);
}
