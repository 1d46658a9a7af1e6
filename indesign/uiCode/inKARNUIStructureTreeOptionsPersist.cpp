/*
 * Stores the tree options as 16-bit values through one routine that both reads and writes, the
 * stream's direction deciding which. The order of the transfers is the stored format, so a new
 * option can only go at the end.
 */
#include "indesign/uiCode/inKARNUIStructureTreeOptionsPersist.h"

#include "host/core/IPMStream.h"

namespace {
void transfer(IPMStream* stream, bool& field) {
    int16_t value = field ? 1 : 0;
    stream->XferInt16(value);
    // Only 1 reads as true; 0, 2 or -1 gives false.
    if (stream->IsReading()) field = value == 1;
}

// Older data ends after the first two values: what it lacks reads as false.
void transferOptional(IPMStream* stream, bool& field) {
    if (stream->IsReading() && stream->GetStreamState() == kStreamStateEOF) {
        field = false;
        return;
    }
    int16_t value = field ? 1 : 0;
    stream->XferInt16(value);
    if (!stream->IsReading()) return;
    // The end may show only once the read has been tried, so the state is tested again before the
    // value counts.
    field = stream->GetStreamState() != kStreamStateEOF && value == 1;
}
}  // namespace

void inKARNUIStructureTreeOptionsPersist::change(bool& field, bool value) {
    // Setting the value already held does not mark the object as changed.
    if (field == value) return;
    PreDirty();
    field = value;
}

void inKARNUIStructureTreeOptionsPersist::ReadWrite(IPMStream* stream, ImplementationID) {
    if (!stream) return;
    transfer(stream, fCanDrag);
    transfer(stream, fExternallyCreated);
    transferOptional(stream, fFilterPlannedPage);
    transferOptional(stream, fUsePreferences);
}
