#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/TypedID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// The adornments of a page item: classes (a plug-in's, each carrying the adornment-shape
// interface of the user-interface module) that the drawing of the item calls around it.
// The list is kept with the item in its document, in the order the classes were added; a
// class whose plug-in is not loaded stays listed and is passed over. Changed through the
// add and remove adornment commands.
class IPageItemAdornmentList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPAGEITEMADORNMENTLIST;

    virtual int32_t GetAdornmentCount() const = 0;
    virtual ClassID GetNthAdornmentClass(int32_t index) const = 0;
    virtual bool HasAdornment(ClassID adornment) const = 0;
    // A new object of the index's adornment class, with a reference for the caller; null
    // when the class is not registered or lacks the interface. Adornments keep no state,
    // so each call may make a new one.
    virtual IPMUnknown* QueryNthAdornment(int32_t index, PMIID iid) const = 0;

    // Adding a listed class or removing an absent one changes nothing.
    virtual void AddAdornment(ClassID adornment) = 0;
    virtual void RemoveAdornment(ClassID adornment) = 0;
};
