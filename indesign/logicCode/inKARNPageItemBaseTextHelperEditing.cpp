#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

bool inKARNPageItemBaseTextHelper::insertText(const std::wstring& text, long index, bool plain) {
    unsigned long length = 0;
    return textImportSequence(index, text, plain, length);
}

bool inKARNPageItemBaseTextHelper::replaceText(const std::wstring&, long, long) {
    return false;
}

bool inKARNPageItemBaseTextHelper::duplicateText(long, long, long) {
    return false;
}

void inKARNPageItemBaseTextHelper::adjustRangeForDelete(long, long) {}

bool inKARNPageItemBaseTextHelper::deleteText(long, long) {
    return false;
}

void inKARNPageItemBaseTextHelper::copyRangeInto(dtpPageItemTextHelper*, long, long, long) {}

bool inKARNPageItemBaseTextHelper::setParaStyle(ITextModel*, long, UID) {
    return false;
}
