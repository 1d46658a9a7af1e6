/*
 * Checks how an attribute identifier is stored in the attributes of an XML element and read back
 * by the constructor that takes an element. setXMLAttr writes one key for each part that is set
 * and removes the keys of the others. Results are mostly judged with attribIDCompare, because it
 * also covers the node filter and target object.
 */
#include "generic/dtpAttribID.h"
#include "generic/dtpXMLElement.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpattribidelementtest {

namespace {

dtpXMLElement tag(const std::wstring& text) {
    dtpXMLElement e;
    e.setString(text);
    return e;
}

// No part is empty or zero, since such a part would get no key and go untested.
dtpAttribID full() {
    dtpAttribID a(L"attr", -2, dtpTransformation::ID(L"trans"));
    a.setSourceRef(L"source", L"filter");
    a.setAttributeRef(L"reference");
    a.attributeRef.targetObject = dtpKARNObjectRef(L"4711", L"Product");
    a.termProperty = 4;
    a.valueMode = 3;
    return a;
}

}  // namespace

TEST(dtpAttribIDElement, WritesEveryPartUnderItsKey) {
    dtpXMLElement e;
    e.setElement(L"tag", true);
    full().setXMLAttr(e);
    // The keys come out in alphabetical order, not in the order in which the parts were set.
    EXPECT_EQ(e.toString(dtpXMLElement::EmptyElement),
              L"<tag A=\"attr\" AR=\"reference\" NF=\"filter\" PN=\"-2\" SR=\"source\" TN=\"trans\" TO=\"4711\" "
              L"TOT=\"Product\" TP=\"4\" VM=\"3\" />");
    const dtpAttribID read(e);
    EXPECT_EQ(read.attribIDCompare(full()), 0) << read.toString();
}

TEST(dtpAttribIDElement, EmptyPartsRemoveTheirKeysAndOtherKeysStay) {
    dtpXMLElement e = tag(L"<tag A=\"old\" PN=\"5\" TN=\"t\" SR=\"s\" NF=\"f\" AR=\"r\" TO=\"o\" TOT=\"ot\" TP=\"1\" VM=\"1\" X=\"keep\" />");
    // The element starts with all ten keys, but the new identifier has only an ID. The other nine
    // go, including PN, TP and VM, because a zero number counts as empty.
    dtpAttribID(L"new").setXMLAttr(e);
    EXPECT_EQ(e.toString(dtpXMLElement::EmptyElement), L"<tag A=\"new\" X=\"keep\" />");

    dtpAttribID(L"").setXMLAttr(e);
    EXPECT_FALSE(e.hasAttrKey(L"A"));
}

TEST(dtpAttribIDElement, ReadsWhateverTheElementName) {
    const dtpAttribID read(tag(L"<anything A=\"x\" PN=\"3\" other=\"1\" />"));
    EXPECT_EQ(read.attribIDCompare(dtpAttribID(L"x", 3)), 0);
    EXPECT_EQ(dtpAttribID(tag(L"")).attribIDCompare(dtpAttribID()), 0);
}

TEST(dtpAttribIDElement, UnreadableNumbersReadAsZero) {
    // Covers letters, an empty value and a number too large for an int; none of them may throw or
    // leave a partial value.
    const dtpAttribID read(tag(L"<t A=\"x\" PN=\"abc\" TP=\"\" VM=\"99999999999999999999\" />"));
    EXPECT_EQ(read.priceNumber, 0);
    EXPECT_EQ(read.termProperty, 0);
    EXPECT_EQ(read.valueMode, 0);
}

TEST(dtpAttribIDElement, LegacyNodeFilterIsRenamedAndWrittenBackRenamed) {
    const dtpAttribID read(tag(L"<t A=\"x\" SR=\"varel.pseudoChildrenAttribID\" NF=\"Limit to Section Object Types\" />"));
    EXPECT_EQ(read.sourceRef.nodeFilter, L"Sections Only - Sort by Section Name");
    dtpXMLElement written;
    read.setXMLAttr(written);
    EXPECT_EQ(written.getAttrValue(L"NF"), L"Sections Only - Sort by Section Name");

    // Other filters are taken as they are.
    EXPECT_EQ(dtpAttribID(tag(L"<t NF=\"limit to section object types\" />")).sourceRef.nodeFilter,
              L"limit to section object types");
}

TEST(dtpAttribIDElement, TargetObjectWithoutTypeKeepsItsID) {
    const dtpAttribID read(tag(L"<t A=\"x\" AR=\"r\" TO=\"4711\" />"));
    EXPECT_EQ(read.attributeRef.targetObject.objectID, L"4711");
    EXPECT_TRUE(read.attributeRef.targetObject.objectTypeID.empty());
    // The object reference counts as empty as soon as its type is missing. Writing must therefore
    // look at the ID itself, or TO would be lost below.
    EXPECT_TRUE(read.attributeRef.targetObject.empty());

    dtpXMLElement written;
    read.setXMLAttr(written);
    EXPECT_EQ(written.getAttrValue(L"TO"), L"4711");
    EXPECT_FALSE(written.hasAttrKey(L"TOT"));
}

TEST(dtpAttribIDElement, RoundTripsThroughTheElementText) {
    dtpAttribID odd = full();
    // Quotes, angle brackets and ampersands must be escaped on writing, or parsing the text again
    // would break the element or change the ID.
    odd.id = L"a \"quoted\" <id> & more";
    odd.sourceRef.nodeFilter = L"\u00C4rger";
    dtpXMLElement e;
    e.setElement(L"T", true);
    odd.setXMLAttr(e);
    dtpXMLElement reread;
    reread.parseHierarchy(e.toString(dtpXMLElement::Hierarchy));
    EXPECT_EQ(dtpAttribID(reread).attribIDCompare(odd), 0);
}

TEST(dtpAttribIDElement, TransformationKeyIsPublic) {
    EXPECT_EQ(dtpAttribID::TRANSFORMATION_KEY, L"TN");
}

}  // namespace dtpattribidelementtest
