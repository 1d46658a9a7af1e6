/*
 * Declares the font manager, which looks fonts up by name and makes measuring instances for a font
 * at a finite size above zero.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/ui/IFontMgr.h"

// The session's font manager (kFontMgrImpl).
class FontMgr : public HostImpl<IFontMgr> {
public:
    using HostImpl<IFontMgr>::HostImpl;

    static constexpr const char* kDefaultFontName = "Host Sans";

    PMString GetDefaultFontName() const override;
    IPMFont* QueryFont(const PMString& name) const override;
    IFontInstance* QueryFontInstance(const IPMFont* font, PMReal size) const override;
};
