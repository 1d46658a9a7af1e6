/*
 * Checks the pair of object id and type id that names an object: how two of them compare, when one
 * counts as set, its text form, how it is read from an element and which category its type id
 * gives. The factory tests then fix the exact pair that each maker call returns. Ordering and
 * equality have to agree with the sign of compare(), and the std::set test relies on that order. A
 * reference with one part missing counts as empty yet still compares by the part it has, which
 * matters for the type-only references of the factory. The last test fixes texts shared through
 * dtpKARNStringSupport.
 */
#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpXMLElement.h"

#include "LoggedOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace dtpkarnobjectreftest {

namespace {

using Ref = dtpKARNObjectRef;
using Factory = dtpKARNObjectRef::Factory;

// Reduces a number to -1, 0 or 1, for -7 as 0 - 1 = -1, so the tests depend on the sign of
// compare() and not on its size.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// Parses the text into an element. The empty text goes through here too and gives a reference
// without parts.
dtpXMLElement element(const std::wstring& text) {
    dtpXMLElement e;
    e.setString(text);
    return e;
}

}  // namespace

TEST(dtpKARNObjectRef, OrdersByObjectIDThenTypeID) {
    // Ids are compared as text, by character code: "10" comes before "9" because '1' is less than
    // '9', and "B" before "a" because capitals have the lower codes. An empty id comes first.
    const struct {
        Ref a;
        Ref b;
        int expected;
    } cases[] = {
        // The object ids decide when they differ: "A" is a prefix of "AB", the types are not looked at.
        {{L"A", L"Z"}, {L"AB", L"X"}, -1},
        {{L"10", L"Product"}, {L"9", L"Product"}, -1},
        {{L"B", L"Product"}, {L"a", L"Product"}, -1},
        // Equal ids: the type ids decide.
        {{L"4711", L"Asset"}, {L"4711", L"Product"}, -1},
        {{L"4711", L"Product"}, {L"4711", L"Asset"}, 1},
        {{L"4711", L"Product"}, {L"4711", L"Product"}, 0},
        {{}, {}, 0},
        {{}, {L"", L"Product"}, -1},
        {{L"x", L""}, {L"", L"y"}, 1},
    };
    for (const auto& c : cases) {
        const std::string what = testing::PrintToString(c.a.toString()) + " vs " + testing::PrintToString(c.b.toString());
        EXPECT_EQ(sign(c.a.compare(c.b)), c.expected) << what;
        // Swapping the sides has to flip the sign. Sorted containers need such an order to find
        // their entries again.
        EXPECT_EQ(sign(c.b.compare(c.a)), -c.expected) << what;
        EXPECT_EQ(c.a < c.b, c.expected < 0) << what;
        EXPECT_EQ(c.a == c.b, c.expected == 0) << what;
        EXPECT_EQ(c.a != c.b, c.expected != 0) << what;
    }
}

TEST(dtpKARNObjectRef, KeysSetsAndMaps) {
    std::set<Ref> refs = {{L"9", L"Product"}, {L"10", L"Product"}, {L"10", L"Asset"}, {L"10", L"Product"}};
    // The pair of "10" and "Product" is given twice and kept once, so four entries leave three.
    // The iterator steps below need all three, hence the ASSERT.
    ASSERT_EQ(refs.size(), 3u);
    auto it = refs.begin();
    EXPECT_EQ(*it, Ref(L"10", L"Asset"));
    EXPECT_EQ(*++it, Ref(L"10", L"Product"));
    EXPECT_EQ(*++it, Ref(L"9", L"Product"));
}

TEST(dtpKARNObjectRef, IsSetOnlyWithBothParts) {
    EXPECT_TRUE(Ref().empty());
    // One part alone is not enough, although == still tells such half-filled references apart.
    EXPECT_TRUE(Ref(L"4711", L"").empty());
    EXPECT_TRUE(Ref(L"", L"Product").empty());
    EXPECT_FALSE(Ref(L"4711", L"Product").empty());
}

TEST(dtpKARNObjectRef, TextForm) {
    // The parts are joined as they are, so the text cannot be split again with certainty: "a, b,
    // <T>" could start with the id "a" or the id "a, b".
    EXPECT_EQ(Ref(L"4711", L"Product").toString(), L"4711, Product");
    EXPECT_EQ(Ref().toString(), L", ");
    // Nothing is escaped.
    EXPECT_EQ(Ref(L"a, b", L"<T>").toString(), L"a, b, <T>");
}

TEST(dtpKARNObjectRef, ReadsOnlyElementsNamedObjectref) {
    // The element name has to match as a whole and in case, so "ObjectRef" and "objectrefs" give
    // an empty reference. A missing attribute leaves its part empty, an unknown one such as X is
    // ignored, and "&amp;" is read as "&".
    const struct {
        const wchar_t* text;
        Ref expected;
    } cases[] = {
        {L"<objectref O=\"4711\" OT=\"Product\" />", {L"4711", L"Product"}},
        {L"<objectref O=\"4711\" />", {L"4711", L""}},
        {L"<objectref OT=\"Product\" X=\"1\" />", {L"", L"Product"}},
        {L"<objectref O=\"a&amp;b\" OT=\"T\" />", {L"a&b", L"T"}},
        {L"<ObjectRef O=\"4711\" OT=\"Product\" />", {}},
        {L"<objectRef O=\"4711\" OT=\"Product\" />", {}},
        {L"<objectrefs O=\"4711\" OT=\"Product\" />", {}},
        {L"<other O=\"4711\" OT=\"Product\" />", {}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        const Ref read(element(c.text));
        EXPECT_EQ(read, c.expected) << testing::PrintToString(std::wstring(c.text));
    }
    // The id was read, but without a type the reference still counts as empty.
    EXPECT_TRUE(Ref(element(L"<objectref O=\"4711\" />")).empty());
}

TEST(dtpKARNObjectRef, CategoryOfTheExactTypeID) {
    // The whole type id has to match, with its case and spaces: "entity" has a category and
    // "Entity" has none, and the space at the end of "PublicationGroup " is enough to lose it.
    // "Version" is a type the factory makes, yet it has no category.
    const struct {
        const wchar_t* type;
        Ref::Category expected;
    } cases[] = {
        {L"Product", Ref::ProductCategory},
        {L"Asset", Ref::AssetCategory},
        {L"Classification", Ref::ClassificationCategory},
        {L"entity", Ref::EntityCategory},
        {L"PublicationGroup", Ref::PublicationGroupCategory},
        {L"Publication", Ref::PublicationCategory},
        {L"PublicationSection", Ref::PublicationSectionCategory},
        {L"Planned Page", Ref::PlannedPageCategory},
        {L"Entity", Ref::NoCategory},
        {L"PublicationGroup ", Ref::NoCategory},
        {L"product", Ref::NoCategory},
        {L"", Ref::NoCategory},
        {L"Version", Ref::NoCategory},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ref::getCategory(Ref(L"1", c.type)), c.expected) << testing::PrintToString(std::wstring(c.type));
    }
    // The object id is not looked at.
    EXPECT_EQ(Ref::getCategory(Ref(L"", L"Asset")), Ref::AssetCategory);
    // A known type name has no effect in the place of the object id.
    EXPECT_EQ(Ref::getCategory(Ref(L"Product", L"x")), Ref::NoCategory);
}

TEST(dtpKARNObjectRefFactory, MakesTheFixedPairs) {
    // The first text names the row in a failure message. Makers of a mere type leave the object id
    // empty; createPublicationGroup() does so without an argument and fills the id with one. For
    // assets the second argument picks the type id.
    const struct {
        const char* what;
        Ref made;
        const wchar_t* objectID;
        const wchar_t* typeID;
    } cases[] = {
        {"document type", Factory::createDocumentType(), L"", L"varel.InDesignDocument"},
        {"template type", Factory::createTemplateType(), L"", L"varel.ProductTemplate.InDesign"},
        {"page template type", Factory::createPageTemplateDocType(), L"", L"varel.PageTemplate.InDesign"},
        {"price template type", Factory::createPriceTemplateType(), L"", L"varel.PriceTemplate.InDesign"},
        {"publication template type", Factory::createPublicationTemplateType(), L"", L"varel.Master Document.InDesign"},
        {"publication", Factory::createPublication(L"P1"), L"P1", L"Publication"},
        {"publication group", Factory::createPublicationGroup(L"G1"), L"G1", L"PublicationGroup"},
        {"publication group type", Factory::createPublicationGroup(), L"", L"PublicationGroup"},
        {"publication section", Factory::createPublicationSection(L"S1"), L"S1", L"PublicationSection"},
        {"version", Factory::createVersionObjectRef(L"V1"), L"V1", L"Version"},
        {"asset", Factory::createAssetObjectRef(L"A1", Factory::Asset), L"A1", L"Asset"},
        {"document asset", Factory::createAssetObjectRef(L"A2", Factory::DTPDocument), L"A2", L"DTPDocument"},
        {"planned page asset", Factory::createAssetObjectRef(L"123", Factory::PlannedPage), L"123", L"Planned Page"},
        {"cell text", Factory::createCellTextObjectRef(L"C1"), L"C1", L"CellText"},
        {"plan note", Factory::createPlanNoteObjectRef(L"N1"), L"N1", L"PlanNote"},
        {"cell offer", Factory::createCellOfferObjectRef(L"O1"), L"O1", L"CellOffer"},
        {"furniture", Factory::createFurnitureObjectRef(), L"Furniture", L"Furniture"},
        {"planned page", Factory::createPlannedPageObjectRef(L"123"), L"123", L"Planned Page"},
        {"attribute", Factory::createAttributeObjectRef(dtpAttribID(L"price")), L"price", L"Attribute"},
        {"default publication template", Factory::createDefaultPublicationTemplate(), L"Default Master Document",
         L"Asset"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.made.objectID, c.objectID) << c.what;
        EXPECT_EQ(c.made.objectTypeID, c.typeID) << c.what;
    }
    // The type-only references are not set; furniture is.
    EXPECT_TRUE(Factory::createDocumentType().empty());
    // Furniture has no id passed in but uses the same text for both parts, so it counts as set.
    EXPECT_FALSE(Factory::createFurnitureObjectRef().empty());
    // The two ways to a planned page have to give equal references, or one made as an asset would
    // not be found under the other in a set or map.
    EXPECT_EQ(Factory::createAssetObjectRef(L"123", Factory::PlannedPage), Factory::createPlannedPageObjectRef(L"123"));
    // Ties the document type to the shared constant, so that changing one of the two alone is
    // noticed.
    EXPECT_EQ(Factory::createDocumentType().objectTypeID, dtpKARNStringSupport::DOCUMENT_STR);
}

TEST(dtpKARNObjectRefFactory, AttributeReferenceIgnoresEverythingButTheAttributeID) {
    // The two attributes differ in their other settings: one has a transformation, the other a
    // source reference and a term property. Both give the pair "price" and "Attribute", so uses of
    // one attribute with different settings lead to the same object.
    dtpAttribID priced(L"price", 2, dtpTransformation::ID(L"T1"));
    dtpAttribID plain(L"price");
    plain.setSourceRef(L"S", L"F");
    plain.termProperty = 3;
    EXPECT_EQ(Factory::createAttributeObjectRef(priced), Factory::createAttributeObjectRef(plain));
}

TEST(dtpKARNObjectRefFactory, AnUnknownAssetTypeIsReportedAndGivesAnEmptyReference) {
    // Starts with text in both parts, so the empty result below has to come from the call.
    Ref made(L"stale", L"stale");
    const std::string logged = loggedWhile([&] {
        // Cast from a number that matches none of the asset types used above. The call returns
        // normally, and loggedWhile() hands back what was logged meanwhile.
        made = Factory::createAssetObjectRef(L"A1", static_cast<Factory::AssetType>(3));
    });
    EXPECT_TRUE(made.objectID.empty());
    EXPECT_TRUE(made.objectTypeID.empty());
    // Level, function name and message are searched for one by one, so the text around them may
    // change.
    EXPECT_NE(logged.find("ERR "), std::string::npos) << logged;
    EXPECT_NE(logged.find("createAssetObjectRef"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Un-handled asset reference type"), std::string::npos) << logged;

    // A negative value takes the same way out.
    EXPECT_TRUE(Factory::createAssetObjectRef(L"A1", static_cast<Factory::AssetType>(-1)).empty());
}

TEST(dtpKARNStringSupport, SharedTexts) {
    // Holding the value as std::wstring makes the comparison go by content; two character pointers
    // would be compared by address.
    const struct {
        std::wstring value;
        const wchar_t* expected;
    } cases[] = {
        {dtpKARNStringSupport::INDESIGN_DOCUMENT, L"InDesign Document"},
        {dtpKARNStringSupport::QUARK_DOCUMENT, L"Quark Document"},
        {dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR, L"varel.pseudoObjectID"},
        {dtpKARNStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF, L"varel.pseudoTemplateSectionReference"},
        {dtpKARNStringSupport::PRICE_GROUP_PSEUDO_ATTR, L"varel.pseudoPriceAttrGrp"},
        {dtpKARNStringSupport::PLANNED_PAGE_USERTYPE, L"Planned Page"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected);
}

}  // namespace dtpkarnobjectreftest
