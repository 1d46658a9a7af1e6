#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// The layout windows open on a document. Windows are not part of the document: they are
// not saved and go when the document closes.
class IPresentationList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPRESENTATIONLIST;

    virtual int32_t GetPresentationCount() const = 0;
    virtual void OpenPresentation() = 0;
    // Closes one window; false when none is open.
    virtual bool ClosePresentation() = 0;
};
