/*
 * Holds a depth limit that marks its object dirty only when the value really changes, and reads or
 * writes it through one shared 16-bit transfer.
 */
#include "indesign/uiCode/inKARNUIPublicationTreeDataPersist.h"

#include "host/core/IPMStream.h"

void inKARNUIPublicationTreeDataPersist::setDepthLimit(dtpPublicationTreeModel::DepthLimit limit) {
    if (limit == fLimit) return;
    PreDirty();
    fLimit = limit;
}

void inKARNUIPublicationTreeDataPersist::ReadWrite(IPMStream* stream, ImplementationID) {
    int16_t value = fLimit;
    stream->XferInt16(value);
    if (stream->IsReading()) fLimit = static_cast<dtpPublicationTreeModel::DepthLimit>(value);
}
