/*
 * Keeps a size option and its value with the widget, marking the object dirty before a change and
 * streaming both in a fixed order.
 */
#include "indesign/uiCode/inKARNAssetOptionsPersist.h"

#include "host/core/IPMStream.h"

#include <cmath>

void inKARNAssetOptionsPersist::setSizeOption(AssetSizeOption option) {
    if (option == fOption) return;
    PreDirty();
    fOption = option;
}

void inKARNAssetOptionsPersist::setOptionValue(double value) {
    if (value == fValue && !std::isnan(value) && !std::isnan(fValue)) return;
    PreDirty();
    fValue = value;
}

void inKARNAssetOptionsPersist::ReadWrite(IPMStream* stream, ImplementationID) {
    if (!stream) return;
    // Locals serve both directions; the members are assigned only when reading.
    int32_t option = static_cast<int32_t>(fOption);
    double value = fValue;
    stream->XferInt32(option);
    stream->XferReal(value);
    if (stream->IsReading()) {
        fOption = AssetSizeOption{option};
        fValue = value;
    }
}
