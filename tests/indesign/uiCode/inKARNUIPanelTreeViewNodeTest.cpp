// Rows of a panel's tree: a right click pops the panel's own menu up after the standard
// handling, a panel without a menu name shows none, and a row's tooltip is the text its
// widget manager left in the row.

#include "host/cmd/IStringData.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "host/session/ISession.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/IinKARNUITreeComposite.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

namespace inkarnuipaneltreeviewnodetest {
namespace {

constexpr ImplementationID kRowsImpl{0x7ed0}, kStandardImpl{0x7ed1};
constexpr WidgetID kTree{0x7ed2};
int standardRightClicks = 0;

// The standard handler of a row, counting what reaches it.
class Standard : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    // False leaves the click unhandled by the standard part; the count alone shows that it came
    // through here.
    bool RButtonDn(IControlView*) override {
        ++standardRightClicks;
        return false;
    }
};

// Two rows: the first with tip text in its string data, the second without string data.
class TwoRows : public HostImpl<IinKARNUITreeComposite> {
public:
    explicit TwoRows(HostObject& owner) : HostImpl<IinKARNUITreeComposite>(owner) {}
    IControlView* createWidgetForNode(const NodeID& node) override {
        // Path {0} gives view 7131 and path {1} gives view 7132. The first path element is read,
        // so the node has to lie below the root, whose path is empty.
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        return UIState::Current()->BuildView(id && id->getPath()[0] == 0 ? 7131 : 7132);
    }
    WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(7131); }
    bool applyNodeIDToWidget(const NodeID&, IControlView* widget, int32_t) override {
        // The query gives nothing on a row without string data, so the second row simply stays
        // without a text.
        if (InterfacePtr<IStringData> tip(widget, IID_ISTRINGDATA); tip) tip->Set(PMString("Due tomorrow"));
        return true;
    }
    // The empty path is the root with its two rows; any longer path has no children, which ends
    // the tree at one level.
    std::size_t getNumChildren(const dtpIntPath& path) override { return path.empty() ? 2 : 0; }
    int32_t getNodeType() override { return 901; }
};

// 0x7ed2 and 0x7ed0 must stay equal to kTree and kRowsImpl, or the panel has another tree or other
// rows.
const char* const kPanel =
    "view 7130\n"
    "panel 0 frame 0 0 200 100 interface 0x617 0x1F20\n"
    "  treeview 0x7ed2 frame 0 0 200 100 adapter 0xa7b26 widgetmgr 0xa7b25 interface 0xa7b0e 0x7ed0\n";
// 0x7ed1 is kStandardImpl. The last interface pair is the only one that view 7132 lacks.
const char* const kRowWithTip =
    "view 7131\n"
    "row 0 frame 0 0 200 20 eventhandler 0xa7b37 interface 0xa7b00 0x7ed1 interface 0x1F21 0xa7b94 interface 0x1007 0x1C10\n";
const char* const kRowWithoutTip =
    "view 7132\n"
    "row 0 frame 0 0 200 20 eventhandler 0xa7b37 interface 0xa7b00 0x7ed1 interface 0x1F21 0xa7b94\n";

class PanelRows : public uitest::UIPlugInFixture {
protected:
    PanelRows() {
        // The counter outlives a test, so each test has to start it at zero.
        standardRightClicks = 0;
        ObjectModel& model = session().GetObjectModel();
        model.RegisterImplementation(kRowsImpl, "two rows", &MakeImplementation<TwoRows>);
        model.RegisterImplementation(kStandardImpl, "standard", &MakeImplementation<Standard>);
        std::string fault;
        EXPECT_TRUE(ui().LoadPlugInResources(
            {{"rows.view", kPanel}, {"rowtip.view", kRowWithTip}, {"rownotip.view", kRowWithoutTip}}, fault))
            << fault;
        panel.reset(ui().QueryPanel(7130));
        ui().ShowPanel(7130);
        // The returned picture is dropped; the call is made only to have the tree walked before a
        // test acts on a row.
        ViewPicture::TreeSnapshot(InterfacePtr<IControlView>(panel->FindWidget(kTree, 9999)));
    }
    ~PanelRows() override { panel.reset(); }
    InterfacePtr<IMenuManager> menus() {
        return InterfacePtr<IMenuManager>(inKARNCompatUtils::getCurrentISession(), IID_IMENUMANAGER);
    }
    void NameMenu(const char* name) { InterfacePtr<IPanelMenuData>(panel, IID_IPANELMENUDATA)->SetMenuName(PMString(name)); }

    InterfacePtr<IControlView> panel;
};

TEST_F(PanelRows, ARightClickPopsThePanelsMenuUpAfterTheStandardHandling) {
    NameMenu("KARNTaskPanelMenu");
    EXPECT_TRUE(UserDriver::RightClickTreeRow(panel, kTree, 1));
    EXPECT_EQ(standardRightClicks, 1);
    ASSERT_EQ(menus()->GetPoppedMenus().size(), 1u);
    EXPECT_EQ(menus()->GetPoppedMenus()[0].name.GetPlatformString(), "KARNTaskPanelMenu");
    // Rows are 20 high, so row 1 covers 20 to 40 and its middle is 30.
    EXPECT_EQ(menus()->GetPoppedMenus()[0].where.y, 30) << "at the row";
}

TEST_F(PanelRows, APanelWithoutAMenuNameShowsNoMenu) {
    // NameMenu was not called, yet the standard handler must still get the click.
    EXPECT_TRUE(UserDriver::RightClickTreeRow(panel, kTree, 0));
    EXPECT_EQ(standardRightClicks, 1);
    EXPECT_TRUE(menus()->GetPoppedMenus().empty());
}

TEST_F(PanelRows, ARowsTipIsTheTextItsManagerLeftAndARowWithoutTipDataShowsNone) {
    EXPECT_EQ(UserDriver::TreeRowTip(panel, kTree, 0).GetPlatformString(), "Due tomorrow");
    // Starts non-empty, so an empty result must come from TreeRowTip.
    PMString none("unset");
    const std::string logged = loggedWhile([&] { none = UserDriver::TreeRowTip(panel, kTree, 1); });
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_NE(logged.find("tipData"), std::string::npos) << logged;
}

}  // namespace
}  // namespace inkarnuipaneltreeviewnodetest
