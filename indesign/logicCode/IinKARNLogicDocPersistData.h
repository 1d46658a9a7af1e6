#pragma once

// The document data on a document's root object (and on the set-document-data command).

#include "host/core/IPMUnknown.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

class dtpKARNDocDataHolder;

class IinKARNLogicDocPersistData : public IPMUnknown {
public:
    virtual const dtpKARNDocDataHolder& getData() const = 0;
    // A holder equal to the held one changes nothing; otherwise the change is recorded
    // for undo first. Changes are made inside commands.
    virtual void setData(const dtpKARNDocDataHolder& holder) = 0;
};
