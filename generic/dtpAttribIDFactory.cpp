/*
 * Builds attribute identifiers: fixed pseudo identifiers, identifiers reached through a source
 * reference, the parts of a price, and reduced copies of an existing identifier. The builders of
 * new identifiers start with every part empty or 0, so a result carries only what its builder
 * sets. The reducing functions change a copy, so the caller's identifier stays as it was. Their
 * results are meant to be compared, and attribIDCompare looks at every part, so a part left in or
 * dropped here decides which identifiers count as equal.
 */
#include "generic/dtpAttribID.h"

#include "generic/dtpKARNStringSupport.h"

using Factory = dtpAttribID::Factory;

namespace {

// Price number and transformation take the constructor's defaults, so two identifiers made from
// the same text compare equal.
dtpAttribID pseudo(const wchar_t* attribID) {
    return dtpAttribID(attribID);
}

// The user type's id serves as the attribute id, so the parts of one price differ in the term
// property alone. For a type id X, value and currency become X with 1 and X with 4.
dtpAttribID pricePart(const dtpUserTypeDetail::ID& userType, int termProperty) {
    dtpAttribID attribID(userType.id);
    attribID.termProperty = termProperty;
    return attribID;
}

}  // namespace

dtpAttribID Factory::createPageNumberPrefix() { return pseudo(L"varel.page.pageNumberPrefix"); }
dtpAttribID Factory::createPageNumber() { return pseudo(L"varel.page.pageNumber"); }
dtpAttribID Factory::createPageSpacedata() { return pseudo(L"varel.page.spacedata"); }
dtpAttribID Factory::createPageTemplateData() { return pseudo(L"varel.pageTemplateData"); }
dtpAttribID Factory::createSpreadCount() { return pseudo(L"varel.documentSpreadCount"); }
dtpAttribID Factory::createPageHeight() { return pseudo(L"varel.publication.pageHeight"); }
dtpAttribID Factory::createPageWidth() { return pseudo(L"varel.publication.pageWidth"); }
dtpAttribID Factory::createTemplateMinWidth() { return pseudo(L"varel.publication.prodTemplate.minWidth"); }
dtpAttribID Factory::createTemplateMaxWidth() { return pseudo(L"varel.publication.prodTemplate.maxWidth"); }
dtpAttribID Factory::createTemplateMinHeight() { return pseudo(L"varel.publication.prodTemplate.minHeight"); }
dtpAttribID Factory::createTemplateMaxHeight() { return pseudo(L"varel.publication.prodTemplate.maxHeight"); }
dtpAttribID Factory::createPublicationTemplate() { return pseudo(L"varel.publicationMasterDocument"); }
dtpAttribID Factory::createTableText() { return pseudo(L"varel.pseudoTableText"); }

dtpAttribID Factory::createObjectID() { return pseudo(dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR); }
dtpAttribID Factory::createObjectName() { return pseudo(dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR); }
dtpAttribID Factory::createVariantInfo() { return pseudo(dtpKARNStringSupport::VARIANTINFO_PSEUDO_ATTR); }
dtpAttribID Factory::createKeyletter() { return pseudo(dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR); }
dtpAttribID Factory::createAttrValue() { return pseudo(dtpKARNStringSupport::ATTRVALUE_PSEUDO_ATTR); }
dtpAttribID Factory::createExportData() { return pseudo(dtpKARNStringSupport::EXPORT_PSEUDO_ATTR); }

dtpAttribID Factory::createObjectGroup() { return pseudo(dtpKARNStringSupport::GROUP_PSEUDO_ATTR); }
dtpAttribID Factory::createTableGroup() { return pseudo(dtpKARNStringSupport::TABLE_PSEUDO_ATTR); }
dtpAttribID Factory::createTableTypeGroup() { return pseudo(dtpKARNStringSupport::TABLETYPE_PSEUDO_ATTR); }
dtpAttribID Factory::createReferenceTypesGroup() { return pseudo(dtpKARNStringSupport::REFERENCETYPES_PSEUDO_ATTR); }
dtpAttribID Factory::createAssetRefGroup() { return pseudo(dtpKARNStringSupport::ASSETREF_PSEUDO_ATTR); }
dtpAttribID Factory::createProductRefGroup() { return pseudo(dtpKARNStringSupport::PRODUCTREF_PSEUDO_ATTR); }
dtpAttribID Factory::createClassificationRefGroup() {
    return pseudo(dtpKARNStringSupport::CLASSIFICATIONREF_PSEUDO_ATTR);
}
dtpAttribID Factory::createEntityRefGroup() { return pseudo(dtpKARNStringSupport::ENTITYREF_PSEUDO_ATTR); }
dtpAttribID Factory::createPriceGroup() { return pseudo(dtpKARNStringSupport::PRICE_GROUP_PSEUDO_ATTR); }

// A source with an empty id but a node filter gives the same identifier as a wholly empty source,
// so both fall under one key in an ordered set.
dtpAttribID Factory::createAsset(const SourceRefID& source) {
    dtpAttribID attribID(L"varel.asset.content");
    // Without a source id the node filter is not taken either.
    if (!source.empty()) attribID.sourceRef = source;
    return attribID;
}

dtpAttribID Factory::createChildrenSource(const std::wstring& nodeFilter) {
    dtpAttribID attribID;
    // The attribute id stays empty, so this identifier can be told only by its source reference.
    // Two different node filters give two different keys.
    attribID.sourceRef = SourceRefID(CHILDREN_SOURCE_ID, nodeFilter);
    return attribID;
}

dtpAttribID Factory::createPriceValue(const dtpUserTypeDetail::ID& userType) { return pricePart(userType, 1); }
dtpAttribID Factory::createPriceMinQuantity(const dtpUserTypeDetail::ID& userType) { return pricePart(userType, 2); }
dtpAttribID Factory::createPriceMaxQuantity(const dtpUserTypeDetail::ID& userType) { return pricePart(userType, 3); }
dtpAttribID Factory::createPriceCurrency(const dtpUserTypeDetail::ID& userType) { return pricePart(userType, 4); }

dtpAttribID Factory::createNoNth(const dtpAttribID& attribID) {
    dtpAttribID copy = attribID;
    // Entries 1 and 3 of one price attribute both become 0 and then compare equal if nothing else
    // differs. The term property stays, so a minimum quantity remains one.
    copy.priceNumber = 0;
    return copy;
}

dtpAttribID Factory::createNoSource(const dtpAttribID& attribID) {
    dtpAttribID copy = attribID;
    // SourceRefID does not override clear, which is why the node filter survives. Identifiers that
    // differ in the filter still differ afterwards.
    copy.sourceRef.clear();
    return copy;
}

dtpAttribID Factory::createNoReference(const dtpAttribID& attribID) {
    dtpAttribID copy = attribID;
    // AttributeRefID overrides clear to drop the target object too; with the object left in,
    // hasAttributeRef would still report a reference.
    copy.attributeRef.clear();
    return copy;
}

dtpAttribID Factory::createViewKey(const dtpAttribID& attribID) {
    // The key is built up from the id, not cut down from a copy, so price number, transformation,
    // source reference, node filter and value mode stay empty or 0. The minimum quantity (2) of
    // entries 1 and 3 thus shares one key, while the value (1) of the same price has another.
    dtpAttribID key(attribID.id);
    key.termProperty = attribID.termProperty;
    if (attribID.attributeRef.id != dtpKARNStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF) {
        // The target object stays empty, so references to different objects through the same
        // reference id share one key.
        key.setAttributeRef(attribID.attributeRef.id);
    }
    return key;
}

dtpAttribID Factory::createStandardTermProperty(const dtpAttribID& attribID) {
    dtpAttribID copy = attribID;
    copy.priceNumber = 0;
    // Currency (4) becomes 1, but 0 stays 0, so an identifier that is no price part does not turn
    // into one.
    if (copy.termProperty != 0) copy.termProperty = 1;
    return copy;
}
