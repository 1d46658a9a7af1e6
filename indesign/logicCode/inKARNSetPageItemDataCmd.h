#pragma once

// Stores a page item's server binding (the whole holder, fit-height flag included) on every
// page item of the item list, undoably; all or none.

#include "indesign/logicCode/inKARNSetHolderDataCmd.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "indesign/logicCode/IinKARNPageItemData.h"

class inKARNSetPageItemDataCmd : public inKARNSetHolderDataCmd<IinKARNPageItemData, dtpKARNPageItemDataHolder> {
public:
    explicit inKARNSetPageItemDataCmd(HostObject& owner);
};
