#pragma once

#include "host/core/IPMUnknown.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

#include <optional>

// The attribute values in force in a story: overrides first, then styles (see
// TextStyles::Resolve).
class IComposeScanner : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ICOMPOSESCANNER;

    // The attribute's value at start (the range's other characters are not looked at); none
    // when nothing sets it.
    virtual std::optional<double> GetAttribute(TextIndex start, TextIndex end, ClassID attribute) const = 0;
    virtual double GetPointSize(TextIndex index) const = 0;
};
