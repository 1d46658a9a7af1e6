#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"

inKARNPageItemTextTableCellHelper::inKARNPageItemTextTableCellHelper(const UIDRef& item, GridAddress cell)
    : fItem(item), fKind(inKARNPageItemTableHelper::kindOf(item)), fCell(cell) {}

dtpPageItemTextHelper* inKARNPageItemTextTableCellHelper::clone() const {
    return new inKARNPageItemTextTableCellHelper(fItem, fCell);
}

void inKARNPageItemTextTableCellHelper::setPageItemIDData(const dtpPageItemIDData&) {}

long inKARNPageItemTextTableCellHelper::getInsertPos(double, double) const {
    return 0;
}

void inKARNPageItemTextTableCellHelper::copyInto(dtpPageItemTextHelper*, double, double) {}

bool inKARNPageItemTextTableCellHelper::adjust(double) {
    return false;
}

std::unique_ptr<dtpPageItem> inKARNPageItemTextTableCellHelper::createSplitPart(double, double, bool, bool*) {
    return nullptr;
}

void inKARNPageItemTextTableCellHelper::applyStyle(const std::wstring&, long, long) {}

void inKARNPageItemTextTableCellHelper::getTextRange(long& start, long& end, long& storyEnd, long* fourth,
                                                     long* shownEnd) const {
    start = end = storyEnd = 0;
    if (fourth) *fourth = 0;
    if (shownEnd) *shownEnd = 0;
}

std::vector<dtpPageItemIDData> inKARNPageItemTextTableCellHelper::getParts() const {
    return {};
}

double inKARNPageItemTextTableCellHelper::getLeftRightInsets() const {
    return 0;
}

ITextModel* inKARNPageItemTextTableCellHelper::getTextModel() const {
    return nullptr;
}

double inKARNPageItemTextTableCellHelper::getTopBottomInsets() const {
    return 0;
}
