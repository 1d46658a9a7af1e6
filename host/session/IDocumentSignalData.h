#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/session/SessionIDs.h"

// The document a document signal is about (its database and root).
class IDocumentSignalData : public IPMUnknown {
public:
    virtual UIDRef GetDocument() const = 0;
    virtual void SetDocument(const UIDRef& document) = 0;
};
