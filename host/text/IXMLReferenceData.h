#pragma once

#include "host/core/IPMUnknown.h"
#include "host/text/TextIDs.h"
#include "host/text/XMLReference.h"

// The XML element that tags an object (a story, a table, a page item); the invalid
// reference when it has none. The XML commands keep it up to date.
class IXMLReferenceData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLREFERENCEDATA;

    virtual XMLReference GetReference() const = 0;
    virtual void SetReference(const XMLReference& element) = 0;
};
