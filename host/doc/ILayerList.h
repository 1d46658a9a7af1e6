#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>
#include <vector>

// The document's layers from the bottom of the stacking order to the top; the first is
// the pages layer.
class ILayerList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILAYERLIST;

    virtual int32_t GetCount() const = 0;
    virtual UID GetNthLayerUID(int32_t index) const = 0;
    virtual int32_t GetLayerIndex(UID layer) const = 0;
    virtual std::vector<UID> GetLayers() const = 0;
    virtual UID GetPagesLayerUID() const = 0;
    // The user layer of that name, compared exactly; the invalid UID when none.
    virtual UID FindLayer(const PMString& name) const = 0;
    virtual int32_t GetUserLayerCount() const = 0;

    virtual void InsertLayer(UID layer, int32_t index) = 0;
    // Takes the layer out of the document: its items, its spread layers and the layer
    // itself are deleted. False for the pages layer and for a layer not in the list.
    virtual bool RemoveLayer(UID layer) = 0;
};
