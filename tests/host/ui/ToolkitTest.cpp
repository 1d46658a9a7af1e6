// The toolkit: resources refused at load, the search by widget ID, notification of control
// data, and dialogs played by their drivers.

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/session/IObserver.h"
#include "host/session/ISubject.h"
#include "host/session/StringTables.h"
#include "host/session/Session.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/ITip.h"
#include "host/ui/ITextStyleSpec.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/ViewResource.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/UserDriver.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/ViewPicture.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace toolkittest {
namespace {

// The labels, entries and icons' views look their keys up here. The keys k.missing, k.gone and
// k.none are left out on purpose, because the refusal tests need lookups that fail, so adding them
// would break those tests.
constexpr const char* kStrings = "k.title = Title\nk.ok = OK\nk.cancel = Cancel\nk.name = Name:\n";

// A dialog with a name field, OK and Cancel, under the resource ID.
std::string NameDialog(int32_t id, const std::string& controller = "") {
    // The indentation makes the three kinds of child belong to the dialog, which is the one
    // unindented widget. The controller clause has to land on the dialog's own line, before the
    // line break. Tests find the name field as 0x10 and the buttons as 0x602 for OK and 0x603 for
    // Cancel, so these numbers must agree with the button ID constants used by the driver calls.
    return "view " + std::to_string(id) + "\ndialog 0 frame 0 0 200 100 label \"k.title\"" +
           (controller.empty() ? "" : " controller " + controller) +
           "\n  statictext 0 frame 5 5 60 20 label \"k.name\"\n  textedit 0x10 frame 70 5 120 20\n"
           "  button 0x603 frame 20 60 80 25 label \"k.cancel\"\n  button 0x602 frame 110 60 80 25 label \"k.ok\"\n";
}

// Each test gets its own fixture object and so its own session, which lets several tests register
// the same implementation IDs without clashing. The session member is constructed before the
// constructor's body runs, so its object model is there to take the toolkit's classes.
class Toolkit : public ::testing::Test {
protected:
    Toolkit() { RegisterUIClasses(session.GetObjectModel()); }
    // Looks up the current state at each call and needs one to exist, since the pointer is
    // dereferenced at once.
    UIState& ui() { return *UIState::Current(); }
    // Hands the files straight to the toolkit, without the session's plug-in load around them.
    // Tests that also check what the session records of a failed load call session.LoadPlugIn
    // instead.
    bool Load(std::vector<ResourceFile> files, std::string& fault) { return ui().LoadPlugInResources(files, fault); }
    Session session;
};

// One broken resource. The name serves both as the file name quoted in the fault and as the source
// of the test's own name, and the fault is compared as a whole string, wording and line count
// included.
struct Malformed {
    const char* name;
    const char* text;
    const char* fault;
};

class MalformedResource : public Toolkit, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedResource, RefusesTheLoadNamingTheFileAndTheFault) {
    std::string fault;
    // The sound string file is listed before the broken view, so that a load which took files one
    // at a time would leave strings behind and fail the lookup below. The lambda's result becomes
    // the result of the plug-in load.
    const bool loaded = session.LoadPlugIn("p", [&](ObjectModel&) {
        return ui().LoadPlugInResources({{"strings.strings", kStrings}, {GetParam().name, GetParam().text}}, fault);
    });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(fault, GetParam().fault);
    // The session must report the toolkit's fault unchanged, with nothing added around it.
    EXPECT_EQ(session.GetLoadFault(), fault);
    // Nothing of the load was taken, the sound string table neither.
    EXPECT_TRUE(ui().GetViewResourceIDs().empty());
    std::u16string text;
    EXPECT_FALSE(session.GetStringTables().Lookup("k.ok", text));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedResource,
    ::testing::Values(
        Malformed{"dup.view", "view 7\ndialog 0 frame 0 0 9 9\n  button 0x602 frame 0 0 1 1\n  button 0x602 frame 1 1 1 1\n",
                  "dup.view: line 4: duplicate widget ID 0x602"},
        Malformed{"kind.view", "view 7\npanel 0 frame 0 0 9 9\n  slider 0x5 frame 0 0 1 1\n",
                  "kind.view: line 3: unknown widget kind 'slider'"},
        Malformed{"frame.view", "# no frame\nview 7\npanel 0 frame 0 0 9 9\n  button 0x5 label \"k.ok\"\n",
                  "frame.view: line 4: no frame for the button 0x5"},
        Malformed{"key.view", "view 7\npanel 0 frame 0 0 9 9 label \"k.missing\"\n",
                  "key.view: line 2: no English text for the key k.missing"},
        Malformed{"impl.view", "view 7\ndialog 0 frame 0 0 9 9 controller 0xabc\n",
                  "impl.view: line 2: the implementation 0xabc is not registered"},
        Malformed{"menu.view", "view 7\npanel 0 frame 0 0 9 9 menu \"Tasks\"\n",
                  "menu.view: line 2: a menu needs the panel menu data (interface 0x617)"},
        Malformed{"entrykind.view", "view 7\npanel 0 frame 0 0 9 9\n  button 0x5 frame 0 0 1 1 entry \"k.ok\"\n",
                  "entrykind.view: line 3: only a dropdown has entries"},
        Malformed{"entrykey.view", "view 7\npanel 0 frame 0 0 9 9\n  dropdown 0x5 frame 0 0 1 1 entry \"k.ok\" entry \"k.gone\"\n",
                  "entrykey.view: line 3: no English text for the key k.gone"}),
    [](const auto& info) { return std::string(info.param.name).substr(0, std::string(info.param.name).find('.')); });

// Widgets nested `depth` levels below the panel, then `siblings` buttons beside the deepest.
std::string NestedView(int32_t id, size_t depth, size_t siblings) {
    std::string text = "view " + std::to_string(id) + "\npanel 0 frame 0 0 100 100\n";
    // Groups take the levels 1 to depth - 1 and the buttons sit at level depth. With depth 3 there
    // are group 1 at two spaces, group 2 at four and the buttons at six; with depth 1 there are no
    // groups and the buttons lie directly in the panel.
    for (size_t level = 1; level < depth; ++level)
        text += std::string(level * 2, ' ') + "group " + std::to_string(level) + " frame 0 0 50 50\n";
    // Button IDs start at 0x10000, far above the group IDs, which are the level numbers. Otherwise
    // a deep view could be refused for a duplicate widget ID instead of for the bound under test.
    for (size_t i = 0; i < siblings; ++i)
        text += std::string(depth * 2, ' ') + "button " + std::to_string(0x10000 + i) + " frame 0 0 1 1\n";
    return text;
}

TEST_F(Toolkit, AResourcePastTheToolkitsBoundsIsRefusedWithItsIDBeforeAnythingIsBuilt) {
    // As long as the whole allowance for a resource, so that adding it to even a tiny view goes
    // over. NestedView ends its text with a line break, so the padding forms one comment line and
    // the size is the single thing wrong with that view.
    const std::string padding(ViewResources::kMaxResourceBytes, '#');
    const struct {
        const char* what;
        std::string text;
        std::string fault;
    } cases[] = {
        {"nested 200 deep", NestedView(41, 200, 1),
         "big.view: line 34: view 41: widgets nested deeper than 32 levels, more than the toolkit builds"},
        {"5,000 siblings", NestedView(42, 1, 5000), "big.view: line 1026: view 42: more than 1024 widgets"},
        // Both larger than a resource may have: refused before they are parsed.
        {"nested 2,000 deep", NestedView(43, 2000, 1),
         "big.view: view 43: " + std::to_string(NestedView(43, 2000, 1).size()) +
             " bytes, more than a resource may have (1048576)"},
        {"100,000 siblings", NestedView(44, 1, 100000),
         "big.view: view 44: " + std::to_string(NestedView(44, 1, 100000).size()) +
             " bytes, more than a resource may have (1048576)"},
        {"a long comment", NestedView(45, 1, 1) + padding,
         "big.view: view 45: " + std::to_string(NestedView(45, 1, 1).size() + padding.size()) +
             " bytes, more than a resource may have (1048576)"},
    };
    // The cases share one session and one plug-in name. That works because a refused load leaves
    // nothing behind, which the checks at the end of the body confirm before the next case starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string fault;
        const bool loaded = session.LoadPlugIn("p", [&](ObjectModel&) {
            return ui().LoadPlugInResources({{"strings.strings", kStrings}, {"big.view", c.text}}, fault);
        });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(fault, c.fault);
        EXPECT_TRUE(ui().GetViewResourceIDs().empty()) << "no half of the load is kept";
        std::u16string text;
        EXPECT_FALSE(session.GetStringTables().Lookup("k.ok", text));
    }

    // At the bounds the resource loads and builds.
    std::string fault;
    // The panel takes up one level itself, so a depth of kMaxWidgetDepth - 1 puts the two buttons
    // exactly on the last permitted level. One more would be refused.
    ASSERT_TRUE(Load({{"deepest.view", NestedView(46, ViewResources::kMaxWidgetDepth - 1, 2)}}, fault)) << fault;
    // Loading alone would not show that the tree can be built; asking for the panel does.
    EXPECT_TRUE(InterfacePtr<IControlView>(ui().QueryPanel(46)));
}

TEST_F(Toolkit, ADropDownsEntriesAreTheTextsOfItsKeysInOrder) {
    std::string fault;
    // The first dropdown names k.ok twice to show that duplicates are kept, and the second names
    // no entries at all.
    ASSERT_TRUE(Load({{"s.strings", kStrings},
                      {"d.view", "view 8\npanel 0 frame 0 0 99 99\n  dropdown 0x5 frame 0 0 90 20 entry \"k.ok\" "
                                 "entry \"k.cancel\" entry \"k.ok\"\n  dropdown 0x6 frame 0 30 90 20\n"}},
                     fault))
        << fault;
    InterfacePtr<IControlView> panel(ui().QueryPanel(8));
    ASSERT_TRUE(panel);
    // Both dropdowns are direct children of the panel, so a search one level deep reaches them.
    InterfacePtr<IControlView> five(panel->FindWidget(WidgetID(5), 1)), six(panel->FindWidget(WidgetID(6), 1));
    InterfacePtr<IStringListControlData> filled(five, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IStringListControlData> empty(six, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(filled && empty);
    ASSERT_EQ(filled->Length(), 3);
    EXPECT_EQ(filled->GetString(0).GetUTF8String(), "OK");
    EXPECT_EQ(filled->GetString(1).GetUTF8String(), "Cancel");
    EXPECT_EQ(filled->GetString(2).GetUTF8String(), "OK");
    // A dropdown without entries still offers the list interface, with a length of zero, so
    // callers need not treat it as a special case.
    EXPECT_EQ(empty->Length(), 0);
}

TEST_F(Toolkit, APanelsResourceNamesItsOwnMenu) {
    std::string fault;
    // Both panels carry the menu data through the interface clause, and the first also gives it a
    // name. The menu clause depends on that data: the menu.view case above is refused for lacking
    // it.
    ASSERT_TRUE(Load({{"m.view", "view 8\npanel 0 frame 0 0 9 9 menu \"TasksMenu\" interface 0x617 0x1F20\n"},
                      {"n.view", "view 9\npanel 0 frame 0 0 9 9 interface 0x617 0x1F20\n"}},
                     fault))
        << fault;
    InterfacePtr<IControlView> named(ui().QueryPanel(8)), unnamed(ui().QueryPanel(9));
    InterfacePtr<IPanelMenuData> menu(named, IID_IPANELMENUDATA), none(unnamed, IID_IPANELMENUDATA);
    ASSERT_TRUE(menu && none);
    EXPECT_EQ(menu->GetMenuName().GetPlatformString(), "TasksMenu");
    // The data is present but its name is empty, which is how a panel without a menu of its own is
    // told apart.
    EXPECT_TRUE(none->GetMenuName().IsEmpty());
}

TEST_F(Toolkit, TheSearchByWidgetIDGoesToTheDepthAskedAndNoDeeper) {
    // Widget n sits n levels below the panel.
    std::string text = "view 9\npanel 0 frame 0 0 100 100\n";
    // Each widget is indented two spaces more than the one before, so its ID equals its depth:
    // group 1 is the panel's child and button 10 lies ten levels down. The search limits below can
    // then be read directly against the IDs.
    for (int level = 1; level <= 10; ++level)
        text += std::string(static_cast<size_t>(level) * 2, ' ') + (level < 10 ? "group " : "button ") +
                std::to_string(level) + " frame 0 0 50 50\n";
    std::string fault;
    ASSERT_TRUE(Load({{"deep.view", text}}, fault)) << fault;
    InterfacePtr<IControlView> panel(ui().QueryPanel(9));
    ASSERT_TRUE(panel);
    // The second argument counts levels below the panel, and the limit itself is included: widget
    // 9 is found with a limit of 9, while widget 10 needs 10.
    InterfacePtr<IControlView> nine(panel->FindWidget(WidgetID(9), 9));
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->GetWidgetID(), WidgetID(9));
    EXPECT_FALSE(InterfacePtr<IControlView>(panel->FindWidget(WidgetID(10), 9)));
    EXPECT_TRUE(InterfacePtr<IControlView>(panel->FindWidget(WidgetID(10), 10)));
    // The made panel is the one panel of its resource.
    InterfacePtr<IControlView> again(ui().QueryPanel(9));
    // Compares the pointers themselves: a second query hands back the same view and does not build
    // another one.
    EXPECT_EQ(again.get(), panel.get());
}

// Counts the changes it is told of.
class CountingObserver : public HostImpl<IObserver> {
public:
    using HostImpl<IObserver>::HostImpl;
    // Keeps the kind of change and the protocol in the order they arrive, and drops the subject
    // and the data pointer. Tests count the entries, so one notice must add exactly one.
    void Update(ClassID change, ISubject*, PMIID protocol, void*) override { changes.push_back({change, protocol}); }
    std::vector<std::pair<ClassID, PMIID>> changes;
};

// The implementation ID and the class ID are of different types, so both can carry the same
// number. Tests that want the observer register the implementation and then the class that maps
// IID_IOBSERVER to it.
constexpr ImplementationID kCountingObserverImpl{0x7E01};
constexpr ClassID kCountingObserverClass{0x7E01};

TEST_F(Toolkit, ASetterNotifiesEachObserverOnceOnlyForAChangeMadeWithNotification) {
    ObjectModel& model = session.GetObjectModel();
    // Registered in the test and not in the fixture, since few tests need an observer.
    ASSERT_TRUE(model.RegisterImplementation(kCountingObserverImpl, "counting", &MakeImplementation<CountingObserver>));
    ASSERT_TRUE(model.RegisterClass({kCountingObserverClass, kInvalidClass, "counting", {{IID_IOBSERVER, kCountingObserverImpl}}}));
    std::string fault;
    ASSERT_TRUE(Load({{"s.strings", kStrings}, {"name.view", NameDialog(50)}}, fault)) << fault;
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(50));
    ASSERT_TRUE(dialog);
    InterfacePtr<IControlView> field(dialog->FindWidget(WidgetID(0x10)));
    InterfacePtr<ISubject> subject(field, IID_ISUBJECT);
    InterfacePtr<ITextControlData> text(field, IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(subject && text);
    // Two objects of the same class, attached under the same protocol, so the test can tell one
    // notice per observer from a single notice for the subject. The interface asked for must match
    // the type in the cast.
    InterfacePtr<IObserver> first(static_cast<IObserver*>(model.CreateObject(kCountingObserverClass, IID_IOBSERVER)));
    InterfacePtr<IObserver> second(static_cast<IObserver*>(model.CreateObject(kCountingObserverClass, IID_IOBSERVER)));
    subject->AttachObserver(first, IID_ITEXTCONTROLDATA);
    subject->AttachObserver(second, IID_ITEXTCONTROLDATA);
    // The concrete type is needed to read the recorded changes. A cast of a reference throws if
    // the object is of another type, so a wrong registration cannot pass unnoticed.
    auto& one = dynamic_cast<CountingObserver&>(*first.get());
    auto& two = dynamic_cast<CountingObserver&>(*second.get());

    // Stores the text silently. That it was stored shows in the next call: setting the same text
    // with notification on produces no notice, because nothing changed.
    text->SetString(PMString("a"), false);
    EXPECT_TRUE(one.changes.empty());
    text->SetString(PMString("a"), true);  // unchanged
    EXPECT_TRUE(one.changes.empty());
    text->SetString(PMString("b"), true);
    ASSERT_EQ(one.changes.size(), 1u);
    EXPECT_EQ(one.changes[0].first, kTextChangeStateMessage);
    EXPECT_EQ(one.changes[0].second, IID_ITEXTCONTROLDATA);
    EXPECT_EQ(two.changes.size(), 1u);
    // Detached while the observers and the subject are still held, under the same protocol they
    // were attached with.
    subject->DetachObserver(first, IID_ITEXTCONTROLDATA);
    subject->DetachObserver(second, IID_ITEXTCONTROLDATA);
}

TEST_F(Toolkit, AModalDialogWithoutADriverIsCancelledAndRecorded) {
    std::string fault;
    ASSERT_TRUE(Load({{"s.strings", kStrings}, {"name.view", NameDialog(50)}}, fault)) << fault;
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(50));
    ASSERT_TRUE(dialog);
    // With no driver set for 50 nobody could answer the dialog, so Open cancels it and returns
    // instead of waiting. The record is kept after the dialog has closed, which is what the checks
    // below read.
    dialog->Open(true);
    EXPECT_FALSE(dialog->IsOpen());
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, 50);
    EXPECT_TRUE(ui().GetDialogRecords()[0].modal);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kCancelledNoDriver);
    EXPECT_TRUE(ui().GetOpenDialogs().empty());
}

TEST_F(Toolkit, ADialogIsMadeAsAskedAndOnlyOfTheTypeThisHostHas) {
    std::string fault;
    ASSERT_TRUE(Load({{"s.strings", kStrings}, {"name.view", NameDialog(50)}}, fault)) << fault;
    // The second request differs from the first in the resizable flag alone, and the third turns
    // the other two flags round. Records kept in the wrong order, or settings carried over from
    // the previous dialog, would therefore show.
    const DialogCreation asked[] = {{kMovableModalDialog, true, true, false},
                                    {kMovableModalDialog, true, true, true},
                                    {kMovableModalDialog, false, false, true}};
    for (const DialogCreation& creation : asked) {
        InterfacePtr<IDialog> dialog(
            ui().CreateNewDialog(50, creation.type, creation.movable, creation.closeBox, creation.resizable));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetCreation(), creation);
        // No driver is set, so each modal opening ends at once and leaves one record. That gives
        // three records in the order of the requests.
        dialog->Open(true);
    }
    ASSERT_EQ(ui().GetDialogRecords().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ui().GetDialogRecords()[i].creation, asked[i]) << i;
    // Leaving the arguments out must give the same settings as a default DialogCreation, so the
    // two sets of defaults have to be changed together.
    EXPECT_EQ(InterfacePtr<IDialog>(ui().CreateNewDialog(50)).get()->GetCreation(), DialogCreation{});
    // An unsupported type yields a null pointer and not a substitute dialog, so callers must test
    // the result.
    EXPECT_EQ(InterfacePtr<IDialog>(ui().CreateNewDialog(50, 2)).get(), nullptr) << "a type this host has not";
}

// Finds the name field invalid while it is empty.
class NameController : public CDialogController {
public:
    using CDialogController::CDialogController;
    // The return value is the verdict: kDefaultWidgetId means that the fields are valid, and
    // another ID names the widget that is at fault and should get the focus.
    WidgetID ValidateDialogFields(IActiveContext*) override {
        return GetTextControlData(WidgetID(0x10)).IsEmpty() ? WidgetID(0x10) : kDefaultWidgetId;
    }
    void ApplyDialogFields(IActiveContext*, WidgetID) override { applied = GetTextControlData(WidgetID(0x10)).GetUTF8String(); }
    // Static because the toolkit makes the controller from its registration and the test holds no
    // pointer to it. The value outlives a test, so a test has to clear it before use.
    static inline std::string applied;
};

constexpr ImplementationID kNameControllerImpl{0x7E02};

TEST_F(Toolkit, OKAfterAFailedValidationKeepsTheDialogOpenWithTheWidgetFocused) {
    // Must come before the load, which refuses a view whose controller is not registered. The
    // 0x7e02 in the view text is this same ID.
    ASSERT_TRUE(session.GetObjectModel().RegisterImplementation(kNameControllerImpl, "name", &MakeImplementation<NameController>));
    std::string fault;
    ASSERT_TRUE(Load({{"s.strings", kStrings}, {"name.view", NameDialog(50, "0x7e02")}}, fault)) << fault;
    NameController::applied.clear();
    std::vector<std::string> seen;
    // The driver runs inside Open(true), so the vector it captures by reference is still alive.
    // Its first click meets an empty field and leaves the dialog open; after the text is set,
    // Enter confirms as the OK button would.
    ui().SetDialogDriver(50, [&](IDialog& dialog) {
        // The click counts as delivered even though the validation then fails, so the result says
        // nothing about whether the dialog closed. That is read from IsOpen.
        EXPECT_TRUE(UserDriver::Click(dialog, kOKButtonWidgetID));
        seen.push_back(dialog.IsOpen() ? "open" : "closed");
        EXPECT_EQ(dialog.GetFocus(), WidgetID(0x10));
        EXPECT_TRUE(UserDriver::SetText(dialog, WidgetID(0x10), PMString("Ann")));
        EXPECT_TRUE(UserDriver::PressKey(dialog, UserDriver::Key::kEnter));
        seen.push_back(dialog.IsOpen() ? "open" : "closed");
    });
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(50));
    ASSERT_TRUE(dialog);
    dialog->Open(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"open", "closed"}));
    // ApplyDialogFields ran with the text of the second attempt; the first stopped at validation.
    EXPECT_EQ(NameController::applied, "Ann");
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kConfirmed);
    // One confirmed dialog gives one record, with the failed attempt counted inside it and not as
    // an outcome of its own.
    EXPECT_EQ(ui().GetDialogRecords()[0].failedValidations, 1);
    EXPECT_EQ(ui().GetDialogRecords()[0].lastFocus, WidgetID(0x10));
}

TEST_F(Toolkit, ANestedModalDialogReturnsToTheOuterOne) {
    std::string fault;
    ASSERT_TRUE(Load({{"s.strings", kStrings}, {"outer.view", NameDialog(50)}, {"inner.view", NameDialog(51)}}, fault))
        << fault;
    std::vector<std::string> steps;
    // Runs while the outer driver is still waiting in its call to Open, so both dialogs are
    // counted as open.
    ui().SetDialogDriver(51, [&](IDialog& inner) {
        steps.push_back("inner with " + std::to_string(ui().GetOpenDialogs().size()) + " open");
        UserDriver::Click(inner, kCancelButtonWidgetID);
    });
    ui().SetDialogDriver(50, [&](IDialog& outer) {
        InterfacePtr<IDialog> inner(ui().CreateNewDialog(51));
        // Returns once the inner driver has cancelled its dialog. The outer one must then be open
        // and in front again, and it is still the outer driver's task to close it.
        inner->Open(true);
        steps.push_back(std::string("back in the outer, ") + (outer.IsOpen() ? "open" : "closed"));
        EXPECT_EQ(ui().GetFrontDialog(), &outer);
        UserDriver::Click(outer, kCancelButtonWidgetID);
    });
    InterfacePtr<IDialog> outer(ui().CreateNewDialog(50));
    outer->Open(true);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner with 2 open", "back in the outer, open"}));
    ASSERT_EQ(ui().GetDialogRecords().size(), 2u);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kCancelled);
    // Records stand in the order of opening, not of closing: the inner dialog closed first but
    // comes second. Its depth of 1 says that one dialog was already open beneath it.
    EXPECT_EQ(ui().GetDialogRecords()[1].depth, 1);
    EXPECT_EQ(ui().GetDialogRecords()[1].outcome, DialogRecord::Outcome::kCancelled);
}

TEST_F(Toolkit, TheDriverLeavesHiddenAndDisabledWidgetsAloneAndTheSnapshotShowsWhatIsShown) {
    std::string fault;
    ASSERT_TRUE(Load({{"s.strings", kStrings}, {"name.view", NameDialog(50)}}, fault)) << fault;
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(50));
    ui().SetDialogDriver(50, [](IDialog&) {});
    // Opened without being modal, so the call returns with the dialog still open and the test can
    // work on it from outside a driver.
    dialog->Open(false);
    ASSERT_TRUE(dialog->IsOpen());
    InterfacePtr<IControlView> field(dialog->FindWidget(WidgetID(0x10)));
    // Disabling stops the simulated user, whose SetText then returns false and leaves the field as
    // it was.
    field->Disable();
    EXPECT_FALSE(UserDriver::SetText(*dialog, WidgetID(0x10), PMString("x")));
    field->Enable();
    // A read-only field shows what the plug-in sets but takes no typing.
    InterfacePtr<IEditBoxAttributes> attributes(field, IID_IEDITBOXATTRIBUTES);
    ASSERT_TRUE(attributes);
    attributes->SetReadOnly(true);
    EXPECT_FALSE(UserDriver::SetText(*dialog, WidgetID(0x10), PMString("typed")));
    // Goes through the control's data and not through the driver, so the read-only attribute does
    // not stand in the way.
    InterfacePtr<ITextControlData>(field, IID_ITEXTCONTROLDATA)->SetString(PMString("set"), true);
    EXPECT_EQ(InterfacePtr<ITextControlData>(field, IID_ITEXTCONTROLDATA)->GetString().GetPlatformString(), "set");
    attributes->SetReadOnly(false);
    EXPECT_TRUE(UserDriver::SetText(*dialog, WidgetID(0x10), PMString("x")));
    InterfacePtr<IControlView>(dialog->FindWidget(kCancelButtonWidgetID))->Hide();
    EXPECT_FALSE(UserDriver::Click(*dialog, kCancelButtonWidgetID));
    EXPECT_TRUE(dialog->IsOpen());
    // Checked after three changes: the hidden Cancel button is missing, the field holds the last
    // text accepted from the driver, and labels appear as looked-up texts and not as keys. Widgets
    // are indented by their depth and listed in the order of the resource.
    EXPECT_EQ(ViewPicture::Snapshot(dialog->GetDialogView()),
              "dialog 0x0 \"Title\"\n  statictext 0x0 \"Name:\"\n  textedit 0x10 \"x\"\n  button 0x602 \"OK\"\n");
    dialog->CloseDialog();
    // Closing from code is recorded as kClosed, apart from the user's kCancelled and kConfirmed.
    EXPECT_EQ(ui().GetDialogRecords().back().outcome, DialogRecord::Outcome::kClosed);
}

}  // namespace
}  // namespace toolkittest

namespace toolkittest {
namespace {

// Records what reaches it; handles double clicks and the Tab key, nothing else.
class RowHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool ButtonDblClk(IControlView* widget) override {
        seen.push_back("double " + std::to_string(widget->GetWidgetID().Get()));
        return true;
    }
    // Notes the key before deciding, so a key it declines is still in the list. The result tells
    // the driver whether the key was taken.
    bool KeyDown(IControlView*, Key key) override {
        seen.push_back("key");
        return key == Key::kTab;
    }
    static inline std::vector<std::string> seen;
};

// Writes down what it was asked to do in decimal, with the widget when there is one: action 0x91
// chosen on widget 0x41 becomes 145 on 65, and from a plain menu just 145.
class Action : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID action, IControlView* widget) override {
        done.push_back(std::to_string(action.Get()) + (widget ? " on " + std::to_string(widget->GetWidgetID().Get()) : ""));
    }
    static inline std::vector<std::string> done;
};

constexpr ImplementationID kRowHandlerImpl{0x7E03};
constexpr ImplementationID kActionImpl{0x7E04};

class Acting : public Toolkit {
protected:
    // The lists are static and survive from one test to the next, so they are emptied here. The
    // two implementations have to be registered before a test loads a view or actions file that
    // names them.
    Acting() {
        RowHandler::seen.clear();
        Action::done.clear();
        ObjectModel& model = session.GetObjectModel();
        model.RegisterImplementation(kRowHandlerImpl, "rows", &MakeImplementation<RowHandler>);
        model.RegisterImplementation(kActionImpl, "action", &MakeImplementation<Action>);
    }
    static constexpr const char* kPanel =
        "view 60\npanel 0x40 frame 0 0 100 100\n  textedit 0x41 frame 0 0 90 20 eventhandler 0x7e04\n"
        "  textedit 0x42 frame 0 30 90 20 eventhandler 0x7e03\n";
};

TEST_F(Acting, AWidgetsEventHandlerHasTheDoubleClickAndTheKeysFirst) {
    std::string fault;
    ASSERT_TRUE(Load({{"p.view", kPanel}}, fault)) << fault;
    InterfacePtr<IControlView> root(ui().QueryPanel(60));
    ASSERT_TRUE(root);
    // The driver works on shown widgets. The end of this test hides the panel again and the same
    // double click is then refused.
    root->Show();
    EXPECT_TRUE(UserDriver::DoubleClick(root, WidgetID(0x42)));
    EXPECT_TRUE(UserDriver::PressKey(root, WidgetID(0x42), UserDriver::Key::kTab));
    EXPECT_FALSE(UserDriver::PressKey(root, WidgetID(0x42), UserDriver::Key::kEnter));
    // A widget without a handler takes a double click as a click.
    EXPECT_TRUE(UserDriver::DoubleClick(root, WidgetID(0x41)));
    EXPECT_FALSE(UserDriver::PressKey(root, WidgetID(0x41), UserDriver::Key::kTab));
    // Widget 0x42 is 66 in decimal. The two keys are Tab, which was taken, and Enter, which was
    // offered and declined; what was done to widget 0x41 does not appear.
    EXPECT_EQ(RowHandler::seen, (std::vector<std::string>{"double 66", "key", "key"}));
    root->Hide();
    EXPECT_FALSE(UserDriver::DoubleClick(root, WidgetID(0x42)));
}

// Where the handler found the point of the last click, in the outermost widget's coordinates.
class PointHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonDn(IControlView*) override {
        // The handler is given just the widget, so the point has to be read from the UI state
        // while the event is still being handled.
        seen.push_back(UIState::Current()->GetEventLocation());
        return true;
    }
    static inline std::vector<PMPoint> seen;
};

// kDecidingImpl further down has the same number. The two are registered in different tests, each
// with its own session, and must not be brought together in one.
constexpr ImplementationID kPointHandlerImpl{0x7E05};

// What the handler found at each release and press: the point and whether Shift was held.
class ReleaseHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonUp(IControlView*) override { return note(); }
    bool RButtonDn(IControlView*) override { return note(); }
    // Shared by both handlers, so releases and presses land in one list in the order they
    // happened. Point and Shift are read during the event, since they do not last beyond it.
    bool note() {
        seen.emplace_back(UIState::Current()->GetEventLocation(), UIState::Current()->IsShiftDown());
        return true;
    }
    static inline std::vector<std::pair<PMPoint, bool>> seen;
};

// The point it was asked about, as its tip.
class PointTip : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    // Drops the fractions and returns the coordinates exactly as they came, so a test can see
    // which coordinate system the tip was asked in.
    PMString GetTipText(const PMPoint& where) override {
        return PMString(std::to_string(static_cast<int>(where.x)) + "/" + std::to_string(static_cast<int>(where.y)));
    }
    bool UpdateToolTipOnMouseMove() override { return true; }
};

constexpr ImplementationID kReleaseHandlerImpl{0x7E06};
constexpr ImplementationID kPointTipImpl{0x7E07};

TEST_F(Acting, AButtonLetGoAtAPointCarriesThePointAndShiftOnlyForThatEventAndATipAnswersForItsPoint) {
    ReleaseHandler::seen.clear();
    session.GetObjectModel().RegisterImplementation(kReleaseHandlerImpl, "release", &MakeImplementation<ReleaseHandler>);
    session.GetObjectModel().RegisterImplementation(kPointTipImpl, "tip", &MakeImplementation<PointTip>);
    std::string fault;
    // The frames are nested so that the offsets add up: 0x44 lies at 5, 6 inside the group, and
    // the group at 10, 20 inside the panel. Widget 0x44 has both a handler and a tip, 0x46 has
    // neither.
    ASSERT_TRUE(Load({{"p.view", "view 61\npanel 0x40 frame 0 0 200 200\n  group 0x43 frame 10 20 150 150\n"
                                 "    customview 0x44 frame 5 6 100 100 eventhandler 0x7e06 interface 0x1F21 0x7e07\n"
                                 "  customview 0x46 frame 0 180 20 20\n"}},
                     fault))
        << fault;
    InterfacePtr<IControlView> root(ui().QueryPanel(61));
    ASSERT_TRUE(root);
    root->Show();
    ASSERT_TRUE(UserDriver::ReleaseButtonAt(root, WidgetID(0x44), UserDriver::Button::kLeft, PMPoint(30, 40), true));
    ASSERT_TRUE(UserDriver::PressButtonAt(root, WidgetID(0x44), UserDriver::Button::kRight, PMPoint(1, 2)));
    ASSERT_TRUE(UserDriver::ReleaseButton(root, WidgetID(0x44), UserDriver::Button::kLeft));
    ASSERT_EQ(ReleaseHandler::seen.size(), 3u);
    // The driver is given points in the widget's own coordinates and the handler sees them in the
    // panel's: 30 + 5 + 10 = 45 and 40 + 6 + 20 = 66. The right press at 1, 2 becomes 16, 28 in
    // the same way.
    EXPECT_EQ(ReleaseHandler::seen[0], std::make_pair(PMPoint(45, 66), true));
    EXPECT_EQ(ReleaseHandler::seen[1], std::make_pair(PMPoint(16, 28), false));
    EXPECT_EQ(ReleaseHandler::seen[2], std::make_pair(PMPoint(0, 0), false)) << "neither point nor Shift stays";
    EXPECT_FALSE(UserDriver::ReleaseButtonAt(root, WidgetID(0x46), UserDriver::Button::kLeft, PMPoint(1, 1)))
        << "no handler";

    // Unlike a handler, a tip gets its point in the widget's own coordinates, so 7, 9 comes back
    // without the offsets.
    EXPECT_EQ(UserDriver::TipAt(root, WidgetID(0x44), PMPoint(7, 9)).GetUTF8String(), "7/9");
    EXPECT_EQ(UserDriver::TipAt(root, WidgetID(0x46), PMPoint(7, 9)).GetUTF8String(), "") << "no tip";
}

TEST_F(Acting, AClickAtAPointGivesTheHandlerThePointAndAScrollBarKeepsItsPositionInItsRange) {
    PointHandler::seen.clear();
    session.GetObjectModel().RegisterImplementation(kPointHandlerImpl, "points", &MakeImplementation<PointHandler>);
    std::string fault;
    ASSERT_TRUE(Load({{"p.view", "view 61\npanel 0x40 frame 0 0 200 200\n  group 0x43 frame 10 20 150 150\n"
                                 "    customview 0x44 frame 5 6 100 100 eventhandler 0x7e05\n"
                                 "  scrollbar 0x45 frame 180 0 16 200\n"}},
                     fault))
        << fault;
    InterfacePtr<IControlView> root(ui().QueryPanel(61));
    ASSERT_TRUE(root);
    root->Show();
    ASSERT_TRUE(UserDriver::ClickAt(root, WidgetID(0x44), PMPoint(30, 40)));
    ASSERT_TRUE(UserDriver::Click(root, WidgetID(0x44)));
    // The second click was made without a point and reads 0, 0, so the first click's position was
    // not left over.
    EXPECT_EQ(PointHandler::seen, (std::vector<PMPoint>{PMPoint(45, 66), PMPoint(0, 0)}));

    InterfacePtr<IControlView> bar(root->FindWidget(WidgetID(0x45), 1));
    InterfacePtr<ICounterControlData> counter(bar, IID_ICOUNTERCONTROLDATA);
    ASSERT_TRUE(counter);
    ObjectModel& model = session.GetObjectModel();
    ASSERT_TRUE(model.RegisterImplementation(kCountingObserverImpl, "counting", &MakeImplementation<CountingObserver>));
    ASSERT_TRUE(model.RegisterClass({kCountingObserverClass, kInvalidClass, "counting", {{IID_IOBSERVER, kCountingObserverImpl}}}));
    InterfacePtr<IObserver> observer(static_cast<IObserver*>(model.CreateObject(kCountingObserverClass, IID_IOBSERVER)));
    InterfacePtr<ISubject> subject(bar, IID_ISUBJECT);
    subject->AttachObserver(observer, IID_ICOUNTERCONTROLDATA);
    // Set after the observer is attached, yet it adds no notice to the count below, because the
    // position did not move.
    counter->SetMaximum(8);
    // Asks for 20 with a maximum of 8, so the bar stops at 8 and the first notice is sent. The
    // following scroll to 8 succeeds but changes nothing and sends none.
    ASSERT_TRUE(UserDriver::Scroll(root, WidgetID(0x45), 20));
    EXPECT_EQ(counter->GetValue(), 8) << "kept within the range";
    ASSERT_TRUE(UserDriver::Scroll(root, WidgetID(0x45), 8));
    // The position 8 now lies outside the range. It goes to 0 and is not cut back to 3, and this
    // reset sends the second notice.
    counter->SetMaximum(3);
    EXPECT_EQ(counter->GetValue(), 0) << "outside the new range: to the minimum";
    const auto& changes = dynamic_cast<CountingObserver&>(*observer.get()).changes;
    ASSERT_EQ(changes.size(), 2u) << "the move and the reset; not the unchanged position";
    EXPECT_EQ(changes[0].first, kCounterChangeStateMessage);
    EXPECT_EQ(changes[0].second, IID_ICOUNTERCONTROLDATA);
    subject->DetachObserver(observer, IID_ICOUNTERCONTROLDATA);
}

TEST_F(Acting, MenuAndPopUpEntriesRunTheirActionsComponentUnlessDisabled) {
    std::string fault;
    // The component IDs refer to what the fixture registered. An entry's label may be left out, as
    // for 0x91, and the entries are chosen below by their menu path even where a label is given.
    ASSERT_TRUE(Load({{"s.strings", kStrings},
                      {"p.view", kPanel},
                      {"menus.actions", "# menus\naction 0x90 component 0x7e04 menu \"Main:inKARN:Connect\" label \"k.ok\"\n"
                                        "action 0x91 component 0x7e04 menu \"FieldPopup:Clear\"\n"}},
                     fault))
        << fault;
    EXPECT_TRUE(UserDriver::ChooseMenuEntry("Main:inKARN:Connect"));
    EXPECT_TRUE(UserDriver::ChooseMenuAction(ActionID(0x91)));
    InterfacePtr<IControlView> root(ui().QueryPanel(60));
    root->Show();
    // The same action as before, but chosen from a widget's popup, so the component is told the
    // widget as well.
    EXPECT_TRUE(UserDriver::ChoosePopupMenuEntry(root, WidgetID(0x41), "FieldPopup:Clear"));
    // Disabling goes by the action, so the entry is refused although its component is still
    // registered.
    ui().EnableAction(ActionID(0x90), false);
    EXPECT_FALSE(UserDriver::ChooseMenuAction(ActionID(0x90)));
    EXPECT_FALSE(UserDriver::ChooseMenuEntry("Main:inKARN:Nothing"));
    // Three runs for three accepted choices: 0x90 is 144, 0x91 is 145 and widget 0x41 is 65. The
    // refused choices left nothing.
    EXPECT_EQ(Action::done, (std::vector<std::string>{"144", "145", "145 on 65"}));
}

TEST_F(Acting, AMalformedActionsFileRefusesTheLoad) {
    // In the second case the first line is sound and the fault is in the repeat, so it also tests
    // that the sound half is not kept. 0x7e09 must stay unregistered in this fixture for the third
    // case to hold.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"action 0x90 menu \"Main:X\"\n", "a.actions: line 1: an action without its component"},
        {"action 0x90 component 0x7e04 menu \"Main:X\"\naction 0x90 component 0x7e04 menu \"Main:Y\"\n",
         "a.actions: line 2: duplicate action ID 0x90"},
        {"action 0x90 component 0x7e09 menu \"Main:X\"\n", "a.actions: line 1: the implementation 0x7e09 is not registered"},
        {"action 0x90 component 0x7e04 menu \"Main:X\" label \"k.none\"\n",
         "a.actions: line 1: no English text for the key k.none"},
    };
    for (const auto& [text, expected] : cases) {
        std::string fault;
        EXPECT_FALSE(Load({{"a.actions", text}}, fault));
        EXPECT_EQ(fault, expected);
    }
    // No case left action 0x90 behind, not even the one whose first line was correct.
    EXPECT_FALSE(ui().GetAction(ActionID(0x90)));
}

}  // namespace
}  // namespace toolkittest

namespace toolkittest {
namespace {

// A PNG of a red square, as its file's bytes.
std::string RedSquarePNG(int side) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    // The drawing context is released before the image is written; the surface has its own
    // reference and is released after the last use.
    cairo_destroy(cr);
    std::string bytes;
    // Cairo delivers the file in pieces of its own choosing, so the callback appends and does not
    // assign. It must be a plain function pointer, so the lambda captures nothing and reaches the
    // string through the closure argument.
    cairo_surface_write_to_png_stream(
        image,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(image);
    return bytes;
}

TEST_F(Toolkit, IconsAreReadAtLoadAndDrawnAtTheirWidgetsLeft) {
    const std::string icon = RedSquarePNG(8);
    const std::string view = "view 80\npanel 0 frame 0 0 60 30\n  statictext 0x1 frame 10 5 40 20 icon \"dot.png\"\n";
    std::string fault;
    // Cut short, the file is refused before anything is taken.
    EXPECT_FALSE(Load({{"icons/dot.png", std::string_view(icon).substr(0, icon.size() / 2)}, {"v.view", view}}, fault));
    EXPECT_EQ(fault, "icons/dot.png: not a readable PNG image");
    // The icon is not among these files, and it is still unknown after the refused load, so that
    // load did not keep it. The view refers to the icon by its bare file name, without the folder
    // that the image fault shows.
    EXPECT_FALSE(Load({{"v.view", view}}, fault));
    EXPECT_EQ(fault, "v.view: line 3: no icon dot.png");
    ASSERT_TRUE(Load({{"icons/dot.png", icon}, {"v.view", view}}, fault)) << fault;
    // The icon is kept as the bytes of its file, so the size equals that of the PNG and not that
    // of the decoded pixels.
    EXPECT_EQ(ui().GetIcon("dot.png").size(), icon.size());
    InterfacePtr<IControlView> panel(ui().QueryPanel(80));
    ASSERT_TRUE(panel);
    RasterGraphicsPort port(60, 30);
    ViewPicture::Draw(panel, port);
    // The widget begins at x 10 and the icon is 8 wide, so it covers x 10 to 18: 12 lies inside
    // and 25 beyond. Row 15 is the middle of the widget's height, from 5 to 25. Pure red gives 85,
    // one third of 255.
    EXPECT_EQ(port.GrayAt(12, 15), 85);   // red, inside the icon
    EXPECT_NE(port.GrayAt(25, 15), 85);   // beyond it
}

}  // namespace
}  // namespace toolkittest

namespace toolkittest {
namespace {

// Enables 0x92 only while a switch is on, ticks 0x93 and would enable 0x94.
class Deciding : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID action, IControlView*) override { done.push_back(action.Get()); }
    // Receives the entries as a list and answers by position, so the index and not the action ID
    // goes back to the list. Entries it does not recognise keep the state they came with.
    void UpdateActionStates(IActiveContext*, IActionStateList* list, IControlView*) override {
        // Counts the calls and not the entries in them, so the test can tell how often the menu
        // asked.
        ++asked;
        for (int32_t n = 0; n < list->Length(); ++n) {
            const ActionID action = list->GetNthAction(n);
            if (action == ActionID(0x92)) list->SetNthActionState(n, allow ? kEnabledAction : kDisabled_Unselected);
            if (action == ActionID(0x93)) list->SetNthActionState(n, kEnabledAction | kSelectedAction);
            if (action == ActionID(0x94)) list->SetNthActionState(n, kEnabledAction);
        }
    }
    static inline bool allow = false;
    static inline int asked = 0;
    static inline std::vector<uint32_t> done;
};

constexpr ImplementationID kDecidingImpl{0x7E05};

class Menus : public Toolkit {
protected:
    // The static members are reset because they outlast a test. The component is registered before
    // the load, which would otherwise refuse the actions. The load is checked with EXPECT_TRUE
    // because GoogleTest's ASSERT macros cannot be used in a constructor.
    Menus() {
        Deciding::allow = false;
        Deciding::asked = 0;
        Deciding::done.clear();
        session.GetObjectModel().RegisterImplementation(kDecidingImpl, "deciding", &MakeImplementation<Deciding>);
        std::string fault;
        EXPECT_TRUE(Load({{"s.strings", kStrings},
                          {"m.actions", "action 0x92 component 0x7e05 menu \"Panel:Accept\"\n"
                                        "action 0x93 component 0x7e05 menu \"Panel:Only Mine\"\n"
                                        "action 0x94 component 0x7e05 menu \"Panel:Refresh\"\n"}},
                         fault))
            << fault;
    }
};

TEST_F(Menus, AMenuAsksTheComponentForTheStateOfAnEntryEachTimeBeforeItIsChosen) {
    EXPECT_FALSE(UserDriver::ChooseMenuAction(ActionID(0x92))) << "the component disables it";
    // Reads the host's own switch, which is separate from the component's answer and does not ask
    // it.
    EXPECT_TRUE(ui().IsActionEnabled(ActionID(0x92))) << "the host's own state is not changed by the answer";
    Deciding::allow = true;
    EXPECT_TRUE(UserDriver::ChooseMenuEntry("Panel:Accept")) << "asked again, now enabled";
    EXPECT_TRUE(UserDriver::ChooseMenuAction(ActionID(0x93)));
    EXPECT_EQ(ui().GetActionState(ActionID(0x93), nullptr).state, kEnabledAction | kSelectedAction);
    // An entry the host disables stays disabled: its component is not asked.
    ui().EnableAction(ActionID(0x94), false);
    EXPECT_FALSE(UserDriver::ChooseMenuAction(ActionID(0x94)));
    EXPECT_EQ(ui().GetActionState(ActionID(0x94), nullptr).state, kDisabled_Unselected);
    // The four calls are the refused choice of 0x92, the accepted one, the choice of 0x93 and the
    // state query for 0x93. The two uses of 0x94 add none, although the component would have
    // enabled it.
    EXPECT_EQ(Deciding::asked, 4);
    EXPECT_EQ(Deciding::done, (std::vector<uint32_t>{0x92, 0x93}));
}

TEST_F(Toolkit, EventPassesArePlayedByTheirDriverAndEndAtOnceWithoutOne) {
    EXPECT_FALSE(UserDriver::RunEventPass()) << "headless: no pass, the wait ends";
    int passes = 0;
    // The driver's result says whether to go on. It returns true for passes 1 and 2 and false for
    // pass 3, so the loop ends after three calls.
    ui().SetEventPassDriver([&] { return ++passes < 3; });
    while (UserDriver::RunEventPass()) {
    }
    EXPECT_EQ(passes, 3);
    // The final pass, the one that said stop, is counted, while the attempt made before a driver
    // was set is not.
    EXPECT_EQ(ui().GetEventPasses(), 3);
}

TEST_F(Toolkit, AStaticTextIsDrawnInItsOwnColour) {
    std::string fault;
    ASSERT_TRUE(Load({{"t.view", "view 61\npanel 0 frame 0 0 120 30\n  statictext 0x50 frame 0 0 120 30\n"}}, fault)) << fault;
    InterfacePtr<IControlView> root(ui().QueryPanel(61));
    InterfacePtr<IControlView> text(root->FindWidget(WidgetID(0x50), 1));
    // Wide letters across the frame give strokes broad enough for some pixels to take the full
    // colour. The text is set without notification, as nobody observes it.
    InterfacePtr<ITextControlData>(text, IID_ITEXTCONTROLDATA)->SetString(PMString("MMMMMMMMMMMM"), false);
    InterfacePtr<IUIColorSpec> colour(text, IID_IUICOLORSPEC);
    InterfacePtr<IUIFontSpec> font(text, IID_IUIFONTSPEC);
    ASSERT_TRUE(colour && font);
    EXPECT_EQ(font->GetFontID(), kDialogWindowFont);
    // Until a colour is set, the text refers to an entry of the interface colours and not to fixed
    // RGB values.
    EXPECT_EQ(colour->GetColor(IUIColorSpec::kText).interfaceColor, IUIColorSpec::kTextColorIndex);
    colour->SetRGBColor(IUIColorSpec::kText, 0.9, 0, 0);
    RasterGraphicsPort port(120, 30);
    ViewPicture::Draw(root, port);
    bool red = false;
    // Looks for one clearly red pixel and stops there, so the test does not depend on the font's
    // exact shapes. Red sits in the bits from 16 up, green and blue below it. A share of 0.9 is
    // about 230, well above 150, and the limits leave room for softened edges.
    for (int x = 0; x < 120 && !red; ++x)
        for (int y = 0; y < 30 && !red; ++y) {
            const uint32_t rgb = port.RGBAt(x, y);
            red = (rgb >> 16) > 150 && ((rgb >> 8) & 0xFF) < 80 && (rgb & 0xFF) < 80;
        }
    EXPECT_TRUE(red) << "some of the text is red";
}

}  // namespace
}  // namespace toolkittest

namespace toolkittest {
namespace {

TEST_F(Toolkit, APanelTakesTheSizeItsViewAgreesToAndAWidgetInsideIsNoPanel) {
    std::string fault;
    ASSERT_TRUE(Load({{"r.view", "view 62\npanel 0 frame 0 0 120 30\n  statictext 0x50 frame 0 0 120 30\n"}}, fault))
        << fault;
    InterfacePtr<IControlView> root(ui().QueryPanel(62));
    ASSERT_TRUE(root);
    ui().ShowPanel(62);
    InterfacePtr<IControlView> text(root->FindWidget(WidgetID(0x50), 1));
    ASSERT_TRUE(text);
    // The driver resizes panels and refuses a widget inside one, even when the panel is shown. The
    // check after it makes sure the refusal left the frame alone.
    EXPECT_FALSE(UserDriver::ResizePanel(text, PMPoint(300, 200))) << "not a panel";
    EXPECT_EQ(text->GetFrame(), PMRect(0, 0, 120, 30));
    // The point is read as width and height: the panel grows to 300 by 200 while its origin stays
    // at 0, 0.
    ASSERT_TRUE(UserDriver::ResizePanel(root, PMPoint(300, 200)));
    EXPECT_EQ(root->GetFrame(), PMRect(0, 0, 300, 200));
}

}  // namespace
}  // namespace toolkittest
