#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

class IRelinkUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IRELINKUTILS;

    // Processes the relink command: the link takes the file; a graphic of a readable file
    // takes its native size.
    virtual ErrorCode RelinkLink(const UIDRef& link, const IDFile& file) const = 0;
};
