#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"

#include <cstdint>

// A paragraph or character style: its own name (without its groups), the style it is
// based on, for a paragraph style the style of the paragraph that follows, and the
// attributes it sets. Style objects carry it, and so do the commands that make styles (as
// their data).
class IStyleInfo : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISTYLEINFO;

    enum StyleType : int32_t { kParagraphStyle = 0, kCharacterStyle = 1 };

    virtual PMString GetName() const = 0;
    // The flags are the host's calling form; none is used.
    virtual void SetName(const PMString& name, int32_t flags = 0) = 0;
    // The invalid UID: the paragraph that follows keeps this style.
    virtual UID GetNextStyle() const = 0;
    virtual void SetNextStyle(UID style) = 0;
    // The invalid UID: based on the root style of its kind.
    virtual UID GetBasedOn() const = 0;
    virtual void SetBasedOn(UID style) = 0;
    virtual StyleType GetStyleType() const = 0;
    virtual void SetStyleType(StyleType type) = 0;
    virtual TextAttributes GetAttributes() const = 0;
    virtual void SetAttributes(const TextAttributes& attributes) = 0;
};
