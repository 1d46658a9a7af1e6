#include "generic/dtpTextRef.h"

#include "generic/dtpPlaceData.h"

const std::wstring dtpTextRef::ELEMENTNAME = L"KARNREF";
const std::wstring dtpTextRef::ATTRREF_KEY = L"AR";
const std::wstring dtpTextRef::OBJ_KEY = L"O";
const std::wstring dtpTextRef::OBJTYPE_KEY = L"OT";
const std::wstring dtpTextRef::REPEAT_SEP_KEY = L"RS";
const std::wstring dtpTextRef::PLACEDVALUE_KEY = L"PV";
const std::wstring dtpTextRef::TARGET_OBJECT_ID = L"TO";
const std::wstring dtpTextRef::TARGET_OBJECTTYPE_ID = L"TOT";

dtpTextRef::dtpTextRef(dtpRef* parent) : dtpVersionedRef(parent) {
    setElement(ELEMENTNAME, false);
}

dtpTextRef::dtpTextRef(const dtpXMLElement& element, dtpRef* parent) : dtpVersionedRef(element, parent) {}

dtpTextRef::dtpTextRef(const dtpPlaceData& place, dtpRef* parent) : dtpVersionedRef(place, parent) {
    setElement(ELEMENTNAME, false);
}

std::wstring dtpTextRef::getConvertedRepeatText(const std::wstring& key) const {
    return dtpRef::getConvertedRepeatText(getAttrValue(key));
}
dtpPlaceData dtpTextRef::getAsDtpPlaceData() { return dtpVersionedRef::getAsDtpPlaceData(); }
dtpAttribID dtpTextRef::getAttribID() const { return dtpAttribID(static_cast<const dtpXMLElement&>(*this)); }
bool dtpTextRef::setObjectInfo(const dtpKARNObjectRef&) { return false; }
dtpKARNObjectRef dtpTextRef::getObjectRef() const { return getKARNObjectRef(OBJ_KEY, OBJTYPE_KEY); }
void dtpTextRef::addDBQueryTo(dtpQueryHolder&, TextIterator&, dtpPageItemText*, bool) {}
void dtpTextRef::addPlacedObjects(std::set<dtpKARNObjectRef>&, TextIterator&, dtpPageItemText*) {}
void dtpTextRef::getUpdateData(dtpFrameUpdateDataManipulator&, dtpQueryHolder&, TextIterator&, dtpPageItemText*,
                               long, bool) {}
bool dtpTextRef::canWriteback() const { return false; }
std::vector<std::wstring> dtpTextRef::getValueArrayFromString(const std::wstring&) { return {}; }
bool dtpTextRef::willResolve(dtpPageItemText*) { return false; }
bool dtpTextRef::isValid() const { return false; }
std::wstring dtpTextRef::getPlacedValue() const { return getAttrValue(PLACEDVALUE_KEY); }
dtpAttribID dtpTextRef::getValidatedAttribID() const { return getAttribID(); }
void dtpTextRef::setAttribID(const dtpAttribID& attribID) { attribID.setXMLAttr(*this); }
dtpAttributeValue dtpTextRef::getAttributeValue(dtpPageItemText*) const { return dtpAttributeValue(); }
dtpAttributeValue dtpTextRef::getAttributeValue(const dtpContextID&, const dtpWorkspaceID&, const dtpKARNObjectRef&,
                                                const dtpAttribID&, const std::wstring&, const std::wstring&,
                                                dtpPageItem*) {
    return dtpAttributeValue();
}
std::wstring dtpTextRef::getValue(const dtpContextID&, const dtpWorkspaceID&, const dtpKARNObjectRef&,
                                  const dtpAttribID&, const std::wstring&, const std::wstring&,
                                  const std::wstring& failText, const std::wstring&) {
    return failText;
}
void dtpTextRef::setContent(const std::wstring& text) { setAttrValue(PLACEDVALUE_KEY, text); }
bool dtpTextRef::adaptToTemplateSection(const dtpPageItemText*) { return false; }
std::wstring dtpTextRef::getPlan(const dtpPageItemText*) { return std::wstring(); }
dtpAttributeValue dtpTextRef::getKeyletterValue(dtpPageItemText*, const dtpAttribID&) const {
    return dtpAttributeValue();
}
dtpAttributeValue dtpTextRef::getVariantInfoValue(dtpPageItemText*, const dtpAttribID&) const {
    return dtpAttributeValue();
}
std::wstring getMD5Sum(const std::wstring& value) { return value; }
