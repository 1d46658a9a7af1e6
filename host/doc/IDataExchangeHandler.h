#pragma once

// What content travels in between a copy or a drag and where it goes. Copy commands ask for
// one and need nothing of it; a drag fills the handler of its flavour (a four-character
// code), which stays filled until it is cleared.

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

using PMFlavor = uint32_t;

class IDataExchangeHandler : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDATAEXCHANGEHANDLER;
    // The flavour it handles; 0 for none.
    virtual PMFlavor GetFlavor() const { return 0; }
    virtual bool IsEmpty() const { return true; }
    virtual void Clear() {}
    // A drag marks the handler filled when its flavour is promised.
    virtual void SetFilled() {}
};
