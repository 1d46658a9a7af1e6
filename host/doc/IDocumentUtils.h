#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

class IDocFileHandler;

class IDocumentUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDOCUMENTUTILS;

    // The file handler of the document, with a reference for the caller; null without one.
    virtual IDocFileHandler* QueryDocFileHandler(const UIDRef& document) const = 0;
};
