#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

double inKARNPageItemBaseTextHelper::getUsedWidth() const {
    return 0;
}

double inKARNPageItemBaseTextHelper::getUsedHeight() const {
    return 0;
}

double inKARNPageItemBaseTextHelper::getFrameWidth() const {
    return 0;
}

std::vector<dtpSpaceUsageModel::Rectangle> inKARNPageItemBaseTextHelper::getSpaceUsage(long, long) const {
    return {};
}

bool inKARNPageItemBaseTextHelper::canModify() const {
    return false;
}

long inKARNPageItemBaseTextHelper::getLastShownTextIndex() const {
    return 0;
}
