// Mounting a planned page through the document facade warns when the plan's versions cannot be
// told apart on the page: one of several versions owns no layer of its own. Two versions are
// already several.

#include "tests/generic/placeHandling/VariantMountFixture.h"

#include "host/core/InterfacePtr.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkarnlogicdoccmdplanversionstest {

namespace {

struct VersionsCase {
    const char* name;
    std::vector<std::wstring> versions;
    std::size_t alerts;
};

void PrintTo(const VersionsCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kVersionWithoutLayer =
    "A version of the plan has no layer of its own; its items go onto the layers of the other versions.";

// V-BASE and V-UK own layers of their own (V-UK its prices); V-EUR owns none.
class PlanVersionsTest : public varianttest::VariantMountFixture, public ::testing::WithParamInterface<VersionsCase> {
protected:
    PlanVersionsTest() {
        build();
        facade = InterfacePtr<IinKARNLogicDocCmd>(builder.GetDocument(), IID_IINKARNLOGICDOCCMD);
        plan.pagePlan.useMarkets = false;
        plan.pagePlan.variants.clear();
        plan.pagePlan.cellAreas.clear();
        plan.pagePlan.publicationTemplate = dtpKARNObjectRef(L"TPL-PUB", L"DTPDocument");
    }

    InterfacePtr<IinKARNLogicDocCmd> facade;
};

TEST_P(PlanVersionsTest, AVersionWithoutLayerAmongSeveralIsAlertedOnce) {
    ASSERT_TRUE(facade);
    plan.pagePlan.versionObjectIDs = GetParam().versions;
    EXPECT_TRUE(facade->mountPlannedPage(plan)) << "the page is mounted all the same";
    EXPECT_EQ(alertsWith(kVersionWithoutLayer), GetParam().alerts);
}

INSTANTIATE_TEST_SUITE_P(
    PlannedPages, PlanVersionsTest,
    ::testing::Values(VersionsCase{"TwoVersionsTheSecondWithoutLayer", {L"V-BASE", L"V-EUR"}, 1},
                      VersionsCase{"TwoVersionsTheFirstWithoutLayer", {L"V-EUR", L"V-BASE"}, 1},
                      VersionsCase{"TwoVersionsEachWithItsLayers", {L"V-BASE", L"V-UK"}, 0},
                      VersionsCase{"OneVersionWithoutLayer", {L"V-EUR"}, 0}),
    [](const ::testing::TestParamInfo<VersionsCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace inkarnlogicdoccmdplanversionstest
