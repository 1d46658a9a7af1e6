#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/DocumentIDs.h"

// A document layer. User layers hold page items; the document's first layer holds the
// pages and is no user layer. A locked layer accepts no new items.
class IDocumentLayer : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDOCUMENTLAYER;

    virtual PMString GetName() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsLocked() const = 0;
    virtual bool IsUserLayer() const = 0;

    virtual void SetName(const PMString& name) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual void SetUserLayer(bool userLayer) = 0;
};
