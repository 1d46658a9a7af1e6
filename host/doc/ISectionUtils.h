#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

#include <vector>

class ISectionUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISECTIONUTILS;

    // The distinct names of the document's sections, in page order; unnamed sections are
    // left out.
    virtual std::vector<PMString> GetSectionNames(const UIDRef& document) const = 0;
};
