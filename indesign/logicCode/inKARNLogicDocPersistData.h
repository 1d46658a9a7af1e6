#pragma once

// The persistent document data on a document's root object; also the holder the
// set-document-data command carries.

#include "generic/dtpKARNDocDataHolder.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNHolderData.h"

class inKARNLogicDocPersistData : public inKARNPersistHolderData<IinKARNLogicDocPersistData, dtpKARNDocDataHolder> {
public:
    using inKARNPersistHolderData::inKARNPersistHolderData;

    // Traced under "docPersistsData": what a document brings along is the first thing to
    // look at when its data seem lost.
    void ReadWrite(IPMStream* stream, ImplementationID impl) override;
};
