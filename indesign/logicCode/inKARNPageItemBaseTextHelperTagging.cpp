#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

bool inKARNPageItemBaseTextHelper::insertResolvedAttrib(const std::wstring&, const dtpXMLElement&, long) {
    return false;
}

bool inKARNPageItemBaseTextHelper::modifyResolvedAttrib(const std::wstring&, const dtpXMLElement&, long, long) {
    return false;
}

bool inKARNPageItemBaseTextHelper::replaceResolvedAttrib(const std::wstring&, long, long) {
    return false;
}

bool inKARNPageItemBaseTextHelper::markRange(const dtpXMLElement&, long, long) {
    return false;
}

long inKARNPageItemBaseTextHelper::updateTagging(const dtpXMLElement&, long) {
    return 0;
}

void inKARNPageItemBaseTextHelper::addBreakChar(unsigned long, BreakType) {}

bool inKARNPageItemBaseTextHelper::markRange(const UIDRef&, const dtpXMLElement&, long, long, const XMLReference&, bool) {
    return false;
}

void inKARNPageItemBaseTextHelper::setElemAttributes(IIDXMLElement*, const dtpXMLElement&) {}
