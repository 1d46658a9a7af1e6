// Menus a plug-in fills while the program runs: a dynamic menu named in the actions resource
// rebuilds its pop-up before the pop-up shows, adding actions done by its own component and
// their entries at their positions, each once however often it rebuilds; the user driver
// chooses them by path like the resources' entries.

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/session/Session.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDynamicMenu.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dynamicmenutest {
namespace {

// Loads action resources that name a dynamic menu, pops the menu up, chooses from it and checks
// the outcome. The menu manager calls RebuildMenu before a pop-up shows; that call adds two
// actions with this class as their component and places their entries. Choosing an entry ends in
// DoAction, which notes the ID in a static list. Lists and counters are static because the object
// model makes the objects, and the fixture's constructor empties them and registers the
// implementations before a test loads its resource.
class Doing : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID action, IControlView*) override { done.push_back(action.Get()); }
    static inline std::vector<uint32_t> done;
};

// Adds 0xB2 at 2.5 and 0xB1 at 1.5 on every rebuild, as a plug-in that does not remember
// what it added would; counts its rebuilds in its stored state.
class Filling : public HostImpl<IDynamicMenu> {
public:
    using HostImpl<IDynamicMenu>::HostImpl;
    // State and component are queried from the menu object itself, the component being the one its
    // resource line names; the two managers come from the session. If one of the four is missing,
    // the rebuild adds nothing and is not counted.
    void RebuildMenu(ActionID, IPMUnknown*) override {
        InterfacePtr<IMenuRebuildState> state(this, IID_IMENUREBUILDSTATE);
        InterfacePtr<IActionComponent> component(this, IID_IACTIONCOMPONENT);
        InterfacePtr<IActionManager> actions(Session::CurrentISession(), IID_IACTIONMANAGER);
        InterfacePtr<IMenuManager> menus(Session::CurrentISession(), IID_IMENUMANAGER);
        if (!state || !component || !actions || !menus) return;
        // The count is kept behind the state interface, so a second rebuild reads 1 and stores 2
        // only if it meets the same menu object.
        state->SetValue(state->GetValue() + 1);
        // The later entry is added first on purpose: the expected order, 0xB1 before 0xB2, can
        // then come only from the positions 1.5 and 2.5.
        for (const auto& [id, key, position] : {std::tuple{0xB2u, "k.later", 2.5}, std::tuple{0xB1u, "k.sooner", 1.5}}) {
            // An ID that is already an action is refused, and its entry is then not tried again.
            // Over two rebuilds this gives two added and two refused.
            if (actions->AddAction(component, ActionID(id), PMString(key), PMString("Other")))
                added += menus->AddMenuItem(ActionID(id), PMString("Popup"), position) ? 1 : 0;
            else
                ++refused;
        }
        rebuilds.push_back(state->GetValue());
    }
    static inline int added = 0;
    static inline int refused = 0;
    static inline std::vector<int32_t> rebuilds;
};

constexpr ImplementationID kDoingImpl{0x7E20};
constexpr ImplementationID kFillingImpl{0x7E21};
// Actions are added under these keys but chosen by the text: "k.sooner" is reached as
// "Popup:Sooner".
constexpr const char* kStrings = "k.later = Later\nk.sooner = Sooner\n";
constexpr const char* kPanel = "view 70\npanel 0x50 frame 0 0 100 100\n  textedit 0x51 frame 0 0 90 20\n";

class DynamicMenus : public ::testing::Test {
protected:
    DynamicMenus() {
        Doing::done.clear();
        Filling::added = Filling::refused = 0;
        Filling::rebuilds.clear();
        RegisterUIClasses(session.GetObjectModel());
        session.GetObjectModel().RegisterImplementation(kDoingImpl, "doing", &MakeImplementation<Doing>);
        session.GetObjectModel().RegisterImplementation(kFillingImpl, "filling", &MakeImplementation<Filling>);
    }
    UIState& ui() { return *UIState::Current(); }
    // Strings and panel are the same for each load, so a refusal comes from the actions text
    // passed in. The reason is left in fault, with the file's name and the line.
    bool Load(const std::string& actions, std::string& fault) {
        return ui().LoadPlugInResources({{"s.strings", kStrings}, {"p.view", kPanel}, {"m.actions", actions}}, fault);
    }
    InterfacePtr<IMenuManager> menus() { return InterfacePtr<IMenuManager>(Session::CurrentISession(), IID_IMENUMANAGER); }
    // Each call is a new pop-up, and so another rebuild when a dynamic menu is loaded; the record
    // returned is the latest one.
    const IMenuManager::PoppedMenu& popUp() {
        menus()->HandlePopupMenu(PMString("Popup"), PMPoint(1, 1), PMPoint(1, 1), true, nullptr, false);
        return menus()->GetPoppedMenus().back();
    }
    Session session;
};

}  // namespace

TEST_F(DynamicMenus, APopUpIsRebuiltBeforeItShowsAndKeepsEachEntryOnce) {
    std::string fault;
    ASSERT_TRUE(Load("action 0xA0 component 0x7e20 menu \"Popup:Fixed\"\n"
                     "action 0xA1 component 0x7e20 menu \"Popup:Deeper:Fixed\"\n"
                     "dynamicmenu 0x7e21 component 0x7e20 menu \"Popup\"\n",
                     fault))
        << fault;
    // Loading alone does not run RebuildMenu. The action 0xA1 is absent because its path puts it
    // in the submenu "Deeper".
    EXPECT_TRUE(menus()->GetMenuEntries(PMString("Popup")) == std::vector<ActionID>{ActionID(0xA0)})
        << "nothing added before the pop-up first shows";
    const std::vector<ActionID> expected = {ActionID(0xA0), ActionID(0xB1), ActionID(0xB2)};
    EXPECT_EQ(popUp().entries, expected) << "the resource's entry first, then by position; a submenu's not";
    EXPECT_EQ(popUp().entries, expected) << "rebuilt again, nothing twice";
    EXPECT_EQ(Filling::added, 2);
    EXPECT_EQ(Filling::refused, 2);
    EXPECT_EQ(Filling::rebuilds, (std::vector<int32_t>{1, 2})) << "one menu object keeps its state";

    // Chosen by their paths, the English text of their names, and done by the menu's component.
    InterfacePtr<IControlView> root(ui().QueryPanel(70));
    root->Show();
    // The first choice goes by path from the text field of the shown panel, the second by action
    // ID; both must reach the same component, in this order.
    EXPECT_TRUE(UserDriver::ChoosePopupMenuEntry(root, WidgetID(0x51), "Popup:Sooner"));
    EXPECT_TRUE(UserDriver::ChooseMenuAction(ActionID(0xB2)));
    EXPECT_EQ(Doing::done, (std::vector<uint32_t>{0xB1, 0xB2}));

    // An ID a resource holds, and an entry given twice, are refused.
    InterfacePtr<IActionManager> actions(Session::CurrentISession(), IID_IACTIONMANAGER);
    // Looked up through an action added at run time, this is a valid component, so the refusals
    // below are due to the IDs and not to a missing component.
    InterfacePtr<IActionComponent> component(ui().QueryActionComponent(ActionID(0xB1)));
    ASSERT_TRUE(actions && component);
    EXPECT_TRUE(actions->IsValidAction(ActionID(0xA0)));
    EXPECT_FALSE(actions->AddAction(component, ActionID(0xA0), PMString("k.later"), PMString("Other")));
    EXPECT_FALSE(menus()->AddMenuItem(ActionID(0xB1), PMString("Popup"), 9));
    EXPECT_FALSE(menus()->AddMenuItem(ActionID(0xC0), PMString("Popup"), 9)) << "no such action";
}

TEST_F(DynamicMenus, AMalformedDynamicMenuRefusesTheLoad) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"dynamicmenu 0x7e21 component 0x7e20\n", "m.actions: line 1: a dynamic menu without its menu"},
        {"dynamicmenu menu \"Popup\"\n", "m.actions: line 1: not \"dynamicmenu IMPL ...\""},
        {"dynamicmenu 0x7e29 menu \"Popup\"\n", "m.actions: line 1: the implementation 0x7e29 is not registered"},
        {"dynamicmenu 0x7e21 menu \"Popup\"\ndynamicmenu 0x7e21 menu \"Other\"\n",
         "m.actions: line 2: the dynamic menu 0x7e21 is given twice"},
    };
    for (const auto& [text, expected] : cases) {
        std::string fault;
        EXPECT_FALSE(Load(text, fault));
        EXPECT_EQ(fault, expected);
    }
    // The last case has a valid first line for "Popup". An empty pop-up shows that a refused load
    // leaves none of its entries behind, not even those from lines before the fault.
    EXPECT_TRUE(popUp().entries.empty());
}

}  // namespace dynamicmenutest
