#pragma once

// The colours of the host's interface by their index, on the session (0x2203): 0 the
// window background, 3 a list's background, 9 an item's frame, 12 lines and texts drawn over
// a list's background, 14 a coloured label's, 16 a selected row's, 17 a selected row's text.

#include "host/core/HostImpl.h"

inline constexpr PMIID IID_IINTERFACECOLORS{0x2203};
inline constexpr ImplementationID kInterfaceColorsImpl{0x1F1F};

// Components from 0 to 1.
struct RealAGMColor {
    double red = 0, green = 0, blue = 0;
};

class IInterfaceColors : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINTERFACECOLORS;
    virtual RealAGMColor GetRealAGMColor(int32_t index) const = 0;
};

class InterfaceColors : public HostImpl<IInterfaceColors> {
public:
    using HostImpl<IInterfaceColors>::HostImpl;
    // A fixed palette; indexes outside it give black.
    RealAGMColor GetRealAGMColor(int32_t index) const override;
};
