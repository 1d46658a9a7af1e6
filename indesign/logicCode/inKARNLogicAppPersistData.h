#pragma once

// The persistent application data: one holder, stored as its text in the host's
// wide-string form.

#include "generic/dtpKARNAppDataHolder.h"
#include "host/core/HostImpl.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"

class inKARNLogicAppPersistData : public HostPersistImpl<IinKARNLogicAppPersistData> {
public:
    using HostPersistImpl<IinKARNLogicAppPersistData>::HostPersistImpl;

    const dtpKARNAppDataHolder& getData() const override { return fHolder; }
    void setData(const dtpKARNAppDataHolder& holder) override;
    // Reading a text that the holder would write differently marks the data changed, so
    // that the current form is stored at the next save.
    void ReadWrite(IPMStream* stream, ImplementationID impl) override;

private:
    dtpKARNAppDataHolder fHolder;
};
