#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

bool inKARNPageItemBaseTextHelper::textImportSequence(long, const std::wstring&, bool, unsigned long&) {
    return false;
}
