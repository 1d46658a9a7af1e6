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
#include "generic/dtpKARNStringUtils.h"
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
#include "host/ui/IDialog.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIIDs.h"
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
#include "indesign/uiCode/inKARNUIVariantIDs.h"
#include "tests/generic/LoggedOutput.h"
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
#include <ostream>
#include <functional>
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
    // The key's English text.
    std::string words(const char* key) {
        std::u16string text;
        return session().GetStringTables().Lookup(key, text) ? PMString(text, false).GetUTF8String() : key;
    }
    // The alerts shown since the count, one a line.
    std::string toldSince(size_t count) {
        std::string told;
        for (size_t n = count; n < alerts().size(); ++n) told += alerts()[n].message + "\n";
        return told;
    }
    // A failure the server caused told once since the count: the step's text first, the server's
    // reason below it, every word for the user (no message key, no name from the code).
    void toldOnce(size_t count, const char* step, const std::string& reason) {
        ASSERT_EQ(alerts().size(), count + 1) << toldSince(count);
        const std::string& said = alerts().back().message;
        EXPECT_EQ(said.rfind(words(step) + "\n", 0), 0u) << said;
        EXPECT_NE(said.find(reason), std::string::npos) << said;
        EXPECT_EQ(said.find("0x"), std::string::npos) << said;
        EXPECT_EQ(said.find("::"), std::string::npos) << said;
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

    // Every item on each layer, by layer: the plan cell it comes from ("no cell" when its place
    // record names none, with "no plan" when it names no plan either) and the version it is
    // bound to. An item the plan's unmounts cannot find shows here all the same.
    using Layers = std::map<std::wstring, std::multiset<std::wstring>>;
    static Layers layerCells(const UIDRef& on) {
        dtpDocument doc(new inKARNDocumentHelper(on));
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        Layers found;
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &doc);
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
            const std::wstring cell = record.cell.cellID.empty() ? L"no cell" : record.cell.cellID;
            const std::wstring plan = record.plannedPageID.empty() ? L" no plan" : L"";
            found[item->getLayerName()].insert(cell + plan + L" " +
                                               item->getKARNPageItemData().getMasterVersionObjectID());
        }
        return found;
    }
    size_t undoDepth(const UIDRef& on) { return session().GetCommandProcessor().GetUndoDepth(on.GetDataBase()); }
    std::string undoName(const UIDRef& on) {
        return session().GetCommandProcessor().GetUndoName(on.GetDataBase()).GetUTF8String();
    }
    // The layers whose names begin with the words: a variant's own layers.
    static Layers named(const Layers& layers, const std::wstring& start) {
        Layers found;
        for (const auto& [layer, cells] : layers)
            if (layer.starts_with(start)) found.emplace(layer, cells);
        return found;
    }
    static std::string dump(const Layers& layers) {
        std::string out;
        for (const auto& [layer, cells] : layers) {
            out += dtpKARNStringUtils::toUTF8(layer) + ":";
            for (const std::wstring& cell : cells) out += " " + dtpKARNStringUtils::toUTF8(cell) + ",";
            out += "\n";
        }
        return out;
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

    // One row of a variant dialog's tree: its label, its box checked, the box to be changed.
    struct Row {
        std::string label;
        bool checked = false;
        bool enabled = false;
        bool operator==(const Row&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Row& row) {
            return out << row.label << (row.checked ? " [x]" : " [ ]") << (row.enabled ? "" : " disabled");
        }
    };
    static std::vector<Row> rowsOf(IDialog& dialog, WidgetID tree) {
        std::vector<Row> rows;
        InterfacePtr<ITreeViewMgr> mgr(InterfacePtr<IControlView>(dialog.FindWidget(tree)), IID_ITREEVIEWMGR);
        for (int32_t n = 0; mgr && n < mgr->GetRowCount(); ++n) {
            IControlView* widget = mgr->GetRowWidget(n);
            InterfacePtr<IControlView> label(widget->FindWidget(kinKARNUIVariantRowLabelWidgetID, 9));
            InterfacePtr<IControlView> box(widget->FindWidget(kinKARNUIVariantRowCheckWidgetID, 9));
            InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
            rows.push_back({text(label), state && state->IsSelected(), box && box->IsEnabled()});
        }
        return rows;
    }
    static bool okEnabled(IDialog& dialog) {
        InterfacePtr<IControlView> ok(dialog.FindWidget(kOKButtonWidgetID));
        return ok && ok->IsEnabled();
    }
    // Ticks the box of the row as a click does.
    static bool check(IDialog& dialog, WidgetID tree, int32_t row) {
        InterfacePtr<ITreeViewMgr> mgr(InterfacePtr<IControlView>(dialog.FindWidget(tree)), IID_ITREEVIEWMGR);
        if (!mgr || row >= mgr->GetRowCount()) return false;
        return UserDriver::SetCheckBox(mgr->GetRowWidget(row), kinKARNUIVariantRowCheckWidgetID, true);
    }
    // What the user sees in a variant dialog the action opens and does there: the rows and OK
    // at opening, the rows checked, OK then, and the button pressed.
    struct Seen {
        bool opened = false;
        std::vector<Row> rows;
        bool okAtFirst = true;
        bool okAfter = false;
        std::string source;
    };
    Seen choose(ActionID action, int32_t resource, const std::vector<int32_t>& checks, bool confirm) {
        Seen seen;
        const WidgetID tree = resource == kinKARNUIVariantDialogResourceID ? kinKARNUIVariantTreeWidgetID
                                                                           : kinKARNUIVariantSourceTargetTreeWidgetID;
        ui().SetDialogDriver(resource, [&](IDialog& dialog) {
            seen.opened = true;
            seen.rows = rowsOf(dialog, tree);
            seen.okAtFirst = okEnabled(dialog);
            seen.source = dtpKARNStringUtils::toUTF8(dtpVariantHierarchyModel::getSelectedSourceVariant().versionObjectID);
            for (const int32_t row : checks) EXPECT_TRUE(check(dialog, tree, row)) << row;
            seen.okAfter = okEnabled(dialog);
            UserDriver::Click(dialog, confirm ? kOKButtonWidgetID : kCancelButtonWidgetID);
        });
        // Some of PG-1's cells find no data in the sample catalogue, which the logic plug-in
        // reports; the rest is mounted all the same.
        loggedWhile([&] { EXPECT_TRUE(UserDriver::ChooseMenuAction(action)); });
        ui().SetDialogDriver(resource, nullptr);
        return seen;
    }

    std::vector<std::wstring> mountedVariants(const UIDRef& on) {
        std::vector<std::wstring> ids;
        for (const dtpPagePlan::Variant& variant :
             docCmd(on)->getMountedVariants(dtpKARNPublicationViewUtils::getSelectionPlan()))
            ids.push_back(variant.versionObjectID);
        return ids;
    }
    // Chooses the variant drop-down's entry that begins with the words, once the host has told
    // the panel of the document's changes.
    bool chooseVariant(const std::string& words) {
        UserDriver::RunIdleTasks();
        InterfacePtr<IControlView> dropDown(panel->FindWidget(kinKARNVariantDropDownWidgetID, 9999));
        InterfacePtr<IStringListControlData> entries(dropDown, IID_ISTRINGLISTCONTROLDATA);
        for (int32_t n = 0; entries && n < entries->Length(); ++n) {
            const std::string entry = entries->GetString(n).GetPlatformString();
            if (entry.find(words) == 0)
                return UserDriver::ChooseDropDownEntry(panel, kinKARNVariantDropDownWidgetID, PMString(entry.c_str()));
        }
        return false;
    }
    UIDRef document;
};

const char* const kEUR = "EUR (default - English)";
const char* const kGBP = "GBP (English)";
const char* const kDE = "DE (default - German)";
// EUR's layers once it is mounted: the shared template of the hero cell C1 and the image C4 (the
// cells from last year's layout find no data in the sample catalogue).
const std::string kEURLayers =
    "EUR (default - English) - Prices: C1 V-EUR, C4 V-EUR,\n"
    "EUR (default - English) - Text: C1 V-EUR, C1 V-EUR, C1 V-EUR, C1 V-EUR, C1 V-EUR, C1 V-EUR, no cell V-EUR, "
    "no cell V-EUR, no cell V-EUR,\n";
// A variant's layers once EUR's shared content is copied to them: every copy from its plan cell.
std::string copiedLayers(const std::string& variant, const std::string& version) {
    const std::string c1 = "C1 " + version + ",";
    const std::string none = " no cell " + version + ",";
    return variant + " - Prices: " + c1 + "\n" + variant + " - Text: " + c1 + " " + c1 + " " + c1 + " " + c1 + " " +
           c1 + " " + c1 + none + none + none + "\n";
}
const std::string kGBPLayers = copiedLayers("GBP (English)", "V-GBP");
const std::string kDELayers = copiedLayers("DE (default - German)", "V-DE");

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
// choice mounts, copies and removes nothing, and no document is made; a remount's unmount is
// taken back.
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
        EXPECT_EQ(cellItems(document), mounted);
    }
    EXPECT_EQ(alertsWith("changed on the server"), 0u);
}


// EUR through the mount action, then GBP through mount another variant: the dialog shows what is
// mounted checked and fixed, OK waits for one more, and each variant's items land on its own
// layers; a cancelled dialog mounts nothing.
TEST_F(PublicationViewMarketActions, MountingAPlanInMarketsMountsTheCheckedVariantsOntoTheirLayers) {
    document = frontDocument();
    select("1 Footwear");
    const Seen eur = choose(kinKARNMountPlannedPageActionID, kinKARNUIVariantDialogResourceID, {0}, true);
    EXPECT_TRUE(eur.opened);
    EXPECT_EQ(eur.rows, (std::vector<Row>{{kEUR, false, true}, {kGBP, false, true}, {kDE, false, true}}));
    EXPECT_FALSE(eur.okAtFirst);
    EXPECT_TRUE(eur.okAfter);
    EXPECT_EQ(mountedVariants(document), (std::vector<std::wstring>{L"V-EUR"}));
    const Layers withEUR = layerCells(document);
    EXPECT_EQ(dump(named(withEUR, L"EUR")), kEURLayers);
    EXPECT_EQ(dump(named(withEUR, L"GBP")), "");

    const Seen gbp = choose(kinKARNMountAnotherVariantActionID, kinKARNUIVariantDialogResourceID, {1}, true);
    EXPECT_EQ(gbp.rows, (std::vector<Row>{{kEUR, true, false}, {kGBP, false, true}, {kDE, false, true}}));
    EXPECT_FALSE(gbp.okAtFirst);
    EXPECT_TRUE(gbp.okAfter);
    EXPECT_EQ(mountedVariants(document), (std::vector<std::wstring>{L"V-EUR", L"V-GBP"}));
    const Layers withGBP = layerCells(document);
    EXPECT_EQ(dump(named(withGBP, L"GBP")), kGBPLayers);
    Layers others = withGBP;
    std::erase_if(others, [](const auto& layer) { return layer.first.starts_with(L"GBP"); });
    EXPECT_EQ(others, withEUR) << "EUR's items and the shared layers stay as they were";

    const Seen cancelled = choose(kinKARNMountAnotherVariantActionID, kinKARNUIVariantDialogResourceID, {2}, false);
    EXPECT_TRUE(cancelled.opened);
    EXPECT_TRUE(cancelled.okAfter);
    EXPECT_EQ(layerCells(document), withGBP);
    EXPECT_EQ(mountedVariants(document), (std::vector<std::wstring>{L"V-EUR", L"V-GBP"}));
}

// A document made from PG-1 for the variants checked: the first makes it, the rest are mounted
// into it, none when only EUR was checked.
TEST_F(PublicationViewMarketActions, ADocumentFromAPlanInMarketsHoldsTheCheckedVariantsOnly) {
    select("1 Footwear");
    const struct {
        std::vector<int32_t> checks;
        std::vector<std::wstring> mounted;
        std::string gbpLayers;
    } cases[] = {
        {{0}, {L"V-EUR"}, ""},
        {{0, 1}, {L"V-EUR", L"V-GBP"}, kGBPLayers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks.size());
        const size_t documents = session().GetApplication().GetDocuments().size();
        const Seen seen = choose(kinKARNCreateDocFromPlanActionID, kinKARNUIVariantDialogResourceID, c.checks, true);
        EXPECT_EQ(seen.rows, (std::vector<Row>{{kEUR, false, true}, {kGBP, false, true}, {kDE, false, true}}))
            << "nothing filtered";
        ASSERT_EQ(session().GetApplication().GetDocuments().size(), documents + 1);
        Database* made = session().GetApplication().GetFrontDocument();
        ASSERT_NE(made, nullptr);
        const UIDRef madeRef(made, made->GetRootUID());
        EXPECT_EQ(mountedVariants(madeRef), c.mounted);
        const Layers layers = layerCells(madeRef);
        EXPECT_EQ(dump(named(layers, L"EUR")), kEURLayers);
        EXPECT_EQ(dump(named(layers, L"GBP")), c.gbpLayers);
        EXPECT_EQ(dump(named(layers, L"DE")), "");
        // The next document takes the same file.
        ASSERT_TRUE(session().GetApplication().CloseDocument(made));
    }
}

// PG-1's publication template gone from the server: no document is made for EUR, and DE is not
// mounted into the document that was in front instead.
TEST_F(PublicationViewMarketActions, WhenNoDocumentIsMadeTheFrontDocumentIsLeftAlone) {
    ASSERT_TRUE(sample.server->state().catalogue.modify(
        [](karnsim::Catalogue& c) { c.findObject("PG-1")->pagePlan->publicationTemplateObjectID = "TPL-GONE"; }));
    document = frontDocument();
    select("1 Footwear");
    const size_t documents = session().GetApplication().GetDocuments().size();
    const Seen seen = choose(kinKARNCreateDocFromPlanActionID, kinKARNUIVariantDialogResourceID, {0, 2}, true);
    EXPECT_TRUE(seen.opened);
    // The one failure said is the new document's; no mount into the front document was tried
    // (it would fail for the same template, and say so).
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().back().message, words("0xa7a00kKARNPublicationTemplateNotOpenedKey"));
    EXPECT_EQ(session().GetApplication().GetDocuments().size(), documents);
    EXPECT_EQ(session().GetApplication().GetFrontDocument(), document.GetDataBase());
    EXPECT_TRUE(mountedVariants(document).empty());
    EXPECT_EQ(dump(layerCells(document)), "");
    EXPECT_TRUE(plans(document).empty());
}

// EUR mounted: its content copied to GBP and removed again through dialog 4800, then copied to
// its sibling DE and removed again through dialog 4802 with EUR as the source. EUR's own layers
// and the shared ones are never touched.
TEST_F(PublicationViewMarketActions, VariantContentIsCopiedAndRemovedBetweenTheVariantsLayers) {
    mountEUR();
    select("1 Footwear");
    const Layers mounted = layerCells(document);
    ASSERT_EQ(dump(named(mounted, L"EUR")), kEURLayers);
    const std::vector<Row> inPlanDialog{{kEUR, false, false}, {kGBP, false, true}, {kDE, false, false}};
    const std::vector<Row> inSiblingDialog{{kEUR, false, false}, {kDE, false, true}};
    const struct {
        ActionID action;
        int32_t dialog;
        std::vector<Row> rows;  // the row to check is the one enabled
        std::string source;
        std::string gbpLayers;
        std::string deLayers;
    } cases[] = {
        {kinKARNCopyVariantContentActionID, kinKARNUIVariantDialogResourceID, inPlanDialog, "", kGBPLayers, ""},
        {kinKARNRemoveCopiedVariantContentActionID, kinKARNUIVariantDialogResourceID, inPlanDialog, "", "", ""},
        {kinKARNCopySiblingVariantContentActionID, kinKARNUIVariantSourceTargetDialogResourceID, inSiblingDialog,
         "V-EUR", "", kDELayers},
        {kinKARNRemoveCommonSiblingVariantContentActionID, kinKARNUIVariantSourceTargetDialogResourceID,
         inSiblingDialog, "V-EUR", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action.Get());
        const Seen seen = choose(c.action, c.dialog, {1}, true);
        EXPECT_EQ(seen.rows, c.rows);
        EXPECT_FALSE(seen.okAtFirst);
        EXPECT_TRUE(seen.okAfter);
        if (c.dialog == kinKARNUIVariantSourceTargetDialogResourceID) EXPECT_EQ(seen.source, c.source);
        const Layers layers = layerCells(document);
        EXPECT_EQ(dump(named(layers, L"GBP")), c.gbpLayers);
        EXPECT_EQ(dump(named(layers, L"DE")), c.deLayers);
        Layers others = layers;
        std::erase_if(others, [](const auto& layer) {
            return layer.first.starts_with(L"GBP") || layer.first.starts_with(L"DE");
        });
        EXPECT_EQ(others, mounted);
    }
}

// Copied twice, a variant holds one set of the copied content, and removing it takes every
// copied item away: EUR's content onto GBP through dialog 4800, and onto its sibling DE through
// dialog 4802. Every layer of the page is counted.
TEST_F(PublicationViewMarketActions, ContentCopiedTwiceIsOneSetAndItsRemovalTakesItAll) {
    mountEUR();
    select("1 Footwear");
    const Layers mounted = layerCells(document);
    const struct {
        ActionID copy;
        ActionID remove;
        int32_t dialog;
        std::wstring variant;
        std::string copied;
    } cases[] = {
        {kinKARNCopyVariantContentActionID, kinKARNRemoveCopiedVariantContentActionID,
         kinKARNUIVariantDialogResourceID, L"GBP", kGBPLayers},
        {kinKARNCopySiblingVariantContentActionID, kinKARNRemoveCommonSiblingVariantContentActionID,
         kinKARNUIVariantSourceTargetDialogResourceID, L"DE", kDELayers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy.Get());
        choose(c.copy, c.dialog, {1}, true);
        const Layers once = layerCells(document);
        EXPECT_EQ(dump(named(once, c.variant)), c.copied);
        const Seen again = choose(c.copy, c.dialog, {1}, true);
        EXPECT_TRUE(again.opened);
        EXPECT_EQ(dump(layerCells(document)), dump(once)) << "copied again: still one set";
        choose(c.remove, c.dialog, {1}, true);
        EXPECT_EQ(dump(layerCells(document)), dump(mounted)) << "every copied item removed, nothing else";
    }
}

// GBP mounted next to EUR, its content copied from EUR's: a remount of its cell C1 gives the cell
// new items in place of the old ones, on GBP's layers, and leaves every other item as it was.
TEST_F(PublicationViewMarketActions, RemountingACellOfACopiedVariantReplacesItsItems) {
    mountEUR();
    select("1 Footwear");
    choose(kinKARNMountAnotherVariantActionID, kinKARNUIVariantDialogResourceID, {1}, true);
    const Layers before = layerCells(document);
    ASSERT_EQ(dump(named(before, L"GBP")), kGBPLayers);
    ASSERT_TRUE(chooseVariant("  GBP"));
    selectCells({L"C1"});
    EXPECT_EQ(states(), "0110 001 110 11111 11 131") << "GBP chosen, C1 on plan and page";
    loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNRemountSelectedCellsActionID)); });
    EXPECT_EQ(dump(layerCells(document)), dump(before));

    // With every server call refused the remount, whose refused calls were never answered, is
    // undone whole: the cell keeps the copy of EUR's items it had, and the failure is told once.
    ASSERT_TRUE(chooseVariant("  GBP"));
    selectCells({L"C1"});
    const size_t told = alerts().size();
    sample.server->faults().add(karnsim::FaultTarget{}, karnsim::Fault::httpStatus(500));
    loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNRemountSelectedCellsActionID)); });
    sample.server->faults().clear();
    EXPECT_EQ(dump(layerCells(document)), dump(before));
    toldOnce(told, "0xa7b00kinKARNPVRemountCellsFailedKey", "HTTP status 500");
}

// Every call to the server refused while a plan is remounted: the unmount is taken back, the
// page keeps every item it had, the user hears of the failure, and nothing is left to undo but
// what was there before. PG-2 without markets, then PG-1 in its markets (the dialog opened
// by the remount offers the mounted EUR checked).
TEST_F(PublicationViewMarketActions, ARemountTheServerRefusesLeavesThePageAsItWas) {
    pg2WithCells();
    for (const bool markets : {false, true}) {
        SCOPED_TRACE(markets);
        if (markets) {
            mountEUR();
            select("1 Footwear");
        } else {
            document = frontDocument();
            select("2 Footwear");
            ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountPlannedPageActionID));
        }
        const Layers before = layerCells(document);
        ASSERT_FALSE(before.empty());
        const size_t undo = undoDepth(document);
        const size_t told = alerts().size();
        sample.server->faults().add(karnsim::FaultTarget{}, karnsim::Fault::httpStatus(500));
        const Seen seen = choose(kinKARNRemountPlannedPageActionID, kinKARNUIVariantDialogResourceID, {}, true);
        sample.server->faults().clear();
        EXPECT_EQ(seen.opened, markets);
        if (markets) EXPECT_EQ(seen.rows, (std::vector<Row>{{kEUR, true, true}, {kGBP, false, true}, {kDE, false, true}}));
        EXPECT_EQ(dump(layerCells(document)), dump(before));
        EXPECT_EQ(undoDepth(document), undo);
        toldOnce(told, "0xa7b00kinKARNPVRemountFailedKey", "HTTP status 500");
    }
}

// A mount the server refuses (every call answered with HTTP 500), of a plan without markets and of
// one in markets, is told once, in words, and leaves the page as it was.
TEST_F(PublicationViewMarketActions, AMountTheServerRefusesIsToldOnce) {
    pg2WithCells();
    for (const bool markets : {false, true}) {
        SCOPED_TRACE(markets);
        document = frontDocument();
        select(markets ? "1 Footwear" : "2 Footwear");
        const size_t undo = undoDepth(document);
        const size_t told = alerts().size();
        sample.server->faults().add(karnsim::FaultTarget{}, karnsim::Fault::httpStatus(500));
        const Seen seen = choose(kinKARNMountPlannedPageActionID, kinKARNUIVariantDialogResourceID, {0}, true);
        sample.server->faults().clear();
        EXPECT_EQ(seen.opened, markets);
        EXPECT_EQ(dump(layerCells(document)), "");
        EXPECT_EQ(undoDepth(document), undo);
        toldOnce(told, "0xa7b00kinKARNPVMountFailedKey", "HTTP status 500");
        ASSERT_TRUE(session().GetApplication().CloseDocument(document.GetDataBase()));
    }
}

// A remount of PG-1 whose dialog is cancelled leaves the page as it was; confirmed with what it
// offers, it mounts EUR again as one step that one Undo takes back.
TEST_F(PublicationViewMarketActions, ARemountCancelledLeavesThePageAndAConfirmedOneIsOneStep) {
    mountEUR();
    select("1 Footwear");
    const Layers before = layerCells(document);
    const size_t undo = undoDepth(document);
    const std::vector<Row> offered{{kEUR, true, true}, {kGBP, false, true}, {kDE, false, true}};

    const Seen cancelled = choose(kinKARNRemountPlannedPageActionID, kinKARNUIVariantDialogResourceID, {}, false);
    EXPECT_EQ(cancelled.rows, offered);
    EXPECT_TRUE(cancelled.okAtFirst) << "the mounted variant is checked already";
    EXPECT_EQ(dump(layerCells(document)), dump(before));
    EXPECT_EQ(mountedVariants(document), (std::vector<std::wstring>{L"V-EUR"}));
    EXPECT_EQ(undoDepth(document), undo);

    const Seen confirmed = choose(kinKARNRemountPlannedPageActionID, kinKARNUIVariantDialogResourceID, {}, true);
    EXPECT_EQ(confirmed.rows, offered);
    EXPECT_EQ(dump(layerCells(document)), dump(before)) << "the same content mounted anew";
    EXPECT_EQ(mountedVariants(document), (std::vector<std::wstring>{L"V-EUR"}));
    ASSERT_EQ(undoDepth(document), undo + 1);
    EXPECT_EQ(undoName(document), "Remount Planned Page");
}

// After its unmount a plan counts as unmounted, though its page keeps the plan's mark: it can be
// mounted again without being asked about an earlier mount, it cannot be unmounted again, and
// another variant of a plan in markets is refused in words; no variant of it stays chosen.
TEST_F(PublicationViewMarketActions, AnUnmountedPlanCanBeMountedAgainAndOffersNothingElse) {
    pg2WithCells();
    document = frontDocument();
    select("2 Footwear");
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountPlannedPageActionID));
    const Layers mounted = layerCells(document);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNUnmountPlannedPageActionID));
    EXPECT_EQ(plans(document), (std::map<int, std::wstring>{{2, L"PG-2"}})) << "the page keeps its mark";
    EXPECT_EQ(dump(layerCells(document)), "");
    EXPECT_EQ(states(), "1001 000 110 00000 11 131") << "PG-2 unmounted";
    EXPECT_FALSE(UserDriver::ChooseMenuAction(kinKARNUnmountPlannedPageActionID));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountPlannedPageActionID));
    EXPECT_EQ(alertsWith("already mounted"), 0u);
    EXPECT_EQ(dump(layerCells(document)), dump(mounted));

    mountEUR();
    select("1 Footwear");
    choose(kinKARNMountAnotherVariantActionID, kinKARNUIVariantDialogResourceID, {1}, true);
    ASSERT_TRUE(chooseVariant("  GBP"));
    ASSERT_EQ(Component::getSelectedVariant(dtpKARNPublicationViewUtils::getSelectionPlan()), L"V-GBP");
    loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNUnmountPlannedPageActionID)); });
    UserDriver::RunIdleTasks();
    EXPECT_EQ(dump(layerCells(document)), "");
    EXPECT_EQ(states(), "1001 000 110 00000 11 131") << "PG-1 unmounted";
    EXPECT_EQ(Component::getSelectedVariant(dtpKARNPublicationViewUtils::getSelectionPlan()), L"");
    EXPECT_EQ(cellModel()->getShownVariant(), L"");
    const size_t told = alerts().size();
    ASSERT_TRUE(ui().DoAction(kinKARNMountAnotherVariantActionID, nullptr));
    ASSERT_EQ(alerts().size(), told + 1);
    EXPECT_NE(alerts().back().message.find("not mounted"), std::string::npos) << alerts().back().message;
    EXPECT_EQ(dump(layerCells(document)), "");
}

// PG-2's text marker C2 gone from the server's plan stays on the page: there is nothing of it to
// unmount, so the cell offers no unmount, and running it anyway changes nothing.
TEST_F(PublicationViewActions, AMarkerCellOnlyOnThePageOffersNothingToUnmount) {
    pg2WithCells();
    const UIDRef document = frontDocument();
    select("2 Footwear");
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNMountPlannedPageActionID));
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
        std::vector<karnsim::PageCell>& cells = c.findObject("PG-2")->pagePlan->cells;
        std::erase_if(cells, [](const karnsim::PageCell& cell) { return cell.cellId == "C2"; });
    }));
    reselect("2 Footwear");
    const Layers before = layerCells(document);
    selectCells({L"C2"});
    EXPECT_EQ(states(), "0110 000 110 00000 11 131") << "a marker only on the page";
    const size_t told = alerts().size();
    ASSERT_TRUE(ui().DoAction(kinKARNUnmountSelectedCellContentActionID, nullptr));
    EXPECT_EQ(dump(layerCells(document)), dump(before));
    EXPECT_EQ(alerts().size(), told);
}

}  // namespace inkarnpublicationviewactionstest
