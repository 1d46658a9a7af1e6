// The record blocks of the "checkDBUpdate" reply, text exact: keys sorted, empty texts and
// zero ranges left out, a line feed after every line.

#include "generic/dtpFrameUpdateDataManipulator.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpframeupdatedatareporttest {

namespace {

using UpdateData = dtpFrameUpdateData::UpdateData;

// Every test goes through the one shared instance that it() hands out. The pointer is dereferenced
// unchecked, and the const reference limits the tests to const output methods.
const dtpFrameUpdateDataManipulator& report() {
    return *dtpFrameUpdateDataManipulator::it();
}

// A table record whose placed text holds angle brackets, so the output has to escape them. The
// server text and the changed attributes are set afterwards because this constructor doesn't take
// them. Width is listed before Colour on purpose: the expected text has Colour first.
UpdateData tableRecord() {
    UpdateData data(dtpAttribID(L"A-Sizes"), 12, 13, L"placed <table>");
    data.fDbValue = L"server table";
    data.fAttribChanges = {dtpAttribID(L"A-Width"), dtpAttribID(L"A-Colour")};
    return data;
}

TEST(dtpFrameUpdateDataReport, TheActionIsNamedCheckDBUpdate) {
    EXPECT_EQ(dtpFrameUpdateDataManipulator::getElementName(), L"checkDBUpdate");
}

TEST(dtpFrameUpdateDataReport, AnAttributeWritesEveryTextItHasAndNoStartAtZero) {
    UpdateData full(dtpAttribID(L"A-Name"), 4, 20, L"Old & \"new\"", L", ", L"n/a");
    full.fDbValue = L"Server name";
    full.fTableStructureMatch = true;
    EXPECT_EQ(report().outputAttribute(full),
              L"<Attr attribID=\"A-Name\" dataValue=\"Old &amp; &quot;new&quot;\" dbValue=\"Server name\" end=\"20\" "
              L"failText=\"n/a\" start=\"4\" tableStructureMatch=\"1\" textSep=\", \" />\n");

    // Start 0 is dropped while end 9 stays, and a false tableStructureMatch writes no key at all,
    // not "0".
    const UpdateData bare(dtpAttribID(L"A-Name"), 0, 9, L"", L"", L"");
    EXPECT_EQ(report().outputAttribute(bare), L"<Attr attribID=\"A-Name\" end=\"9\" />\n");
}

TEST(dtpFrameUpdateDataReport, ATableListsItsChangedAttributesAndItsTextsOnlyWhenAsked) {
    // Both outputs share this beginning. The flag only adds the two value elements before the
    // closing tag, so the changed attributes are listed either way.
    const std::wstring head = L"<Table end=\"13\" start=\"12\" tableID=\"A-Sizes\" >\n<AttribChanges >\n"
                              L"<Attrib attribID=\"A-Colour\" />\n<Attrib attribID=\"A-Width\" />\n</AttribChanges>\n";
    EXPECT_EQ(report().outputTable(tableRecord(), false), head + L"</Table>\n");
    EXPECT_EQ(report().outputTable(tableRecord(), true),
              head + L"<PlacedValue tableValue=\"placed &lt;table&gt;\" />\n"
                     L"<DatabaseValue tableValue=\"server table\" />\n</Table>\n");
}

TEST(dtpFrameUpdateDataReport, RepeatsAndSectionsListPlacedAndServerObjects) {
    // The range -1 to -1 is written as it is, since only zero counts as absent. P-2 is given
    // before P-1 to show the sorting, and P-1 appears in both lists because neither is reduced by
    // the other.
    UpdateData section({dtpKARNObjectRef(L"P-2", L"Product"), dtpKARNObjectRef(L"P-1", L"Product")}, true, -1, -1);
    section.fDatabaseObjects = {dtpKARNObjectRef(L"P-1", L"Product")};
    EXPECT_EQ(report().outputRepeatTemplateSection(L"TemplateSection", section),
              L"<TemplateSection end=\"-1\" start=\"-1\" >\n"
              L"<PlacedData >\n<Object objectID=\"P-1\" objectTypeID=\"Product\" />\n"
              L"<Object objectID=\"P-2\" objectTypeID=\"Product\" />\n</PlacedData>\n"
              L"<DatabaseData >\n<Object objectID=\"P-1\" objectTypeID=\"Product\" />\n</DatabaseData>\n"
              L"</TemplateSection>\n");
    // An empty object set still writes an opening and a closing tag, not the self-closing form.
    EXPECT_EQ(report().outputObjectRef(L"RepeatArea", {}), L"<RepeatArea >\n</RepeatArea>\n");
}

TEST(dtpFrameUpdateDataReport, AssetsConditionsAndGroupsWriteTheirIdentifiersAndRanges) {
    const UpdateData asset(dtpAttribID(L"MainImage"), std::set<dtpAssetDetail>{});
    EXPECT_EQ(report().outputAsset(asset), L"<Asset assetsID=\"MainImage\" />\n");

    // The condition has no attribute identifier of its own; its changed attributes are nested just
    // as in a table.
    UpdateData condition(3, 8);
    condition.fAttribChanges = {dtpAttribID(L"A-Stock")};
    EXPECT_EQ(report().outputCondRef(condition),
              L"<CondRef end=\"8\" start=\"3\" >\n<AttribChanges >\n<Attrib attribID=\"A-Stock\" />\n"
              L"</AttribChanges>\n</CondRef>\n");

    // The group was given A-Weight as a placed attribute, yet the element has no children: placed
    // attributes don't reach the text.
    const UpdateData group(dtpAttribID(L"AG-Specs"), 0, 40, std::set<dtpAttribID>{dtpAttribID(L"A-Weight")});
    EXPECT_EQ(report().outputAttributeGroup(group), L"<AttrGroup attribGroupID=\"AG-Specs\" end=\"40\" />\n");
}

}  // namespace

}  // namespace dtpframeupdatedatareporttest
