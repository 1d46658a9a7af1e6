// The run on the working copy of DOC-FOOT-BUILT and of the sample's DOC-FOOT-ACTUAL: unmounting
// an object and starting where it stood, continuing after the mounted items, starting at the
// page top, and the whole run with its result.

#include "generic/dtpKARNLogicEvent.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

namespace dtpautoplacehandler2runtest {

namespace {

using autopagetest::ProbeHandler;
namespace fs = std::filesystem;

class AutoPageRunTest : public autopagetest::AutoPageRunFixture {
protected:
    // The page indexes of the events of the kind raised while the action runs.
    template <typename Action>
    static std::vector<long> pagesOf(dtpKARNLogicEvent::Event event, Action&& action) {
        std::vector<long> pages;
        const logictest::EventObserver observer([&] {
            if (dtpKARNLogicEvent::it()->getEvent() == event) {
                pages.push_back(std::stol(dtpKARNLogicEvent::it()->getValue(dtpKARNLogicEvent::PAGEID)));
            }
        });
        action();
        return pages;
    }
    // The pasteboard location of a point of the page given in page coordinates.
    static dtpLocation onPage(dtpDocument& document, int pageIndex, double x, double y) {
        const dtpSpaceUsageModel::PageInfo info = pageInfo(document, pageIndex);
        return {info.page.left + x, info.page.top + y};
    }
};

TEST_F(AutoPageRunTest, UnmountingAnObjectDeletesItsItemsAndStartsWhereItStood) {
    ProbeHandler handler(actualRun("", unmount("P-1003")), false, nullptr, 0);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    const std::vector<long> announced = pagesOf(dtpKARNLogicEvent::BeforeUnmountEvent, [&] {
        handler.prepareToPerform(false);
    });
    EXPECT_EQ(announced, (std::vector<long>{1, 2}));

    std::map<int, std::vector<std::wstring>> products = mountedProducts(handler.fDestDoc);
    EXPECT_EQ(products.count(1), 0u) << "page 2 held P-1003 alone";
    ASSERT_EQ(products.count(2), 1u);
    EXPECT_EQ(std::count(products[2].begin(), products[2].end(), L"P-1003"), 0);
    EXPECT_EQ(products[0], (std::vector<std::wstring>{L"P-1001", L"P-1001", L"P-1002", L"P-1002"}));

    // The top of the first deleted item: page 2, its first column.
    EXPECT_EQ(handler.fPageIndex, 1);
    EXPECT_EQ(handler.fPageNumber, 2);
    const dtpLocation start = onPage(handler.fDestDoc, 1, columnLeft(0), kMargin);
    EXPECT_NEAR(handler.fPlaceData.destLocation.x, start.x, 0.001);
    EXPECT_NEAR(handler.fPlaceData.destLocation.y, start.y, 0.001);
    EXPECT_EQ(handler.fNthOnPage, 0);
    EXPECT_EQ(handler.fNthInColumn, 0);

    // The run takes the versions of the unmounted items.
    std::vector<std::wstring> versions;
    for (const dtpVersionDetail& version : handler.fVersions) versions.push_back(version.versionID);
    EXPECT_EQ(versions, (std::vector<std::wstring>{L"V-BASE", L"V-UK"}));
    EXPECT_EQ(handler.fPlaceData.versionObjectIDs, (std::vector<std::wstring>{L"V-BASE", L"V-UK"}));

    // Every page of the actual document has its record; the remaining items are recorded.
    ASSERT_EQ(handler.fMountRecord.fPages.size(), 4u);
    EXPECT_TRUE(handler.fMountRecord.fPages[1].empty());
    EXPECT_FALSE(handler.fMountRecord.fPages[3].empty());
}

// The sample's actual document as a previous run left it: P-1003 runs on from the last column
// of its first page into the first column of the next.
TEST_F(AutoPageRunTest, UnmountingFromTheSamplesActualDocumentTakesTheObjectOffBothItsPages) {
    ProbeHandler handler(params("<autopage2 V=\"V-BASE\" actualDocID=\"DOC-FOOT-ACTUAL\">" + unmount("P-1003") +
                                "</autopage2>"),
                         false, nullptr, 0);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    const std::map<int, std::vector<std::wstring>> before = mountedProducts(handler.fDestDoc);
    ASSERT_EQ(before.size(), 4u) << "ten products on four pages";
    const std::vector<long> announced = pagesOf(dtpKARNLogicEvent::BeforeUnmountEvent, [&] {
        handler.prepareToPerform(false);
    });
    EXPECT_EQ(announced, (std::vector<long>{0, 1}));

    const std::map<int, std::vector<std::wstring>> after = mountedProducts(handler.fDestDoc);
    for (const auto& [page, products] : after)
        EXPECT_EQ(std::count(products.begin(), products.end(), L"P-1003"), 0) << "page index " << page;
    EXPECT_EQ(handler.fPageIndex, 0) << "the run starts where P-1003 began";
}

TEST_F(AutoPageRunTest, WithoutUnmountsMountingContinuesAfterTheLastMountedItem) {
    ProbeHandler handler(actualRun(), false, nullptr, 0);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    handler.prepareToPerform(false);
    // P-1010 ends in the second column of page 4, lowest of that column.
    const autopagetest::MountedFrame& last = frames.back();
    ASSERT_EQ(last.product, L"P-1010");
    const dtpLocation expected = onPage(handler.fDestDoc, 3, columnLeft(1), last.bottom);
    EXPECT_EQ(handler.fPageIndex, 3);
    EXPECT_EQ(handler.fPageNumber, 4);
    EXPECT_NEAR(handler.fPlaceData.destLocation.x, expected.x, 0.001);
    EXPECT_NEAR(handler.fPlaceData.destLocation.y, expected.y, 0.001);
    // Before that point lie P-1008 and P-1009 in the first column and P-1009 and P-1010 in the
    // second; each column counts its own.
    EXPECT_EQ(handler.fNthOnPage, 4);
    EXPECT_EQ(handler.fNthInColumn, 2);
}

TEST_F(AutoPageRunTest, FlowingFromThePageTopStartsAtTheFirstColumnsTop) {
    ProbeHandler handler(actualRun(" flowFromPageTop=\"1\""), false, nullptr, 0);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    handler.prepareToPerform(true);
    const dtpLocation top = onPage(handler.fDestDoc, 0, columnLeft(0), kMargin);
    EXPECT_EQ(handler.fPageIndex, 0);
    EXPECT_EQ(handler.fPageNumber, 1);
    EXPECT_NEAR(handler.fPlaceData.destLocation.x, top.x, 0.001);
    EXPECT_NEAR(handler.fPlaceData.destLocation.y, top.y, 0.001);
    EXPECT_EQ(handler.fNthOnPage, 0);
}

TEST_F(AutoPageRunTest, ARunUnmountingAnObjectAnswersWhereTheNextRunStarts) {
    suppressWriteBack();
    std::wstring result;
    std::vector<long> unmounted;
    std::vector<long> finished;
    {
        ProbeHandler handler(actualRun(" firstPage=\"1\"", unmount("P-1003")), false, nullptr, 0);
        finished = pagesOf(dtpKARNLogicEvent::AfterAutopageEvent, [&] {
            unmounted = pagesOf(dtpKARNLogicEvent::BeforeUnmountEvent, [&] { result = handler.perform(); });
        });
        // The whole document is one range, saved as a file only, and the working copy closed.
        EXPECT_TRUE(handler.fSaveDocPositions.empty());
        EXPECT_EQ(handler.fDestDoc.getDocumentHelper(), nullptr);
    }
    EXPECT_EQ(unmounted, (std::vector<long>{1, 2}));
    EXPECT_EQ(finished, std::vector<long>{1});
    EXPECT_NE(result.find(L"firstPage=\"5\""), std::wstring::npos) << dtpKARNStringUtils::toUTF8(result);
    EXPECT_TRUE(sent("documentWrite").empty());
    EXPECT_TRUE(fs::exists(documentsFolder() / "1-EmptySection"));
    EXPECT_TRUE(fs::exists(documentsFolder() / "AutoPageTemp.indd")) << "closed without deleting its file";
}

}  // namespace

namespace {

using Mode = dtpAutoPlaceHandler2::Params::Mount::Mode;

class AutoPageMountWalkTest : public autopagetest::AutoPageRunFixture {};

// Each request makes the current section from the server: a section range and an object at a
// position their section, an auto-placed object its children; the first page is the run's and
// the minimum pages stay those of the last mount response.
TEST_F(AutoPageMountWalkTest, EachRequestFetchesItsSectionWithTheRunsFirstPage) {
    struct Case {
        Mode mode;
        dtpKARNObjectRef expectedSection;
        std::size_t expectedObjects;
    };
    const Case cases[] = {{Mode::kSectionRange, dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection"), 10},
                          {Mode::kObjectAtPosition, dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection"), 10},
                          {Mode::kObjectAutoPlace, dtpKARNObjectRef(), 4}};
    // Every answer asks for four pages and mounts nothing.
    modify([](karnsim::Catalogue& catalogue) {
        karnsim::MountSettings publication;
        publication.objectID = "PUB-2024";
        publication.status = "OK";
        catalogue.mountSettings.push_back(publication);
        for (karnsim::MountSettings& settings : catalogue.mountSettings) {
            settings.minPages = 4;
            settings.infos.resize(1);
            settings.infos.front().mountOption = 3;
        }
    });
    for (const Case& c : cases) {
        ProbeHandler handler(params("<autopage2 V=\"V-BASE\" firstPage=\"7\"><mount sectionID=\"SEC-FOOT\"/></autopage2>"),
                             false, nullptr, 0);
        ASSERT_EQ(handler.fParams.fMounts.size(), 1u);
        handler.fParams.fMounts.front().fMode = c.mode;
        handler.fParams.fMounts.front().fMountObject = dtpKARNObjectRef(L"PUB-2024", L"Publication");
        handler.fCurrentSectionData.fMinPages = 4;
        dtpMount::JustifyOption justify{};
        handler.performMounts(justify);
        EXPECT_FALSE(handler.fCurrentSectionData.empty()) << c.mode;
        EXPECT_EQ(handler.fCurrentSectionData.fSection, c.expectedSection) << c.mode;
        EXPECT_EQ(handler.fCurrentSectionData.fObjects.size(), c.expectedObjects) << c.mode;
        EXPECT_EQ(handler.fCurrentSectionData.fFirstPage, 7) << c.mode;
        EXPECT_EQ(handler.fCurrentSectionData.fMinPages, 4) << c.mode;
    }
}

TEST_F(AutoPageMountWalkTest, TheWalkStopsAtTheRunLimitAndReportsAnUnknownMode) {
    ProbeHandler stopped(params("<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-FOOT\"/></autopage2>"), false, nullptr, 2);
    stopped.fSaveDocPositions = {2};
    dtpMount::JustifyOption justify{};
    stopped.performMounts(justify);
    EXPECT_TRUE(stopped.fCurrentSectionData.empty()) << "the first output document is full";

    ProbeHandler unknown(params("<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-FOOT\"/></autopage2>"), false, nullptr, 0);
    unknown.fParams.fMounts.front().fMode = static_cast<Mode>(3);
    const std::string log = loggedWhile([&] { unknown.performMounts(justify); });
    EXPECT_NE(log.find("Mount mode invalid (3) - how?"), std::string::npos) << log;
}

}  // namespace

}  // namespace dtpautoplacehandler2runtest
