/*
 * Checks the identifiers that dtpAttribID::Factory makes from nothing and those it derives from an
 * existing one. The pseudo attributes carry an ID alone, while the price, asset and children
 * creators fill a further part as well. Derived identifiers are mostly compared as a whole with a
 * copy edited by hand, so a part that is lost or altered by mistake fails the test too.
 */
#include "generic/dtpAttribID.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpattribidfactorytest {

namespace {

using Factory = dtpAttribID::Factory;

// Every part is set, so a derivation that drops one part too many or too few shows up in the
// comparison.
dtpAttribID full() {
    dtpAttribID a(L"attr", 2, dtpTransformation::ID(L"trans"));
    a.setSourceRef(L"source", L"filter");
    a.setAttributeRef(L"reference");
    a.attributeRef.targetObject = dtpKARNObjectRef(L"4711", L"Product");
    a.termProperty = 4;
    a.valueMode = 3;
    return a;
}

}  // namespace

TEST(dtpAttribIDFactory, PseudoAttributesCarryTheirIDAlone) {
    const struct {
        dtpAttribID made;
        const wchar_t* id;
    } cases[] = {
        {Factory::createPageNumberPrefix(), L"varel.page.pageNumberPrefix"},
        {Factory::createPageNumber(), L"varel.page.pageNumber"},
        {Factory::createPageSpacedata(), L"varel.page.spacedata"},
        {Factory::createPageTemplateData(), L"varel.pageTemplateData"},
        {Factory::createSpreadCount(), L"varel.documentSpreadCount"},
        {Factory::createPageHeight(), L"varel.publication.pageHeight"},
        {Factory::createPageWidth(), L"varel.publication.pageWidth"},
        {Factory::createTemplateMinWidth(), L"varel.publication.prodTemplate.minWidth"},
        {Factory::createTemplateMaxWidth(), L"varel.publication.prodTemplate.maxWidth"},
        {Factory::createTemplateMinHeight(), L"varel.publication.prodTemplate.minHeight"},
        {Factory::createTemplateMaxHeight(), L"varel.publication.prodTemplate.maxHeight"},
        {Factory::createPublicationTemplate(), L"varel.publicationMasterDocument"},
        {Factory::createTableText(), L"varel.pseudoTableText"},
        {Factory::createObjectID(), L"varel.pseudoObjectID"},
        {Factory::createObjectName(), L"varel.pseudoObjectName"},
        {Factory::createVariantInfo(), L"varel.pseudoVariantInfo"},
        {Factory::createKeyletter(), L"varel.pseudoKeyletter"},
        {Factory::createAttrValue(), L"varel.pseudoAttrValue"},
        {Factory::createExportData(), L"varel.pseudoExportData"},
        {Factory::createObjectGroup(), L"varel.pseudoAttrGrp"},
        {Factory::createTableGroup(), L"varel.pseudoTableGrp"},
        {Factory::createTableTypeGroup(), L"varel.tableTypeGrp"},
        {Factory::createReferenceTypesGroup(), L"varel.pseudoRefTypesGrp"},
        {Factory::createAssetRefGroup(), L"varel.assetRefGrp"},
        {Factory::createProductRefGroup(), L"varel.productRefGrp"},
        {Factory::createClassificationRefGroup(), L"varel.classificationRefGrp"},
        {Factory::createEntityRefGroup(), L"varel.entityRefGrp"},
        {Factory::createPriceGroup(), L"varel.pseudoPriceAttrGrp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.made.id, c.id);
        // True only when every part besides the ID is empty or zero, so a creator that sets
        // anything more is caught here.
        EXPECT_TRUE(c.made.isSimpleAttribID()) << c.made.toString();
    }
}

TEST(dtpAttribIDFactory, PricePartsOfAUserType) {
    const dtpUserTypeDetail::ID type(L"Price list");
    // The ID of the user type becomes the attribute ID, and termProperty alone tells the four
    // price parts apart, from 1 for the value to 4 for the currency.
    const struct {
        dtpAttribID made;
        int termProperty;
    } cases[] = {
        {Factory::createPriceValue(type), 1},
        {Factory::createPriceMinQuantity(type), 2},
        {Factory::createPriceMaxQuantity(type), 3},
        {Factory::createPriceCurrency(type), 4},
    };
    for (const auto& c : cases) {
        dtpAttribID expected(L"Price list");
        expected.termProperty = c.termProperty;
        EXPECT_EQ(c.made.attribIDCompare(expected), 0) << c.made.toString();
    }
}

TEST(dtpAttribIDFactory, AssetContentTakesOnlyASetSource) {
    const dtpAttribID withSource = Factory::createAsset(dtpAttribID::SourceRefID(L"refType", L"filter"));
    EXPECT_EQ(withSource.id, L"varel.asset.content");
    EXPECT_EQ(withSource.sourceRef.id, L"refType");
    EXPECT_EQ(withSource.sourceRef.nodeFilter, L"filter");

    // A node filter without a source id is not taken either.
    const dtpAttribID filterOnly = Factory::createAsset(dtpAttribID::SourceRefID(L"", L"filter"));
    // attribIDCompare takes the node filter into account, so equality with a bare identifier
    // proves that the filter was dropped.
    EXPECT_EQ(filterOnly.attribIDCompare(dtpAttribID(L"varel.asset.content")), 0);
}

TEST(dtpAttribIDFactory, ChildrenSourceHasNoAttributeID) {
    const dtpAttribID children = Factory::createChildrenSource(L"Sections Only - Sort by Section Name");
    // empty() looks at the attribute ID alone, so an identifier with a source set still counts as
    // empty.
    EXPECT_TRUE(children.empty());
    EXPECT_EQ(children.sourceRef.id, L"varel.pseudoChildrenAttribID");
    EXPECT_EQ(children.sourceRef.nodeFilter, L"Sections Only - Sort by Section Name");

    dtpAttribID cleared = children;
    cleared.clearChildrenSource();
    EXPECT_TRUE(cleared.sourceRef.empty());
    // The source reference is empty by its ID while its node filter remains. Code that needs both
    // gone has to clear the filter as well.
    EXPECT_EQ(cleared.sourceRef.nodeFilter, L"Sections Only - Sort by Section Name");
}

TEST(dtpAttribIDFactory, DerivedIdentifiers) {
    const dtpAttribID a = full();

    dtpAttribID noNth = a;
    noNth.priceNumber = 0;
    EXPECT_EQ(Factory::createNoNth(a).attribIDCompare(noNth), 0);

    dtpAttribID noSource = a;
    // Only the source ID goes. The filter stays, so the result still differs from an identifier
    // that never had a source.
    noSource.sourceRef.id.clear();
    EXPECT_EQ(Factory::createNoSource(a).attribIDCompare(noSource), 0);
    EXPECT_EQ(Factory::createNoSource(a).sourceRef.nodeFilter, L"filter");

    dtpAttribID noReference = a;
    // The whole reference is replaced, so the target object 4711 goes along with the reference ID.
    noReference.attributeRef = dtpAttribID::AttributeRefID();
    EXPECT_EQ(Factory::createNoReference(a).attribIDCompare(noReference), 0);

    dtpAttribID standard = a;
    // The price number falls from 2 to 0 and the term property from 4 to 1. A term property of 0
    // stays 0, as the last check shows: the standard value replaces one that is set and never adds
    // one.
    standard.priceNumber = 0;
    standard.termProperty = 1;
    EXPECT_EQ(Factory::createStandardTermProperty(a).attribIDCompare(standard), 0);
    dtpAttribID noTerm = a;
    noTerm.termProperty = 0;
    EXPECT_EQ(Factory::createStandardTermProperty(noTerm).termProperty, 0);
}

TEST(dtpAttribIDFactory, ViewKeyKeepsIDTermPropertyAndAnOrdinaryReference) {
    const dtpAttribID a = full();
    // Built up from the ID instead of copied, so the price number, transformation, source and
    // value mode must all be missing from the view key. The reference keeps its ID but loses its
    // target object.
    dtpAttribID expected(L"attr");
    expected.termProperty = 4;
    expected.setAttributeRef(L"reference");
    EXPECT_EQ(Factory::createViewKey(a).attribIDCompare(expected), 0);

    dtpAttribID section = a;
    section.setAttributeRef(L"varel.pseudoTemplateSectionReference");
    // setAttributeRef has just emptied the target, so it is set again here to show that a section
    // reference is dropped together with its target.
    section.attributeRef.targetObject = dtpKARNObjectRef(L"1", L"Product");
    dtpAttribID expectedSection(L"attr");
    expectedSection.termProperty = 4;
    EXPECT_EQ(Factory::createViewKey(section).attribIDCompare(expectedSection), 0);
}

}  // namespace dtpattribidfactorytest
