/*
 * Reads and writes the fit-to-height flag in the holder that its persistent base keeps.
 */
#pragma once

// The persistent server binding of a page item.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNHolderData.h"

class inKARNPageItemDataPersist : public inKARNPersistHolderData<IinKARNPageItemData, dtpKARNPageItemDataHolder> {
public:
    using inKARNPersistHolderData::inKARNPersistHolderData;

    bool getFitHeightToContent() const override { return holder().fitHeightToContent; }
    void setFitHeightToContent(bool fit) override {
        // An unchanged value returns before PreDirty, so it never dirties the object; a changed
        // one must be announced before the holder is altered.
        if (fit == holder().fitHeightToContent) return;
        PreDirty();
        changeHolder().fitHeightToContent = fit;
    }
};
