// The pages area of the publication view panel from its resource, with both plug-ins loaded and
// karn-sim serving the sample catalogue: the planned-page view's scale, its drawing of cell
// texts and the tips of the last drawing, clicks with and without Shift on overlapping cells,
// the preview of an actual page (kept while its size stays, refused when damaged, kept when a
// page has two pictures), the six layouts, and the sample's market plan selected in the tree.
// Pictures of the panel in three layouts stay in the build tree.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IFontInstance.h"
#include "host/ui/IFontMgr.h"
#include "host/ui/IInterfaceFonts.h"
#include "host/ui/IPMFont.h"
#include "host/ui/IOwnerDrawnView.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/IinKARNPagePreviewData.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPagePreviewView.h"
#include "indesign/uiCode/inKARNPagesPanelControlView.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "host/cmd/IStringData.h"
#include "host/ui/IControlData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TestImages.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace inkarnplannedpageviewtest {
namespace {

using uitest::SampleServer;
using Area = dtpPagePlan::CellArea;

constexpr WidgetID kPlan = kinKARNPlannedPageViewWidgetID;
constexpr WidgetID kPreview = kinKARNPagePreviewWidgetID;

// Builds a cell in the plan's own units. At scale 1 the view draws it shifted by the margin of 5,
// so (10, 10, 110, 40) appears at (15, 15, 115, 45). The tests give products to cells of mode 0
// and a text to cells of mode 1.
Area area(const wchar_t* cellID, int mode, double left, double top, double right, double bottom,
          std::vector<std::wstring> products = {}, const wchar_t* text = L"") {
    Area a;
    a.cellID = cellID;
    a.mode = mode;
    a.left = left;
    a.top = top;
    a.right = right;
    a.bottom = bottom;
    for (const std::wstring& id : products) {
        dtpPagePlan::MountObject mount;
        // A mounted product has an id and a type but no name, so the names expected in a tip must
        // be looked up by the id.
        mount.object = dtpKARNObjectRef(id, L"Product");
        a.mounts.push_back(mount);
    }
    a.text = text;
    return a;
}

// A plan without a size, as the server sends a plan nobody sized.
dtpObjectDetail plan(std::vector<Area> areas) {
    dtpObjectDetail detail;
    // The marking test files the mounted plan under this id; with another one the two plans would
    // not be compared.
    detail.object = dtpKARNObjectRef(L"PG-T", L"Planned Page");
    detail.pagePlan.cellAreas = std::move(areas);
    return detail;
}

// A file that can't be opened gives an empty vector, so callers assert that there are bytes before
// they use them.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An actual page with one picture per byte string.
dtpObjectDetail actualPage(const std::vector<std::vector<std::uint8_t>>& pictures, const wchar_t* name = L"page") {
    dtpObjectDetail page;
    page.object = dtpKARNObjectRef(L"AP-T", L"Actual Page");
    int n = 0;
    for (const auto& bytes : pictures) {
        dtpAssetDetail asset;
        // The pictures are numbered from 0, as in page0.png and page1.png, and end in .png
        // whatever their bytes are. The caller's name keeps the pages of one test apart.
        asset.name = std::wstring(name) + std::to_wstring(n++) + L".png";
        asset.content = bytes;
        // The size of the plan's default page, so that at a view of 220 by 307 the picture takes
        // 210 by 297.
        asset.width = 210;
        asset.height = 297;
        page.assets.push_back(asset);
    }
    return page;
}

// The fixture holds the publication view panel with the sample server behind it. Tests either hand
// a plan or a page straight to the two views' data interfaces, or select a node in the tree and
// let the panel load it. Afterwards they read the recorded drawing, the tips, the selected cells
// or the frames. Tips belong to the last drawing, so draw() comes before tipAt().
class PagesArea : public uitest::UIPlugInFixture {
protected:
    PagesArea() {
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.showIdAfterName = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // The panel is made before SetUp() logs in, so the tree has to fill itself after the login
        // and not when it is created.
        panel.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
        ui().ShowPanel(kinKARNPublicationViewResourceID);
    }
    ~PagesArea() override {
        // The panel is released while the process state still stands and the server still runs;
        // the state is reset afterwards.
        panel.reset();
        dtpProcessReset::runAll();
    }
    // The assertions stand here because a fatal one can't be used in a constructor. If one fails,
    // the test body is not run.
    void SetUp() override {
        ASSERT_TRUE(panel);
        ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
    }
    InterfacePtr<IControlView> widget(WidgetID id) { return InterfacePtr<IControlView>(panel->FindWidget(id, 9999)); }
    InterfacePtr<IinKARNPlannedPageData> planData() {
        return InterfacePtr<IinKARNPlannedPageData>(widget(kPlan), IID_IINKARNPLANNEDPAGEDATA);
    }
    InterfacePtr<IinKARNPagePreviewData> previewData() {
        return InterfacePtr<IinKARNPagePreviewData>(widget(kPreview), IID_IINKARNPAGEPREVIEWDATA);
    }
    // The plan view alone at the origin of its area, of the size.
    void sizePlanView(double width, double height) { widget(kPlan)->SetFrame(PMRect(0, 0, width, height)); }
    // Calls the view's Draw directly with a port that writes down the graphics calls as text. The
    // coordinates are therefore the view's own, and the tests can look for exact records instead
    // of pixels. A widget that draws nothing itself gives no records.
    std::vector<std::string> draw(WidgetID id) {
        RecordingGraphicsPort port;
        InterfacePtr<IOwnerDrawnView> view(widget(id), IID_IOWNERDRAWNVIEW);
        if (!view) return {};
        view->Draw(&port);
        return port.GetRecords();
    }
    // Takes the text out of the "show" records by skipping two fields. In "show 20 30 Two words"
    // the search from position 5 finds the space at 7, the next one is at 10, and the text from 11
    // on is "Two words", with its own space kept.
    static std::vector<std::string> shown(const std::vector<std::string>& records) {
        std::vector<std::string> texts;
        for (const std::string& record : records)
            if (record.rfind("show ", 0) == 0) texts.push_back(record.substr(record.find(' ', record.find(' ', 5) + 1) + 1));
        return texts;
    }
    std::string tipAt(double x, double y) {
        return UserDriver::TipAt(panel, kPlan, PMPoint(x, y)).GetUTF8String();
    }
    std::set<int> clickAt(double x, double y, bool shift) {
        // The selection is made when the button is released, so the release alone is sent. The
        // result holds cell indexes from 0 in the plan's order.
        UserDriver::ReleaseButtonAt(panel, kPlan, UserDriver::Button::kLeft, PMPoint(x, y), shift);
        return planData()->getPlannedPageData()->getSelectedCells();
    }
    // Storing the preference moves nothing by itself. Setting the area's frame to the value it
    // already has makes the area lay out its views again, now by the new layout.
    void setLayout(int32_t value) {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.pubView = value;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        InterfacePtr<IControlView> area = widget(kinKARNPagesAreaWidgetID);
        area->SetFrame(area->GetFrame());
    }

    // The place among the tree's shown rows of the first row whose text holds the words; -1.
    int32_t row(const std::string& words) {
        // Only rows shown at the moment are searched, so a node below a closed parent gives -1, as
        // does a tree without a manager. The words may stand anywhere in the row, and the first
        // match wins.
        InterfacePtr<ITreeViewMgr> mgr(widget(kinKARNPublicationTreeWidgetID), IID_ITREEVIEWMGR);
        for (int32_t at = 0; mgr && at < mgr->GetRowCount(); ++at) {
            InterfacePtr<IControlView> text(mgr->GetRowWidget(at)->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            InterfacePtr<ITextControlData> data(text, IID_ITEXTCONTROLDATA);
            if (data && data->GetString().GetPlatformString().find(words) != std::string::npos) return at;
        }
        return -1;
    }
    bool selectPlannedPage(const std::string& name) {
        // The order matters: a child row can be found only after its parent is expanded. The chain
        // calls row() for each step after the step before has succeeded, and stops at the first
        // failure.
        return UserDriver::ExpandTreeRow(panel, kinKARNPublicationTreeWidgetID, row("Trailhead Outdoor 2024")) &&
               UserDriver::ExpandTreeRow(panel, kinKARNPublicationTreeWidgetID, row("Footwear and clothing")) &&
               UserDriver::SelectTreeRow(panel, kinKARNPublicationTreeWidgetID, row(name));
    }

    // Declared before the panel, so that the server is destroyed after it.
    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

}  // namespace

TEST_F(PagesArea, SelectingTheMarketPlanShowsItsCellsAndItsPreviewAndAnotherNodeClearsThem) {
    ASSERT_TRUE(selectPlannedPage("1 Footwear"));
    const dtpKARNPlannedPageData* model = planData()->getPlannedPageData();
    ASSERT_TRUE(model->havePage());
    EXPECT_EQ(model->getPlan().object.objectID, L"PG-1");
    EXPECT_EQ(model->getCellCount(), 6);
    EXPECT_EQ(model->getShownVariant(), L"") << "no drop-down without a front document";
    EXPECT_FALSE(widget(kinKARNVariantDropDownWidgetID)->IsVisible());
    EXPECT_TRUE(previewData()->havePage());
    // The path is searched for this name only; the folder in front of it depends on where the test
    // runs.
    EXPECT_NE(previewData()->getFile().GetPath().find("PV-PG-1"), std::string::npos)
        << previewData()->getFile().GetPath();
    const std::vector<std::string> preview = draw(kPreview);
    EXPECT_NE(std::find(preview.begin(), preview.end(), "stroke"), preview.end()) << "the page's outline around its picture";
    // The market plan's views start below the drop-down's place.
    InterfacePtr<IControlView> area = widget(kinKARNPagesAreaWidgetID);
    // The area is laid out anew by setting its own frame. The drop-down's place stays reserved for
    // a market plan although the drop-down itself is hidden here.
    area->SetFrame(area->GetFrame());
    EXPECT_EQ(widget(kPlan)->GetFrame().Top(), inKARNPagesPanelControlView::kMarketTop);

    // A node that is no planned page must empty both views. Once the area is laid out again the
    // reserved place is gone, and the plan starts at 0.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kinKARNPublicationTreeWidgetID, row("Footwear and clothing")));
    EXPECT_FALSE(planData()->getPlannedPageData()->havePage());
    EXPECT_FALSE(previewData()->havePage());
    area->SetFrame(area->GetFrame());
    EXPECT_EQ(widget(kPlan)->GetFrame().Top(), 0);
}

TEST_F(PagesArea, WithAFrontDocumentTheMarketPlanListsItsVariantsUnmountedOnesDisabled) {
    // The open document is what makes the drop-down appear, so it is built before the page is
    // selected; without one the same page shows none.
    docfixture::DocumentBuilder builder;
    ASSERT_FALSE(builder.Pages(1).Build().IsNull());
    ASSERT_TRUE(selectPlannedPage("1 Footwear"));
    InterfacePtr<IControlView> dropDown = widget(kinKARNVariantDropDownWidgetID);
    ASSERT_TRUE(dropDown->IsVisible());
    EXPECT_TRUE(widget(kinKARNVariantLabelWidgetID)->IsVisible());
    InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> controller(dropDown, IID_IDROPDOWNLISTCONTROLLER);
    ASSERT_TRUE(list && controller);
    // One blank entry, the default EUR with GBP indented below it, and the default DE.
    ASSERT_EQ(list->Length(), 4);
    // The blank entry, each default variant followed by the others of its context, indented.
    const std::vector<std::string> starts = {" ", "EUR (default - ", "  GBP (", "DE (default - "};
    for (int32_t i = 0; i < 4; ++i) {
        const std::string entry = list->GetString(i).GetUTF8String();
        // The comparison covers the start of the entry, because what follows differs from one
        // entry to the next.
        EXPECT_EQ(entry.rfind(starts[static_cast<size_t>(i)], 0), 0u) << entry;
        // Nothing is mounted in the new document, so the blank entry at 0 is the only one that can
        // be chosen.
        EXPECT_EQ(controller->IsItemEnabled(i), i == 0) << "only mounted variants can be shown: " << entry;
    }
    // The blank entry stands for no variant: the shown variant stays empty and all six cells of
    // the plan remain.
    EXPECT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNVariantDropDownWidgetID, PMString(" ")));
    EXPECT_EQ(planData()->getPlannedPageData()->getShownVariant(), L"");
    EXPECT_EQ(planData()->getPlannedPageData()->getCellCount(), 6);
    // The views sit below the drop-down.
    EXPECT_EQ(widget(kPlan)->GetFrame().Top(), inKARNPagesPanelControlView::kMarketTop);

    // Changing to a plan without markets must hide the drop-down, remove its entries and move the
    // views up. Here this happens through the selection alone, without the frame being set.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kinKARNPublicationTreeWidgetID, row("2 Footwear")));
    EXPECT_FALSE(dropDown->IsVisible()) << "a plan without markets";
    EXPECT_EQ(list->Length(), 0);
    EXPECT_EQ(widget(kPlan)->GetFrame().Top(), 0);
}

TEST_F(PagesArea, ThePanelKeepsItsMinimumSizeAndItsBodyTakesWhatTheVersionStripLeaves) {
    // A size below the minimum is raised to 207 by 230, each side for itself.
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(100, 100)));
    EXPECT_EQ(panel->GetFrame().Width(), 207);
    EXPECT_EQ(panel->GetFrame().Height(), 230);
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(500, 800)));
    // The version strip keeps the top 30 and the body takes the rest down to 800. The tree ends 4
    // before the right edge, at 500 - 4 = 496.
    EXPECT_EQ(widget(kinKARNPublicationViewBodyWidgetID)->GetFrame(), PMRect(0, 30, 500, 800));
    EXPECT_EQ(widget(kinKARNPublicationTreeWidgetID)->GetFrame().Right(), 496);
    // This area is 496 - 4 = 492 wide and 766 - 304 = 462 high. Halved between the two views, the
    // plan gets a height of 231.
    const PMRect pages = widget(kinKARNPagesAreaWidgetID)->GetFrame();
    EXPECT_EQ(pages, PMRect(4, 304, 496, 766));
    // The pages area laid its views out anew: the plan above, the preview below (layout 2).
    EXPECT_EQ(widget(kPlan)->GetFrame(), PMRect(0, 0, 492, 231));
}

TEST_F(PagesArea, ThePanelWithTheMarketPlanIsDrawnInThreeLayouts) {
    ASSERT_TRUE(selectPlannedPage("1 Footwear"));
    // The plan alone, the plan above the preview, and the two side by side. The pictures are meant
    // to be looked at, so the test asks no more than that each file is written and has content.
    for (int32_t layout : {0, 2, 4}) {
        setLayout(layout);
        const std::string file =
            std::string(KARN_TEST_OUTPUT_DIR) + "/publication-view-pages-" + std::to_string(layout) + ".png";
        ASSERT_TRUE(ViewPicture::WritePNG(panel, file));
        EXPECT_GT(std::filesystem::file_size(file), 0u);
    }
}

// The scale is the smaller of (width - 10) / 210 and (height - 10) / 297, and the page is then
// centred. At 1000 by 604 these are about 4.7 and 2, so the page is 420 by 594 and starts at (1000
// - 420) / 2 = 290.
TEST_F(PagesArea, APlanWithoutASizeIsDrawnAsAPortraitA4PageCentredInTheWidget) {
    ASSERT_TRUE(planData());
    planData()->setPlan(plan({}));
    // Scale 1: the margin of 5 on the limiting side, the rest shared on the other.
    EXPECT_EQ(planData()->getPageRect(PMPoint(220, 307)), PMRect(5, 5, 215, 302));
    // The height still gives scale 1 here, so the extra width goes to both sides: (420 - 210) / 2
    // = 105.
    EXPECT_EQ(planData()->getPageRect(PMPoint(420, 307)), PMRect(105, 5, 315, 302));
    // Scale 2 when the height limits.
    EXPECT_EQ(planData()->getPageRect(PMPoint(1000, 604)), PMRect(290, 5, 710, 599));
}

TEST_F(PagesArea, ACellTooSmallForItsTextsShowsTheirCountAndItsTipListsThemAll) {
    // This is the A4 page plus 5 on each side, which makes the scale exactly 1. The positions
    // below are therefore the cells' own plus 5.
    sizePlanView(220, 307);
    const std::vector<std::wstring> seven = {L"P-1001", L"P-1002", L"P-1003", L"P-1004",
                                             L"P-1005", L"P-1006", L"P-1007"};
    // The first cell is 30 high, too little for seven lines, so a count stands in for the names.
    // The second has room for its text.
    planData()->setPlan(plan({area(L"C1", 0, 10, 10, 110, 40, seven), area(L"C2", 1, 10, 50, 200, 200, {}, L"Gaiters")}));
    const std::vector<std::string> records = draw(kPlan);
    EXPECT_EQ(shown(records), (std::vector<std::string>{"7 products", "Gaiters"}));
    const std::string tip = tipAt(60, 30);
    // Seven names, one on a line, have six line breaks between them.
    EXPECT_EQ(std::count(tip.begin(), tip.end(), '\n'), 6) << tip;
    for (const char* name : {"Ridge GTX hiking boot", "Ridgeline softshell", "Merino hiking socks"})
        EXPECT_NE(tip.find(name), std::string::npos) << name;
    EXPECT_EQ(tipAt(100, 150), "Gaiters");
    // The page reaches from 5 to 215 and from 5 to 302, so this point is on it, but the nearest
    // cell ends at (205, 205).
    EXPECT_EQ(tipAt(212, 300), "") << "on the page, in no cell";
}

TEST_F(PagesArea, ALongTextIsShortenedToItsLineInThePanelFontAndClippedToItsCell) {
    sizePlanView(220, 307);
    const std::string text = "Ridge GTX hiking boot, waterproof";
    planData()->setPlan(plan({area(L"C1", 1, 10, 10, 70, 100, {}, L"Ridge GTX hiking boot, waterproof")}));
    const std::vector<std::string> records = draw(kPlan);
    // The cell (15, 15, 75, 105): clipped 2 inside it, its line 5 inside it.
    EXPECT_NE(std::find(records.begin(), records.end(), "rectclip 17 17 56 86"), records.end());
    const std::vector<std::string> texts = shown(records);
    ASSERT_EQ(texts.size(), 1u);
    // The ellipsis is one character but three bytes in UTF-8, so its byte length is used to cut it
    // off the line.
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string& line = texts[0];
    ASSERT_GT(line.size(), ellipsis.size());
    ASSERT_EQ(line.substr(line.size() - ellipsis.size()), ellipsis);
    const std::string kept = line.substr(0, line.size() - ellipsis.size());
    // What is left must be the unchanged beginning of the text: shortening takes characters from
    // the end only.
    EXPECT_EQ(text.rfind(kept, 0), 0u) << line;
    // Measured as the raster port draws the panel font: within the line, and one character
    // more would not be.
    InterfacePtr<IInterfaceFonts> fonts(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACEFONTS);
    InterfacePtr<IFontMgr> manager(inKARNCompatUtils::getCurrentISession(), IID_IFONTMGR);
    ASSERT_TRUE(fonts && manager);
    InterfacePtr<IPMFont> font(fonts->QueryFont(kPanelTextFontID));
    InterfacePtr<IFontInstance> measure(manager->QueryFontInstance(font, fonts->GetFontSize(kPanelTextFontID)));
    ASSERT_TRUE(measure);
    // Measures with the font and size that the session gives for the panel's text, so the limits
    // below don't depend on a fixed number of characters.
    auto width = [&](const std::string& t) {
        PMReal w = 0;
        measure->MeasureText(PMString(t, false), &w, nullptr);
        return w;
    };
    // The small allowance covers rounding in the sums of character widths.
    EXPECT_LE(width(line), 50 + 1e-8);
    // The line must also be as long as possible. The text is plain ASCII, so one byte more is one
    // character more, and that line with its ellipsis would exceed 50.
    EXPECT_GT(width(text.substr(0, kept.size() + 1) + ellipsis), 50);
}

TEST_F(PagesArea, ClicksAndTipsTakeTheLaterOfOverlappingCellsAndShiftTogglesTheSelection) {
    sizePlanView(220, 307);
    // Drawn 5 further in, the cells cover 15 to 105 and 55 to 155 on both axes, so (75, 75) and
    // (80, 80) lie in both of them.
    planData()->setPlan(plan({area(L"C1", 1, 10, 10, 100, 100, {}, L"first"),
                              area(L"C2", 1, 50, 50, 150, 150, {}, L"second")}));
    draw(kPlan);
    EXPECT_EQ(tipAt(75, 75), "second");
    // A click without Shift replaces the selection, here with the later cell, index 1.
    EXPECT_EQ(clickAt(75, 75, false), std::set<int>{1});
    EXPECT_EQ(clickAt(20, 20, true), (std::set<int>{0, 1}));
    // In the overlap Shift also acts on the later cell only. It was selected, so it is taken out
    // and the first one stays.
    EXPECT_EQ(clickAt(80, 80, true), std::set<int>{0});
    EXPECT_EQ(clickAt(200, 280, false), std::set<int>{0}) << "outside every cell nothing changes";
    // A plain click on the only selected cell leaves it selected; without Shift a click doesn't
    // toggle.
    EXPECT_EQ(clickAt(20, 20, false), std::set<int>{0});
    // The selected cell is framed and filled 1 inside its frame, the other 2.
    const std::vector<std::string> records = draw(kPlan);
    // The first cell is drawn from (15, 15), so 1 inside it is 16. The second, not selected,
    // starts at (55, 55), and 2 inside it is 57.
    EXPECT_NE(std::find(records.begin(), records.end(), "moveto 16 16"), records.end());
    EXPECT_NE(std::find(records.begin(), records.end(), "moveto 57 57"), records.end());
}

TEST_F(PagesArea, ACellThatDiffersFromThePageIsMarkedAndTheRightButtonPopsUpThePanelsMenu) {
    sizePlanView(220, 307);
    dtpObjectDetail planned = plan({area(L"C1", 0, 10, 10, 100, 100, {L"P-1001"}), area(L"C2", 0, 110, 10, 200, 100, {L"P-1002"})});
    // A copy, so that changing the product of its second cell leaves the planned one as it is. The
    // two plans then agree on the first cell and differ on the second.
    dtpPagePlan page = planned.pagePlan;
    page.cellAreas[1].mounts[0].object = dtpKARNObjectRef(L"P-1003", L"Product");
    planData()->setPlan(planned);
    planData()->getPlannedPageData()->setMountedPlans({{L"PG-T", page}});
    const std::vector<std::string> records = draw(kPlan);
    // This line width belongs to the mark alone, so its count is the number of marked cells. The
    // slash starts a fifth of the box's 86 inside the corner: 86 * 0.2 = 17.2, which gives 203 -
    // 17.2 = 185.8 and 17 + 17.2 = 34.2.
    EXPECT_EQ(std::count(records.begin(), records.end(), "setlinewidth 1.5"), 1) << "one marked cell";
    // Its slash from the top right to the bottom left of the filled box (117, 17, 203, 103).
    EXPECT_NE(std::find(records.begin(), records.end(), "moveto 185.8 34.2"), records.end());

    InterfacePtr<IMenuManager> menus(inKARNCompatUtils::getCurrentISession(), IID_IMENUMANAGER);
    ASSERT_TRUE(menus);
    // The menu opens when the right button is pressed, whereas a cell is selected when the left
    // one is released.
    EXPECT_TRUE(UserDriver::PressButtonAt(panel, kPlan, UserDriver::Button::kRight, PMPoint(50, 50)));
    ASSERT_EQ(menus->GetPoppedMenus().size(), 1u);
    // The menu manager holds the menu under its untranslated key, so this comparison doesn't
    // depend on the user's language.
    EXPECT_EQ(menus->GetPoppedMenus().back().name.GetUTF8String(), "0xa7b00kinKARNUIPublicationViewPopupMenuNameKey");
}

TEST_F(PagesArea, WithoutAPlannedPageTheViewShowsTheNoImagePicture) {
    const std::vector<std::string> records = draw(kPlan);
    // The record also holds the picture's arguments, so only its beginning is compared.
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [](const std::string& r) { return r.rfind("drawRGBImage", 0) == 0; }));
    EXPECT_TRUE(shown(records).empty());
}

TEST_F(PagesArea, ThePreviewIsDecodedOnceWhileItsPixelSizeStaysAndADamagedPictureShowsNoImage) {
    InterfacePtr<IControlView> previewView = widget(kPreview);
    ASSERT_TRUE(previewView && previewData());
    // The decode count and the kept size are on the implementing class and not on the interface.
    // The plain pointer is usable as long as previewView holds the widget.
    auto* view = dynamic_cast<inKARNPagePreviewView*>(
        InterfacePtr<IOwnerDrawnView>(previewView, IID_IOWNERDRAWNVIEW).get());
    ASSERT_NE(view, nullptr);
    const std::vector<std::uint8_t> png = fileBytes(std::string(KARN_SIM_SAMPLE_CATALOGUE) + "/assets/IMG-1001.png");
    ASSERT_FALSE(png.empty());
    // Less the margin of 5 on each side this leaves 210 by 297, so the picture is kept 210 wide.
    previewView->SetFrame(PMRect(0, 0, 220, 307));
    previewData()->setPage(actualPage({png}));
    draw(kPreview);
    EXPECT_EQ(view->getDecodeCount(), 1);
    EXPECT_EQ(view->getKeptWidth(), 210);
    draw(kPreview);
    // The view grows by less than one unit, so the pixel size is the same and the kept picture is
    // drawn again. Decoding by the exact frame would repeat the work on the smallest change.
    previewView->SetFrame(PMRect(0, 0, 220.4, 307.4));
    draw(kPreview);
    EXPECT_EQ(view->getDecodeCount(), 1) << "less than a unit larger";
    // Now the scale is (430 - 10) / 210 = 2, and the picture has to be decoded again at a width of
    // 420.
    previewView->SetFrame(PMRect(0, 0, 430, 604));
    draw(kPreview);
    EXPECT_EQ(view->getDecodeCount(), 2);
    EXPECT_EQ(view->getKeptWidth(), 420);

    // A page laid out of two pictures has no one preview: the page shown stays.
    const IDFile before = previewData()->getFile();
    previewData()->setPage(actualPage({png, png}, L"two"));
    EXPECT_EQ(previewData()->getFile().GetPath(), before.GetPath());

    // The first half of a good file: its start still looks like a PNG, and the damage shows only
    // when the data run out while decoding.
    std::vector<std::uint8_t> damaged(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    previewData()->setPage(actualPage({damaged}, L"damaged"));
    const std::vector<std::string> records = draw(kPreview);
    // After the failed decoding nothing may be kept, neither the damaged picture nor the good one
    // before it.
    EXPECT_TRUE(view->getKeptFile().IsEmpty());
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [](const std::string& r) { return r.rfind("drawRGBImage", 0) == 0; }));
    EXPECT_TRUE(std::none_of(records.begin(), records.end(), [](const std::string& r) { return r == "stroke"; }))
        << "no page outline without a picture";
}

TEST_F(PagesArea, AJPEGPreviewIsReadByTheImportProviderAfterTheOneThatLookedAtItsStart) {
    InterfacePtr<IControlView> previewView = widget(kPreview);
    ASSERT_TRUE(previewView && previewData());
    auto* view = dynamic_cast<inKARNPagePreviewView*>(
        InterfacePtr<IOwnerDrawnView>(previewView, IID_IOWNERDRAWNVIEW).get());
    ASSERT_NE(view, nullptr);
    // The process id in the name keeps test runs that share the output folder from overwriting
    // each other's file.
    const std::string file = std::string(KARN_TEST_OUTPUT_DIR) + "/page-preview-" + std::to_string(::getpid()) + ".jpg";
    ASSERT_TRUE(docfixture::WriteJPEG(file, 21, 30));
    const std::vector<std::uint8_t> jpeg = fileBytes(file);
    // The file is needed for its bytes only. With it gone, the preview can come from nothing but
    // the content handed over in the page.
    std::filesystem::remove(file);
    ASSERT_FALSE(jpeg.empty());
    previewView->SetFrame(PMRect(0, 0, 220, 307));
    // The page names this picture jpeg0.png, so the ending can't tell the format; it has to be
    // recognised by the content.
    previewData()->setPage(actualPage({jpeg}, L"jpeg"));
    const std::vector<std::string> records = draw(kPreview);
    EXPECT_EQ(view->getDecodeCount(), 1);
    EXPECT_FALSE(view->getKeptFile().IsEmpty());
    EXPECT_NE(std::find(records.begin(), records.end(), "stroke"), records.end()) << "the page's outline around its picture";
}

TEST_F(PagesArea, TheSixLayoutsPlaceTheTwoViewsAndAMarketPlanStartsBelowTheDropDown) {
    struct Case {
        int32_t layout;
        bool planShown, previewShown;
        PMRect plan, preview;
    };
    // The empty rectangles stand for a hidden view, whose frame is not compared. The layouts come
    // in pairs: 2 and 3 swap the views above each other, 4 and 5 swap them side by side.
    const std::vector<Case> cases = {
        {0, true, false, PMRect(0, 0, 200, 300), PMRect()},
        {1, false, true, PMRect(), PMRect(0, 0, 200, 300)},
        {2, true, true, PMRect(0, 0, 200, 150), PMRect(0, 150, 200, 300)},
        {3, true, true, PMRect(0, 150, 200, 300), PMRect(0, 0, 200, 150)},
        {4, true, true, PMRect(0, 0, 100, 300), PMRect(100, 0, 200, 300)},
        {5, true, true, PMRect(100, 0, 200, 300), PMRect(0, 0, 100, 300)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.layout);
        const inKARNPagesPanelControlView::Frames frames = inKARNPagesPanelControlView::layout(row.layout, 200, 300, 0);
        EXPECT_EQ(frames.planShown, row.planShown);
        EXPECT_EQ(frames.previewShown, row.previewShown);
        if (row.planShown) EXPECT_EQ(frames.plan, row.plan);
        if (row.previewShown) EXPECT_EQ(frames.preview, row.preview);
    }
    // With the top 28 reserved, 300 - 28 = 272 is left and each view gets 136, so the border
    // between them lies at 28 + 136 = 164.
    const inKARNPagesPanelControlView::Frames market = inKARNPagesPanelControlView::layout(2, 200, 300, 28);
    EXPECT_EQ(market.plan, PMRect(0, 28, 200, 164));
    EXPECT_EQ(market.preview, PMRect(0, 164, 200, 300));

    // Through the pages area itself.
    setLayout(0);
    // So far the layout was computed by itself. From here on the stored preference has to reach
    // the real widgets and their visibility.
    EXPECT_TRUE(widget(kPlan)->IsVisible());
    EXPECT_FALSE(widget(kPreview)->IsVisible());
    setLayout(1);
    EXPECT_FALSE(widget(kPlan)->IsVisible());
    EXPECT_TRUE(widget(kPreview)->IsVisible());
    setLayout(4);
    const PMRect area = widget(kinKARNPagesAreaWidgetID)->GetFrame();
    // Frames are relative to the pages area, so the left half starts at 0, 0 wherever the area
    // lies in the panel.
    EXPECT_EQ(widget(kPlan)->GetFrame(), PMRect(0, 0, area.Width() / 2, area.Height()));
}

}  // namespace inkarnplannedpageviewtest
