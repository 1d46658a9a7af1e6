// The publication view's menu with both plug-ins loaded and karn-sim serving the sample
// catalogue: which actions each selection, document and host enables, mounting, unmounting and
// remounting the planned pages PG-2 and PG-1 into a document, the actions on selected cells,
// documents made from a plan, mounting another variant of a plan changed since its mount, and
// the layouts and scroll option of the pages area. Results are read from the documents' plans
// and items, the alerts shown and karn-sim's request log.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpKARNPlannedPageData.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/cmd/CommandProcessor.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IDocument.h"
#include "generic/dtpPageItemIDData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/script/ScriptClasses.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPublicationViewActionIDs.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewPanelActionComponent.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/ServerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include "host/ui/IPanelMenu.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/inKARNUIPublicationViewDynamicMenu.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace inkarnpublicationviewactionstest {
namespace {

using uitest::SampleServer;
using Component = inKARNPublicationViewPanelActionComponent;

constexpr WidgetID kTree = kinKARNPublicationTreeWidgetID;
const dtpContextID kEnglish(L"EN");
const dtpWorkspaceID kMainWorkspace(L"Main");

// The actions whose states the table shows, in its column order.
const ActionID kTableActions[] = {
    kinKARNMountPlannedPageActionID,
    kinKARNUnmountPlannedPageActionID,
    kinKARNRemountPlannedPageActionID,
    kinKARNMountPlannedPageAtCurrentPageActionID,
    kinKARNMountSelectedCellActionID,
    kinKARNUnmountSelectedCellContentActionID,
    kinKARNRemountSelectedCellsActionID,
    kinKARNOpenActualPageDocumentActionID,
    kinKARNCreateDocFromPlanActionID,
    kinKARNPagePickupActionID,
    kinKARNMountAnotherVariantActionID,
    kinKARNRemoveCopiedVariantContentActionID,
    kinKARNRemoveCommonSiblingVariantContentActionID,
    kinKARNCopyVariantContentActionID,
    kinKARNCopySiblingVariantContentActionID,
    kinKARNImportNotesActionID,
    kinKARNPubViewSaveTemplateAsDocumentActionID,
    kinKARNPubViewPlanOnlyActionID,
    ActionID(0xa7b40),
    kinKARNPubViewScrollActionID,
};

std::string text(IControlView* view) {
    InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
    return data ? data->GetString().GetPlatformString() : "none";
}

// Both plug-ins over a session with text and its composition, as karn-host loads them.
class PublicationViewActions : public ::testing::Test {
protected:
    PublicationViewActions() {
        dtpLog::resetInstance();
        RegisterUIClasses(session().GetObjectModel());
        RegisterScriptClasses(session().GetObjectModel());
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        dtpProcessReset::runAll();
        std::filesystem::create_directories(std::filesystem::path(env.GetFolder()) / "Documents");
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext.clear();
        preferences.showIdAfterName = false;
        preferences.pubViewScroll = false;
        preferences.cacheSize = 0;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
        ui().ShowPanel(kinKARNPublicationViewResourceID);
        // The variant actions come with the panel's pop-up menu, which adds them the first
        // time it shows.
        InterfacePtr<IMenuManager> menus(inKARNCompatUtils::getCurrentISession(), IID_IMENUMANAGER);
        EXPECT_TRUE(menus);
        if (menus)
            menus->HandlePopupMenu(PMString(inKARNUIPublicationViewDynamicMenu::kMenuName), PMPoint(), PMPoint(), true,
                                   nullptr, false);
    }
    ~PublicationViewActions() override {
        ui().SetFrontView(nullptr);
        panel.reset();
        dtpCachedDoc::shutdownCache();
        dtpProcessReset::runAll();
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    const std::vector<AlertRecord>& alerts() { return session().GetUserInteraction().GetAlerts(); }

    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    InterfacePtr<IControlView> tree() { return InterfacePtr<IControlView>(panel->FindWidget(kTree, 9999)); }
    int32_t row(const std::string& words) {
        InterfacePtr<ITreeViewMgr> mgr(tree(), IID_ITREEVIEWMGR);
        for (int32_t n = 0; mgr && n < mgr->GetRowCount(); ++n) {
            InterfacePtr<IControlView> view(mgr->GetRowWidget(n)->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            if (text(view).find(words) != std::string::npos) return n;
        }
        return -1;
    }
    // Logs in and selects the row of the footwear section with the words.
    void select(const std::string& words) {
        if (row("Footwear and clothing") == -1) {
            ASSERT_TRUE(login());
            ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, row("Trailhead Outdoor 2024")));
            ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, row("Footwear and clothing")));
        }
        ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row(words))) << words;
    }
    // The publication view's tree again from the server, with the row selected anew.
    void reselect(const std::string& words) {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNPubViewRefreshActionID));
        ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, row("Trailhead Outdoor 2024")));
        ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, row("Footwear and clothing")));
        ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row(words))) << words;
    }

    // A document of three pages in front.
    UIDRef frontDocument() {
        const UIDRef made = builder.Pages(3).Build();
        EXPECT_TRUE(session().GetApplication().SetFrontDocument(made.GetDataBase()));
        return made;
    }
    InterfacePtr<IinKARNLogicDocCmd> docCmd(const UIDRef& document) {
        return InterfacePtr<IinKARNLogicDocCmd>(document, IID_IINKARNLOGICDOCCMD);
    }
    std::map<int, std::wstring> plans(const UIDRef& document) { return docCmd(document)->getPageToPlanMap(); }
    static dtpObjectDetail readPlan(const wchar_t* id) {
        const dtpObjectDetailRequest read(kMainWorkspace, kEnglish, dtpKARNObjectRef(id, L"Planned Page"), kEnglish,
                                          L"", L"");
        return dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
    }
    // Each item mounted from a plan cell, as the logic plug-in finds them (furniture aside): the
    // cell's ID and the item's identity, by cell.
    std::vector<std::pair<std::wstring, std::wstring>> cellItems(const UIDRef& document) {
        std::vector<std::pair<std::wstring, std::wstring>> items;
        for (const auto& [cell, mounted] : docCmd(document)->getMountedCells())
            if (!cell.cellID.empty())
                for (const dtpPageItemIDData& item : mounted.items) items.emplace_back(cell.cellID, item.toString());
        return items;
    }
    size_t processed(ClassID command) {
        size_t count = 0;
        for (const CommandRecord& record : session().GetCommandProcessor().GetProcessedCommands())
            count += record.cls == command ? 1 : 0;
        return count;
    }
    static std::set<std::wstring> cellsOf(const std::vector<std::pair<std::wstring, std::wstring>>& items) {
        std::set<std::wstring> cells;
        for (const auto& [cell, uid] : items) cells.insert(cell);
        return cells;
    }

    // The states of the table's actions as the menu shows them: 0 disabled, 1 enabled, 3 checked.
    std::string states() {
        std::string shown;
        // Grouped as the table's comment says.
        const std::set<size_t> groupEnds = {4, 7, 10, 15, 17};
        for (size_t n = 0; n < std::size(kTableActions); ++n) {
            if (groupEnds.contains(n)) shown += ' ';
            shown += static_cast<char>('0' + ui().GetActionState(kTableActions[n], nullptr).state);
        }
        return shown;
    }
    dtpKARNPlannedPageData* cellModel() {
        InterfacePtr<IControlView> view(panel->FindWidget(kinKARNPlannedPageViewWidgetID, 9999));
        InterfacePtr<IinKARNPlannedPageData> data(view, IID_IINKARNPLANNEDPAGEDATA);
        return data ? data->getPlannedPageData() : nullptr;
    }
    // The index of the cell with the ID in the flat plan's cell order; -1 when none.
    int cellIndex(const std::wstring& id) {
        dtpKARNPlannedPageData* model = cellModel();
        for (int n = 0; model && n < model->getCellCount(); ++n)
            if (model->getCellInfo(n).cellID == id) return n;
        return -1;
    }
    void selectCells(const std::vector<std::wstring>& ids) {
        dtpKARNPlannedPageData* model = cellModel();
        ASSERT_NE(model, nullptr);
        for (int n = 0; n < model->getCellCount(); ++n)
            if (model->getCellSelected(n)) model->toggleCellSelected(n);
        for (const std::wstring& id : ids) {
            const int index = cellIndex(id);
            ASSERT_NE(index, -1) << std::string(id.begin(), id.end());
            model->toggleCellSelected(index);
        }
    }
    size_t alertsWith(const std::string& words) {
        size_t count = 0;
        for (const AlertRecord& alert : alerts()) count += alert.message.find(words) != std::string::npos ? 1 : 0;
        return count;
    }
    // The document's layout window's structure pane shown or hidden.
    bool structureShown(const UIDRef& document) {
        InterfacePtr<IControlView> pane(ui().QueryStructurePane(document));
        return pane && pane->IsVisible();
    }
    // PG-2 with two text markers, so that its mount leaves items of its own.
    void pg2WithCells() {
        ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            karnsim::PagePlan& plan = *c.findObject("PG-2")->pagePlan;
            for (const char* id : {"C1", "C2"}) {
                karnsim::PageCell cell;
                cell.l = 20;
                cell.t = id == std::string("C1") ? 20 : 100;
                cell.r = 190;
                cell.b = cell.t + 60;
                cell.mode = 1;
                cell.cellId = id;
                cell.text = std::string("Marker ") + id;
                plan.cells.push_back(cell);
            }
        }));
    }
    // PG-1 in the two editions rather than in its markets: a plan with cells and no variants.
    void pg1InEditions() {
        ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            karnsim::PagePlan& plan = *c.findObject("PG-1")->pagePlan;
            plan.useMarkets = false;
            plan.variants.clear();
            plan.versionObjectIDs = {"V-BASE", "V-UK"};
            for (karnsim::PageCell& cell : plan.cells) {
                for (karnsim::CellMount& mount : cell.mounts) {
                    std::vector<std::string> editions;
                    for (const std::string& market : mount.filterVersionObjectIDs) {
                        if (market == "V-EUR") editions.push_back("V-BASE");
                        if (market == "V-GBP") editions.push_back("V-UK");
                    }
                    mount.filterVersionObjectIDs = editions;
                }
            }
        }));
    }

    docfixture::TextSession env;
    SampleServer sample;
    InterfacePtr<IControlView> panel;
    docfixture::DocumentBuilder builder;
};

}  // namespace

// Columns, in groups: mount, unmount, remount, mount at current page; mount cell, unmount
// cell content, remount cells; open actual page, create document, page pickup; the five
// variant actions; import notes, save template as document; layout "plan only", layout "plan
// on top" (the one stored), scroll (off).
TEST_F(PublicationViewActions, WithoutAPlannedPageOnlyTheDocumentAndTheViewActionsAreEnabled) {
    EXPECT_EQ(states(), "0000 000 000 00000 00 131") << "nothing selected, no document";
    frontDocument();
    EXPECT_EQ(states(), "0000 000 000 00000 11 131") << "nothing selected";
    select("Footwear and clothing");
    EXPECT_EQ(states(), "0000 000 000 00000 11 131") << "a section";
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Trailhead Outdoor 2024")));
    EXPECT_EQ(states(), "0000 000 000 00000 11 131") << "a publication";
}

TEST_F(PublicationViewActions, APlanWithoutMarketsIsMountedOnThePageOfItsNumber) {
    pg2WithCells();
    const UIDRef document = frontDocument();
    select("2 Footwear");
    EXPECT_EQ(states(), "1001 000 110 00000 11 131") << "PG-2 not mounted";
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountPlannedPageActionID));
    EXPECT_EQ(plans(document), (std::map<int, std::wstring>{{2, L"PG-2"}}));
    EXPECT_EQ(states(), "0110 000 110 00000 11 131") << "PG-2 mounted";
    const auto first = cellItems(document);
    ASSERT_FALSE(first.empty());

    // Mounted again: Cancel leaves everything, OK clears the plan's own page and mounts anew.
    session().GetUserInteraction().QueueAnswer(2);
    ASSERT_TRUE(ui().DoAction(kinKARNMountPlannedPageActionID, nullptr));
    EXPECT_EQ(alertsWith("already mounted"), 1u);
    EXPECT_EQ(cellItems(document), first) << "Cancel";
    session().GetUserInteraction().QueueAnswer(1);
    ASSERT_TRUE(ui().DoAction(kinKARNMountPlannedPageActionID, nullptr));
    ASSERT_EQ(alertsWith("already mounted"), 2u);
    EXPECT_EQ(alerts().back().buttons, (std::vector<std::string>{"OK", "Cancel"}));
    const auto again = cellItems(document);
    EXPECT_EQ(again.size(), first.size()) << "the page was cleared before";
    EXPECT_NE(again, first);
    EXPECT_EQ(plans(document), (std::map<int, std::wstring>{{2, L"PG-2"}}));
}

// The page the layout view shows gives its number to the plan; another window in front has
// no current page.
TEST_F(PublicationViewActions, AtTheCurrentPageThePlanTakesThatPagesNumber) {
    pg2WithCells();
    const UIDRef document = frontDocument();
    select("2 Footwear");
    inKARNUIUtils::scrollToPage(GetActiveContext(), 3);
    std::wstring name;
    EXPECT_EQ(Component::getCurrentPage(GetActiveContext(), &name), 2);
    EXPECT_EQ(name, L"3");

    ui().SetFrontView(panel);
    EXPECT_EQ(states(), "1000 000 110 00000 11 131") << "no layout view";
    EXPECT_EQ(Component::getCurrentPage(GetActiveContext()), -1);
    ASSERT_TRUE(ui().DoAction(kinKARNMountPlannedPageAtCurrentPageActionID, nullptr));
    EXPECT_TRUE(plans(document).empty());
    ui().SetFrontView(nullptr);

    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountPlannedPageAtCurrentPageActionID));
    EXPECT_EQ(plans(document), (std::map<int, std::wstring>{{3, L"PG-2"}}));

    // Remounted where it is, by that page's number.
    const auto mounted = cellItems(document);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNRemountPlannedPageActionID));
    EXPECT_EQ(plans(document), (std::map<int, std::wstring>{{3, L"PG-2"}}));
    EXPECT_EQ(cellItems(document).size(), mounted.size());
    EXPECT_NE(cellItems(document), mounted);
}

TEST_F(PublicationViewActions, UnmountingRemovesThePlansItemsAndAPlanNotMountedIsSaidSo) {
    pg2WithCells();
    const UIDRef document = frontDocument();
    select("2 Footwear");
    for (const ActionID action :
         {kinKARNUnmountPlannedPageActionID, kinKARNRemountPlannedPageActionID, kinKARNRemountSelectedCellsActionID}) {
        selectCells({L"C1"});
        ASSERT_TRUE(ui().DoAction(action, nullptr));
        EXPECT_TRUE(cellItems(document).empty());
    }
    EXPECT_EQ(alertsWith("not mounted"), 3u);

    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountPlannedPageActionID));
    ASSERT_EQ(cellsOf(cellItems(document)), (std::set<std::wstring>{L"C1", L"C2"}));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNUnmountPlannedPageActionID));
    EXPECT_TRUE(cellItems(document).empty());
    EXPECT_EQ(alertsWith("not mounted"), 3u);
}

TEST_F(PublicationViewActions, TheStructurePaneIsHiddenWhileThePlanIsMountedAndShownAfter) {
    pg2WithCells();
    const UIDRef document = frontDocument();
    select("2 Footwear");
    ASSERT_TRUE(ui().DoAction(kToggleStructureViewActionID, nullptr));
    ASSERT_TRUE(structureShown(document));
    std::vector<bool> during;
    const logictest::EventObserver observer([&] { during.push_back(structureShown(document)); });
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountPlannedPageActionID));
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(std::count(during.begin(), during.end(), true), 0);
    EXPECT_TRUE(structureShown(document));

    during.clear();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNRemountPlannedPageActionID));
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(std::count(during.begin(), during.end(), true), 0);
    EXPECT_TRUE(structureShown(document));
    // A hidden pane stays hidden.
    ASSERT_TRUE(ui().DoAction(kToggleStructureViewActionID, nullptr));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNRemountPlannedPageActionID));
    EXPECT_FALSE(cellItems(document).empty());
    EXPECT_FALSE(structureShown(document));
}

TEST_F(PublicationViewActions, WithoutADocumentAPlanMakesOneAndTheCopyEditorActsOnNoPlan) {
    select("2 Footwear");
    EXPECT_EQ(states(), "0000 000 110 00000 00 131") << "no document";
    const size_t before = session().GetApplication().GetDocuments().size();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNCreateDocFromPlanActionID));
    ASSERT_EQ(session().GetApplication().GetDocuments().size(), before + 1);
    Database* made = session().GetApplication().GetFrontDocument();
    ASSERT_NE(made, nullptr);
    const UIDRef document(made, made->GetRootUID());
    const std::map<int, std::wstring> mounted = plans(document);
    EXPECT_TRUE(std::any_of(mounted.begin(), mounted.end(), [](const auto& entry) { return entry.second == L"PG-2"; }));
    EXPECT_EQ(states(), "0110 000 110 00000 11 131") << "PG-2 mounted in the new document";

    session().SetLocaleFeatureSet(0x0200);
    EXPECT_EQ(states(), "0000 000 000 00000 01 131") << "the copy editor";
    session().SetLocaleFeatureSet(0);
}

TEST_F(PublicationViewActions, TheLayoutAndScrollActionsStoreTheirValueAndShowItChecked) {
    select("2 Footwear");
    const size_t stored = processed(ClassID(0xa7a09));
    InterfacePtr<IControlView> preview(panel->FindWidget(kinKARNPagePreviewWidgetID, 9999));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->IsVisible());

    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNPubViewPlanOnlyActionID));
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).pubView, dtpKARNAppDataHolder::PLANONLY_VALUE);
    EXPECT_EQ(states().substr(states().size() - 3), "311");
    EXPECT_FALSE(preview->IsVisible()) << "the pages area was laid out again";
    EXPECT_EQ(processed(ClassID(0xa7a09)), stored + 1);

    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNPubViewScrollActionID));
    EXPECT_TRUE(dtpKARNUtils::getKARNAppDataHolder(false).pubViewScroll);
    EXPECT_EQ(states().substr(states().size() - 3), "313");
    EXPECT_EQ(processed(ClassID(0xa7a09)), stored + 2);

    // The panel's menu by its entries' paths: the layouts in a group of their own; page pickup
    // is there but never enabled.
    const std::string menu = "0xa7b00kinKARNUIPublicationViewPopupMenuNameKey:";
    ASSERT_TRUE(UserDriver::ChooseMenuEntry(menu + "Layout:Actual Page Only"));
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).pubView, dtpKARNAppDataHolder::ACTUALONLY_VALUE);
    EXPECT_EQ(ui().GetActionState(ActionID(0xa7b3f), nullptr).state, kEnabledAction | kSelectedAction);
    EXPECT_FALSE(UserDriver::ChooseMenuEntry(menu + "Page Pickup..."));
    ASSERT_TRUE(UserDriver::ChooseMenuEntry(menu + "Layout:Plan Only"));
    EXPECT_EQ(processed(ClassID(0xa7a09)), stored + 4);

    // The layout already shown changes nothing.
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNPubViewPlanOnlyActionID));
    EXPECT_EQ(processed(ClassID(0xa7a09)), stored + 4);
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).pubView, dtpKARNAppDataHolder::PLANONLY_VALUE);
}

// PG-1 as a plan without markets, its cells mounted into a document made from it; then the
// server's plan loses the image cell C4 and gains the image cell C7.
TEST_F(PublicationViewActions, SelectedCellsAreMountedUnmountedAndRemounted) {
    pg1InEditions();
    select("1 Footwear");
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNCreateDocFromPlanActionID));
    Database* made = session().GetApplication().GetFrontDocument();
    ASSERT_NE(made, nullptr);
    const UIDRef document(made, made->GetRootUID());
    using Items = std::vector<std::pair<std::wstring, std::wstring>>;
    const Items before = cellItems(document);
    ASSERT_TRUE(cellsOf(before).contains(L"C4"));
    ASSERT_TRUE(cellsOf(before).contains(L"C2"));
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
        std::vector<karnsim::PageCell>& cells = c.findObject("PG-1")->pagePlan->cells;
        const auto image =
            std::find_if(cells.begin(), cells.end(), [](const karnsim::PageCell& cell) { return cell.cellId == "C4"; });
        karnsim::PageCell added = *image;
        cells.erase(image);
        added.cellId = "C7";
        added.mounts.front().object = karnsim::ObjectRef{"IMG-1002", "Asset"};
        cells.push_back(added);
    }));
    reselect("1 Footwear");

    selectCells({L"C7"});
    EXPECT_EQ(states(), "0110 100 110 00000 11 131") << "a cell only on the plan";
    selectCells({L"C4"});
    EXPECT_EQ(states(), "0110 010 110 00000 11 131") << "a cell only on the page";
    selectCells({L"C2"});
    EXPECT_EQ(states(), "0110 001 110 00000 11 131") << "a cell on both";
    selectCells({L"C7", L"C4"});
    EXPECT_EQ(states(), "0110 001 110 00000 11 131") << "two cells";

    // What each cell holds afterwards: the cells not acted on keep their very items.
    const auto keeps = [](const Items& after, const Items& was, const std::set<std::wstring>& changed) {
        for (const auto& entry : was) {
            if (changed.contains(entry.first)) continue;
            EXPECT_NE(std::find(after.begin(), after.end(), entry), after.end())
                << std::string(entry.first.begin(), entry.first.end());
        }
    };
    selectCells({L"C7"});
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountSelectedCellActionID));
    const Items withC7 = cellItems(document);
    EXPECT_TRUE(cellsOf(withC7).contains(L"C7"));
    keeps(withC7, before, {});

    reselect("1 Footwear");
    selectCells({L"C4"});
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNUnmountSelectedCellContentActionID));
    const Items withoutC4 = cellItems(document);
    EXPECT_FALSE(cellsOf(withoutC4).contains(L"C4"));
    keeps(withoutC4, withC7, {L"C4"});

    reselect("1 Footwear");
    selectCells({L"C2", L"C7"});
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNRemountSelectedCellsActionID));
    const Items remounted = cellItems(document);
    ASSERT_EQ(remounted.size(), withoutC4.size());
    EXPECT_EQ(cellsOf(remounted), cellsOf(withoutC4));
    keeps(remounted, withoutC4, {L"C2", L"C7"});
    for (const auto& entry : withoutC4) {
        if (entry.first != L"C2" && entry.first != L"C7") continue;
        EXPECT_EQ(std::find(remounted.begin(), remounted.end(), entry), remounted.end()) << "mounted anew";
    }
}

// PG-1 in its markets, its EUR variant mounted into a document made for it.
class PublicationViewMarketActions : public PublicationViewActions {
protected:
    void mountEUR() {
        ASSERT_TRUE(login());
        InterfacePtr<IinKARNLogicCmd> facade(static_cast<IinKARNLogicCmd*>(session().QueryUtils(IID_IINKARNLOGICCMD)));
        ASSERT_TRUE(facade);
        const UIDRef made = facade->createDocForVariant(readPlan(L"PG-1"), L"V-EUR");
        ASSERT_FALSE(made.IsNull());
        ASSERT_TRUE(session().GetApplication().SetFrontDocument(made.GetDataBase()));
        document = made;
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    UIDRef document;
};

TEST_F(PublicationViewMarketActions, CellActionsOfAPlanInMarketsWaitForAChosenVariant) {
    mountEUR();
    select("1 Footwear");
    EXPECT_EQ(states(), "0110 000 110 11111 11 131") << "PG-1 mounted, no variant chosen";
    selectCells({L"C1"});
    EXPECT_EQ(states(), "0110 000 110 11111 11 131") << "a cell, but no variant chosen";
    InterfacePtr<IControlView> dropDown(panel->FindWidget(kinKARNVariantDropDownWidgetID, 9999));
    InterfacePtr<IStringListControlData> entries(dropDown, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(entries);
    std::string eur;
    for (int32_t n = 0; n < entries->Length(); ++n)
        if (entries->GetString(n).GetPlatformString().find("EUR") != std::string::npos)
            eur = entries->GetString(n).GetPlatformString();
    ASSERT_FALSE(eur.empty());
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNVariantDropDownWidgetID, PMString(eur.c_str())));
    selectCells({L"C1"});
    EXPECT_EQ(states(), "0110 001 110 11111 11 131") << "EUR chosen, a cell on plan and page";
    EXPECT_EQ(Component::getSelectedVariant(dtpKARNPublicationViewUtils::getSelectionPlan()), L"V-EUR");
}

// The variant of the chosen entry, even where another variant's name is part of its label.
TEST_F(PublicationViewMarketActions, TheChosenEntryGivesItsOwnVariant) {
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
        for (karnsim::PlanVariant& variant : c.findObject("PG-1")->pagePlan->variants)
            if (variant.versionObjectID == "V-GBP") variant.name = "EUR UK";
    }));
    ASSERT_TRUE(login());
    InterfacePtr<IinKARNLogicCmd> facade(static_cast<IinKARNLogicCmd*>(session().QueryUtils(IID_IINKARNLOGICCMD)));
    ASSERT_TRUE(facade);
    const UIDRef made = facade->createDocForVariant(readPlan(L"PG-1"), L"V-GBP");
    ASSERT_FALSE(made.IsNull());
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(made.GetDataBase()));
    select("1 Footwear");
    EXPECT_EQ(Component::getSelectedVariant(dtpKARNPublicationViewUtils::getSelectionPlan()), L"") << "the blank entry";
    InterfacePtr<IControlView> dropDown(panel->FindWidget(kinKARNVariantDropDownWidgetID, 9999));
    InterfacePtr<IStringListControlData> entries(dropDown, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(entries);
    std::string uk;
    for (int32_t n = 0; n < entries->Length(); ++n)
        if (entries->GetString(n).GetPlatformString().find("EUR UK") != std::string::npos)
            uk = entries->GetString(n).GetPlatformString();
    ASSERT_FALSE(uk.empty());
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNVariantDropDownWidgetID, PMString(uk.c_str())));
    EXPECT_EQ(Component::getSelectedVariant(dtpKARNPublicationViewUtils::getSelectionPlan()), L"V-GBP");
}

TEST_F(PublicationViewMarketActions, AnotherVariantIsRefusedForAPlanChangedSinceItsMount) {
    mountEUR();
    select("1 Footwear");
    const auto mounted = cellItems(document);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountAnotherVariantActionID));
    EXPECT_EQ(alertsWith("changed on the server"), 0u) << "the plan as mounted";
    EXPECT_EQ(cellItems(document), mounted) << "no variant chosen, none mounted";

    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
        for (karnsim::PageCell& cell : c.findObject("PG-1")->pagePlan->cells)
            if (cell.cellId == "C1") cell.mounts.front().object = karnsim::ObjectRef{"P-1005", "Product"};
    }));
    reselect("1 Footwear");
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountAnotherVariantActionID));
    EXPECT_EQ(alertsWith("changed on the server"), 1u);
    EXPECT_EQ(cellItems(document), mounted);
}

// Each variant action sets the variant model up for its dialog; the dialog left without a
// choice mounts, copies and removes nothing, and no document is made.
TEST_F(PublicationViewMarketActions, AVariantDialogLeftWithoutAChoiceChangesNothing) {
    mountEUR();
    select("1 Footwear");
    const auto mounted = cellItems(document);
    ASSERT_FALSE(mounted.empty());
    const size_t documents = session().GetApplication().GetDocuments().size();
    using Model = dtpVariantHierarchyModel;
    const struct {
        ActionID action;
        bool filter;
        Model::Mode mode;
    } cases[] = {
        {kinKARNMountAnotherVariantActionID, true, Model::kMountVariants},
        {kinKARNRemoveCopiedVariantContentActionID, true, Model::kRemoveCopiedVariantContent},
        {kinKARNRemoveCommonSiblingVariantContentActionID, true, Model::kRemoveCommonSiblingVariantContent},
        {kinKARNCopyVariantContentActionID, true, Model::kCopyVariantContent},
        {kinKARNCopySiblingVariantContentActionID, true, Model::kCopySiblingVariantContent},
        {kinKARNCreateDocFromPlanActionID, false, Model::kMountVariants},
        {kinKARNRemountPlannedPageActionID, true, Model::kMountVariants},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action.Get());
        Model::setOptions(!c.filter, Model::kChooseDropVariant);
        ASSERT_TRUE(UserDriver::ChooseMenuAction(c.action));
        EXPECT_EQ(Model::getFilterMountedVariants(), c.filter);
        EXPECT_EQ(Model::getMode(), c.mode);
        EXPECT_EQ(session().GetApplication().GetDocuments().size(), documents);
        if (c.action != kinKARNRemountPlannedPageActionID) EXPECT_EQ(cellItems(document), mounted);
    }
    EXPECT_TRUE(cellItems(document).empty()) << "the remount unmounted and had no variant to mount again";
    EXPECT_EQ(alertsWith("changed on the server"), 0u);
}

}  // namespace inkarnpublicationviewactionstest
