#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// How a section numbers its pages: from its start page on, each page one more than the
// one before, starting at the start number or, when numbering continues, after the last
// number of the section before. A page's label is the number in arabic digits, shown with
// the prefix in front where asked.
struct SectionSettings {
    UID startPage;
    int32_t startNumber = 1;
    bool continueNumbering = false;
    PMString prefix;
    PMString marker;
    PMString name;
    int32_t style = 0;  // numbering style, kept as given; pages are numbered in arabic digits
};

class ISection : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISECTION;

    virtual const SectionSettings& GetSettings() const = 0;
    virtual void SetSettings(const SectionSettings& settings) = 0;

    UID GetStartPageUID() const { return GetSettings().startPage; }
    int32_t GetStartNumber() const { return GetSettings().startNumber; }
    PMString GetPrefix() const { return GetSettings().prefix; }
    PMString GetName() const { return GetSettings().name; }
    // The pages from the section's start page up to the next section's.
    virtual int32_t GetPageCount() const = 0;
};
