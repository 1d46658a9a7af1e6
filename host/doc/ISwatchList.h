#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// The swatches of a document; a new document has "None", "Paper", "Black" and
// "Registration".
class ISwatchList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISWATCHLIST;

    virtual int32_t GetSwatchCount() const = 0;
    virtual UID GetNthSwatchUID(int32_t index) const = 0;
    // Compared exactly; the invalid UID when none.
    virtual UID FindSwatch(const PMString& name) const = 0;
    virtual void AddSwatch(UID swatch) = 0;
};
