#pragma once

// Place data carried by drag-and-drop and place objects; callers fill it in place.

#include "host/core/IPMUnknown.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

class dtpPlaceData;

class IinKARNPlaceData : public IPMUnknown {
public:
    virtual dtpPlaceData& getData() = 0;
};
