#pragma once

// The asset options of the asset options widget, kept with the widget's saved data: the size
// option (4 when made) and its value (0 when made).

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNAssetOptions.h"

class inKARNAssetOptionsPersist : public HostPersistImpl<IinKARNAssetOptions> {
public:
    explicit inKARNAssetOptionsPersist(HostObject& owner) : HostPersistImpl<IinKARNAssetOptions>(owner) {}

    // An option equal to the stored one changes nothing.
    void setSizeOption(AssetSizeOption option) override;
    AssetSizeOption getSizeOption() const override { return fOption; }
    // A value equal to the stored one changes nothing; a NaN on either side is a change.
    void setOptionValue(double value) override;
    double getOptionValue() const override { return fValue; }

    // The option as a 32-bit integer, then the value as a 64-bit floating-point number.
    void ReadWrite(IPMStream* stream, ImplementationID impl) override;

private:
    AssetSizeOption fOption = AssetSizeOption{4};
    double fValue = 0.0;
};
