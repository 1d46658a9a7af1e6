// A script's placement into a page item that fails answers false and leaves the document as it
// was, without an undo step: an image placement has already written the frame's binding and
// place record when it finds no image, and those writes are taken back with the placement.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/PageScriptFixture.h"
#include "tools/karn-sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <string>

namespace inkarnlogicpageitemscriptrollbacktest {

namespace {

enum class FrameKind { Text, Graphic };

struct RollbackCase {
    const char* name;
    FrameKind frame;
    const char* call;  // the method and its arguments
    // The server refuses every call while the placement runs: a value it did not give is
    // unknown, not missing.
    bool serverRefuses = false;
};

void PrintTo(const RollbackCase& c, std::ostream* out) { *out << c.name; }

class PageItemScriptRollbackTest : public pagescripttest::PageScriptFixture,
                                   public ::testing::WithParamInterface<RollbackCase> {
protected:
    PageItemScriptRollbackTest() {
        // The shoe's image attribute names no image: a frame bound to it stays empty.
        modify([](karnsim::Catalogue& c) {
            for (auto& value : c.findObject("P-1002")->values)
                if (value.attribute == "A-Image") value.assets.clear();
        });
    }

    UIDRef frame(FrameKind kind) {
        if (kind == FrameKind::Graphic) return builder.Rectangle(0, PMRect(60, 60, 260, 200), "Images");
        const UIDRef made = text.TextFrame(0, PMRect(60, 60, 260, 200), "", 1, PMRect(), "Text");
        EXPECT_EQ(text.GetLastError(), "");
        return made;
    }
    static std::wstring bindingOf(const UIDRef& item) {
        const std::unique_ptr<dtpPageItem> made = inKARNLogicUtils::createPageItem(item);
        return made ? made->getKARNPageItemData().toString() : std::wstring();
    }
    static std::wstring placementOf(const UIDRef& item) {
        const std::unique_ptr<dtpPageItem> made = inKARNLogicUtils::createPageItem(item);
        return made ? made->getPlaceDataHolder().toString() : std::wstring();
    }
};

// A text placement without an attribute fails before it writes anything; the image placement
// fails after writing the frame's binding and place record.
TEST_P(PageItemScriptRollbackTest, APlacementThatFailsLeavesTheDocumentAsBefore) {
    const UIDRef item = frame(GetParam().frame);
    const std::wstring binding = bindingOf(item);
    const std::wstring placement = placementOf(item);
    const std::string before = dump();
    const std::size_t depth = undoDepth();

    if (GetParam().serverRefuses)
        server.server->faults().add(karnsim::FaultTarget::pathNamed("/*"), karnsim::Fault::httpStatus(500), -1);
    pagescripttest::ScriptRun placed;
    const std::string told = loggedWhile([&] { placed = run("item(" + id(item) + ")." + GetParam().call + ";"); });
    server.server->faults().clear();
    if (GetParam().serverRefuses) {
        // Told as the refused call it is, never as a value the server lacks.
        EXPECT_FALSE(alerts().empty()) << "the refused call is told";
        EXPECT_EQ(told.find("the server has no"), std::string::npos) << told;
        for (const AlertRecord& alert : alerts()) EXPECT_EQ(alert.message.find("has no"), std::string::npos) << alert.message;
    }
    ASSERT_EQ(placed.code, kSuccess) << placed.error;
    EXPECT_EQ(placed.result, "false");
    EXPECT_EQ(bindingOf(item), binding);
    EXPECT_EQ(placementOf(item), placement);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(undoDepth(), depth) << "no undo step is left for a placement that did not happen";
}

INSTANTIATE_TEST_SUITE_P(
    PageItemScripts, PageItemScriptRollbackTest,
    ::testing::Values(
        RollbackCase{"AnAttributeWithoutName", FrameKind::Text, "placeAttribute('P-1002', 'Product', '', 0, 0, 'V-BASE')"},
        RollbackCase{"ATableWithoutName", FrameKind::Text, "placeTable('P-1002', 'Product', '', 0, 0, 'V-BASE')"},
        RollbackCase{"AnImageTheServerHasNot", FrameKind::Graphic,
                     "placeAsset('P-1002', 'Product', 'A-Image', 0, 0, 'V-BASE')"},
        // The server has no such attribute, table or product: the frame keeps no raw tag text.
        RollbackCase{"AnAttributeTheServerHasNot", FrameKind::Text,
                     "placeAttribute('P-1001', 'Product', 'A-NOPE', 0, 0, 'V-BASE')"},
        RollbackCase{"AnAttributeOfAProductTheServerHasNot", FrameKind::Text,
                     "placeAttribute('P-9999', 'Product', 'A-Name', 0, 0, 'V-BASE')"},
        RollbackCase{"ATableTheServerHasNot", FrameKind::Text,
                     "placeTable('P-1001', 'Product', 'A-NOPE', 0, 0, 'V-BASE')"},
        RollbackCase{"ATableOfAProductTheServerHasNot", FrameKind::Text,
                     "placeTable('P-9999', 'Product', 'A-Sizes', 0, 0, 'V-BASE')"},
        // The server refuses every call: the frame keeps no raw tag text either.
        RollbackCase{"AnAttributeTheServerDidNotGive", FrameKind::Text,
                     "placeAttribute('P-1001', 'Product', 'A-Name', 0, 0, 'V-BASE')", true},
        RollbackCase{"AnAttributeItLacksWhileItRefuses", FrameKind::Text,
                     "placeAttribute('P-1001', 'Product', 'A-NOPE', 0, 0, 'V-BASE')", true},
        RollbackCase{"ATableTheServerDidNotGive", FrameKind::Text,
                     "placeTable('P-1001', 'Product', 'A-Sizes', 0, 0, 'V-BASE')", true}),
    [](const ::testing::TestParamInfo<RollbackCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace inkarnlogicpageitemscriptrollbacktest
