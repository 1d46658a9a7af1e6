#pragma once

// The persistent application data on the session workspace: one holder, stored as its
// text in the host's wide-string form.

#include "generic/dtpKARNAppDataHolder.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"
#include "indesign/logicCode/inKARNHolderData.h"

class inKARNLogicAppPersistData : public inKARNPersistHolderData<IinKARNLogicAppPersistData, dtpKARNAppDataHolder> {
public:
    using inKARNPersistHolderData::inKARNPersistHolderData;
};
