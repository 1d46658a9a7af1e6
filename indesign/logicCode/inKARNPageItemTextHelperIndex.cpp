#include "indesign/logicCode/inKARNPageItemTextHelper.h"

bool inKARNPageItemTextHelper::insertIndexExport(const std::wstring&, const dtpXMLElement&, long, long) {
    return false;
}
