#pragma once

// Fills the layer version model from what a front end knows of one document and the server:
// its layer map, whether each layer may change, the paths to a version object and a version's
// details. The user interface and the "layerMapping" action each answer these four questions
// their own way.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpVersionDetail.h"

#include <string>
#include <vector>

class dtpLayerVersionInit {
public:
    virtual bool canUpdateLayer(const std::wstring& layerName) = 0;
    virtual dtpLayerMap getLayerMap() = 0;
    // Each path runs from the root of the structure down to the object.
    virtual std::vector<std::vector<dtpObjectDetail>> getPathsToPubObject(const dtpContextID& context,
                                                                          const dtpKARNObjectRef& object) = 0;
    virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID) = 0;

    // One row per layer of the map, in layer-name order; the publication of the used versions,
    // an empty detail when there is none or they disagree.
    dtpObjectDetail initModel();

protected:
    dtpLayerVersionInit() = default;
    dtpLayerVersionInit(const dtpLayerVersionInit&) = default;
    dtpLayerVersionInit& operator=(const dtpLayerVersionInit&) = default;
    // Never destroyed through this base.
    ~dtpLayerVersionInit() = default;
};
