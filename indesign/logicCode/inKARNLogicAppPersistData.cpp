/*
 * Holds the application data for the workspace, read and written as one text, and marks it as
 * changed only on a real difference.
 */
#include "indesign/logicCode/inKARNLogicAppPersistData.h"

#include "host/core/IPMStream.h"
#include "indesign/common/inKARNStringUtils.h"

void inKARNLogicAppPersistData::setData(const dtpKARNAppDataHolder& holder) {
    if (holder == fHolder) return;
    PreDirty();
    fHolder = holder;
}

void inKARNLogicAppPersistData::ReadWrite(IPMStream* stream, ImplementationID) {
    std::wstring text = fHolder.toString();
    inKARNStringUtils::readWrite(stream, text);
    if (!stream->IsReading()) return;

    fHolder.fromString(text);
    // Stored text that the holder writes differently is marked changed, so the next save renews
    // it.
    if (fHolder.toString() != text) PreDirty();
}
