// The modular placement of a product through a template built per test, over a real
// destination with karn-sim serving the sample catalogue: the copy onto the mapped layers,
// the filling from one server request, the events in their order and where placement ends.

#include "tests/generic/placeHandling/ModularPlaceFixture.h"
#include "tests/generic/LoggedOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using namespace placetest;

namespace {

class dtpModularPlaceHandlerPlaceTest : public ModularPlaceFixture {
protected:
    // A name frame on "Text" and a price frame on "Prices" below it, in the first column.
    void nameAndPrice() {
        templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
        templateText(0, PMRect(36, 70, 204, 90), "<KARNREF A=\"A-Price\" TN=\"TR-EUR\"/>", "Prices");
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
    EXPECT_DOUBLE_EQ(boundsOf(names[0]).Top(), startY);
    EXPECT_EQ(calls("getObjectList"), 1u);
    EXPECT_EQ(observed.events, (std::vector<int>{35, 36, 33, 31, 28, 9, 4, 12}));
    EXPECT_GE(request.destLocation.y, boundsOf(prices[0]).Bottom() - 0.001);
}
