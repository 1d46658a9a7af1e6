// Layout pickup through the placement entry from last year's footwear layout, which the
// sample catalogue serves as a server document below PUB-2023.

#include "generic/dtpKARNDocDataHolder.h"
#include "tests/generic/placeHandling/LayoutPickupFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dtplayoutplacehandlersampletest {

using ::testing::HasSubstr;
using namespace placetest;

namespace {

class dtpLayoutPlaceHandlerSampleTest : public LayoutPickupFixture {
protected:
    dtpLayoutPlaceHandlerSampleTest() {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.cacheSize = 0;
        dtpKARNUtils::setKARNAppDataHolder(data);
        inVersion(L"V-BASE");
        request.mountSource = L"DOC-FOOT-2023";
    }
    // The copies, top first.
    std::vector<std::unique_ptr<dtpPageItem>> copiesByTop() const {
        std::vector<std::unique_ptr<dtpPageItem>> copies = destinationItems();
        std::stable_sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
            return boundsOf(uidOf(*a)).Top() < boundsOf(uidOf(*b)).Top();
        });
        return copies;
    }
};

}  // namespace

// The layout's frames go onto the layers the version maps its layers to: a mapping the server
// never answered, unlike one it answered empty, leaves nothing to place them by.
TEST_F(dtpLayoutPlaceHandlerSampleTest, AVersionsMappingTheServerRefusedPlacesNothing) {
    const dtpLocation at{page.columns.at(0).left + 10, page.columns.at(0).top + 20};
    pickingUp(kApproachShoe, at);
    const std::set<std::wstring> layersBefore = destination->getDocumentHelper()->getLayers(false);
    server.server->requests().clear();
    server.server->faults().add(karnsim::FaultTarget::operationNamed("getMapping"), karnsim::Fault::httpStatus(500));

    bool placed = true;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });
    server.server->faults().clear();

    ASSERT_FALSE(server.server->requests().forOperation("getMapping").empty()) << "the mapping was asked for";
    EXPECT_FALSE(placed) << logged;
    EXPECT_TRUE(destinationItems().empty());
    EXPECT_EQ(destination->getDocumentHelper()->getLayers(false), layersBefore);
}

// A publication template's first placement moves its layers to the placement's version: with the
// mapping refused, nothing is placed and the template stays a template for the next placement.
TEST_F(dtpLayoutPlaceHandlerSampleTest, APublicationTemplateWhoseMappingTheServerRefusedStaysATemplate) {
    const dtpLocation at{page.columns.at(0).left + 10, page.columns.at(0).top + 20};
    pickingUp(kApproachShoe, at);
    dtpKARNDocDataHolder record = destination->getDocumentHelper()->getKARNDocData();
    record.dataLevel = dtpKARNDocDataHolder::PUBLICATION_TEMPLATE;
    record.object = dtpKARNObjectRef(L"PUB-2024", L"Publication");
    destination->getDocumentHelper()->setKARNDocData(record);
    server.server->faults().add(karnsim::FaultTarget::operationNamed("getMapping"), karnsim::Fault::dropConnection());

    bool placed = true;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });
    server.server->faults().clear();

    EXPECT_FALSE(placed) << logged;
    EXPECT_TRUE(destinationItems().empty());
    EXPECT_EQ(destination->getDocumentHelper()->getKARNDocData().dataLevel, dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
    EXPECT_EQ(destination->getDocumentHelper()->getKARNDocData().object.objectID, L"PUB-2024");
}

// The approach shoe's name and price frames come with the decoration over them; the rule that
// only touches them stays behind.
TEST_F(dtpLayoutPlaceHandlerSampleTest, TheApproachShoeIsPickedUpFromLastYearsLayout) {
    const dtpLocation at{page.columns.at(0).left + 10, page.columns.at(0).top + 20};
    pickingUp(kApproachShoe, at);
    PickupEvents raised;

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });

    ASSERT_TRUE(placed) << logged;
    const std::vector<int> pickupEvents = [&] {
        std::vector<int> kept;
        for (const int event : raised.events)
            if (event != dtpKARNLogicEvent::BeforeMountEvent && event != dtpKARNLogicEvent::AfterMountEvent)
                kept.push_back(event);
        return kept;
    }();
    ASSERT_GE(pickupEvents.size(), 4u);
    EXPECT_EQ(pickupEvents.front(), dtpKARNLogicEvent::BeforeLayoutPickupEvent);
    EXPECT_EQ(pickupEvents[pickupEvents.size() - 2], dtpKARNLogicEvent::CompletedMountItemsEvent);
    EXPECT_EQ(pickupEvents.back(), dtpKARNLogicEvent::AfterLayoutPickupEvent);
    EXPECT_TRUE(std::all_of(pickupEvents.begin() + 1, pickupEvents.end() - 2,
                            [](int event) { return event == dtpKARNLogicEvent::NotifyItemPickupEvent; }));

    const std::vector<std::unique_ptr<dtpPageItem>> copies = copiesByTop();
    ASSERT_EQ(copies.size(), 3u) << "name, price and the overlapping decoration";
    const UIDRef name = destinationFrameWith("Canyon approach shoe");
    ASSERT_NE(name, UIDRef::gNull);
    // The layout's place records put its origin 4 left of and 6 above the name frame.
    EXPECT_NEAR(boundsOf(name).Left(), at.x + 4, 0.001) << "at the place position";
    EXPECT_NEAR(boundsOf(name).Top(), at.y + 6, 0.001) << "at the place position";
    // The decoration keeps its place over the frames: 86 points right of their left edge and
    // 30 below their top.
    const auto decoration = std::find_if(copies.begin(), copies.end(), [](const auto& copy) {
        return copy->getPageItemTextHelper() == nullptr;
    });
    ASSERT_NE(decoration, copies.end());
    EXPECT_NEAR(boundsOf(uidOf(**decoration)).Left() - boundsOf(name).Left(), 86, 0.001);
    EXPECT_NEAR(boundsOf(uidOf(**decoration)).Top() - boundsOf(name).Top(), 30, 0.001);
    double lowest = 0;
    for (const auto& copy : copies) {
        lowest = std::max(lowest, boundsOf(uidOf(*copy)).Bottom());
        EXPECT_EQ(copy->getPlaceDataHolder().object, kApproachShoe);
    }
    EXPECT_NEAR(request.destLocation.y, lowest, 0.001);
}

}  // namespace dtplayoutplacehandlersampletest
