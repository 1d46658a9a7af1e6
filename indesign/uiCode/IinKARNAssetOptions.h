#pragma once

// How an asset dragged from the structure panel is sized when it is placed: the size option
// (dtpKARNPageItemDataHolder::AssetSizeOption) and the number that goes with it.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/core/IPMUnknown.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"

class IinKARNAssetOptions : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNASSETOPTIONS;
    using AssetSizeOption = dtpKARNPageItemDataHolder::AssetSizeOption;

    virtual void setSizeOption(AssetSizeOption option) = 0;
    virtual AssetSizeOption getSizeOption() const = 0;
    virtual void setOptionValue(double value) = 0;
    virtual double getOptionValue() const = 0;
};
