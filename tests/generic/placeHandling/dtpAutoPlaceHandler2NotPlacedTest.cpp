// SEC-FOOT paginated with one product that cannot be placed: the run goes on with the others,
// takes out what the failed mount left, and names the missing product with its reason in the
// result, whatever kept it out.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNLogicEvent.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/AutoPagePagesFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace dtpautoplacehandler2notplacedtest {

namespace {

using autopagetest::PageProbe;
using ::testing::HasSubstr;

const std::wstring kMissing = L"P-1004";

// What keeps P-1004 out, set up on the server before the run or while it runs.
struct Fault {
    const char* name;
    // The reason the result gives.
    const char* reason;
    std::function<void(karnsim::MountSettings&)> settings;
    // Asked again for the next page once it was placed, the server answers with this status.
    const char* reRequestStatus;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class AutoPageNotPlacedTest : public autopagetest::AutoPagePagesFixture, public ::testing::WithParamInterface<Fault> {
protected:
    AutoPageNotPlacedTest() {
        // Documents of twenty pages at least are never cut on the way.
        modify([](karnsim::Catalogue& c) {
            for (karnsim::MountSettings& settings : c.mountSettings) {
                if (settings.sectionID != "SEC-FOOT") continue;
                settings.pubTemplateSpreadForLeftPage = 2;
                settings.pubTemplateSpreadForRightPage = 1;
                settings.minPages = 20;
                karnsim::MountInfo& info = settings.infos.at(0);
                info.mountPosition = 0;
                info.mountObject = karnsim::AssetLink{"varel.asset.content", "TPL-MODULES", {}, {}};
            }
        });
    }
    // The other nine products are on the pages, and P-1004 alone is named as not placed.
    void expectOnlyTheMissingOneLeftOut(PageProbe& handler, const std::string& logged) {
        std::set<std::wstring> placed;
        for (const auto& [page, products] : mountedProducts(handler.fDestDoc)) {
            placed.insert(products.begin(), products.end());
        }
        EXPECT_EQ(placed.count(kMissing), 0u) << "nothing of it is left" << logged;
        EXPECT_EQ(placed.size(), 9u) << logged;
        ASSERT_EQ(handler.fParams.fNotPlaced.size(), 1u) << logged;
        EXPECT_EQ(handler.fParams.fNotPlaced.front().object, dtpKARNObjectRef(kMissing, L"Product"));
    }
    // Settings of P-1004's own, made from the section's and changed.
    void missingSettings(const std::function<void(karnsim::MountSettings&)>& change) {
        modify([&](karnsim::Catalogue& c) {
            for (const karnsim::MountSettings& settings : c.mountSettings) {
                if (settings.sectionID != "SEC-FOOT" || settings.objectID) continue;
                karnsim::MountSettings own = settings;
                own.objectID = dtpKARNStringUtils::toUTF8(kMissing);
                own.objectTypeID = "Product";
                change(own);
                c.mountSettings.insert(c.mountSettings.begin(), own);
                break;
            }
        });
    }
};

INSTANTIATE_TEST_SUITE_P(
    Faults, AutoPageNotPlacedTest,
    ::testing::Values(
        Fault{"TemplateMissing", "template TPL-GONE",
              [](karnsim::MountSettings& s) { s.infos.at(0).mountObject->asset = "TPL-GONE"; }, nullptr},
        Fault{"StatusNotOk", "Mount status not OK - Object locked",
              [](karnsim::MountSettings& s) { s.status = "Object locked"; }, nullptr},
        // The step that gave up is named with what it logged.
        Fault{"PlacementFails", "the placement failed (template DOC-CAMP-2023) in ",
              [](karnsim::MountSettings& s) {
                  // Picked up from last year's camping layout, which does not hold it.
                  s.infos.at(0).mountOption = 2;
                  s.infos.at(0).mountObject->asset = "DOC-CAMP-2023";
              },
              nullptr},
        Fault{"ReRequestAnsweredWithAnError", "Mount status not OK when asked again - Object locked", nullptr,
              "Object locked"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_P(AutoPageNotPlacedTest, TheOthersArePlacedAndTheMissingOneIsNamed) {
    const Fault& fault = GetParam();
    if (fault.settings) missingSettings(fault.settings);
    PageProbe handler(params("<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-FOOT\"/></autopage2>"), false, nullptr,
                      0);
    // The placement moved P-1004 on to the next page, where the server has no settings for it.
    bool moved = false;
    const logictest::EventObserver moveOn([&] {
        if (fault.reRequestStatus == nullptr || moved) return;
        if (dtpKARNLogicEvent::it()->getEvent() != dtpKARNLogicEvent::AfterMountEvent) return;
        if (handler.fPlaceData.autopageMountObject.objectID != kMissing) return;
        moved = true;
        handler.fMountedOnDifferentPage = true;
        missingSettings([&](karnsim::MountSettings& s) { s.status = fault.reRequestStatus; });
    });

    dtpMount::JustifyOption justify{};
    const std::string logged = loggedWhile([&] { handler.performMounts(justify); });

    ASSERT_NO_FATAL_FAILURE(expectOnlyTheMissingOneLeftOut(handler, logged));
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(handler.fParams.fNotPlaced.front().reason), HasSubstr(fault.reason));
    ASSERT_EQ(handler.fParams.fMounts.size(), 1u);
    EXPECT_EQ(handler.fParams.fMounts.front().fMountNth, 10) << "the section is done with";
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(handler.fParams.getResult()),
                HasSubstr("<notPlaced object=\"P-1004\" objectType=\"Product\" reason=\""));
}

// The run's end names each product it could not place once, in its log and in its result.
TEST_F(AutoPageNotPlacedTest, TheRunReportsTheMissingProductOnce) {
    missingSettings([](karnsim::MountSettings& s) { s.status = "Object locked"; });
    suppressWriteBack();
    PageProbe handler(params("<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-FOOT\"/></autopage2>"), false, nullptr,
                      0);
    std::wstring result;
    const std::string logged = loggedWhile([&] { result = handler.perform(); });

    const std::string text = dtpKARNStringUtils::toUTF8(result);
    const std::string line = "Product P-1004 was not placed: Mount status not OK - Object locked";
    const std::size_t first = logged.find(line);
    ASSERT_NE(first, std::string::npos) << logged;
    EXPECT_EQ(logged.find(line, first + 1), std::string::npos) << "once";
    EXPECT_THAT(text, HasSubstr("<notPlaced object=\"P-1004\" objectType=\"Product\" "
                                "reason=\"Mount status not OK - Object locked\" />"));
}

// The server fails the reads of object values while P-1004 is placed: whatever the placement
// put on the page without its values is taken off again, and the product is named as not
// placed.
TEST_F(AutoPageNotPlacedTest, AProductWhoseValuesCannotBeReadIsTakenOffThePage) {
    PageProbe handler(params("<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-FOOT\"/></autopage2>"), false, nullptr,
                      0);
    bool failing = false;
    bool failed = false;
    const logictest::EventObserver serverDown([&] {
        const dtpKARNLogicEvent::Event event = dtpKARNLogicEvent::it()->getEvent();
        const bool missing = handler.fPlaceData.autopageMountObject.objectID == kMissing;
        if (event == dtpKARNLogicEvent::BeforeMountEvent && missing && !failed) {
            failing = failed = true;
            // Nothing read before may stand in for the values.
            dtpObjectRetrievalInterface::it()->clearPrefetchCache(true);
            // The first read passes, so that the placement itself goes through; the reads after
            // it are refused.
            karnsim::FaultTarget target = karnsim::FaultTarget::operationNamed("getObjectList");
            target.skip = 1;
            server.server->faults().add(target, karnsim::Fault::httpStatus(503));
        } else if (failing && (event == dtpKARNLogicEvent::AfterMountEvent || !missing)) {
            failing = false;
            server.server->faults().clear();
        }
    });

    dtpMount::JustifyOption justify{};
    const std::string logged = loggedWhile([&] { handler.performMounts(justify); });

    std::size_t refused = 0;
    for (const auto& request : server.server->requests().all()) refused += request.fault.empty() ? 0 : 1;
    ASSERT_GT(refused, 0u) << "the placement asked for values" << logged;
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheMissingOneLeftOut(handler, logged));
}

// Each of P-1004's two settings names a template that is not there: both steps fail, and the
// product is named once, in the run's bookkeeping, its log and its result.
TEST_F(AutoPageNotPlacedTest, AProductWhoseStepsAllFailIsReportedOnce) {
    missingSettings([](karnsim::MountSettings& s) {
        s.infos.at(0).mountObject->asset = "TPL-GONE";
        s.infos.push_back(s.infos.at(0));
    });
    suppressWriteBack();
    PageProbe handler(params("<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-FOOT\"/></autopage2>"), false, nullptr,
                      0);
    std::wstring result;
    const std::string logged = loggedWhile([&] { result = handler.perform(); });

    ASSERT_EQ(handler.fParams.fNotPlaced.size(), 1u) << logged;
    EXPECT_EQ(handler.fParams.fNotPlaced.front().object, dtpKARNObjectRef(kMissing, L"Product"));
    const std::string line = "Product P-1004 was not placed: ";
    const std::size_t first = logged.find(line);
    ASSERT_NE(first, std::string::npos) << logged;
    EXPECT_EQ(logged.find(line, first + 1), std::string::npos) << "once\n" << logged;
    const std::string text = dtpKARNStringUtils::toUTF8(result);
    const std::string element = "<notPlaced object=\"P-1004\"";
    const std::size_t named = text.find(element);
    ASSERT_NE(named, std::string::npos) << text;
    EXPECT_EQ(text.find(element, named + 1), std::string::npos) << "once\n" << text;
}

}  // namespace

}  // namespace dtpautoplacehandler2notplacedtest
