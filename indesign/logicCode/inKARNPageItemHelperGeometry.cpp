#include "indesign/logicCode/inKARNPageItemHelper.h"

// Answers with neutral results until the item's geometry and layer are filled in.

std::wstring inKARNPageItemHelper::getLayerName() const { return getLayerName(fReference); }

bool inKARNPageItemHelper::getLocation(double& left, double& top, double& right, double& bottom) const {
    const PMRect bounds = getLocation(fReference);
    left = bounds.Left();
    top = bounds.Top();
    right = bounds.Right();
    bottom = bounds.Bottom();
    return true;
}

PMRect inKARNPageItemHelper::getLocation(const UIDRef&) { return PMRect(); }
std::wstring inKARNPageItemHelper::getLayerName(const UIDRef&) { return {}; }
ISpreadLayer* inKARNPageItemHelper::querySpreadLayer(const UIDRef&, bool) { return nullptr; }
