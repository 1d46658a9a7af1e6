#pragma once

// Stores the last placement on every page item or page of the item list, undoably; all or
// none.

#include "indesign/logicCode/inKARNSetHolderDataCmd.h"

#include "generic/dtpKARNPlaceDataHolder.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"

class inKARNLogicSetPlaceDataHolderCmd
    : public inKARNSetHolderDataCmd<IinKARNLogicPlaceDataHolder, dtpKARNPlaceDataHolder> {
public:
    explicit inKARNLogicSetPlaceDataHolderCmd(HostObject& owner);
};
