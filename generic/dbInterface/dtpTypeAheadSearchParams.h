#pragma once

// What a type-ahead search asks: the text typed so far, where to look, how many matches and
// which kinds of server things to match. Both plug-ins are built from this one definition and
// the request crosses between them unchanged, so the order and types of its members are part
// of their contract.

#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdint>
#include <string>

class dtpTypeAheadSearchParams {
public:
    // True when the request may be sent: the text has its minimum length (1, or 3 below an
    // object; the log options' "typeaheadSearchBelowLimit" below an object, else
    // "typeaheadSearchLimit", replace it when positive), the limit is at least 1 and some
    // kind is asked for.
    bool isValid() const;

    std::wstring searchText;
    dtpWorkspaceID workspace;
    dtpContextID context;
    dtpKARNObjectRef searchBelow;  // set only when both identifiers are; otherwise the whole workspace
    std::int32_t resultLimit = 0;
    // The ten kinds, ten consecutive bytes in this order.
    bool product = false;
    bool asset = false;
    bool classification = false;
    bool entity = false;
    bool publishing = false;
    bool attributeGroup = false;
    bool attribute = false;
    bool reference = false;
    bool tableType = false;
    bool commercial = false;
};
