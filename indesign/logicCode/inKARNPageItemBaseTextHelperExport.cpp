#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

std::wstring inKARNPageItemBaseTextHelper::getText(int, int, bool) {
    return {};
}

std::wstring inKARNPageItemBaseTextHelper::getRawText(int, int) {
    return {};
}

void inKARNPageItemBaseTextHelper::appendFormattedTag(std::wstring&, const std::wstring&, int, int) {}

void inKARNPageItemBaseTextHelper::removeUnwantedFormatting(std::wstring&, bool) {}

std::vector<std::pair<long, long>> inKARNPageItemBaseTextHelper::getExportableRanges(long, long) {
    return {};
}

std::wstring inKARNPageItemBaseTextHelper::getFormattedText(const UIDRef&, long, long) {
    return {};
}

bool inKARNPageItemBaseTextHelper::getTagFormatting(int, int, std::wstring&, std::wstring&, bool) {
    return false;
}
