/*
 * Reads and writes the flags through one shared routine, and marks the object as changed only when
 * a setter brings a different value.
 */
#include "indesign/uiCode/inKARNUIAttribTreeDataPersist.h"

#include "host/core/IPMStream.h"

namespace {

// One byte a flag; only a stored 1 reads as set.
void xferFlag(IPMStream* stream, bool& flag) {
    uint8_t byte = flag ? 1 : 0;
    stream->XferByte(byte);
    if (stream->IsReading()) flag = byte == 1;
}

}  // namespace

void inKARNUIAttribTreeDataPersist::set(bool& field, bool value) {
    if (field == value) return;
    // Must come before the assignment, while the object still holds its old state.
    PreDirty();
    field = value;
}

void inKARNUIAttribTreeDataPersist::ReadWrite(IPMStream* stream, ImplementationID) {
    xferFlag(stream, fCanDrag);
    xferFlag(stream, fHasCheck);
    xferFlag(stream, fShowTableGroup);
}
