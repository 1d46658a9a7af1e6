#pragma once

// Place data on drag-and-drop and place objects; not stored.

#include "generic/dtpPlaceData.h"
#include "host/core/HostImpl.h"
#include "indesign/logicCode/IinKARNPlaceData.h"

class inKARNPlaceData : public HostImpl<IinKARNPlaceData> {
public:
    using HostImpl<IinKARNPlaceData>::HostImpl;

    dtpPlaceData& getData() override { return fData; }

private:
    dtpPlaceData fData;
};
