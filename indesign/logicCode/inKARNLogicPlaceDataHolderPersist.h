#pragma once

// The persistent last placement on a page item or page.

#include "generic/dtpKARNPlaceDataHolder.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/inKARNHolderData.h"

class inKARNLogicPlaceDataHolderPersist
    : public inKARNPersistHolderData<IinKARNLogicPlaceDataHolder, dtpKARNPlaceDataHolder> {
public:
    using inKARNPersistHolderData::inKARNPersistHolderData;
};
