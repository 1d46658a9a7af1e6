/*
 * Builds references from type ids fixed in the code, so that callers need not spell them. Most
 * functions pair a given id with one type; others give a type with an empty id, or an id and type
 * that are both fixed. Nothing is looked up or checked: an empty id passed in gives a reference
 * that counts as empty.
 */
#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"

using Factory = dtpKARNObjectRef::Factory;

dtpKARNObjectRef Factory::createDocumentType() {
    return {L"", dtpKARNStringSupport::DOCUMENT_STR};
}

dtpKARNObjectRef Factory::createTemplateType() {
    return {L"", dtpKARNStringSupport::PRODUCT_TEMPLATE_STR};
}

dtpKARNObjectRef Factory::createPageTemplateDocType() {
    return {L"", dtpKARNStringSupport::PAGE_TEMPLATE_STR};
}

dtpKARNObjectRef Factory::createPriceTemplateType() {
    return {L"", dtpKARNStringSupport::PRICE_TEMPLATE_STR};
}

dtpKARNObjectRef Factory::createPublicationTemplateType() {
    return {L"", dtpKARNStringSupport::MASTER_DOCUMENT_STR};
}

dtpKARNObjectRef Factory::createPublication(const std::wstring& id) {
    return {id, L"Publication"};
}

dtpKARNObjectRef Factory::createPublicationGroup(const std::wstring& id) {
    return {id, L"PublicationGroup"};
}

// Names the type alone; the result counts as empty, unlike one from the overload given a real id.
dtpKARNObjectRef Factory::createPublicationGroup() {
    return {L"", L"PublicationGroup"};
}

dtpKARNObjectRef Factory::createPublicationSection(const std::wstring& id) {
    return {id, L"PublicationSection"};
}

dtpKARNObjectRef Factory::createVersionObjectRef(const std::wstring& id) {
    return {id, L"Version"};
}

dtpKARNObjectRef Factory::createAssetObjectRef(const std::wstring& id, AssetType type) {
    switch (type) {
    case Asset: return {id, L"Asset"};
    case DTPDocument: return {id, L"DTPDocument"};
    case PlannedPage: return {id, L"Planned Page"};
    }
    // Reached only by a number cast to AssetType that matches none of its values, as each of the
    // three returns above.
    dtpReportError::method(__FILE__, __LINE__, "createAssetObjectRef", "Un-handled asset reference type");
    return {};
}

dtpKARNObjectRef Factory::createCellTextObjectRef(const std::wstring& id) {
    return {id, L"CellText"};
}

dtpKARNObjectRef Factory::createPlanNoteObjectRef(const std::wstring& id) {
    return {id, L"PlanNote"};
}

dtpKARNObjectRef Factory::createCellOfferObjectRef(const std::wstring& id) {
    return {id, L"CellOffer"};
}

dtpKARNObjectRef Factory::createFurnitureObjectRef() {
    // Takes no id, yet the reference counts as set because both parts are filled.
    return {L"Furniture", L"Furniture"};
}

dtpKARNObjectRef Factory::createPlannedPageObjectRef(const std::wstring& id) {
    return {id, L"Planned Page"};
}

dtpKARNObjectRef Factory::createAttributeObjectRef(const dtpAttribID& attribID) {
    return {attribID.id, L"Attribute"};
}

dtpKARNObjectRef Factory::createDefaultPublicationTemplate() {
    // Typed as "Asset", so it is not equal to a "DTPDocument" reference with the same id.
    return {L"Default Master Document", L"Asset"};
}
