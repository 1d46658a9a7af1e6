#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

#include <cstdint>

// The document setup: the size that pages take unless they have their own, facing pages,
// and the margins and columns new pages start with.
struct PageSetup {
    PMReal width = 612;
    PMReal height = 792;
    bool facingPages = false;
    PMReal marginLeft = 36;
    PMReal marginTop = 36;
    PMReal marginRight = 36;
    PMReal marginBottom = 36;
    int32_t columnCount = 1;
    PMReal gutter = 12;

    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

class IPageSetupPrefs : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPAGESETUPPREFS;

    // (0, 0, width, height).
    virtual PMRect GetPageSizePref() const = 0;
    virtual bool IsFacingPages() const = 0;
    virtual const PageSetup& GetSetup() const = 0;
    virtual void SetSetup(const PageSetup& setup) = 0;
};
