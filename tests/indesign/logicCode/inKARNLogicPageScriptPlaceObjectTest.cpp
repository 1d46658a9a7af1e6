// A script's placement of a server object on a page with everything a caller can give: an
// offset from the corner of the page's margins, a template of either kind, and a workspace
// other than the version's.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "tests/indesign/logicCode/PageScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace inkarnlogicpagescriptplaceobjecttest {

namespace {

// One top-level item of the document that a placement of P-1002 left.
struct PlacedFrame {
    double left = 0;
    double top = 0;
    dtpKARNPlaceDataHolder placement;
    dtpKARNPageItemDataHolder binding;
};

class PageScriptPlaceObjectTest : public pagescripttest::PageScriptFixture {
protected:
    PageScriptPlaceObjectTest() {
        // A workspace the server knows besides the version's own.
        modify([](karnsim::Catalogue& c) { c.workspaces.push_back(karnsim::Workspace{"Staging", "Staging"}); });
    }

    dtpLocation marginCorner() const {
        double top = 0, left = 0, right = 0, bottom = 0;
        EXPECT_TRUE(document->getDocumentHelper()->getPageDimensions(top, left, right, bottom, 0));
        return dtpLocation{left, top};
    }

    // The items placed for P-1002, the one nearest the top-left first.
    std::vector<PlacedFrame> placedShoe() {
        std::vector<PlacedFrame> found;
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, document.get());
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            const dtpKARNPlaceDataHolder placement = item->getPlaceDataHolder();
            if (placement.object.objectID != L"P-1002") continue;
            double left = 0, top = 0, right = 0, bottom = 0;
            if (!item->getLocation(left, top, right, bottom, false, true)) continue;
            found.push_back({left, top, placement, item->getKARNPageItemData()});
        }
        std::sort(found.begin(), found.end(), [](const PlacedFrame& a, const PlacedFrame& b) {
            return a.top != b.top ? a.top < b.top : a.left < b.left;
        });
        return found;
    }

    // The workspaces the server was asked in for P-1002's details, one per request record.
    std::vector<std::string> askedWorkspaces() const {
        std::vector<std::string> workspaces;
        static const std::regex shoe("<objectID>P-1002</objectID>.*?<workspaceID>([^<]*)</workspaceID>");
        for (const char* operation : {"getObjectList", "getObjectDetail"}) {
            for (const karnsim::CapturedRequest& request : sent(operation)) {
                for (std::size_t start = 0; (start = request.body.find("<value", start)) != std::string::npos;) {
                    const std::size_t end = request.body.find("</value>", start);
                    const std::string record = request.body.substr(start, end - start);
                    std::smatch match;
                    if (std::regex_search(record, match, shoe)) workspaces.push_back(match[1].str());
                    start = end;
                }
            }
        }
        return workspaces;
    }
};

struct PlaceObjectCase {
    const char* name;
    const char* workspace;
    const char* templateName;
    bool serverDocument;
    double x;
    double y;
    dtpPlaceData::MountType mountType;
};

void PrintTo(const PlaceObjectCase& c, std::ostream* out) { *out << c.name; }

class PageScriptPlaceObjectCases : public PageScriptPlaceObjectTest,
                                   public ::testing::WithParamInterface<PlaceObjectCase> {};

// The offsets are counted from the corner of the margins, whatever else is given; a template
// name is used as the kind the serverDocument flag names, and the placement works in the
// workspace the script gives.
TEST_P(PageScriptPlaceObjectCases, TheOffsetTemplateAndWorkspaceGivenAreTheOnesThePlacementUses) {
    const PlaceObjectCase& c = GetParam();
    const dtpLocation corner = marginCorner();
    server.server->requests().clear();
    const pagescripttest::ScriptRun placed =
        run(std::string("page(0).placeObject('EN', '") + c.workspace + "', 'P-1002', 'Product', false, false, '" +
            c.templateName + "', " + (c.serverDocument ? "true" : "false") + ", " + std::to_string(c.x) + ", " +
            std::to_string(c.y) + ", 'V-BASE');");
    ASSERT_EQ(placed.code, kSuccess) << placed.error;
    const std::vector<PlacedFrame> frames = placedShoe();
    ASSERT_FALSE(frames.empty()) << "nothing of P-1002 was placed";
    // The record of the placement holds where it began and how far its frames lie from there.
    const PlacedFrame& first = frames.front();
    EXPECT_NEAR(first.placement.x, corner.x + c.x, 0.001);
    EXPECT_NEAR(first.placement.y, corner.y + c.y, 0.001);
    EXPECT_NEAR(first.left, corner.x + c.x + first.placement.deltaX, 0.001);
    EXPECT_NEAR(first.top, corner.y + c.y + first.placement.deltaY, 0.001);
    EXPECT_GE(std::stod(placed.result), corner.y + c.y) << "the placement goes on below where it began";
    for (const PlacedFrame& frame : frames) {
        EXPECT_EQ(frame.placement.mountType, c.mountType);
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(frame.placement.templateName), c.templateName);
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(frame.binding.getWorkspaceID().id), c.workspace) << "the frame's workspace";
    }
    // The frames' tags read in the workspace of their layer's version; what the placement
    // itself reads for the object is read in the workspace given.
    const std::vector<std::string> workspaces = askedWorkspaces();
    EXPECT_NE(std::find(workspaces.begin(), workspaces.end(), c.workspace), workspaces.end())
        << ::testing::PrintToString(workspaces);
}

INSTANTIATE_TEST_SUITE_P(
    PlaceObject, PageScriptPlaceObjectCases,
    ::testing::Values(PlaceObjectCase{"AProductTemplateAsServerDocument", "Main", "TPL-MODULES", true, 25, 60,
                                      dtpPlaceData::SERVER_DOCUMENT},
                      PlaceObjectCase{"LastYearsLayoutPickedUp", "Main", "DOC-FOOT-2023", false, 30, 200,
                                      dtpPlaceData::SERVER_LAYOUT},
                      PlaceObjectCase{"AnotherWorkspace", "Staging", "TPL-MODULES", true, 10, 20,
                                      dtpPlaceData::SERVER_DOCUMENT}),
    [](const ::testing::TestParamInfo<PlaceObjectCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace inkarnlogicpagescriptplaceobjecttest
