#pragma once

// What the page preview widget carries: the actual page it shows (the local file of the page's
// one asset and the asset's size) and whether that page changed since the last drawing.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/doc/PMRect.h"

inline constexpr PMIID IID_IINKARNPAGEPREVIEWDATA{0xa7b09};

class IinKARNPagePreviewData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNPAGEPREVIEWDATA;

    // Only a page with exactly one asset replaces the page shown.
    virtual void setPage(const dtpObjectDetail& pageDetail) = 0;
    virtual void clearPage() = 0;
    virtual bool havePage() const = 0;
    virtual PMRect getPageRect(const PMPoint& widgetSize) const = 0;
    virtual IDFile getFile() const = 0;
    // Answers the change once and forgets it.
    virtual bool hasPageChanged() = 0;
    virtual PMRect scaleToWidget(const PMRect& rect, const PMPoint& widgetSize) const = 0;
};
