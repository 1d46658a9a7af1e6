// The modular placement of a product through a template built per test, over a real
// destination with karn-sim serving the sample catalogue: the copy onto the mapped layers,
// the filling from one server request, the events in their order and where placement ends.

#include "tests/generic/placeHandling/ModularPlaceFixture.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "tests/generic/LoggedOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dtpmodularplacehandlerplacetest {

using ::testing::HasSubstr;
using namespace placetest;

namespace {

class dtpModularPlaceHandlerPlaceTest : public ModularPlaceFixture {
protected:
    // A name frame on "Text" 10 points below the top margin and 4 right of the left one, and
    // a price frame on "Prices" below it, in the first column.
    void nameAndPrice() {
        templateText(0, PMRect(40, 46, 204, 70), "<KARNREF A=\"A-Name\"/>", "Text");
        templateText(0, PMRect(40, 80, 204, 100), "<KARNREF A=\"A-Price\" TN=\"TR-EUR\"/>", "Prices");
    }
    std::size_t calls(const std::string& operation) const {
        return server.server->requests().forOperation(operation).size();
    }
};

}  // namespace

TEST_F(dtpModularPlaceHandlerPlaceTest, AProductIsCopiedToTheMappedLayersFilledAndEndsBelowTheObject) {
    buildDocuments();
    nameAndPrice();
    placeAt(kBoot, 0, 0);
    const double startY = request.destLocation.y;
    ObservedEvents observed;

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_TRUE(placed) << logged;
    const std::vector<UIDRef> names = framesOn(L"Text");
    const std::vector<UIDRef> prices = framesOn(L"Prices EUR");
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_TRUE(framesOn(L"Prices GBP").empty());
    EXPECT_EQ(docfixture::FrameText(names[0]), "{Ridge GTX hiking boot}\\r");
    EXPECT_THAT(docfixture::FrameText(prices[0]), HasSubstr("189.00"));
    EXPECT_NEAR(boundsOf(names[0]).Top(), startY + 10, 0.0001);
    const dtpKARNPlaceDataHolder record = inKARNPageItemHelper::getPlaceDataHolder(names[0]);
    EXPECT_EQ(record.object, kBoot);
    EXPECT_NEAR(record.deltaX, 4, 0.0001);
    EXPECT_NEAR(record.deltaY, 10, 0.0001);
    EXPECT_EQ(calls("getObjectList"), 1u);
    EXPECT_EQ(observed.events, (std::vector<int>{35, 36, 33, 31, 28, 9, 4, 12}));
    EXPECT_GE(request.destLocation.y, boundsOf(prices[0]).Bottom() - 0.001);
}

// A frame uses the top of the first column: the placement starts below it, unless the request
// holds a fixed position, which is used as it is.
TEST_F(dtpModularPlaceHandlerPlaceTest, AFixedPositionIsUsedWithoutLookingForFreeSpace) {
    const struct {
        bool fixed;
        double top;
    } cases[] = {{false, 100}, {true, 0}};
    buildDocuments();
    nameAndPrice();
    const dtpPagePlaceData page = pageModel(0);
    builder.Rectangle(0, PMRect(page.columns[0].left - page.left, 36, page.columns[0].right - page.left, 136), "Text");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed);
        modular.reset();
        placeAt(kBoot, 0, 0);
        request.useFreeSpace = true;
        request.fixedPosition = c.fixed;
        const double startY = request.destLocation.y;
        const std::size_t before = framesOn(L"Text").size();

        EXPECT_TRUE(handler().place());

        const std::vector<UIDRef> names = framesOn(L"Text");
        ASSERT_EQ(names.size(), before + 1);
        const bool found = std::any_of(names.begin(), names.end(), [&](const UIDRef& frame) {
            return std::abs(boundsOf(frame).Top() - (startY + c.top + 10)) < 0.0001 &&
                   docfixture::FrameText(frame) != "";
        });
        EXPECT_TRUE(found);
    }
}

// Nothing to place: a template without frames, or one whose only frame is removed for want
// of content, shows the no-data alert and is done without a pass.
TEST_F(dtpModularPlaceHandlerPlaceTest, AnObjectWithoutDataIsDoneWithTheAlert) {
    const struct {
        const char* what;
        bool frame;
        std::vector<int> events;
    } cases[] = {
        {"no frame", false, {36}},
        {"the frame removed", true, {35, 36, 33, 31, 28, 9, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (destination) {
            rebuildTemplate();
        } else {
            buildDocuments();
        }
        if (c.frame)
            templateText(0, PMRect(40, 46, 204, 70), "<KARNREF A=\"A-WaterHead\"/>", "Text",
                         [](dtpKARNPageItemDataHolder& data) { data.deleteWhenNoContent = true; });
        placeAt(dtpKARNObjectRef(L"P-1003", L"Product"), 0, 0);
        ObservedEvents observed;

        bool placed = false;
        const std::string logged = loggedWhile([&] { placed = handler().place(); });

        EXPECT_TRUE(placed);
        EXPECT_THAT(logged, HasSubstr("Nothing was placed: the template has no items for this data."));
        EXPECT_EQ(observed.events, c.events);
        EXPECT_TRUE(framesOn(L"Text").empty());
    }
}

}  // namespace dtpmodularplacehandlerplacetest
