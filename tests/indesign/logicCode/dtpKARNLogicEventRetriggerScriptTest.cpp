// A handler script asks the modular placement's adjustment to run once more by setting the
// retrigger value to "1", and takes the request back by setting it to "0".

#include "generic/dtpKARNLogicEvent.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpkarnlogiceventretriggerscripttest {

namespace {

// The adjustment of a placement, open to the test.
class AdjustingHandler : public dtpModularPlaceHandler {
public:
    using dtpModularPlaceHandler::adjust;
};

struct RetriggerCase {
    const char* name;
    const char* handler;  // what the handler does on each afterMountAdjust
    unsigned long adjustRuns;
};

void PrintTo(const RetriggerCase& c, std::ostream* out) { *out << c.name; }

class RetriggerScripts : public logictest::ScriptEventFixture, public ::testing::WithParamInterface<RetriggerCase> {};

// A handler that always asks again is followed until the adjustment gives up: 99 more runs.
TEST_P(RetriggerScripts, TheRetriggerValueDecidesWhetherTheAdjustmentRunsAgain) {
    writeHandler("defaultHandler.jsx", std::string("var e = app.karnEvent;"
                                                   "if (e.getValue('event') == 'afterMountAdjust') {") +
                                           GetParam().handler + "}");
    std::vector<dtpTemplateItem*> none;
    EXPECT_EQ(AdjustingHandler::adjust(none, 100, false), 1);
    EXPECT_EQ(runsOf(L"beforeMountAdjust"), GetParam().adjustRuns);
    EXPECT_EQ(runsOf(L"afterMountAdjust"), GetParam().adjustRuns);
}

INSTANTIATE_TEST_SUITE_P(
    EventScripts, RetriggerScripts,
    ::testing::Values(RetriggerCase{"NothingSetRunsOnce", "", 1},
                      RetriggerCase{"OneSetsIt", "e.setValue('retriggerEvent', '1');", 100},
                      RetriggerCase{"ZeroAfterOneClearsIt",
                                    "e.setValue('retriggerEvent', '1'); e.setValue('retriggerEvent', '0');", 1},
                      RetriggerCase{"ZeroAloneLeavesItClear", "e.setValue('retriggerEvent', '0');", 1}),
    [](const ::testing::TestParamInfo<RetriggerCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace dtpkarnlogiceventretriggerscripttest
