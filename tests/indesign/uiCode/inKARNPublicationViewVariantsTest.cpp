// The publication view's variant drop-down over documents the logic plug-in mounted the
// sample's market plan PG-1 into: the mounted variants enabled, a chosen one showing only its
// layers and its cells against its base, a mount keeping the choice once the host is idle,
// another front document building the list anew; and the pop-up menu's variant actions.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpKARNPlannedPageData.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/session/Application.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UserDriver.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/uiCode/IinKARNPagePreviewData.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNUIPublicationViewDynamicMenu.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/ServerState.h"

#include "host/doc/LayoutHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace inkarnpublicationviewvariantstest {
namespace {

using uitest::SampleServer;
using Variants = std::vector<dtpPagePlan::Variant>;

constexpr WidgetID kDropDown = kinKARNVariantDropDownWidgetID;

// Written out as a number here, so it has to agree with the ID under which the UI plug-in
// registers the component; the pop-up test asks the object model for it.
constexpr ImplementationID kPanelActionComponent{0xa7b4f};

// Each test runs against a fresh session. The constructor loads the plug-ins and opens the panel,
// SetUp logs in, and the test then opens a document, selects the plan and mounts variants. The
// order counts: mount() takes the plan from the tree's selection and works on the front document,
// so both have to be there first. The list is read back through entries() and changed through
// choose(), as a user would do it.
class PublicationViewVariants : public ::testing::Test {
protected:
    // EXPECT is used throughout because googletest's ASSERT macros cannot be used in a
    // constructor; what has to stop a test is asserted in SetUp. The preferences are stored before
    // SetUp logs in, so the login already finds V-BASE as the version.
    PublicationViewVariants() {
        dtpProcessReset::runAll();
        dtpLog::resetInstance();
        RegisterUIClasses(session().GetObjectModel());
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.showIdAfterName = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
        ui().ShowPanel(kinKARNPublicationViewResourceID);
    }
    // The panel pointer is let go before Shutdown, while the session behind it still exists. The
    // log and process state are reset on both sides of a test, so nothing carries over in either
    // direction.
    ~PublicationViewVariants() override {
        panel.reset();
        session().Shutdown();
        dtpLog::resetInstance();
        dtpProcessReset::runAll();
    }
    // A fatal failure here keeps the test body from running, so the helpers below may use panel
    // without asking.
    void SetUp() override {
        ASSERT_TRUE(panel);
        ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    InterfacePtr<IControlView> widget(WidgetID id) { return InterfacePtr<IControlView>(panel->FindWidget(id, 9999)); }
    const dtpKARNPlannedPageData* plannedPage() {
        InterfacePtr<IinKARNPlannedPageData> data(widget(kinKARNPlannedPageViewWidgetID), IID_IINKARNPLANNEDPAGEDATA);
        return data ? data->getPlannedPageData() : nullptr;
    }

    // The caller owns the builder and passes it in, so a test that needs two documents at once
    // keeps two builders in its own scope.
    UIDRef newDocument(docfixture::DocumentBuilder& builder) {
        const UIDRef document = builder.PageSize(595.276, 841.89).Pages(1).Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        // The user works in a window: documents the mount opens without one stay behind it.
        if (!document.IsNull()) LayoutHelper::OpenLayoutWindow(document);
        return document;
    }
    // Gives the first row from the top whose text contains the words, or -1 when there is none or
    // the tree has no manager. A row number holds until the tree changes, so callers look it up
    // anew for each step.
    int32_t row(const std::string& words) {
        InterfacePtr<ITreeViewMgr> mgr(widget(kinKARNPublicationTreeWidgetID), IID_ITREEVIEWMGR);
        for (int32_t at = 0; mgr && at < mgr->GetRowCount(); ++at) {
            InterfacePtr<IControlView> text(mgr->GetRowWidget(at)->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            InterfacePtr<ITextControlData> data(text, IID_ITEXTCONTROLDATA);
            if (data && data->GetString().GetPlatformString().find(words) != std::string::npos) return at;
        }
        return -1;
    }
    bool selectMarketPlan() {
        // The && chain matters: each row() call runs after the expansion before it, so it searches
        // the tree as that step left it. A step that fails ends the chain, and the later rows are
        // not touched.
        return UserDriver::ExpandTreeRow(panel, kinKARNPublicationTreeWidgetID, row("Trailhead Outdoor 2024")) &&
               UserDriver::ExpandTreeRow(panel, kinKARNPublicationTreeWidgetID, row("Footwear and clothing")) &&
               UserDriver::SelectTreeRow(panel, kinKARNPublicationTreeWidgetID, row("1 Footwear"));
    }
    // The selected plan's variants of those names mounted into the front document through the
    // logic plug-in; true when none of them is left to mount. (The sample's pickup cell finds
    // nothing of the euro market in last year's layout, which the mount reports, and mounts
    // the rest.)
    bool mount(const std::vector<std::wstring>& names) {
        const dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
        Variants chosen;
        // The outer loop goes over the names, so chosen follows the order the test asked for and
        // not the plan's order.
        for (const std::wstring& name : names)
            for (const dtpPagePlan::Variant& variant : plan.pagePlan.variants)
                if (variant.name == name) chosen.push_back(variant);
        InterfacePtr<IinKARNLogicDocCmd> docCmd(inKARNUIUtils::queryDocCommand());
        // A name the plan does not have leaves chosen shorter than names, and one it has twice
        // makes it longer. Either way false is returned before anything is mounted.
        if (chosen.size() != names.size() || !docCmd) return false;
        // Success is not read from this call. The check below asks the plug-in again what is still
        // to mount and looks for the wanted names there.
        docCmd->mountPlanVariants(plan, chosen);
        for (const dtpPagePlan::Variant& left : docCmd->getToMountVariants(plan))
            if (std::find(names.begin(), names.end(), left.name) != names.end()) return false;
        return true;
    }

    // The text is kept with its leading blanks, because they carry the nesting: GBP, whose base is
    // EUR, is listed with two blanks in front.
    struct Entry {
        std::string text;
        bool enabled;
    };
    std::vector<Entry> entries() {
        InterfacePtr<IStringListControlData> list(widget(kDropDown), IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> controller(widget(kDropDown), IID_IDROPDOWNLISTCONTROLLER);
        std::vector<Entry> found;
        // The text and the enabled state come from two interfaces of one widget, joined by index.
        // If either is missing, the result is empty.
        for (int32_t i = 0; list && controller && i < list->Length(); ++i)
            found.push_back({list->GetString(i).GetUTF8String(), controller->IsItemEnabled(i)});
        return found;
    }
    // The entries' first words and whether each is enabled, as "EUR+" or "GBP-".
    std::vector<std::string> shortEntries() {
        std::vector<std::string> found;
        for (const Entry& entry : entries()) {
            // The text is cut at the first " (". An entry without one, such as the blank entry,
            // gives npos as the length and is kept whole, so an enabled " " becomes " +".
            const std::string words = entry.text.substr(0, entry.text.find(" (")) + (entry.enabled ? "+" : "-");
            found.push_back(words);
        }
        return found;
    }
    bool choose(const std::string& start) {
        // rfind with position 0 tests the start of the text alone. The first match wins, so " "
        // picks the blank entry at the top although "  GBP" starts with a blank too, and "GBP"
        // without its blanks would find nothing.
        for (const Entry& entry : entries())
            if (entry.text.rfind(start, 0) == 0)
                return UserDriver::ChooseDropDownEntry(panel, kDropDown, PMString(std::string_view(entry.text), false));
        return false;
    }
    int32_t chosen() {
        InterfacePtr<IDropDownListController> controller(widget(kDropDown), IID_IDROPDOWNLISTCONTROLLER);
        // -2 tells a missing controller apart from the index of an entry.
        return controller ? controller->GetSelected() : -2;
    }

    // Members are destroyed in reverse order, so env, declared first, outlives the server and the
    // panel pointer.
    docfixture::TextSession env;
    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

}  // namespace

TEST_F(PublicationViewVariants, AMountedVariantChosenShowsOnlyItsLayersAndItsCellsAgainstItsBase) {
    docfixture::DocumentBuilder builder;
    const UIDRef document = newDocument(builder);
    ASSERT_TRUE(selectMarketPlan());
    ASSERT_TRUE(mount({L"EUR", L"GBP"}));
    // The list takes up a mount when the host is idle; without this step it would still show the
    // variants as not mounted.
    UserDriver::RunIdleTasks();

    EXPECT_EQ(shortEntries(), (std::vector<std::string>{" +", "EUR+", "  GBP+", "DE-"}));
    const std::vector<Entry> listed = entries();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].text, " ");

    inKARNDocumentHelper helper(document);
    // Taken before anything is chosen, as the full set to compare with. The tests use
    // getLayers(false) for all layers and getLayers(true) for the shown ones.
    const std::set<std::wstring> all = helper.getLayers(false);
    ASSERT_TRUE(choose("  GBP"));
    EXPECT_EQ(plannedPage()->getShownVariant(), L"V-GBP");
    EXPECT_EQ(plannedPage()->getBaseVariant(), L"V-EUR");
    const std::set<std::wstring> shown = helper.getLayers(true);
    // Without this check an empty set would let the loop below pass without looking at a single
    // layer.
    EXPECT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), all.size());
    for (const std::wstring& layer : shown) {
        EXPECT_NE(layer.find(L"GBP"), std::wstring::npos) << dtpKARNStringUtils::toUTF8(layer);
        EXPECT_EQ(layer.find(L"EUR"), std::wstring::npos) << dtpKARNStringUtils::toUTF8(layer);
    }

    ASSERT_TRUE(choose(" "));
    EXPECT_EQ(plannedPage()->getShownVariant(), L"");
    EXPECT_EQ(helper.getLayers(true), all) << "the blank entry shows every layer";
    // The entry is in the list, so choose() does find it; the false comes from the driver, which
    // does not choose a disabled entry.
    EXPECT_FALSE(choose("DE")) << "not mounted: not chosen";
}

TEST_F(PublicationViewVariants, AMountKeepsTheChoiceAndAnotherFrontDocumentBuildsTheListAnew) {
    docfixture::DocumentBuilder first;
    const UIDRef euro = newDocument(first);
    ASSERT_TRUE(selectMarketPlan());
    ASSERT_TRUE(mount({L"EUR"}));
    UserDriver::RunIdleTasks();
    EXPECT_EQ(shortEntries(), (std::vector<std::string>{" +", "EUR+", "  GBP-", "DE-"}));
    ASSERT_TRUE(choose("EUR"));
    // Index 0 is the blank entry, so EUR is at 1.
    ASSERT_EQ(chosen(), 1);

    ASSERT_TRUE(mount({L"GBP"}));
    // Read on purpose before the idle tasks run: GBP is mounted by now, but its entry is still
    // disabled.
    EXPECT_EQ(shortEntries(), (std::vector<std::string>{" +", "EUR+", "  GBP-", "DE-"}))
        << "the mount's changes are told once the host is idle";
    UserDriver::RunIdleTasks();
    EXPECT_EQ(shortEntries(), (std::vector<std::string>{" +", "EUR+", "  GBP+", "DE-"}));
    // The list was rebuilt in between, so the index alone could mislead; the shown variant and the
    // layers are checked as well.
    EXPECT_EQ(chosen(), 1) << "the choice stays";
    EXPECT_EQ(plannedPage()->getShownVariant(), L"V-EUR");
    inKARNDocumentHelper helper(euro);
    EXPECT_LT(helper.getLayers(true).size(), helper.getLayers(false).size()) << "still only EUR's layers shown";

    // Another front document: nothing of the plan is mounted there, and nothing is chosen.
    docfixture::DocumentBuilder second;
    // Opening a window brings the new document to the front. The first one stays open, because its
    // builder lives until the test ends.
    newDocument(second);
    EXPECT_EQ(shortEntries(), (std::vector<std::string>{" +", "EUR-", "  GBP-", "DE-"}));
    // Less than 1 accepts both the blank entry at index 0 and a negative index for no selection.
    EXPECT_LT(chosen(), 1);
    EXPECT_EQ(plannedPage()->getShownVariant(), L"");
    // Back to the first, whose mounts count again.
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(euro.GetDataBase()));
    // No idle run is needed here: unlike a mount, a change of the front document shows in the list
    // at once. The earlier choice of EUR does not come back with it.
    EXPECT_EQ(shortEntries(), (std::vector<std::string>{" +", "EUR+", "  GBP+", "DE-"}));
    EXPECT_LT(chosen(), 1);
}

// The server's odd cases: a variant of a context without a default variant, a second area of
// a cell's ID, and an actual page laid out of two pictures.
TEST_F(PublicationViewVariants, ADroppedVariantAnAreaSharingACellAndAPageOfTwoPicturesShowAsPlanned) {
    // The login has run in SetUp, but the plan has not been opened yet, so the selection further
    // down sees the changed catalogue.
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::PagePlan& plan = *catalogue.findObject("PG-1")->pagePlan;
        plan.variants.push_back({false, "FR", "V-FR", "FR", {"Text"}, {}, "No default in French"});
        // A copy and not a reference, since the push_back below may move the vector's elements. It
        // keeps the cell's ID and lies 200 lower, which gives one cell two areas.
        karnsim::PageCell more = plan.cells.at(1);
        more.t += 200;
        more.b += 200;
        plan.cells.push_back(more);
        karnsim::CatalogueObject& page = *catalogue.findObject("AP-PG-1");
        // The same picture a second time is enough: the page then has two assets and no single one
        // to show.
        page.assets.push_back(page.assets.at(0));
    }));
    docfixture::DocumentBuilder builder;
    newDocument(builder);
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kinKARNPublicationTreeWidgetID, row("Trailhead Outdoor 2024")));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kinKARNPublicationTreeWidgetID, row("Footwear and clothing")));
    // The second page is selected first so that the preview holds a picture. Only then can the
    // test see that the next selection leaves it in place.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kinKARNPublicationTreeWidgetID, row("2 Footwear")));
    InterfacePtr<IinKARNPagePreviewData> preview(widget(kinKARNPagePreviewWidgetID), IID_IINKARNPAGEPREVIEWDATA);
    ASSERT_TRUE(preview && preview->havePage());
    const std::string before = preview->getFile().GetPath();
    EXPECT_NE(before.find("PV-PG-2"), std::string::npos) << before;

    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kinKARNPublicationTreeWidgetID, row("1 Footwear")));
    EXPECT_EQ(shortEntries(), (std::vector<std::string>{" +", "EUR-", "  GBP-", "DE-"})) << "FR has no default: dropped";
    ASSERT_EQ(dtpKARNPublicationViewUtils::getSelectionPlan().pagePlan.cellAreas.size(), 7u);
    // Seven areas, two of them with one ID, make six cells.
    EXPECT_EQ(plannedPage()->getCellCount(), 6) << "the two areas of C2 are one cell";
    EXPECT_FALSE(preview->havePage()) << "no one picture of the page";
    // havePage() turns false while the file stays as it was, so the file alone does not tell
    // whether the preview belongs to the selection.
    EXPECT_EQ(preview->getFile().GetPath(), before) << "the page shown before stays";
}

TEST_F(PublicationViewVariants, TheRightButtonPopsUpTheVariantActionsOnceEachHoweverOftenTheMenuShows) {
    ObjectModel& model = session().GetObjectModel();
    // The entries are done by the panel's own action component.
    ASSERT_TRUE(model.IsImplementationRegistered(kPanelActionComponent));
    InterfacePtr<IMenuManager> menus(inKARNCompatUtils::getCurrentISession(), IID_IMENUMANAGER);
    ASSERT_TRUE(menus);
    // Taken before the first press: actions that are already in the menu must not be expected a
    // second time.
    const std::vector<ActionID> before = menus->GetMenuEntries(PMString(inKARNUIPublicationViewDynamicMenu::kMenuName));

    // The second round is the point of the test. A menu that added its actions on every showing
    // would list them twice by then.
    for (int shown = 0; shown < 2; ++shown) {
        ASSERT_TRUE(UserDriver::PressButtonAt(panel, kinKARNPlannedPageViewWidgetID, UserDriver::Button::kRight,
                                              PMPoint(20, 20)));
        ASSERT_EQ(menus->GetPoppedMenus().size(), static_cast<size_t>(shown + 1));
        const IMenuManager::PoppedMenu& popped = menus->GetPoppedMenus().back();
        EXPECT_EQ(popped.name.GetUTF8String(), inKARNUIPublicationViewDynamicMenu::kMenuName);
        std::vector<ActionID> expected = before;
        // Both ends are included, so this covers five actions. Those the menu lacked are expected
        // at the end in rising order, and since vectors are compared, the order counts too.
        for (uint32_t id = 0xa7b62; id <= 0xa7b66; ++id)
            if (std::find(before.begin(), before.end(), ActionID(id)) == before.end()) expected.push_back(ActionID(id));
        EXPECT_EQ(popped.entries, expected);
        EXPECT_EQ(std::set<ActionID>(popped.entries.begin(), popped.entries.end()).size(), popped.entries.size())
            << "no entry twice";
    }
}

}  // namespace inkarnpublicationviewvariantstest
