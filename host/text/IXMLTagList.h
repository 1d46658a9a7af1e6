#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/WideString.h"
#include "host/db/UID.h"
#include "host/text/TextIDs.h"

#include <cstdint>

// A tag of a document's structure: a name and a colour index.
class IXMLTag : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLTAG;

    virtual WideString GetTagName() const = 0;
    virtual int32_t GetColorIndex() const = 0;
    virtual void Set(const WideString& name, int32_t colorIndex) = 0;
};

// The tags of a document (on its workspace), in the order they were made.
class IXMLTagList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLTAGLIST;

    virtual int32_t GetTagCount() const = 0;
    virtual UID GetNthTag(int32_t index) const = 0;
    // Compared exactly; the invalid UID when none.
    virtual UID FindTag(const WideString& name) const = 0;
    virtual void AddTag(UID tag) = 0;
};
