#pragma once

// A host command sequence for the life of the object: construction begins it, destruction
// ends it (plain, or abortable after normalEnd) or aborts it (abortable without normalEnd),
// which undoes everything done inside it. The host owns the sequence objects; this class
// only ends or aborts them.

#include "generic/dtpKARNCommandSequence.h"
#include "host/cmd/ICommandSequence.h"

#include <vector>

class PMString;

class inKARNBaseCommandSequence : public dtpKARNCommandSequence {
public:
    // The name is a localisation key, given to the host sequence untranslated.
    inKARNBaseCommandSequence(const PMString& name, bool abortable);
    ~inKARNBaseCommandSequence() override;

    void normalEnd() override;
    long markRollbackState() override;
    void rollback(unsigned long index) override;

private:
    // Set only for a plain sequence.
    ICommandSequence* fSequence = nullptr;
    // Set for an abortable sequence until normalEnd.
    IAbortableCmdSeq* fAbortSequence = nullptr;
    std::vector<SequenceMark> fMarks;
};
