// The attribute tree on screen: the plug-in's attribute tree panel from its resource, logged
// in to karn-sim, driven as a person does; its rows follow the model through logins, context
// changes, expansions and check-box clicks, the selected rows give place data, a search
// result is revealed, and the tree's options stream as three flags.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeFilter.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/HostObject.h"
#include "host/core/IPMStream.h"
#include "host/core/ObjectHome.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ITreeView.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"
#include "indesign/uiCode/inKARNAttribTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNAttribTreeWidget.h"
#include "indesign/uiCode/inKARNAttribTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace inkarnattribtreetest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;

// Each UserDriver call on the panel names the tree by this ID, and the wrapper built in open() is
// tied to the same one.
constexpr WidgetID kTree = kinKARNUIAttribTreeViewWidgetID;

// A node's path is the child index at each level below the root. P({0, 0, 0, 0}) is Attribute
// groups, All attributes, Commercial, Article number in the sample catalogue. Paths count nodes in
// the model, whereas the row numbers given to UserDriver count visible rows from 0 and shift with
// each expansion.
dtpIntPath P(std::vector<std::int32_t> indices) { return dtpIntPath(std::move(indices)); }

// Records every change a persistent implementation announces.
class Home : public ObjectHome {
public:
    // Counts every announcement, whichever object or implementation it comes from, so a test looks
    // at how the count moves after one setter call.
    void WillModify(HostObject&, ImplementationID) override { ++changes; }
    int changes = 0;
};

// Holds the panel, its tree and the wrapper for one test. A test usually calls open() and then
// login(), so the tree is already attached when the model fills and its rows appear without a
// further call.
class AttribTreePanel : public UIPlugInFixture {
protected:
    // The version and the empty display context are stored before the panel is queried, so that
    // panel and login both start from known preferences. If the panel cannot be had, tree stays
    // null, which the first test asserts against.
    AttribTreePanel() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNUIAttribTreePanelResourceID));
        ui().ShowPanel(kinKARNUIAttribTreePanelResourceID);
        treeView.reset(panel ? panel->FindWidget(kTree, 9999) : nullptr);
        tree = treeView.get();
    }
    // The wrapper goes first because it was activated on the panel's views. The tree and panel
    // references follow, and the fixture base is torn down last.
    ~AttribTreePanel() override {
        widget.reset();
        treeView.reset();
        panel.reset();
    }
    // The options, then the wrapper active with its view adaptor, as a dialog sets them up.
    void open(bool canDrag, bool hasCheck, bool showTableGroup) {
        InterfacePtr<IinKARNUIAttribTreeData> options(tree, IID_IINKARNUIATTRIBTREEDATA);
        ASSERT_TRUE(options);
        options->setCanDrag(canDrag);
        options->setHasCheck(hasCheck);
        options->setShowTableGroup(showTableGroup);
        // The options are set before the wrapper builds any rows, since rows take up an option
        // only when the root is changed. The drag test further down shows this: it sets the flag
        // and then needs changeRoot(false).
        widget = std::make_unique<inKARNAttribTreeWidget>(kTree);
        widget->activate(IControlViewIPanelControlDataAdaptor(panel));
        // The adaptor is built on a reference to the wrapper and handed over to it, so it must not
        // be used once widget is reset.
        widget->setViewAdaptor(std::make_unique<inKARNAttribTreeWidget::ViewAdaptor>(*widget));
        widget->changeRoot(true);
    }
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    // One line per visible row, indented by depth. "+" marks an open node, "-" a closed one that
    // can be opened, and a blank a row without either. "*" marks the selected row, and a tree with
    // check boxes adds "| [x]", "| [ ]" or "| [-]" for ticked, clear or mixed.
    std::string rows() { return ViewPicture::TreeSnapshot(tree); }
    // The first rows, as many as the expected text has.
    std::string firstRows(const std::string& expected) { return rows().substr(0, expected.size()); }
    // The count runs from the start of the server's log, logins and earlier expansions included.
    // Tests therefore take it before a step and compare the difference.
    std::size_t asked(const char* operation) const { return sample.server->requests().forOperation(operation).size(); }

    // Declared ahead of the views and the wrapper, so it is destroyed after them and the server is
    // still there while they close.
    SampleServer sample;
    InterfacePtr<IControlView> panel;
    InterfacePtr<IControlView> treeView;
    IControlView* tree = nullptr;
    std::unique_ptr<inKARNAttribTreeWidget> widget;
};

// Follows the requests behind each expansion. Attribute groups and All attributes cost one
// getAttributeGroup each, while Commercial terms costs none.
TEST_F(AttribTreePanel, ALoginShowsTheSixBranchesAndExpandingAGroupAsksTheServerOnce) {
    ASSERT_NE(tree, nullptr);
    open(true, false, true);
    EXPECT_EQ(rows(), "") << "nothing before a login";
    ASSERT_TRUE(login());
    EXPECT_EQ(rows(),
              "-  Attribute groups\n-  Object\n-  Commercial terms\n   Table types\n-  Reference types\n-  Table\n");

    std::size_t before = asked("getAttributeGroup");
    const std::size_t waits = session().GetUserInteraction().GetWaitCursors().size();
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    EXPECT_EQ(asked("getAttributeGroup"), before + 1);
    EXPECT_EQ(session().GetUserInteraction().GetWaitCursors().size(), waits + 1) << "opened under the wait cursor";
    // The baseline is taken again, so the second expansion is measured alone. Row 1 is now All
    // attributes, which the first expansion put in above Object.
    before = asked("getAttributeGroup");
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    EXPECT_EQ(asked("getAttributeGroup"), before + 1) << "one request for the group opened";
    EXPECT_EQ(rows(),
              "+  Attribute groups\n"
              "  +  All attributes\n"
              "       Commercial\n       Marketing\n       Technical\n"
              "-  Object\n-  Commercial terms\n   Table types\n-  Reference types\n-  Table\n");

    // All requests are counted here, not just getAttributeGroup, so a fetch under another
    // operation name would show too. With five rows now above Object, row 6 is Commercial terms.
    const std::size_t all = sample.server->requests().size();
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 6));
    EXPECT_EQ(sample.server->requests().size(), all) << "the price branch was built with the root";
    // The picture is for a person to look at. The test checks only that it could be written.
    const std::string picture = std::string(KARN_TEST_OUTPUT_DIR) + "/attribtree.png";
    EXPECT_TRUE(ViewPicture::WritePNG(panel, picture));
}

// Changes the context twice: once with the wrapper attached, when the tree comes back by itself,
// and once after the wrapper is gone, when the model stays empty.
TEST_F(AttribTreePanel, AContextChangeEmptiesTheTreeAndRebuildsItInTheOtherContext) {
    open(false, false, false);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    EXPECT_EQ(rows(), "+  Attribute groups\n     All attributes\n-  Object\n-  Commercial terms\n   Table types\n"
                      "-  Reference types\n") << "no table branch in this tree";
    // No changeRoot call follows. The wrapper hears of the change and rebuilds the rows, so the
    // expansion made before it is lost.
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"DE"), true, false, true);
    EXPECT_EQ(rows(), "-  Attribute groups\n-  Object\n-  Commercial terms\n   Table types\n-  Reference types\n")
        << "rebuilt from the root, every node closed";
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    // The group names come from the server in the chosen context. The umlaut is spelled as its two
    // UTF-8 bytes, and the second escape ends by itself because "n" is not a hexadecimal digit.
    const std::string german = "+  Attribute groups\n  +  Alle Attribute\n       Kaufm\xC3\xA4nnisch\n       Technik\n";
    EXPECT_EQ(firstRows(german), german);

    // The wrapper is deactivated before it is destroyed. The panel and its tree view still exist,
    // so the empty model below shows that the wrapper was what asked for the rebuild.
    widget->deactivate();
    widget.reset();
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"EN"), true, false, true);
    EXPECT_TRUE(dtpAttrTreeModel::it().empty()) << "no view is left to rebuild it";
}

// A click on a group ticks everything below it, a click on a leaf changes the boxes above it, and
// the update options collect the identifiers that remain ticked.
TEST_F(AttribTreePanel, ClickingCheckBoxesChecksSubtreesAndShowsMixedGroups) {
    open(false, true, true);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));  // Commercial
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 2, kinKARNAttribTreeCheckBoxWidgetID));
    // Commercial is fully ticked, but Marketing beside it is not, so All attributes and Attribute
    // groups above turn mixed rather than ticked.
    const std::string checked = "+  Attribute groups | [-]\n"
                                "  +  All attributes | [-]\n"
                                "    +  Commercial | [x]\n"
                                "         Article number | [x]\n"
                                "         Price | [x]\n"
                                "       Marketing | [ ]\n";
    EXPECT_EQ(firstRows(checked), checked);
    // Row 4 is Price: Commercial is row 2 and Article number row 3. Clearing it leaves one of two
    // children ticked, so Commercial itself drops from ticked to mixed.
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 4, kinKARNAttribTreeCheckBoxWidgetID));
    const std::string mixed = "+  Attribute groups | [-]\n"
                              "  +  All attributes | [-]\n"
                              "    +  Commercial | [-]\n"
                              "         Article number | [x]\n"
                              "         Price | [ ]\n";
    EXPECT_EQ(firstRows(mixed), mixed);
    EXPECT_TRUE(ViewPicture::WritePNG(panel, std::string(KARN_TEST_OUTPUT_DIR) + "/attribtree-checks.png"));
    // Commercial's two rows, Marketing and Technical push Object down to row 7. The branch is
    // ticked while still closed, so its children take the tick without being on screen.
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 7, kinKARNAttribTreeCheckBoxWidgetID));  // Object
    const dtpUpdateOptions& options = dtpAttrTreeController::it()->getUpdateOptions();
    std::wstring attributes;
    // The text pins which identifiers are held and the order they come in. Price was unticked
    // again and is missing, and the whole Object branch adds just two attribute identifiers.
    for (const dtpAttribID& id : options.fAttributes) attributes += id.id + L" ";
    EXPECT_EQ(attributes, L"A-ArticleNo varel.pseudoObjectID varel.pseudoObjectName ");
    EXPECT_TRUE(options.fAssets.empty());
    EXPECT_TRUE(options.fTables.empty());
}

// Goes from rows to place data and back again: a selected row gives a path, the path fills an
// item, and a search result or table type is turned into a path.
TEST_F(AttribTreePanel, ChosenRowsGiveTheirPlaceDataAndASearchResultIsRevealed) {
    open(true, false, false);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));  // Commercial terms
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 3));  // Retail price
    // Retail price is row 3 with path {2, 0}, so its children start at row 4 with {2, 0, 0}. Row 7
    // is the fourth child, hence {2, 0, 3}.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 7));  // its price
    EXPECT_TRUE(widget->isPriceNumberNeeded());
    EXPECT_TRUE(widget->isReferenceSourceAllowed());
    const std::vector<dtpIntPath> selected = widget->getSelectedNodes();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], P({2, 0, 3}));

    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    // Set before assignPlaceData, which puts the controller's current price number into the item
    // it adds. The 2 is found again in attribID.priceNumber.
    controller->priceNumber = 2;
    ASSERT_NE(widget->getPlaceData(), nullptr);
    // A reference into the wrapper's own place data, so assignPlaceData fills what the wrapper
    // holds and not a copy.
    dtpPlaceData& place = widget->getPlaceData()->getData();
    controller->assignPlaceData(place, selected[0], dtpKARNObjectRef(L"P-1001", L"Product"));
    ASSERT_EQ(place.items.size(), 1u);
    EXPECT_EQ(place.items[0].attribID.id, L"UT-Retail");
    EXPECT_EQ(place.items[0].attribID.priceNumber, 2);
    EXPECT_EQ(place.items[0].textType, dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT);

    // With nothing selected there is no node to ask about, so both questions, which the price row
    // answered with true, must turn false.
    widget->deselectAll(false);
    EXPECT_TRUE(widget->getSelectedNodes().empty());
    EXPECT_FALSE(widget->isPriceNumberNeeded());
    EXPECT_FALSE(widget->isReferenceSourceAllowed());

    // A search result in a group that was never opened: its way is loaded and its row shown.
    dtpTypeAheadSearchResult colour;
    // The result gives the Technical group and the attribute but not All attributes between
    // Technical and the top branch. The controller has to find the whole path from the
    // identifiers.
    colour.path = {dtpKARNObjectRef(L"AG-Technical", L"x"), dtpKARNObjectRef(L"A-Colour", L"x")};
    colour.userType = L"varel.normalattribute";
    const dtpIntPath found = controller->getPathToSelectedResult(colour, true);
    // The controller answers with a path in the model, while the view leaves out branches its
    // options hide. The path is translated to the view's key before showObject gets it.
    const dtpIntPath shown = dtpAttrTreeFilter(false, false).getFilteredKey(found);
    // The search loaded nodes that the view does not know yet. Changing the root first lets the
    // rows take them up, and only then can showObject find the row.
    widget->changeRoot(true);
    widget->showObject(shown, false, true);
    // showObject opened the groups on the way and selected the row. Technical stands directly
    // under All attributes here, although opening that group in full lists Commercial and
    // Marketing before it.
    const std::string revealed = "+  Attribute groups\n  +  All attributes\n    +  Technical\n       * Colour\n";
    EXPECT_EQ(firstRows(revealed), revealed);

    // A table type's place data finds its row; an unknown one finds nothing and changes nothing.
    EXPECT_EQ(controller->getPathToTable(dtpAttribID(L"TT-SizeChart")), P({3, 0, 1}));
    const std::size_t nodes = dtpAttrTreeModel::it().getNodes().size();
    EXPECT_TRUE(controller->getPathToTable(dtpAttribID(L"TT-Nothing")).empty());
    EXPECT_EQ(dtpAttrTreeModel::it().getNodes().size(), nodes);
}

// The document's data level decides which branches exist, and the drag option decides whether an
// attribute row shows its expander.
TEST_F(AttribTreePanel, TheDocumentsDataLevelAndTheOptionsDecideWhatRowsShow) {
    docfixture::DocumentBuilder builder;
    // The document is built first because the data holder set next is the document's. Both come
    // before open(), so the first rows already follow the level.
    ASSERT_FALSE(builder.Pages(1).Build().IsNull());
    dtpKARNDocDataHolder data;
    data.dataLevel = dtpKARNDocDataHolder::PUBLICATION_TEMPLATE;
    ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(data));
    open(false, false, false);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    // The whole tree is compared, so this also shows that a publication template has no Commercial
    // terms, Table types or Reference types branch.
    EXPECT_EQ(rows(), "-  Attribute groups\n+  Object\n     Asset content\n     Attribute value\n     Export data\n"
                      "     Key letter\n     Object ID\n     Object name\n     Variant information\n");

    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));
    const std::string commercial = "+  Attribute groups\n  +  All attributes\n    +  Commercial\n         Article number\n";
    EXPECT_EQ(firstRows(commercial), commercial);
    InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
    // Guards the GetRowWidget(3) calls below, which need a fourth row. Row 3 is Article number, a
    // leaf.
    ASSERT_EQ(mgr->GetRowCount() > 3, true);
    InterfacePtr<IControlView> expander(mgr->GetRowWidget(3)->FindWidget(kinKARNAttribTreeExpanderWidgetID, 1));
    ASSERT_TRUE(expander);
    // The expander widget is part of the row even when it is not wanted. It is hidden, not
    // missing, so the lookup above must succeed either way.
    EXPECT_FALSE(expander->IsVisible()) << "no metadata where the tree is no drag source";
    EXPECT_EQ(mgr->GetRowWidget(3)->GetFrame().Left(), 40) << "four levels deep";
    // A widget's frame is measured within its parent. The row itself starts at 40, but its
    // expander starts at 0.
    EXPECT_EQ(expander->GetFrame().Left(), 0) << "at the left of its row";

    // Setting the flag alone leaves the rows as they are. changeRoot(false) makes them read it
    // again and keeps the open nodes, so row 3 is still Article number.
    InterfacePtr<IinKARNUIAttribTreeData>(tree, IID_IINKARNUIATTRIBTREEDATA)->setCanDrag(true);
    widget->changeRoot(false);
    // Looked up again instead of reusing expander, because changing the root may give the row
    // another widget.
    InterfacePtr<IControlView> shownExpander(mgr->GetRowWidget(3)->FindWidget(kinKARNAttribTreeExpanderWidgetID, 1));
    EXPECT_TRUE(shownExpander->IsVisible());
}

// Checks both halves of persistence: a setter announces a change only when the value differs, and
// the flags travel as one byte each.
TEST_F(AttribTreePanel, TheOptionsStreamAsThreeFlagsAndAnUnchangedOneMarksNothing) {
    InterfacePtr<IinKARNUIAttribTreeData> options(tree, IID_IINKARNUIATTRIBTREEDATA);
    ASSERT_TRUE(options);
    // The interface offers only the options. The persistent base class is needed to reach the host
    // object and to call ReadWrite directly.
    auto* persist = dynamic_cast<HostPersistImpl<IinKARNUIAttribTreeData>*>(options.get());
    ASSERT_NE(persist, nullptr);
    Home home;
    HostObject* object = persist->GetHostObject();
    object->SetHome(&home, 1);
    // The flag is false in a newly loaded panel, so setting false is no change. Setting the check
    // flag below is one, and the count goes to 1.
    options->setCanDrag(false);
    EXPECT_EQ(home.changes, 0) << "unchanged";
    options->setHasCheck(true);
    EXPECT_EQ(home.changes, 1);

    std::vector<uint8_t> bytes;
    {
        // The block ends the stream before bytes is read. Declared second, the stream is released
        // before the buffer it writes to.
        MemoryXferBytes out(&bytes);
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&out));
        persist->ReadWrite(stream.get(), kinKARNUIAttribTreeDataPersistImpl);
    }
    // The order is drag, check, table group. Only the check flag was set, so the middle byte is 1.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 0}));
    // The check flag is true at this point and its stored byte is 2, so the reading must actively
    // clear it. The other two go from false to true.
    bytes = {1, 2, 1};
    {
        MemoryXferBytes in(&bytes);
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&in));
        // The same ReadWrite call as for writing. The kind of stream decides the direction, which
        // keeps the order of the flags the same both ways.
        persist->ReadWrite(stream.get(), kinKARNUIAttribTreeDataPersistImpl);
    }
    EXPECT_TRUE(options->getCanDrag());
    EXPECT_FALSE(options->getHasCheck()) << "only a stored 1 reads as set";
    EXPECT_TRUE(options->getShowTableGroup());
    // home is a local variable while the object belongs to the panel, which lives longer. The
    // object must let go of it before the test returns.
    object->SetHome(nullptr, 0);
}

// A dialog holding an attribute tree with check boxes, as the update dialog does: it hears
// when check states or loaded content change.
constexpr ImplementationID kCountingControllerImpl{0x7f40};
// Must match the number after "view" in the resource text below, since CreateNewDialog finds the
// dialog by it.
constexpr int32_t kCountingDialogID = 7140;
// The host creates the controller itself, so the test has no object to ask and counts here
// instead. The value outlives a test and is set to 0 at the start of the one that uses it.
int selectionsUpdated = 0;

class CountingController : public CDialogController, public inKARNAttribTreeSelectionsListener {
public:
    using CDialogController::CDialogController;
    // The qualified name is needed because inside the class selectionsUpdated means this method,
    // not the counter.
    void selectionsUpdated() override { ++inkarnattribtreetest::selectionsUpdated; }
};

// The controller number repeats kCountingControllerImpl, and 0x7f41 is the tree's widget ID, which
// the driver below uses. A number changed here has to change there as well.
const char* const kCountingDialog =
    "view 7140\n"
    "dialog 0 frame 0 0 320 440 controller 0x7f40\n"
    "  treeview 0x7f41 frame 0 0 320 420 adapter 0xa7b2e widgetmgr 0xa7b2f interface 0xa7b03 0xa7b32 "
    "interface 0xa7a02 0xa7b33\n";

// Uses the dialog's own tree without the fixture's wrapper. The count is noted after each step to
// tell which of them the dialog heard of.
TEST_F(AttribTreePanel, TheDialogAroundTheTreeHearsOfCheckClicksAndOfLoadsThatChangedTheModel) {
    selectionsUpdated = 0;
    // Registered before the resources are loaded, as the dialog text refers to the controller by
    // this number.
    session().GetObjectModel().RegisterImplementation(kCountingControllerImpl, "counting",
                                                      &MakeImplementation<CountingController>);
    std::string fault;
    ASSERT_TRUE(ui().LoadPlugInResources({{"counting.view", kCountingDialog}}, fault)) << fault;
    ASSERT_TRUE(login());
    std::vector<int> heard;
    std::string shown;
    // Open() runs this driver while the dialog is up, so the steps and the snapshot are taken
    // inside it and the results checked afterwards. The lambda captures by reference and fills
    // heard and shown.
    ui().SetDialogDriver(kCountingDialogID, [&](IDialog& dialog) {
        InterfacePtr<IControlView> dialogTree(dialog.FindWidget(WidgetID(0x7f41)));
        InterfacePtr<IinKARNUIAttribTreeData> options(dialogTree, IID_IINKARNUIATTRIBTREEDATA);
        options->setHasCheck(true);
        options->setShowTableGroup(true);
        // The options were set after the tree was created, so the root is changed to give the rows
        // their boxes and the table branch.
        InterfacePtr<ITreeViewMgr>(dialogTree, IID_ITREEVIEWMGR)->ChangeRoot(true);
        IControlView* view = dialog.GetDialogView();
        UserDriver::ExpandTreeRow(view, WidgetID(0x7f41), 0);  // reloaded from the server, unchanged
        heard.push_back(selectionsUpdated);
        UserDriver::ExpandTreeRow(view, WidgetID(0x7f41), 2);  // Object: nothing to load
        heard.push_back(selectionsUpdated);
        // With Attribute groups open and showing one child, Object is row 2 and its first child,
        // Asset content, is row 3.
        UserDriver::ClickInTreeRow(view, WidgetID(0x7f41), 3, kinKARNAttribTreeCheckBoxWidgetID);
        heard.push_back(selectionsUpdated);
        shown = ViewPicture::TreeSnapshot(dialogTree);
    });
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(kCountingDialogID));
    ASSERT_TRUE(dialog);
    dialog->Open(true);
    EXPECT_EQ(heard, (std::vector<int>{0, 0, 1})) << "only the click changed what the dialog counts";
    const std::string checked = "+  Attribute groups | [ ]\n     All attributes | [ ]\n+  Object | [-]\n     Asset content | [x]\n";
    EXPECT_EQ(shown.substr(0, checked.size()), checked);
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    // The model is shared and not owned by the dialog, so the tick can still be counted after the
    // dialog has run: one of Object's seven children.
    EXPECT_EQ(controller->getNumSelected(P({1})), 1);
    EXPECT_EQ(controller->getTotalNumAttrs(P({1})), 7);
}

// A group opened while the server fails, in each way it can: one alert, the group keeps its
// name and identifier and stays closed with its expander, and opening it once the server is
// back shows its own content.
class AttribTreeFailedOpening : public AttribTreePanel, public ::testing::WithParamInterface<uitest::ServerFaultKind> {};

TEST_P(AttribTreeFailedOpening, KeepsTheGroupClosedAndOpensItOnTheNextTry) {
    open(false, false, true);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    const std::string closed = rows();
    ASSERT_EQ(closed.rfind("+  Attribute groups\n", 0), 0u) << closed;
    ASSERT_NE(closed.find("All attributes\n"), std::string::npos) << closed;
    // A copy, not a reference, so it keeps the values from before the failure whatever happens to
    // the node.
    const dtpAttrTreeNodeValue before = dtpAttrTreeModel::it().getNodeData(P({0, 0}));
    const size_t alertsBefore = alerts().size();
    // The last argument limits the fault to one request. The retry further down meets a working
    // server without the fault being removed.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getAttributeGroup"), GetParam().fault, 1);
    // Time-outs suited to the kind of fault apply to this one attempt. The long ones are restored
    // straight after, so the second attempt has time to succeed.
    uitest::useServerTimeOutsFor(GetParam());
    EXPECT_FALSE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    uitest::useLongServerTimeOuts();
    EXPECT_EQ(alerts().size(), alertsBefore + 1) << "told once";
    EXPECT_EQ(rows(), closed) << "its name and expander kept";
    const dtpAttrTreeNodeValue after = dtpAttrTreeModel::it().getNodeData(P({0, 0}));
    EXPECT_EQ(after.fAttribID.id, before.fAttribID.id);
    EXPECT_EQ(after.getStoredName(), before.getStoredName());
    // The child count is compared as well as the name: a group that lost it could no longer be
    // offered for opening.
    EXPECT_EQ(after.fChildCount, before.fChildCount);

    // Requests the fault may have held back are let go before the group is opened again.
    sample.server->faults().releaseHeld();
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    const std::string opened = "+  Attribute groups\n  +  All attributes\n       Commercial\n";
    EXPECT_EQ(firstRows(opened), opened);
}

// Runs the test for the first kRepresentativeFaultKinds entries of the list, and each test takes
// the name of its kind.
INSTANTIATE_TEST_SUITE_P(Kinds, AttribTreeFailedOpening,
                         ::testing::ValuesIn(uitest::serverFaultKinds().begin(),
                                             uitest::serverFaultKinds().begin() + uitest::kRepresentativeFaultKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Every reopening fetches the group again, so the ticks have to be carried over from the old nodes
// to the newly loaded ones.
TEST_F(AttribTreePanel, TicksSurviveClosingAndOpeningAGroupAndEveryBoxFollowsItsChildren) {
    open(false, true, true);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));  // Commercial
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 3, kinKARNAttribTreeCheckBoxWidgetID));  // Article number
    const std::string ticked = "+  Attribute groups | [-]\n"
                               "  +  All attributes | [-]\n"
                               "    +  Commercial | [-]\n"
                               "         Article number | [x]\n"
                               "         Price | [ ]\n";
    ASSERT_EQ(firstRows(ticked), ticked);
    // Taken after the three expansions, so only the reopening of Commercial is counted.
    const std::size_t fetched = asked("getAttributeGroup");
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kTree, 2));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));
    EXPECT_EQ(asked("getAttributeGroup"), fetched + 1) << "reopened from the server";
    EXPECT_EQ(firstRows(ticked), ticked) << "the tick kept";

    // Closing and reopening the whole group above keeps the ticks below it too.
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kTree, 1));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    // The expected rows include Commercial's children, so Commercial comes back open as well as
    // ticked. The test does not expand it again.
    EXPECT_EQ(firstRows(ticked), ticked);
    const dtpUpdateOptions& options = dtpAttrTreeController::it()->getUpdateOptions();
    // The size shows that two reloads added no second entry for the same attribute.
    ASSERT_EQ(options.fAttributes.size(), 1u);
    EXPECT_EQ(options.fAttributes.begin()->id, L"A-ArticleNo");

    // Unticking the last tick leaves every box above it clear.
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 3, kinKARNAttribTreeCheckBoxWidgetID));
    const std::string clear = "+  Attribute groups | [ ]\n"
                              "  +  All attributes | [ ]\n"
                              "    +  Commercial | [ ]\n"
                              "         Article number | [ ]\n";
    EXPECT_EQ(firstRows(clear), clear);
}

// The server's list of a group moves while the user has ticked some of it: after closing and
// opening the group, each tick stays on the attribute it was given to (found by its identifier,
// wherever the list now puts it and whatever it is now called), new attributes come unticked,
// the boxes above follow their children on screen, and the update options hold exactly the
// ticked attributes.
struct ListChange {
    const char* name;
    // Gets the whole catalogue and the identifiers in Commercial, since a rename touches only the
    // first, a removal only the second and an addition both.
    std::function<void(karnsim::Catalogue&, std::vector<std::string>& members)> change;
    const char* rows;     // the group's rows and the boxes above it, after the reopening
    const char* options;  // the attributes the update options hold
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ListChange& change, std::ostream* out) { *out << change.name; }

// Searches depth first and returns the first match, or null if there is none. The pointer leads
// into the vectors themselves, so changing a list of groups can make it invalid.
karnsim::AttributeGroup* groupNamed(std::vector<karnsim::AttributeGroup>& groups, const std::string& id) {
    for (karnsim::AttributeGroup& group : groups) {
        if (group.id == id) return &group;
        if (karnsim::AttributeGroup* inner = groupNamed(group.groups, id)) return inner;
    }
    return nullptr;
}

// Changes the name and leaves the identifier and the group's list alone. An unknown identifier
// changes nothing.
void renameAttribute(karnsim::Catalogue& catalogue, const std::string& id, const std::string& name) {
    for (karnsim::Attribute& attribute : catalogue.attributes)
        if (attribute.id == id) attribute.name = name;
}

// Each case starts from T-0 to T-6 with T-1 unticked. Removing the first three takes T-1 away, so
// Commercial becomes ticked; in the other cases T-1 stays and it remains mixed. Rows are sorted by
// name, so renaming T-0 to "Tail" moves it last, while the options still list T-0 first.
const ListChange kListChanges[] = {
    {"TheFirstThreeRemoved",
     [](karnsim::Catalogue&, std::vector<std::string>& members) { members.erase(members.begin(), members.begin() + 3); },
     "    +  Commercial | [x]\n"
     "         Series 3 | [x]\n         Series 4 | [x]\n         Series 5 | [x]\n         Series 6 | [x]\n"
     "-  Object | [ ]\n",
     "T-3 T-4 T-5 T-6 "},
    {"TheLastTwoRemoved",
     [](karnsim::Catalogue&, std::vector<std::string>& members) { members.resize(5); },
     "    +  Commercial | [-]\n"
     "         Series 0 | [x]\n         Series 1 | [ ]\n         Series 2 | [x]\n         Series 3 | [x]\n"
     "         Series 4 | [x]\n"
     "-  Object | [ ]\n",
     "T-0 T-2 T-3 T-4 "},
    {"ATickedOneRenamedToTheEnd",
     [](karnsim::Catalogue& catalogue, std::vector<std::string>&) { renameAttribute(catalogue, "T-0", "Tail"); },
     "    +  Commercial | [-]\n"
     "         Series 1 | [ ]\n         Series 2 | [x]\n         Series 3 | [x]\n         Series 4 | [x]\n"
     "         Series 5 | [x]\n         Series 6 | [x]\n         Tail | [x]\n"
     "-  Object | [ ]\n",
     "T-0 T-2 T-3 T-4 T-5 T-6 "},
    {"TheUntickedOneRenamedToTheFront",
     [](karnsim::Catalogue& catalogue, std::vector<std::string>&) { renameAttribute(catalogue, "T-1", "Head"); },
     "    +  Commercial | [-]\n"
     "         Head | [ ]\n         Series 0 | [x]\n         Series 2 | [x]\n         Series 3 | [x]\n"
     "         Series 4 | [x]\n         Series 5 | [x]\n         Series 6 | [x]\n"
     "-  Object | [ ]\n",
     "T-0 T-2 T-3 T-4 T-5 T-6 "},
    {"OneAddedInFront",
     [](karnsim::Catalogue& catalogue, std::vector<std::string>& members) {
         catalogue.attributes.push_back(karnsim::Attribute{"T-new", "First"});
         // Added at the end of the list, yet its row comes first because "First" sorts before
         // "Series". Ticks kept by position would all slip by one here.
         members.push_back("T-new");
     },
     "    +  Commercial | [-]\n"
     "         First | [ ]\n         Series 0 | [x]\n         Series 1 | [ ]\n         Series 2 | [x]\n"
     "         Series 3 | [x]\n         Series 4 | [x]\n         Series 5 | [x]\n         Series 6 | [x]\n"
     "-  Object | [ ]\n",
     "T-0 T-2 T-3 T-4 T-5 T-6 "},
};

class AttribTreeListChanges : public AttribTreePanel, public ::testing::WithParamInterface<ListChange> {};

// Ticks six of seven attributes, changes the list on the server, reopens the group and compares
// the rows, the boxes above and the options with the case.
TEST_P(AttribTreeListChanges, TicksStayWithTheirAttributesAcrossAReopening) {
    // Commercial lists seven attributes, Series 0 to Series 6; all but Series 1 are ticked.
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::AttributeGroup* commercial = groupNamed(catalogue.groups, "AG-Commercial");
        ASSERT_TRUE(commercial);
        // Only the membership is cleared. The former attributes stay in the catalogue.
        commercial->attributes.clear();
        for (int index = 0; index < 7; ++index) {
            const std::string id = "T-" + std::to_string(index);
            // A group holds identifiers only, so each attribute must also be in the catalogue to
            // have a name. Adding there does not move the groups, so commercial stays valid
            // through the loop.
            catalogue.attributes.push_back(karnsim::Attribute{id, "Series " + std::to_string(index)});
            commercial->attributes.push_back(id);
        }
    }));
    open(false, true, true);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));  // Commercial
    // The first click ticks all seven at once. Series 0 is row 3, so the second click, on row 4,
    // clears Series 1.
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 2, kinKARNAttribTreeCheckBoxWidgetID));
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 4, kinKARNAttribTreeCheckBoxWidgetID));  // Series 1
    const std::string ticked = "+  Attribute groups | [-]\n  +  All attributes | [-]\n    +  Commercial | [-]\n"
                               "         Series 0 | [x]\n         Series 1 | [ ]\n         Series 2 | [x]\n";
    ASSERT_EQ(firstRows(ticked), ticked);

    // The open tree does not learn of this change. Closing and opening the group is what brings in
    // the new list.
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::AttributeGroup* commercial = groupNamed(catalogue.groups, "AG-Commercial");
        ASSERT_TRUE(commercial);
        GetParam().change(catalogue, commercial->attributes);
    }));
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kTree, 2));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));

    // Ancestors show the group's state: mixed above a mixed group, ticked above a ticked one
    // only when everything beside it is ticked too (Marketing and Technical are not).
    const std::string shown = rows();
    const std::string above = "+  Attribute groups | [-]\n  +  All attributes | [-]\n";
    EXPECT_EQ(shown.substr(0, above.size()), above) << shown;
    const std::string group = GetParam().rows;
    const std::size_t at = shown.find("    +  Commercial");
    ASSERT_NE(at, std::string::npos) << shown;
    // Marketing is the next group after Commercial, so the text between the two finds is exactly
    // Commercial and its children, however many the case left.
    const std::size_t end = shown.find("       Marketing");
    ASSERT_NE(end, std::string::npos) << shown;
    const std::size_t object = shown.find("-  Object");
    ASSERT_NE(object, std::string::npos) << shown;
    // Joins Commercial's rows with the single Object line, its line break included, to match the
    // form of the case's text. The Object line shows that a neighbouring branch took no tick.
    EXPECT_EQ(shown.substr(at, end - at) + shown.substr(object, shown.find('\n', object) + 1 - object), group)
        << shown;
    std::string held;
    for (const dtpAttribID& id : dtpAttrTreeController::it()->getUpdateOptions().fAttributes)
        held += dtpKARNStringUtils::toUTF8(id.id) + " ";
    EXPECT_EQ(held, GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(Server, AttribTreeListChanges, ::testing::ValuesIn(kListChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Every box above a group follows what its reopening found: a group whose only unticked
// attribute went away is ticked, and so is every box above it that now has only ticked
// children.
TEST_F(AttribTreePanel, BoxesAboveAReopenedGroupShowWhatItsReopeningFound) {
    // Marketing, Technical and any attributes directly in All attributes are removed. An unticked
    // neighbour would hold the upper boxes at mixed, and the test could not tell whether they
    // followed.
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        // Commercial is the only group, holding Article number and Price.
        karnsim::AttributeGroup* all = groupNamed(catalogue.groups, "AG-All");
        ASSERT_TRUE(all);
        std::erase_if(all->groups, [](const karnsim::AttributeGroup& group) { return group.id != "AG-Commercial"; });
        all->attributes.clear();
    }));
    open(false, true, true);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));  // Commercial
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 3, kinKARNAttribTreeCheckBoxWidgetID));  // Article number
    const std::string mixed = "+  Attribute groups | [-]\n  +  All attributes | [-]\n    +  Commercial | [-]\n"
                              "         Article number | [x]\n         Price | [ ]\n";
    ASSERT_EQ(firstRows(mixed), mixed);
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::AttributeGroup* commercial = groupNamed(catalogue.groups, "AG-Commercial");
        ASSERT_TRUE(commercial);
        // Taken out of the group only; the attribute itself stays in the catalogue.
        std::erase(commercial->attributes, "A-Price");
    }));
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kTree, 2));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));
    // Article number is now Commercial's only child and is ticked, so Commercial is ticked, then
    // All attributes, then Attribute groups. Object is a separate branch and stays clear.
    const std::string ticked = "+  Attribute groups | [x]\n  +  All attributes | [x]\n    +  Commercial | [x]\n"
                               "         Article number | [x]\n-  Object | [ ]\n";
    EXPECT_EQ(firstRows(ticked), ticked) << rows();
    // Checks the model too, so that the box on screen and the stored state are known to agree.
    EXPECT_EQ(dtpAttrTreeModel::it().getNodeData(P({0})).fCheckState, dtpAttrTreeNodeValue::CHECKED);
}

// A node already open opened again (the host's call is public) lists its rows again, and their
// boxes still reach the model.
TEST_F(AttribTreePanel, OpeningAnOpenNodeAgainKeepsItsRowsBoxesWorking) {
    open(false, true, true);
    ASSERT_TRUE(login());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 2));  // Commercial
    InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
    ASSERT_TRUE(mgr);
    // Called on the manager directly, with the node behind row 2, which is already open. The rows
    // must not appear twice, so Article number is still row 3 for the click below.
    mgr->ExpandNode(mgr->GetRowNode(2));
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 3, kinKARNAttribTreeCheckBoxWidgetID));  // Article number
    EXPECT_EQ(dtpAttrTreeModel::it().getNodeData(P({0, 0, 0, 0})).fCheckState, dtpAttrTreeNodeValue::CHECKED);
    const std::string ticked = "+  Attribute groups | [-]\n  +  All attributes | [-]\n    +  Commercial | [-]\n"
                               "         Article number | [x]\n         Price | [ ]\n";
    EXPECT_EQ(firstRows(ticked), ticked);
}

// A transformation list that could not be fetched is not kept as the attribute's list: the
// next request asks the server and finds "Upper case".
TEST_F(AttribTreePanel, AFailedTransformationRequestIsAskedAgain) {
    open(false, false, true);
    ASSERT_TRUE(login());
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    const std::size_t before = asked("getTransformations");
    // The fault covers two requests, one for each list, so both first attempts fail and both
    // second ones get through.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getTransformations"),
                                karnsim::Fault::dropConnection(), 2);
    EXPECT_TRUE(controller->getSpecificTransformations(dtpAttribID(L"A-Name")).empty());
    EXPECT_TRUE(controller->getGenericTransformations().empty());
    const std::vector<dtpTransformation>& specific = controller->getSpecificTransformations(dtpAttribID(L"A-Name"));
    ASSERT_FALSE(specific.empty());
    EXPECT_EQ(specific.front().name, L"Upper case");
    controller->getGenericTransformations();
    // Two failed requests and two successful ones make four. Had an empty list been kept, the
    // count would have stopped at two.
    EXPECT_EQ(asked("getTransformations"), before + 4) << "each list asked again once";
    controller->getSpecificTransformations(dtpAttribID(L"A-Name"));
    controller->getGenericTransformations();
    // Both lists are now held, so asking for each a third time leaves the count at four.
    EXPECT_EQ(asked("getTransformations"), before + 4) << "and then kept";
}

}  // namespace
}  // namespace inkarnattribtreetest
