#pragma once

// A named group of host commands that the host shows as one undoable step. An abortable
// sequence destroyed without normalEnd undoes everything done inside it; a plain one always
// keeps its work. The host-independent code gets one from dtpPageFactory.

class dtpKARNCommandSequence {
public:
    dtpKARNCommandSequence() = default;
    dtpKARNCommandSequence(const dtpKARNCommandSequence&) = delete;
    dtpKARNCommandSequence& operator=(const dtpKARNCommandSequence&) = delete;
    virtual ~dtpKARNCommandSequence() = default;

    // The work succeeded: an abortable sequence ends now and keeps it.
    virtual void normalEnd() = 0;
    // Records a point that rollback returns to; the index of the last recorded point, -1
    // when none was ever recorded.
    virtual long markRollbackState() = 0;
    // Undoes everything done since the recorded point; an unknown index is ignored.
    virtual void rollback(unsigned long index) = 0;
};
