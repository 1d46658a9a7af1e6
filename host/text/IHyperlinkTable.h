#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/text/TextIDs.h"

#include <cstdint>
#include <vector>

// Where a hyperlink leads: a URL, found by its key.
struct HyperlinkDestination {
    int32_t key = 0;
    PMString name;
    PMString url;
    bool hidden = false;
};

// A hyperlink: its source is the text that carries its key as the character attribute
// kTextAttrHyperlinkBoss.
struct Hyperlink {
    int32_t key = 0;
    PMString name;
    int32_t destinationKey = 0;
};

// The hyperlinks of a document (on the document object). Keys of destinations and
// hyperlinks are unique in the document.
class IHyperlinkTable : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IHYPERLINKTABLE;

    // The highest key in use (0 when none): new keys follow it.
    virtual int32_t GetBaseKey() const = 0;
    virtual const std::vector<HyperlinkDestination>& GetDestinations() const = 0;
    virtual const std::vector<Hyperlink>& GetHyperlinks() const = 0;
    // Null when none has the key.
    virtual const HyperlinkDestination* FindDestination(int32_t key) const = 0;
    virtual const Hyperlink* FindHyperlink(int32_t key) const = 0;

    // ---- Changes, inside commands. A key in use is refused (false).
    virtual bool AddDestination(const HyperlinkDestination& destination) = 0;
    virtual bool AddHyperlink(const Hyperlink& hyperlink) = 0;
};
