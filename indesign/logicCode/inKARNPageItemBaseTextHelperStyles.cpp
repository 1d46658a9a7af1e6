#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

UID inKARNPageItemBaseTextHelper::getStyleUID(const std::wstring&, IWorkspace*) {
    return kInvalidUID;
}

size_t inKARNPageItemBaseTextHelper::findNonEscapedChar(const std::wstring&, wchar_t, size_t) {
    return std::wstring::npos;
}
