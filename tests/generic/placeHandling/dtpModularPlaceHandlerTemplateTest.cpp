// Copying the template's first spread to the destination and fitting the filled items: the
// page range of the template, the frames of further spreads, the versions without a layer of
// their own, the cached layer mismatch and the bounded adjustment with its retrigger.

#include "generic/dtpTemplateItem.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace dtpmodularplacehandlertemplatetest {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace placetest;

namespace {

// How often a text occurs in the log.
std::size_t occurrences(const std::string& logged, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1)) ++count;
    return count;
}

class dtpModularPlaceHandlerTemplateTest : public ModularPlaceFixture {
protected:
    // Copies the template for the versions at the top of the destination's first column.
    std::vector<dtpPageItem*> copy(const dtpVersionDetailList& versions, std::string* logged = nullptr) {
        placeAt(kBoot, 0, 0);
        EXPECT_TRUE(handler().initPlaceColumnData());
        std::vector<dtpPageItem*> copied;
        bool mismatch = false;
        const std::string log =
            loggedWhile([&] { handler().copyTemplateFramesToDestination(copied, versions, mismatch, false); });
        EXPECT_FALSE(mismatch);
        if (logged != nullptr) *logged = log;
        return copied;
    }
    static dtpVersionDetailList baseEdition() {
        return {version(L"V-BASE", {L"Text", L"Images"})};
    }
    static dtpVersionDetailList editions(const std::vector<dtpVersionDetail>& versions) {
        return dtpVersionDetailList(versions.begin(), versions.end());
    }
    void release(std::vector<dtpPageItem*>& copied) {
        for (dtpPageItem* item : copied) delete item;
        copied.clear();
    }
};

// The frame's right edge beyond the right edge of an even-numbered first page: by 0.00001 it
// does not cross onto the facing page, by 0.00002 it does and the template covers two pages.
TEST_F(dtpModularPlaceHandlerTemplateTest, AFrameCrossesTheFirstPagesOuterEdgeOnlyWhenSignificantlyBeyondIt) {
    const struct {
        double beyond;
        int pages;
    } cases[] = {{0, 1}, {0.00001, 1}, {0.00002, 2}};
    templateBuilder.Section(0, 2);
    buildDocuments();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beyond);
        rebuildTemplate();
        ASSERT_EQ(templateDoc->getDocumentHelper()->getPageNumber(0), 2);
        templateText(0, PMRect(400, 36, 600 + c.beyond, 60), "<KARNREF A=\"A-Name\"/>", "Text");

        std::vector<dtpPageItem*> copied = copy(baseEdition());

        EXPECT_EQ(copied.size(), 1u);
        EXPECT_EQ(handler().templatePageCount(), c.pages);
        release(copied);
    }
}

// Frames of the template's second and third spreads are left out, with one alert.
TEST_F(dtpModularPlaceHandlerTemplateTest, OnlyTheFirstSpreadIsCopied) {
    buildDocuments(3);
    templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
    templateText(1, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
    templateText(2, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");

    std::string logged;
    std::vector<dtpPageItem*> copied = copy(baseEdition(), &logged);

    EXPECT_EQ(copied.size(), 1u);
    EXPECT_EQ(framesOn(L"Text").size(), 1u);
    EXPECT_EQ(occurrences(logged, "The template's items lie on several spreads; only those of the first spread were placed."), 1u) << logged;
    EXPECT_EQ(handler().templatePageCount(), 1);
    release(copied);
}

// Of two versions one owns no layer: the alert is shown once and the copy is made; a single
// such version, or the check switched off, raises nothing.
TEST_F(dtpModularPlaceHandlerTemplateTest, AVersionWithoutALayerOfItsOwnIsReportedAmongSeveral) {
    const struct {
        const char* what;
        dtpVersionDetailList versions;
        bool check;
        std::size_t alerts;
    } cases[] = {
        {"two versions, one without layer", editions({version(L"V-BASE", {L"Text"}), version(L"V-UK")}), true, 1},
        {"the check off", editions({version(L"V-BASE", {L"Text"}), version(L"V-UK")}), false, 0},
        {"one version", editions({version(L"V-UK")}), true, 0},
    };
    buildDocuments();
    templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        modular.reset();
        request.layerMissmatchState = dtpPlaceData::LAYERS_NOT_TESTED;
        handler().checkVersionLayers(c.check);
        std::string logged;
        std::vector<dtpPageItem*> copied = copy(c.versions, &logged);

        EXPECT_EQ(occurrences(logged, "A version of the plan has no layer of its own; its items go onto the layers of the other versions."), c.alerts);
        EXPECT_EQ(copied.size(), 1u);
        release(copied);
    }
}

// The destination's "Text" carries the UK edition: placing the base edition copies nothing,
// shows the alert and answers true; the request remembers it, so that its next object
// answers true at once without asking for versions.
TEST_F(dtpModularPlaceHandlerTemplateTest, AMismatchingRequestCopiesNothingAndItsNextObjectIsDoneAtOnce) {
    buildDocuments();
    versionedFrame(600, "Text", "V-UK");
    templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
    placeAt(kBoot, 0, 0);
    ObservedEvents observed;

    bool placed = false;
    std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_TRUE(placed);
    EXPECT_THAT(logged, HasSubstr("The item cannot be placed: its layer already carries another version. Choose another layer or version."));
    EXPECT_EQ(framesOn(L"Text").size(), 1u) << "only the frame that was there";
    EXPECT_EQ(request.layerMissmatchState, dtpPlaceData::LAYERS_MISMATCH);
    EXPECT_EQ(observed.events, std::vector<int>{}) << "no copy, so no copy events";

    const std::size_t mappings = server.server->requests().forOperation("getMapping").size();
    request.appendItem(kShoe);
    request.itemCursor = 1;
    modular.reset();
    logged = loggedWhile([&] { placed = handler().place(); });
    EXPECT_TRUE(placed);
    EXPECT_EQ(server.server->requests().forOperation("getMapping").size(), mappings);
    EXPECT_THAT(logged, Not(HasSubstr("Copy Template Frames to Destination - ENTER")));
    EXPECT_EQ(framesOn(L"Text").size(), 1u);
}

// An observer of the adjustment events that asks for the adjustment again a number of times
// (-1: always).
class Retrigger : public Observer {
public:
    explicit Retrigger(int times) : times(times) { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        seen.push_back(events->getEvent());
        if (events->getEvent() == dtpKARNLogicEvent::AfterMountAdjustEvent && times != 0) {
            if (times > 0) --times;
            events->setValue(dtpKARNLogicEvent::RETRIGGER_EVENT, L"1");
        }
    }
    int times;
    std::vector<int> seen;
};

// An empty list is one pass with both events; one retrigger runs the adjustment once more;
// an observer that always asks is followed 99 times and then reported.
TEST_F(dtpModularPlaceHandlerTemplateTest, TheAdjustmentRunsAgainWhenAskedButNotWithoutEnd) {
    std::vector<dtpTemplateItem*> none;
    const struct {
        const char* what;
        int retriggers;
        std::size_t events;
        bool reported;
    } cases[] = {
        {"no retrigger", 0, 2, false},
        {"one retrigger", 1, 4, false},
        {"always", -1, 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Retrigger observer(c.retriggers);
        int passes = 0;
        const std::string logged = loggedWhile([&] { passes = ModularHandler::adjust(none, 100, false); });
        EXPECT_EQ(passes, 1);
        ASSERT_EQ(observer.seen.size(), c.events);
        EXPECT_EQ(observer.seen.front(), dtpKARNLogicEvent::BeforeMountAdjustEvent);
        EXPECT_EQ(observer.seen.back(), dtpKARNLogicEvent::AfterMountAdjustEvent);
        EXPECT_EQ(logged.find("asked to adjust again") != std::string::npos, c.reported) << logged;
    }

    Retrigger quiet(-1);
    EXPECT_EQ(ModularHandler::adjust(none, 100, true), 1);
    EXPECT_TRUE(quiet.seen.empty()) << "suppressed events are not raised, so nothing retriggers";
}

}  // namespace

namespace {

// An installed place adaptor that counts the copies handed to it.
class CopyCountingAdaptor : public dtpPlaceHandler::PlaceAdaptor {
public:
    CopyCountingAdaptor() { dtpPlaceHandler::fPlaceAdaptor = this; }
    ~CopyCountingAdaptor() override { dtpPlaceHandler::fPlaceAdaptor = nullptr; }
    void update(Subject*) override {}
    dtpVersionDetailList getVersionMapping(const dtpPlaceData&, const dtpDocument&) const override { return {}; }
    void pubTemplateItemsCopied(dtpDocument&, std::vector<dtpPageItem*>) const override {}
    void docCreatedFromPubTemplate(dtpDocument&) const override {}
    bool includeItemInLayoutPickup(const std::unique_ptr<dtpPageItem>&) const override { return true; }
    void storeLayoutPickupMappingInfo(std::set<std::wstring>&, std::map<std::wstring, std::set<std::wstring>>&,
                                      std::map<std::wstring, dtpVersionDetail>&,
                                      std::map<std::wstring, std::set<std::wstring>>&) const override {}
    void adaptCopiedItems(dtpPlaceHandler&, std::vector<dtpPageItem*>& copied) override { adapted.push_back(copied.size()); }
    std::vector<std::size_t> adapted;
};

}  // namespace

// The installed adaptor adapts the copies, unless the copy is its own.
TEST_F(dtpModularPlaceHandlerTemplateTest, TheInstalledAdaptorAdaptsTheCopiesUnlessItCopiedThem) {
    buildDocuments();
    templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
    CopyCountingAdaptor adaptor;
    for (const bool fromAdaptor : {false, true}) {
        SCOPED_TRACE(fromAdaptor);
        modular.reset();
        request.layerMissmatchState = dtpPlaceData::LAYERS_NOT_TESTED;
        placeAt(kBoot, 0, 0);
        ASSERT_TRUE(handler().initPlaceColumnData());
        std::vector<dtpPageItem*> copied;
        bool mismatch = false;
        handler().copyTemplateFramesToDestination(copied, baseEdition(), mismatch, fromAdaptor);
        EXPECT_EQ(copied.size(), 1u);
        release(copied);
    }
    EXPECT_EQ(adaptor.adapted, std::vector<std::size_t>{1});
}

}  // namespace dtpmodularplacehandlertemplatetest
