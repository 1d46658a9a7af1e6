/*
 * Declares a document swatch as a name paired with a colour, both replaced by one call.
 */
#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMPoint.h"

#include <array>
#include <cstdint>

// A named colour of a document. Components run from 0 to 1.
struct SwatchColor {
    enum Space : int32_t { kNone = 0, kRGB = 1, kCMYK = 2 };
    int32_t space = kNone;
    // Equality compares all four slots, so for kRGB a value left in the fourth one counts too.
    std::array<PMReal, 4> components{};

    friend bool operator==(const SwatchColor&, const SwatchColor&) = default;
};

class ISwatch : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISWATCH;

    virtual PMString GetName() const = 0;
    virtual SwatchColor GetColor() const = 0;
    virtual void Set(const PMString& name, const SwatchColor& color) = 0;
};
