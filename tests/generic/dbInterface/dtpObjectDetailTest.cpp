/*
 * Checks the object detail, a value type that holds its related objects in a map from source and
 * node filter to lists of further details, and so forms a tree. Reading or taking the children
 * concerns only the list with the children source and an empty filter. Copies must be independent
 * down to the deepest level. The text dump is compared character by character, including nested
 * objects, and the conversion detail is checked for its values and its dump.
 */
#include "generic/dbInterface/dtpObjectDetail.h"

#include "generic/dbInterface/dtpConvDetail.h"
#include "tests/generic/dbInterface/DumpedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpobjectdetailtest {

namespace {

// Workspace, context and object type are the same for all objects here, so they are told apart by
// id and name alone; everything else keeps its default.
dtpObjectDetail object(const std::wstring& id, const std::wstring& name) {
    dtpObjectDetail detail;
    detail.workspace = dtpWorkspaceID(L"w");
    detail.context = dtpContextID(L"c");
    detail.object = dtpKARNObjectRef(id, L"Product");
    detail.name = name;
    return detail;
}

// With an empty filter this is the key whose objects getChildren returns.
dtpAttribID::SourceRefID childrenSource(const std::wstring& nodeFilter) {
    return dtpAttribID::Factory::createChildrenSource(nodeFilter).sourceRef;
}

}  // namespace

TEST(dtpObjectDetail, DefaultDetailSucceedsWithoutChildren) {
    // The object is const and untouched, so these are the defaults that code gets when a reply
    // leaves the fields out of a detail it builds.
    const dtpObjectDetail detail;
    EXPECT_TRUE(detail.isOK());
    EXPECT_TRUE(detail.getChildren().empty());
    EXPECT_TRUE(detail.object.empty());
    EXPECT_EQ(detail.pagePlan.documentPageCount, 2);
    EXPECT_EQ(detail.pagePlan.leftPageSpreadIndex, 1);
    EXPECT_EQ(detail.pagePlan.rightPageSpreadIndex, 1);
    EXPECT_TRUE(detail.defaultTemplate.flag);
    EXPECT_FALSE(detail.isMarketPublication);
    EXPECT_FALSE(detail.isModule);
}

TEST(dtpObjectDetail, ChildrenAreOnlyThePlainChildren) {
    dtpObjectDetail parent = object(L"p", L"Parent");
    parent.relatedObjects[dtpAttribID::SourceRefID(L"accessories", L"")] = {object(L"r", L"Referenced")};
    parent.relatedObjects[childrenSource(L"sections")] = {object(L"f", L"Filtered")};
    EXPECT_TRUE(parent.getChildren().empty()) << "referenced objects and filtered children are not children";
    EXPECT_TRUE(parent.takeChildren().empty()) << "referenced objects and filtered children are not children";
    // Neither call may add an empty entry for the missing children key. The size has to be checked
    // before operator[] is used on the map, since that adds a key it does not find.
    ASSERT_EQ(parent.relatedObjects.size(), 2u);
    EXPECT_EQ(parent.relatedObjects[childrenSource(L"sections")].size(), 1u);

    parent.relatedObjects[childrenSource(L"")] = {object(L"a", L"A"), object(L"b", L"B")};
    const std::vector<dtpObjectDetail> children = parent.getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].object.objectID, L"a");
    EXPECT_EQ(children[1].object.objectID, L"b");

    // Taken, the same children in order; the other related objects stay.
    const std::vector<dtpObjectDetail> taken = parent.takeChildren();
    // Taking moves the list out of the parent, so getChildren is empty afterwards, while the
    // entries under the other two keys keep their one object each.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].object.objectID, L"a");
    EXPECT_EQ(taken[1].object.objectID, L"b");
    EXPECT_TRUE(parent.getChildren().empty());
    EXPECT_EQ(parent.relatedObjects[childrenSource(L"sections")].size(), 1u);
    EXPECT_EQ(parent.relatedObjects[dtpAttribID::SourceRefID(L"accessories", L"")].size(), 1u);
}

TEST(dtpObjectDetail, CopiesAreDeep) {
    dtpObjectDetail parent = object(L"p", L"Parent");
    dtpObjectDetail child = object(L"a", L"A");
    child.relatedObjects[childrenSource(L"")] = {object(L"g", L"Grandchild")};
    parent.relatedObjects[childrenSource(L"")] = {child};
    parent.attributeValues.emplace_back(dtpAttribID(L"name"), L"Parent", L"Body");
    parent.tables.emplace_back();
    parent.tables.back().mountPlugin = L"plugin";

    dtpObjectDetail copy = parent;
    // Reaches through two map levels to the grandchild. Together with the attribute value and the
    // table below, this changes something in each nested container of the copy, and the parent
    // must show none of it.
    copy.relatedObjects[childrenSource(L"")][0].relatedObjects[childrenSource(L"")][0].name = L"changed";
    copy.attributeValues[0].values[0] = L"changed";
    copy.tables[0].mountPlugin = L"changed";

    EXPECT_EQ(parent.getChildren()[0].getChildren()[0].name, L"Grandchild");
    EXPECT_EQ(parent.attributeValues[0].values[0], L"Parent");
    EXPECT_EQ(parent.tables[0].mountPlugin, L"plugin");
}

TEST(dtpObjectDetail, DumpWritesNestedChildrenInsideTheMapSection) {
    dtpObjectDetail grandchild = object(L"g", L"Grandchild");
    dtpObjectDetail child = object(L"a", L"Child");
    child.relatedObjects[childrenSource(L"")] = {grandchild};
    dtpObjectDetail parent = object(L"p", L"Parent");
    parent.relatedObjects[childrenSource(L"")] = {child};
    parent.attributeValues.emplace_back(dtpAttribID(L"name"), L"Parent", L"");
    dtpAssetDetail asset;
    asset.name = L"front.jpg";
    parent.assets.push_back(asset);
    // The table leaves no trace in the expected text: the dump does not write tables.
    parent.tables.emplace_back();

    // Each part after the related objects starts on a new line indented by 16 blanks. The type
    // name spelled "dtpOjectDetail" is what the dump writes, so the expected text has to match it.
    const std::string pad(16, ' ');
    const std::string grandchildText = "dtpOjectDetail(w, c, g,\n" + pad + "Product\n" + pad + "Grandchild)\n";
    // The related objects are written between the id and the object type, so the child's own type
    // and name follow the whole text of the grandchild. That text ends with a line break and
    // another is added, which gives an empty line.
    const std::string childText = "dtpOjectDetail(w, c, a,\n   varel.pseudoChildrenAttribID - \n         " +
                                  grandchildText + "\n" + pad + "Product\n" + pad + "Child)\n";
    // After the nested child come attribute values, assets, type and name, in this order.
    // Attribute id and value are written without a separator, hence "nameParent".
    const std::string expected = "dtpOjectDetail(w, c, p,\n   varel.pseudoChildrenAttribID - \n         " + childText +
                                 "\n" + pad + "dtpAttributeValue(nameParent)" + "\n" + pad +
                                 "dtpAssetDetail(front.jpg, , , , , , true, , 0, 0, , )\n" + "\n" + pad + "Product\n" +
                                 pad + "Parent)\n";
    EXPECT_EQ(dumpedText(parent), expected);
}

TEST(dtpConvDetail, KeepsItsValuesAndDumpsThem) {
    // 4294967298 is 2^32 + 2: the field keeps the full number, while the dump writes only the low
    // 32 bits, which are 2.
    const dtpConvDetail entry(L"OK", 7, 4294967298L, L"lt", L"\\<", L"", true);
    EXPECT_TRUE(entry.isOK());
    EXPECT_EQ(entry.pubID, 7);
    EXPECT_EQ(entry.convNo, 4294967298L);
    EXPECT_EQ(dumpedText(entry), "dtpConvDetail(OK, 7, 2, lt, \\<, , true)\n") << "the number as 32 bits";
    // toString gives only the service result with its status, unlike the dump, which lists all the
    // values.
    EXPECT_EQ(entry.toString(), L"dtpServiceResult(OK)");
}

}  // namespace dtpobjectdetailtest
