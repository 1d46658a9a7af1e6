// The attribute-group values and their conversion from the reply records: text forms, the
// status rules and null records.

#include "generic/dbInterface/dtpAttributeGroupAdaptor.h"
#include "tests/generic/dbInterface/DumpedText.h"

#include "karnWSStub.h"

#include <gtest/gtest.h>

namespace dtpattributegroupvaluestest {

namespace {

// The caller owns the returned record. Its status is always "Locked", so a conversion that copied
// an attribute's status would show up where the tests expect an empty one.
attrib__AttributeDetail* attributeRecord(const char* id, const char* name) {
    auto* record = new attrib__AttributeDetail();
    record->id = id;
    record->name = name;
    record->status = "Locked";
    return record;
}

// Generated records own nothing: the test frees what it built.
struct GroupRecords {
    attrib__AttributeGroupDetail top;
    attrib__AttributeGroupDetail inner;
    attrib__AttributeDetail* a = attributeRecord("A", "Alpha");
    // The name is UTF-8: the two bytes C3 A9 are one letter, which the wide text must hold as the
    // single character U+00E9.
    attrib__AttributeDetail* b = attributeRecord("B", "B\xc3\xa9ta");

    // Builds a two-level tree: top holds inner and a, inner holds b. Since top points into this
    // same object, a copied GroupRecords would still refer to the first one's inner, and both
    // destructors would delete a and b.
    GroupRecords() {
        top.id = "G";
        top.name = "Group";
        top.status = "OK";
        inner.id = "H";
        inner.name = "Inner";
        inner.attributeDetails = {b};
        // The null stands before the real sub-group here and after the real attribute below, so
        // skipping is tried at both ends of a list.
        top.attributeGroups = {nullptr, &inner};
        top.attributeDetails = {a, nullptr};
    }
    // Only a and b come from new; inner is a member and must not be deleted through top.
    ~GroupRecords() {
        delete a;
        delete b;
    }
};

TEST(dtpAttributeGroupAdaptorTest, AGroupConvertsAsAWholeTreeWithoutTheAttributesStatus) {
    GroupRecords records;
    const dtpAttributeGroupDetail group = dtpAttributeGroupAdaptor::convert(&records.top);
    EXPECT_EQ(group.status, L"OK");
    EXPECT_EQ(group.attribID.id, L"G");
    EXPECT_EQ(group.name, L"Group");
    ASSERT_EQ(group.groups.size(), 1u) << "an absent sub-group is skipped";
    // The fixture gives inner no status, and top's "OK" must not spread down to it.
    EXPECT_EQ(group.groups[0].status, L"");
    ASSERT_EQ(group.groups[0].attributes.size(), 1u);
    EXPECT_EQ(group.groups[0].attributes[0].name, L"B\u00e9ta");
    EXPECT_EQ(group.groups[0].attributes[0].status, L"");
    ASSERT_EQ(group.attributes.size(), 1u);
    EXPECT_EQ(group.attributes[0].toString(), L"dtpAttributeDetail(A, Alpha)");

    // The cast chooses the overload, as convert also takes other record pointers and a bare
    // nullptr would not say which.
    const dtpAttributeGroupDetail none =
        dtpAttributeGroupAdaptor::convert(static_cast<attrib__AttributeGroupDetail*>(nullptr));
    EXPECT_TRUE(none.status.empty() && none.attribID.id.empty() && none.name.empty());
    EXPECT_TRUE(none.groups.empty() && none.attributes.empty());
}

TEST(dtpAttributeGroupAdaptorTest, ATransformListCountsOnlyWithAnOKStatus) {
    attrib__Transformation upper;
    upper.id = "T";
    upper.name = "Upper";
    attrib__TransformList list;
    list.Transforms = {&upper, nullptr};
    // The list holds a real transformation throughout, so an empty result can only come from the
    // status. The match is exact: neither case nor a trailing blank is forgiven.
    for (const char* status : {"", "ok", "OK ", "Failed"}) {
        list.status = status;
        EXPECT_TRUE(dtpAttributeGroupAdaptor::convert(&list).empty()) << status;
    }
    list.status = "OK";
    const std::vector<dtpTransformation> transformations = dtpAttributeGroupAdaptor::convert(&list);
    ASSERT_EQ(transformations.size(), 1u);
    // The test sets no status on upper itself, yet the converted value is expected to carry "OK".
    EXPECT_EQ(transformations[0].status, L"OK");
    EXPECT_EQ(transformations[0].id.id, L"T");
    EXPECT_EQ(transformations[0].name, L"Upper");
    EXPECT_TRUE(dtpAttributeGroupAdaptor::convert(static_cast<attrib__TransformList*>(nullptr)).empty());

    const dtpTransformation none = dtpAttributeGroupAdaptor::convert(static_cast<attrib__Transformation*>(nullptr));
    EXPECT_TRUE(none.status.empty() && none.id.empty() && none.name.empty());
}

TEST(dtpAttributeGroupValuesTest, TextForms) {
    // The number 2 and the transformation "T" belong to the id but appear in neither text form.
    const dtpAttributeDetail weight(dtpAttribID(L"W", 2, dtpTransformation::ID(L"T")), L"Weight");
    EXPECT_EQ(weight.toString(), L"dtpAttributeDetail(W, Weight)");
    EXPECT_EQ(dumpedText(weight), "dtpAttributeDetail(W, Weight)\n");

    dtpAttributeGroupDetail inner;
    inner.attribID = dtpAttribID(L"H");
    inner.name = L"Inner";
    inner.attributes.push_back(dtpAttributeDetail(dtpAttribID(L"B"), L"Beta"));
    dtpAttributeGroupDetail group;
    group.status = L"OK";
    group.attribID = dtpAttribID(L"G");
    group.name = L"Group";
    group.groups.push_back(inner);
    group.attributes.push_back(weight);
    EXPECT_EQ(group.toString(), L"dtpServiceResult(OK)");
    // Sub-groups come before attributes, each after a line break and 16 blanks. The indent does
    // not grow with depth: Beta, two levels down, has the same 16 blanks as Weight.
    const std::string blanks(16, ' ');
    EXPECT_EQ(dumpedText(group), "dtpServiceResult(OK)\ndtpAttributeGroupDetail(G, Group)\n"
                                 "\n" + blanks + "dtpServiceResult()\ndtpAttributeGroupDetail(H, Inner)\n"
                                 "\n" + blanks + "dtpAttributeDetail(B, Beta)\n"
                                 "\n" + blanks + "dtpAttributeDetail(W, Weight)\n");

    const dtpAttributeGroupDetail copy = group;
    EXPECT_EQ(copy.groups[0].attributes[0].name, L"Beta") << "a copy holds the whole tree";
}

}  // namespace

}  // namespace dtpattributegroupvaluestest
