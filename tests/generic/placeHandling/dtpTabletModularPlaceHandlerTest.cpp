// The detail view that show-detail and hide-detail buttons switch: the latest active tablet
// handler's, when it placed one.

#include "generic/placeHandling/dtpTabletModularPlaceHandler.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"

#include <gtest/gtest.h>

namespace dtptabletmodularplacehandlertest {

namespace {

using dtpTabletModularPlaceHandlerTest = placetest::PlaceHandlerFixture;

}  // namespace

// Takes the list of active handlers from empty to one and then two entries. Only the last entry
// counts: when it has no view the answer is null, with no fallback to the earlier handler that has
// one.
TEST_F(dtpTabletModularPlaceHandlerTest, TheLatestActiveHandlersDetailViewIsAnswered) {
    build();
    EXPECT_EQ(dtpTabletModularPlaceHandler::getDetailView(), nullptr) << "no handler";

    dtpTabletModularPlaceHandler withView;
    withView.fDetailView = std::make_unique<dtpTabletModularPlaceHandler::DetailViewRecord>();
    withView.fDetailView->pageItem = inKARNLogicUtils::createPageItem(builder.Rectangle(0, PMRect(40, 40, 200, 80)));
    dtpTabletModularPlaceHandler withoutView;
    // The list is static and holds plain pointers to the two local handlers.
    auto& active = dtpTabletModularPlaceHandler::sActiveTabletHandlers;

    active.push_back(&withView);
    EXPECT_EQ(dtpTabletModularPlaceHandler::getDetailView(), withView.fDetailView->pageItem.get());
    active.push_back(&withoutView);
    EXPECT_EQ(dtpTabletModularPlaceHandler::getDetailView(), nullptr) << "the latest placed none";
    // Must run before the handlers go out of scope, or the static list would keep dangling
    // pointers for later tests.
    active.clear();
}

}  // namespace dtptabletmodularplacehandlertest
