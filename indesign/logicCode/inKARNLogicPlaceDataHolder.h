#pragma once

// The place data holder the set-place-data-holder command carries; not stored.

#include "generic/dtpKARNPlaceDataHolder.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/inKARNHolderData.h"

class inKARNLogicPlaceDataHolder : public inKARNPlainHolderData<IinKARNLogicPlaceDataHolder, dtpKARNPlaceDataHolder> {
public:
    using inKARNPlainHolderData::inKARNPlainHolderData;
};
