#pragma once

#include "host/core/HostImpl.h"
#include "host/ui/IInterfaceFonts.h"

class IFontInstance;

// The session's interface fonts (kInterfaceFontsImpl).
class InterfaceFonts : public HostImpl<IInterfaceFonts> {
public:
    using HostImpl<IInterfaceFonts>::HostImpl;

    static constexpr const char* kFaceName = "DejaVu Sans";
    static constexpr PMReal kPanelTextSize = 10;

    IPMFont* QueryFont(int32_t fontID) const override;
    PMReal GetFontSize(int32_t fontID) const override;

    // The interface face at the size, measuring with cairo as the raster port draws, with a
    // reference for the caller; null for another font or a size not above 0.
    static IFontInstance* QueryFaceInstance(const IPMFont* font, PMReal size);
};
