/*
 * Hands the fit-to-height flag straight through to the plain holder its base keeps in memory, so a
 * write takes effect at once and marks nothing dirty.
 */
#pragma once

// The page-item data the set-page-item-data command carries; not stored.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNHolderData.h"

class inKARNPageItemData : public inKARNPlainHolderData<IinKARNPageItemData, dtpKARNPageItemDataHolder> {
public:
    using inKARNPlainHolderData::inKARNPlainHolderData;

    bool getFitHeightToContent() const override { return fHolder.fitHeightToContent; }
    void setFitHeightToContent(bool fit) override { fHolder.fitHeightToContent = fit; }
};
