#pragma once

#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ICommandData.h"

#include <cstdint>

struct NewLayerCmdData {
    UIDRef layerList;  // the document
    PMString name;
    bool visible = true;
    bool locked = false;
    int32_t position = -1;  // index in the layer list; -1 on top
};
class INewLayerCmdData : public ICommandData<NewLayerCmdData, IID_INEWLAYERCMDDATA.Get()> {};

// The items of the source layer are copied onto the target layer, spread by spread.
struct DuplicateLayerCmdData {
    UIDRef source;
    UIDRef target;
};
class IDuplicateLayerCmdData : public ICommandData<DuplicateLayerCmdData, IID_IDUPLICATELAYERCMDDATA.Get()> {};
