// The "checkDBUpdate" reply written from compared frames: frames in page-item identity order,
// objects in key order with their object alone, records in the order they were added, an
// unknown record skipped, and the table texts only when asked for.

#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpPageItemIDData.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpframeupdatedatareporttest {

namespace {

using ObjectData = dtpFrameUpdateData::ObjectData;
using UpdateData = dtpFrameUpdateData::UpdateData;

// Fills a frame map by hand and compares the whole text of the report with a literal. The fixture
// supplies only a host document whose database the frame identities refer to; no server is
// involved. Entries go in against their sorted order, so the output shows whether the map order is
// kept.
class dtpFrameUpdateDataReportTest : public logictest::LogicDocumentFixture {
protected:
    dtpFrameUpdateDataReportTest() { builder.Build(); }

    // The number is chosen freely rather than taken from a placed item, which fixes the order of
    // the frames: 7 before 41.
    dtpPageItemIDData identity(std::uint32_t uid) const { return dtpPageItemIDData(UIDRef(db(), UID(uid))); }
};

TEST_F(dtpFrameUpdateDataReportTest, FramesAndObjectsAreWrittenInKeyOrderWithTheirRecordsInOrder) {
    const dtpKARNObjectRef p2(L"P-2", L"Product");
    const dtpKARNObjectRef p1(L"P-1", L"Product");
    dtpFrameUpdateDataManipulator::FrameMap frames;
    dtpFrameUpdateData& later = frames[identity(41)];
    // Gives this frame a context and a version. Frame 7 gets neither, and its element is expected
    // without those two attributes.
    later = dtpFrameUpdateData(dtpContextID(L"EN"), L"V1");
    // Keys order by context first; of a key only its object is written.
    later.add(ObjectData(dtpContextID(L"DE"), dtpWorkspaceID(L"Main"), p2, L"V9"),
              UpdateData(dtpAttribID(L"A-Name"), 0, 5, L"old", L"", L""));
    // The constructor takes the placed text only, so the served text is set separately.
    UpdateData table(dtpAttribID(L"A-Sizes"), 6, 7, L"placed");
    table.fDbValue = L"served";
    later.add(ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), p1, L""), table);
    UpdateData unknown;
    // Goes under the same key as the table before it. That object must come out with the table
    // alone and no trace of this record.
    unknown.fType = 4;
    later.add(ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), p1, L""), unknown);
    frames[identity(7)].add(ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), p1, L""),
                            UpdateData(dtpAttribID(L"MainImage"), std::set<dtpAssetDetail>{}));

    const std::wstring objectP1 = L"<ObjectData objectID=\"P-1\" objectType=\"Product\" >\n";
    // The table's start of 6 is written, whereas the attribute record above starts at 0 and is
    // expected without a start.
    const std::wstring tableOpen =
        L"<Table end=\"7\" start=\"6\" tableID=\"A-Sizes\" >\n<AttribChanges >\n</AttribChanges>\n";
    const std::wstring framesText =
        L"<FrameData frameID=\"7\" >\n" + objectP1 + L"<Asset assetsID=\"MainImage\" />\n</ObjectData>\n</FrameData>\n"
        L"<FrameData context=\"EN\" frameID=\"41\" version=\"V1\" >\n"
        L"<ObjectData objectID=\"P-2\" objectType=\"Product\" >\n"
        L"<Attr attribID=\"A-Name\" dataValue=\"old\" end=\"5\" />\n"
        L"</ObjectData>\n" + objectP1 + tableOpen + L"##FULL##</Table>\n</ObjectData>\n</FrameData>\n";
    // Both reports share one text. The mark of 8 characters stands where the table's two values
    // go, and is replaced by nothing in the short form.
    const auto expected = [&](const std::wstring& root, const std::wstring& full) {
        std::wstring text = framesText;
        text.replace(text.find(L"##FULL##"), 8, full);
        return root + L"\n" + text + L"</checkDBUpdate>";
    };

    const dtpFrameUpdateDataManipulator& report = *dtpFrameUpdateDataManipulator::it();
    EXPECT_EQ(report.outputReport(frames, false, false), expected(L"<checkDBUpdate >", L""));
    EXPECT_EQ(report.outputReport(frames, true, true),
              expected(L"<checkDBUpdate writeback=\"1\" >",
                       L"<PlacedValue tableValue=\"placed\" />\n<DatabaseValue tableValue=\"served\" />\n"));
}

}  // namespace

}  // namespace dtpframeupdatedatareporttest
