#pragma once

// The place data an attribute tree view carries for its drags: the logic plug-in's place-data
// interface, implemented by this plug-in so that its tree views load without the logic
// plug-in's implementations.

#include "generic/dtpPlaceData.h"
#include "host/core/HostImpl.h"
#include "indesign/logicCode/IinKARNPlaceData.h"

class inKARNAttribTreePlaceData : public HostImpl<IinKARNPlaceData> {
public:
    explicit inKARNAttribTreePlaceData(HostObject& owner) : HostImpl<IinKARNPlaceData>(owner) {}
    dtpPlaceData& getData() override { return fData; }

private:
    dtpPlaceData fData;
};
