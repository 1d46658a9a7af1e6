#include "indesign/logicCode/inKARNPageItemTextHelper.h"

long inKARNPageItemTextHelper::getInsertPos(double, double) const {
    return 0;
}

void inKARNPageItemTextHelper::copyInto(dtpPageItemTextHelper*, double, double) {}

bool inKARNPageItemTextHelper::adjust(double) {
    return false;
}

bool inKARNPageItemTextHelper::getTemplateSectionPageItemDataHolder(dtpKARNPageItemDataHolder&) {
    return false;
}

void inKARNPageItemTextHelper::applyStyle(const std::wstring&, long, long) {}

bool inKARNPageItemTextHelper::isSetHeightToContent() const {
    return false;
}

void inKARNPageItemTextHelper::setIgnoreTextWrap() {}

double inKARNPageItemTextHelper::getLeftRightInsets() const {
    return 0;
}

bool inKARNPageItemTextHelper::isRightToLeft() const {
    return false;
}

double inKARNPageItemTextHelper::getTopBottomInsets() const {
    return 0;
}
