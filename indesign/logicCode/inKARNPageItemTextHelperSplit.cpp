#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"

int inKARNPageItemTextHelper::getOversetState() const {
    return getOversetState(true);
}

int inKARNPageItemTextHelper::getOversetState(bool) const {
    return 0;
}

std::unique_ptr<dtpPageItem> inKARNPageItemTextHelper::createSplitPart(double, double, bool, bool*) {
    return nullptr;
}

std::vector<dtpPageItemIDData> inKARNPageItemTextHelper::getParts() const {
    return {};
}
