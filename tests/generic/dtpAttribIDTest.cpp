/*
 * Pins the ordering, text form, clearing and setters of dtpAttribID and of its source and
 * attribute references. Many tests start from full(), change one part and look at what follows.
 * attribIDCompare weighs every part and is the measure of equality throughout, whereas compare
 * also accepts identifiers of other classes. toString and empty() see fewer parts, so equal text
 * or emptiness does not mean equal identifiers.
 */
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNStringSupport.h"

#include "LoggedOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace dtpattribidtest {

namespace {

// Reduces a result to -1, 0 or 1, so the tests depend on its direction and not its size: 5 gives 1
// - 0 = 1, and -7 gives 0 - 1 = -1.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// An identifier with every part set, for changing one part at a time.
dtpAttribID full() {
    dtpAttribID a(L"attr", 2, dtpTransformation::ID(L"trans"));
    a.setSourceRef(L"source", L"filter");
    a.setAttributeRef(L"reference");
    // Has to follow setAttributeRef, which replaces the whole reference and would empty the target
    // again.
    a.attributeRef.targetObject = dtpKARNObjectRef(L"4711", L"Product");
    a.termProperty = 1;
    a.valueMode = 3;
    return a;
}

}  // namespace

TEST(dtpAttribID, ComparesThePartsInOrder) {
    // Each case changes one part of b; the parts earlier in the chain are equal, so that part decides,
    // whatever the later parts say (they are made to point the other way).
    const struct {
        const char* part;
        // The values are lower only in relation to full(): "att" is a prefix of "attr", "A" (65)
        // comes before "a" (97), and "10" comes before "4711" as text.
        std::function<void(dtpAttribID&)> lower;  // makes a part of b compare lower than full()
    } cases[] = {
        {"attribute id, a prefix", [](dtpAttribID& b) { b.id = L"att"; }},
        {"attribute id, code points", [](dtpAttribID& b) { b.id = L"Attr"; }},
        {"price number", [](dtpAttribID& b) { b.priceNumber = 1; }},
        {"price number, signed", [](dtpAttribID& b) { b.priceNumber = -2; }},
        {"transformation", [](dtpAttribID& b) { b.transformation.id = L"tran"; }},
        {"source-reference id", [](dtpAttribID& b) { b.sourceRef.id = L"Source"; }},
        {"node filter", [](dtpAttribID& b) { b.sourceRef.nodeFilter = L""; }},
        {"attribute-reference id", [](dtpAttribID& b) { b.attributeRef.id = L"ref"; }},
        {"target object id", [](dtpAttribID& b) { b.attributeRef.targetObject.objectID = L"10"; }},
        {"target object type", [](dtpAttribID& b) { b.attributeRef.targetObject.objectTypeID = L"Asset"; }},
        {"term property", [](dtpAttribID& b) { b.termProperty = 0; }},
        {"value mode", [](dtpAttribID& b) { b.valueMode = -3; }},
    };
    // Except in the last case, b also gets value mode 100 against 3 in full(). If a later part
    // were weighed too early, b would come out greater. Value mode ends the chain, so its own case
    // keeps -3.
    for (const auto& c : cases) {
        dtpAttribID a = full();
        dtpAttribID b = a;
        c.lower(b);
        // Later parts pointing the other way must not matter.
        if (std::string(c.part) != "value mode") b.valueMode = 100;
        EXPECT_EQ(sign(b.attribIDCompare(a)), -1) << c.part;
        EXPECT_EQ(sign(a.attribIDCompare(b)), 1) << c.part;
        // For two identifiers of the same class, compare and operator< must agree with
        // attribIDCompare; otherwise sorted containers would order them differently from direct
        // calls.
        EXPECT_EQ(sign(b.compare(a)), -1) << c.part;
        EXPECT_TRUE(b < a) << c.part;
    }
    EXPECT_EQ(full().attribIDCompare(full()), 0);
    EXPECT_EQ(dtpAttribID().attribIDCompare(dtpAttribID()), 0);
}

TEST(dtpAttribID, PriceNumbersBeforeLaterAttributeIDs) {
    EXPECT_LT(dtpAttribID(L"x", 1).attribIDCompare(dtpAttribID(L"x", 2)), 0);
    // The attribute ID outranks the price number: x with 2 still comes before y with 1.
    EXPECT_LT(dtpAttribID(L"x", 2).attribIDCompare(dtpAttribID(L"y", 1)), 0);
    EXPECT_LT(dtpAttribID(L"x", -1).attribIDCompare(dtpAttribID(L"x", 0)), 0);
    // IDs are compared as text, not as numbers or by dictionary order: "10" precedes "9" because
    // "1" precedes "9", and "B" (66) precedes "a" (97).
    EXPECT_LT(dtpAttribID(L"10").attribIDCompare(dtpAttribID(L"9")), 0);
    EXPECT_LT(dtpAttribID(L"B").attribIDCompare(dtpAttribID(L"a")), 0);
}

TEST(dtpAttribID, NodeFilterAndTargetObjectMakeIdentifiersUnequalButNotTheirText) {
    dtpAttribID a(L"attr");
    a.setSourceRef(L"src", L"");
    dtpAttribID filtered = a;
    filtered.sourceRef.nodeFilter = L"Sections Only - Sort by Section Name";
    dtpAttribID targeted = a;
    targeted.attributeRef.targetObject = dtpKARNObjectRef(L"1", L"Product");

    EXPECT_NE(a.attribIDCompare(filtered), 0);
    EXPECT_NE(a.attribIDCompare(targeted), 0);
    // The text leaves out the node filter and the target object, so it cannot serve as a key or as
    // a test for equality.
    EXPECT_EQ(a.toString(), filtered.toString());
    EXPECT_EQ(a.toString(), targeted.toString());

    // The fourth entry repeats the first and is dropped, while the filtered and targeted
    // identifiers stay apart, which leaves 3.
    const std::set<dtpAttribID> keys = {a, filtered, targeted, a};
    EXPECT_EQ(keys.size(), 3u);
}

TEST(dtpAttribID, ComparingWithAnotherClassIsNeverEqualAndAlwaysTheSameWay) {
    const dtpAttribID attribID(L"C1");
    const dtpContextID context(L"C1");
    // Both IDs read "C1", so only the class separates them. The direction is left open, but it
    // must not change between calls, or a container sorted by compare would lose its order.
    const int first = attribID.compare(context);
    EXPECT_TRUE(first == -1 || first == 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(attribID.compare(context), first);

    // The parts of the identifier are other classes too.
    const dtpAttribID::SourceRefID source(L"C1", L"");
    EXPECT_NE(attribID.compare(source), 0);
    const dtpAttribID::AttributeRefID reference(L"C1");
    EXPECT_NE(reference.compare(context), 0);
    EXPECT_EQ(reference.compare(context), reference.compare(context));
}

TEST(dtpAttribIDSourceRefID, ComparesIDThenNodeFilterAndTracesOtherClasses) {
    using Source = dtpAttribID::SourceRefID;
    EXPECT_LT(Source(L"a", L"z").refIDCompare(Source(L"b", L"a")), 0);
    EXPECT_LT(Source(L"a", L"").refIDCompare(Source(L"a", L"f")), 0);
    EXPECT_EQ(Source(L"a", L"f").refIDCompare(Source(L"a", L"f")), 0);
    EXPECT_GT(Source(L"a", L"g").compare(Source(L"a", L"f")), 0);

    const dtpContextID context(L"a");
    int result = 0;
    // loggedWhile returns what was logged while the lambda ran. Type names from typeid vary by
    // compiler, so only the fixed words around them are checked.
    const std::string logged = loggedWhile([&] { result = Source(L"a", L"").compare(context); });
    EXPECT_TRUE(result == -1 || result == 1);
    EXPECT_NE(logged.find("dtpAttribID"), std::string::npos) << logged;
    EXPECT_NE(logged.find("compare"), std::string::npos) << logged;
    EXPECT_NE(logged.find("passed typeid "), std::string::npos) << logged;
    EXPECT_NE(logged.find(" which is not "), std::string::npos) << logged;

    // The first and third keys are equal, so the value 1 is overwritten by 3 and two entries
    // remain. The empty filter sorts first, which puts the value 2 at begin().
    std::map<Source, int> children;
    children[Source(L"kids", L"f")] = 1;
    children[Source(L"kids", L"")] = 2;
    children[Source(L"kids", L"f")] = 3;
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.begin()->second, 2);
}

TEST(dtpAttribIDAttributeRefID, ComparesIDThenTargetAndClearsBoth) {
    dtpAttribID::AttributeRefID a(L"ref");
    dtpAttribID::AttributeRefID b(L"ref");
    b.targetObject = dtpKARNObjectRef(L"1", L"P");
    // The IDs are equal, so the target decides, and an empty target sorts before one that is set.
    EXPECT_LT(a.compare(b), 0);
    EXPECT_FALSE(b.empty());
    b.clear();
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(b.targetObject.objectID.empty() && b.targetObject.objectTypeID.empty());
    EXPECT_LT(b.compare(a), 0);

    // Empty tests the id alone.
    dtpAttribID::AttributeRefID targetOnly;
    targetOnly.targetObject = dtpKARNObjectRef(L"1", L"P");
    EXPECT_TRUE(targetOnly.empty());
}

TEST(dtpAttribID, TextForm) {
    // Empty text leaves its slot blank, while numbers print 0. The slots do not follow the
    // comparison order: the transformation is slot 5, after both references, yet it is compared
    // before them.
    EXPECT_EQ(dtpAttribID().toString(), L"(1), (2)0, (3), (4), (5), (6)0, (7)0");
    dtpAttribID a = full();
    a.priceNumber = -2;
    EXPECT_EQ(a.toString(), L"(1)attr, (2)-2, (3)source, (4)reference, (5)trans, (6)1, (7)3");
}

TEST(dtpAttribID, ClearKeepsPriceNumberNodeFilterAndValueMode) {
    dtpAttribID a = full();
    a.priceNumber = 3;
    a.valueMode = 2;
    // A cleared identifier is not the same as a new one. It counts as empty, but the price number,
    // node filter and value mode survive, so it is neither simple nor equal to a default one.
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.priceNumber, 3);
    EXPECT_EQ(a.sourceRef.nodeFilter, L"filter");
    EXPECT_EQ(a.valueMode, 2);
    EXPECT_TRUE(a.transformation.empty());
    EXPECT_TRUE(a.sourceRef.id.empty());
    EXPECT_TRUE(a.attributeRef.id.empty());
    EXPECT_TRUE(a.attributeRef.targetObject.objectID.empty());
    EXPECT_EQ(a.termProperty, 0);
    EXPECT_FALSE(a.isSimpleAttribID());

    // Through the base, as holders of any identifier clear it.
    dtpAttribID b = full();
    // The call goes through a base reference and must still reach the clearing of dtpAttribID
    // itself; otherwise the target object would remain. The price number 2 comes from full().
    static_cast<dtpDB_ID&>(b).clear();
    EXPECT_EQ(b.priceNumber, 2);
    EXPECT_TRUE(b.attributeRef.targetObject.objectID.empty());
}

TEST(dtpAttribID, ClearValueEmptiesTheAttributeIDOnly) {
    dtpAttribID a = full();
    // Unlike clear(), this leaves the transformation, both references and the term property in
    // place.
    a.clearValue();
    dtpAttribID expected = full();
    expected.id.clear();
    EXPECT_EQ(a.attribIDCompare(expected), 0);
}

TEST(dtpAttribID, ClearChildrenSourceDropsOnlyTheExactPseudoSource) {
    const struct {
        const wchar_t* source;
        const wchar_t* after;
    } cases[] = {
        {L"varel.pseudoChildrenAttribID", L""},
        {L"varel.pseudoChildrenAttribIDs", L"varel.pseudoChildrenAttribIDs"},
        {L"varel.pseudoChildren", L"varel.pseudoChildren"},
        {L"Varel.pseudoChildrenAttribID", L"Varel.pseudoChildrenAttribID"},
        {L"refType", L"refType"},
        {L"", L""},
    };
    // The match is on the whole string and on case: one letter more, a shorter prefix or a capital
    // V leaves the source as it was. The node filter stays even when the source goes.
    for (const auto& c : cases) {
        dtpAttribID a = full();
        a.sourceRef.id = c.source;
        a.clearChildrenSource();
        EXPECT_EQ(a.sourceRef.id, c.after) << testing::PrintToString(std::wstring(c.source));
        EXPECT_EQ(a.sourceRef.nodeFilter, L"filter");
        EXPECT_EQ(a.id, L"attr");
    }
}

TEST(dtpAttribID, SimpleOnlyWithNothingButTheAttributeID) {
    EXPECT_TRUE(dtpAttribID().isSimpleAttribID());
    EXPECT_TRUE(dtpAttribID(L"a").isSimpleAttribID());
    // Each entry sets a single part, among them the node filter and target fields that the empty()
    // tests ignore. A part added to the identifier needs an entry here as well.
    const std::function<void(dtpAttribID&)> parts[] = {
        [](dtpAttribID& a) { a.priceNumber = -1; },
        [](dtpAttribID& a) { a.transformation.id = L"t"; },
        [](dtpAttribID& a) { a.sourceRef.id = L"s"; },
        [](dtpAttribID& a) { a.sourceRef.nodeFilter = L"f"; },
        [](dtpAttribID& a) { a.attributeRef.id = L"r"; },
        [](dtpAttribID& a) { a.attributeRef.targetObject.objectID = L"o"; },
        [](dtpAttribID& a) { a.attributeRef.targetObject.objectTypeID = L"t"; },
        [](dtpAttribID& a) { a.termProperty = 4; },
        [](dtpAttribID& a) { a.valueMode = 1; },
    };
    int index = 0;
    for (const auto& set : parts) {
        // A new identifier for each entry keeps earlier parts from piling up and hiding one that
        // is not checked.
        dtpAttribID a(L"a");
        set(a);
        EXPECT_FALSE(a.isSimpleAttribID()) << "part " << index++;
    }
}

TEST(dtpAttribID, SettersReplaceTheirWholePart) {
    dtpAttribID a = full();
    // The ID and filter are replaced together, so passing an empty filter erases the old one. To
    // change the ID alone, assign sourceRef.id directly.
    a.setSourceRef(L"new", L"");
    EXPECT_EQ(a.sourceRef.id, L"new");
    EXPECT_TRUE(a.sourceRef.nodeFilter.empty());
    a.setAttributeRef(L"otherRef");
    EXPECT_EQ(a.attributeRef.id, L"otherRef");
    EXPECT_TRUE(a.attributeRef.targetObject.objectID.empty());
    a.setPriceNumber(7);
    EXPECT_EQ(a.priceNumber, 7);
    a.setTransformationID(dtpTransformation::ID(L"T9"));
    EXPECT_EQ(a.transformation.id, L"T9");

    // The attribute ID becomes the new source ID; the identifier's own source and filter play no
    // part in the result.
    const dtpAttribID::SourceRefID asSource = full().getIDAsSourceRefID();
    EXPECT_EQ(asSource.id, L"attr");
    EXPECT_TRUE(asSource.nodeFilter.empty());
}

TEST(dtpAttribID, CopiesAreIndependent) {
    dtpAttribID a = full();
    dtpAttribID b;
    b = a;
    EXPECT_EQ(a.attribIDCompare(b), 0);
    // The target sits two levels down, so changing it in b would show in a if the copy shared any
    // of its parts.
    b.attributeRef.targetObject.objectID = L"changed";
    EXPECT_EQ(a.attributeRef.targetObject.objectID, L"4711");
    // Self-assignment must keep the value, which would be lost if the target were emptied before
    // being copied.
    b = *&b;
    EXPECT_EQ(b.attributeRef.targetObject.objectID, L"changed");
}

}  // namespace dtpattribidtest
