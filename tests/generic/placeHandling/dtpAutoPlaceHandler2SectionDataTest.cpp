// A section of the run fetched from karn-sim: its auto-pagination objects, or the children of
// an auto-placed object, and the failure of the fetch.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

namespace dtpautoplacehandler2sectiondatatest {

namespace {

using SectionData = dtpAutoPlaceHandler2::SectionData;
using Mode = dtpAutoPlaceHandler2::Params::Mount::Mode;

// The session is a member, so the sample server is there before a test body runs and for as long
// as the test fetches from it.
class AutoPageSectionDataTest : public logictest::LogicDocumentFixture {
protected:
    // Each record is read under version V-BASE. The constructor does the fetch, so the returned
    // record already holds its result or its failure.
    static SectionData fetch(const std::wstring& id, const std::wstring& type, Mode mode) {
        return SectionData(placetest::version(L"V-BASE"), dtpKARNObjectRef(id, type), mode);
    }
    logictest::SampleServerSession session;
};

TEST_F(AutoPageSectionDataTest, DefaultRecordIsEmpty) {
    const SectionData none;
    // Only a record that was never asked to fetch reports itself empty here; a fetched one does
    // not, even when the fetch failed.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.fFirstPage, 1);
    EXPECT_EQ(none.fLeftSpread, 1);
    EXPECT_EQ(none.fRightSpread, 1);
    EXPECT_EQ(none.fMinPages, 2);
    EXPECT_TRUE(none.fObjects.empty());
}

TEST_F(AutoPageSectionDataTest, SectionRangeTakesTheSectionsPaginationObjects) {
    // Both modes must give the same ten objects in the same order, since both read the section's
    // own pagination list.
    for (const Mode mode : {Mode::kSectionRange, Mode::kObjectAtPosition}) {
        const SectionData section = fetch(L"SEC-FOOT", L"PublicationSection", mode);
        EXPECT_FALSE(section.empty());
        EXPECT_EQ(section.fName, L"Footwear and clothing");
        EXPECT_EQ(section.fSection, dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection"));
        // Stops the test on a shorter list, before front() and index 2 would read past its end.
        ASSERT_EQ(section.fObjects.size(), 10u);
        EXPECT_EQ(section.fObjects.front(), dtpKARNObjectRef(L"P-1001", L"Product"));
        EXPECT_EQ(section.fObjects[2], dtpKARNObjectRef(L"P-1003", L"Product"));
        EXPECT_EQ(section.fMinPages, 2);
    }
}

TEST_F(AutoPageSectionDataTest, AutoPlacedObjectTakesItsChildren) {
    const SectionData placed = fetch(L"PUB-2024", L"Publication", Mode::kObjectAutoPlace);
    EXPECT_FALSE(placed.empty());
    // The auto-placed object is no section, so fSection stays empty while its name and children
    // are still taken.
    EXPECT_TRUE(placed.fSection.empty());
    EXPECT_EQ(placed.fName, L"Trailhead Outdoor 2024");
    ASSERT_EQ(placed.fObjects.size(), 4u);
    EXPECT_EQ(placed.fObjects.front().objectID, L"SEC-FOOT");
    EXPECT_EQ(placed.fObjects[2].objectID, L"SEC-PACK");
}

TEST_F(AutoPageSectionDataTest, SectionWithoutPaginationObjectsIsTraced) {
    std::string log;
    log = loggedWhile([&] {
        const SectionData section = fetch(L"PUB-2024", L"Publication", Mode::kSectionRange);
        EXPECT_TRUE(section.fObjects.empty());
        // The section reference is set although no objects came back. That tells a section with
        // nothing to paginate from a failed fetch, which leaves both empty.
        EXPECT_FALSE(section.fSection.empty());
    });
    EXPECT_NE(log.find("No autopage items in section PUB-2024"), std::string::npos) << log;
}

TEST_F(AutoPageSectionDataTest, FailedFetchIsReportedAndKeepsTheDefaults) {
    std::string log;
    log = loggedWhile([&] {
        const SectionData missing = fetch(L"SEC-NONE", L"PublicationSection", Mode::kSectionRange);
        // empty() does not report success: after a failure it is false while name, section and
        // objects are all unset.
        EXPECT_FALSE(missing.empty());
        EXPECT_TRUE(missing.fName.empty());
        EXPECT_TRUE(missing.fSection.empty());
        EXPECT_TRUE(missing.fObjects.empty());
    });
    EXPECT_NE(log.find("Section info status"), std::string::npos) << log;
}

}  // namespace

}  // namespace dtpautoplacehandler2sectiondatatest
