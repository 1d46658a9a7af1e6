// The selection of the active context as concrete selections: which kinds are active for page
// items, a story range and table cells, what the integrator target lists of them and in which
// order, the targets they carry, and the notices of every change to the observers of the
// selection's subject and to the plug-ins' selection extensions. Menu entries as their
// component shows them.

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/db/UIDList.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/session/IObserver.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/text/ITaggedText.h"
#include "host/ui/ActiveSelectionObserver.h"
#include "host/ui/ControlData.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ISelection.h"
#include "host/ui/ISelectionTargets.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace selectionmanagertest {
namespace {

// A plug-in's interface on every concrete selection: says which kind it is on, and records
// what its selection extension was told.
constexpr PMIID IID_IKIND{0x7E40};
// The three kinds have an implementation each, while the one extension implementation is shared by
// the layout and the text selection.
constexpr ImplementationID kLayoutKindImpl{0x7E41};
constexpr ImplementationID kTextKindImpl{0x7E42};
constexpr ImplementationID kTableKindImpl{0x7E43};
constexpr ImplementationID kExtensionImpl{0x7E44};
constexpr ImplementationID kObserverImpl{0x7E45};
constexpr ClassID kObserverClass{0x7E45};

// Lets a test tell concrete selections apart by one letter, so that a list of them can be compared
// as a short string.
class IKind : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IKIND;
    virtual char Letter() const = 0;
};

// The letter is a template argument, so each kind is a type of its own that MakeImplementation can
// create without arguments.
template <char K>
class KindImpl : public HostImpl<IKind> {
public:
    using HostImpl<IKind>::HostImpl;
    char Letter() const override { return K; }
};

// Global because the object model creates the extensions and the tests hold no pointer to them.
// The fixture clears it before and after each test.
std::vector<std::string> gExtensionCalls;

// Writes each call it gets into the shared list, marked with the kind of selection it sits on.
class Extension : public HostImpl<ISelectionExtension> {
public:
    using HostImpl<ISelectionExtension>::HostImpl;
    void Startup() override { record("startup"); }
    void Shutdown() override { record("shutdown"); }
    // A message other than the expected one is recorded as \"other\", so it would show up in the
    // comparison of the calls.
    void SelectionChanged(ClassID message) override {
        record(message == kSelectionChangedMessage ? "changed" : "other");
    }
    void SelectionAttributeChanged(ClassID) override { record("attribute"); }

private:
    // Asks its own object for the kind, since both interfaces are added to the same selection
    // class. On the layout selection a startup is recorded as \"L startup\"; an object without a
    // kind would give \"?\".
    void record(const char* what) const {
        InterfacePtr<IKind> kind(static_cast<IKind*>(QueryInterface(IID_IKIND)));
        gExtensionCalls.push_back(std::string(1, kind ? kind->Letter() : '?') + " " + what);
    }
};

// Keeps the message and the protocol of each notice in the order they came; the subject and the
// data are ignored.
class Observer : public HostImpl<IObserver> {
public:
    using HostImpl<IObserver>::HostImpl;
    void Update(ClassID change, ISubject*, PMIID protocol, void*) override { changes.push_back({change, protocol}); }
    std::vector<std::pair<ClassID, PMIID>> changes;
};

// A session with the test's interfaces added to the three selection classes, and a document with
// two rectangles to select.
class Selection : public ::testing::Test {
protected:
    // The UI classes are registered before anything is added to the selection classes. All
    // additions are made before a test selects something, so the selections it makes carry them.
    Selection() {
        gExtensionCalls.clear();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        model.AddImplementedInterfaces(
            kLayoutSelectionBoss,
            {{IID_IKIND, kLayoutKindImpl, "layout kind", &MakeImplementation<KindImpl<'L'>>},
             {IID_ISELECTIONEXTENSION, kExtensionImpl, "extension", &MakeImplementation<Extension>}});
        model.AddImplementedInterfaces(kTextSelectionBoss,
                                       {{IID_IKIND, kTextKindImpl, "text kind", &MakeImplementation<KindImpl<'X'>>}});
        // The extension was already registered with the layout selection above, so here it is
        // added by its ID alone.
        model.AddInterfaces(kTextSelectionBoss, {{IID_ISELECTIONEXTENSION, kExtensionImpl}});
        // The table selection gets a kind but no extension, so it adds nothing to the recorded
        // calls.
        model.AddImplementedInterfaces(kTableSelectionBoss,
                                       {{IID_IKIND, kTableKindImpl, "table kind", &MakeImplementation<KindImpl<'T'>>}});
        model.RegisterImplementation(kObserverImpl, "observer", &MakeImplementation<Observer>);
        model.RegisterClass({kObserverClass, kInvalidClass, "observer", {{IID_IOBSERVER, kObserverImpl}}});
        document = builder.Pages(1).Build();
        // Two squares of 40 by 40 side by side on the first page.
        frames = {builder.Rectangle(0, PMRect(10, 10, 50, 50)), builder.Rectangle(0, PMRect(60, 10, 100, 50))};
    }
    // Leaves no recorded calls behind for whatever runs next in the process.
    ~Selection() override { gExtensionCalls.clear(); }

    Session& session() { return env.GetSession(); }
    // Asks for the active selection's manager anew on each call. The utils pointer is used
    // unchecked, so the session has to offer it.
    InterfacePtr<ISelectionManager> manager() {
        InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(session().QueryUtils(IID_ISELECTIONUTILS)));
        return InterfacePtr<ISelectionManager>(utils->QueryActiveSelection());
    }
    // The kinds the integrator target lists, in its order.
    std::string active() {
        // An empty result means the target lists nothing, while a missing target gives a text of
        // its own, so the two cannot be confused.
        InterfacePtr<IIntegratorTarget> target(
            static_cast<IIntegratorTarget*>(session().QueryUtils(IID_IINTEGRATORTARGET)));
        std::string kinds;
        if (!target) return "no target";
        // The target was asked for IID_IKIND, so each pointer in its list is taken to be that
        // interface.
        for (const InterfacePtr<IPMUnknown>& found : target->GetTarget(IID_IKIND))
            kinds += static_cast<IKind*>(found.get())->Letter();
        return kinds;
    }
    // The list takes its database from the first reference and the second item is added by UID
    // alone, so both must come from the same document.
    UIDList both() const {
        UIDList items(frames[0]);
        items.Append(frames[1].GetUID());
        return items;
    }

    // Declared before the builder and the references, so the session is still there while they are
    // destroyed.
    docfixture::DocumentSession env;
    docfixture::DocumentBuilder builder;
    UIDRef document;
    std::vector<UIDRef> frames;
};

// Goes through page items, a text range, table cells and no selection in one session. Each step
// replaces the selection before it, so the letters also show that the former kind is gone.
TEST_F(Selection, EachKindOfSelectionActivatesItsConcreteSelectionsWithTheirTargets) {
    EXPECT_EQ(active(), "") << "nothing selected";

    ASSERT_TRUE(UserDriver::SelectPageItems(both()));
    EXPECT_EQ(active(), "L");
    // An active kind gives its concrete selection; an inactive one gives null, as the text
    // selection does below.
    InterfacePtr<IPMUnknown> layout(manager()->QueryConcreteSelection(kLayoutSelectionBoss));
    InterfacePtr<ILayoutTarget> items(layout, IID_ILAYOUTTARGET);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->GetUIDList(kStripStandoffs).Length(), 2);
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(manager()->QueryConcreteSelection(kTextSelectionBoss)));

    // A story range: this session has no text model, so no table is found under it.
    const UIDRef story(frames[0].GetDataBase(), frames[0].GetUID());
    // A rectangle's reference serves as the story. What is checked is that the target hands back
    // the same reference and the same range, 2 to 5.
    ASSERT_TRUE(UserDriver::SelectText(story, 2, 5));
    EXPECT_EQ(active(), "X");
    InterfacePtr<IPMUnknown> text(manager()->QueryConcreteSelection(kTextSelectionBoss));
    InterfacePtr<ITextTarget> range(text, IID_ITEXTTARGET);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->GetStory(), story);
    EXPECT_EQ(range->GetStart(), 2);
    EXPECT_EQ(range->GetEnd(), 5);
    // Selecting text drops the two page items that were selected before.
    EXPECT_TRUE(manager()->GetSelectedItems().IsEmpty());

    const UIDRef table(frames[1].GetDataBase(), frames[1].GetUID());
    // The numbers are top, left, bottom and right. The bottom is exclusive, as the refusal of 2 to
    // 2 at the end of this test shows, so 1 to 3 means rows 1 and 2.
    ASSERT_TRUE(UserDriver::SelectTableCells(table, 1, 0, 3, 2));
    EXPECT_EQ(active(), "T");
    InterfacePtr<IPMUnknown> cells(manager()->QueryConcreteSelection(kTableSelectionBoss));
    InterfacePtr<ITableTarget> target(cells, IID_ITABLETARGET);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetModel(), table);
    // Start values that no cell range has, so a result that was not filled in would be noticed.
    int32_t top = -1, left = -1, bottom = -1, right = -1;
    target->GetCells(top, left, bottom, right);
    EXPECT_EQ((std::vector<int32_t>{top, left, bottom, right}), (std::vector<int32_t>{1, 0, 3, 2}));
    InterfacePtr<ISelectionEditability> editable(cells, IID_ISELECTIONEDITABILITY);
    ASSERT_TRUE(editable);
    EXPECT_EQ(editable->IsEditable(), 1);

    ASSERT_TRUE(UserDriver::DeselectAll());
    EXPECT_EQ(active(), "");
    // An empty list is refused and does not count as a way to deselect.
    EXPECT_FALSE(UserDriver::SelectPageItems(UIDList())) << "nothing to select";
    EXPECT_FALSE(UserDriver::SelectTableCells(table, 2, 0, 2, 2)) << "no rows";
}

// Makes three changes with an observer attached and a fourth after it is detached, and compares
// what the observer and the extensions were told.
TEST_F(Selection, EveryChangeTellsTheSubjectsObserversAndTheActiveExtensions) {
    InterfacePtr<IObserver> observer(
        static_cast<IObserver*>(session().GetObjectModel().CreateObject(kObserverClass, IID_IOBSERVER)));
    InterfacePtr<ISubject> subject(static_cast<ISubject*>(manager()->QuerySubject()));
    ASSERT_TRUE(observer && subject);
    // The observer is attached under a protocol, and that same protocol comes back with each
    // notice.
    subject->AttachObserver(observer, IID_ISELECTIONMANAGER);

    ASSERT_TRUE(UserDriver::SelectPageItems(both()));
    ASSERT_TRUE(UserDriver::SelectText(frames[0], 0, 1));
    // No kind is active afterwards, so this change reaches the observer but adds no call to the
    // extensions.
    ASSERT_TRUE(UserDriver::DeselectAll());
    // A reference and not a copy, so the last check of this test sees what is added after the
    // detach. The cast holds because this class's observer is the test's own Observer.
    const auto& changes = static_cast<Observer*>(observer.get())->changes;
    ASSERT_EQ(changes.size(), 3u);
    for (const auto& [change, protocol] : changes) {
        EXPECT_EQ(change, kSelectionChangedMessage);
        EXPECT_EQ(protocol, IID_ISELECTIONMANAGER);
    }
    // The layout selection's extension starts when its selection first becomes active; each
    // extension hears only the changes that leave its kind active.
    EXPECT_EQ(gExtensionCalls, (std::vector<std::string>{"L startup", "L changed", "X startup", "X changed"}));

    // Names the same observer and protocol as the attach did.
    subject->DetachObserver(observer, IID_ISELECTIONMANAGER);
    ASSERT_TRUE(UserDriver::SelectPageItems(both()));
    // The selection did change once more, but the count stays at three.
    EXPECT_EQ(changes.size(), 3u);
}

// A panel's observer of the selection: what reached its one handler, and whether the selection
// changed handler came first.
class PanelObserver : public ActiveSelectionObserver {
public:
    using ActiveSelectionObserver::ActiveSelectionObserver;
    // Both handlers write to this one list, so it shows their order as well.
    std::vector<std::string> calls;

protected:
    // The base class calls this before the general handler for the same change, so one change of
    // the selection leaves two entries.
    void HandleSelectionChanged() override { calls.push_back("changed"); }
    // Tells a widget from the selection by asking the subject for a control view. The word \"
    // message\" is added when both the change and the protocol are those of a selection change.
    void HandleSelectionUpdate(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        calls.push_back(std::string(view ? "widget" : "selection") +
                        (change == kSelectionChangedMessage && protocol == IID_ISELECTIONMANAGER ? " message" : ""));
    }
};
// The number is used again for the component in the menu test below. They do not meet, because
// each test registers into its own session.
constexpr ImplementationID kPanelObserverImpl{0x7E46};
constexpr ClassID kPanelObserverClass{0x7E46};

TEST_F(Selection, APanelObserverHearsSelectionChangesThroughItsOneHandlerWhileAttached) {
    ObjectModel& model = session().GetObjectModel();
    model.RegisterImplementation(kPanelObserverImpl, "panel observer", &MakeImplementation<PanelObserver>);
    model.RegisterClass({kPanelObserverClass, kInvalidClass, "panel observer", {{IID_IOBSERVER, kPanelObserverImpl}}});
    InterfacePtr<IObserver> made(static_cast<IObserver*>(model.CreateObject(kPanelObserverClass, IID_IOBSERVER)));
    // The plain pointer is for reading the calls; the interface pointer above has to stay alive as
    // long as it is used.
    auto* observer = dynamic_cast<PanelObserver*>(made.get());
    ASSERT_NE(observer, nullptr);

    // A change made before the attach, to show that creating the observer does not yet make it
    // listen.
    ASSERT_TRUE(UserDriver::SelectPageItems(both()));
    EXPECT_TRUE(observer->calls.empty()) << "not attached yet";
    observer->AutoAttach();
    ASSERT_TRUE(UserDriver::SelectText(frames[0], 1, 3));
    // One change gives exactly these two entries, the specific handler first.
    EXPECT_EQ(observer->calls, (std::vector<std::string>{"changed", "selection message"}));
    UIDRef story;
    int32_t start = -1;
    int32_t end = -1;
    // The selected range can also be read back without going through a concrete selection.
    ASSERT_TRUE(UserDriver::GetTextSelection(story, start, end));
    EXPECT_EQ(story, frames[0]);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);

    observer->AutoDetach();
    ASSERT_TRUE(UserDriver::DeselectAll());
    // The two entries from the time it was attached remain, and deselecting adds none.
    EXPECT_EQ(observer->calls.size(), 2u) << "detached: nothing more";
    EXPECT_FALSE(UserDriver::GetTextSelection(story, start, end)) << "no text range selected";
}

// A component that disables its action and renames another.
class StatesComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    // Records the action's ID, so a test can tell which actions really reached the component.
    void DoAction(IActiveContext*, ActionID action, IControlView*) override { done.push_back(action.Get()); }
    void UpdateActionStates(IActiveContext*, IActionStateList* list, IControlView*) override {
        // The entries are matched by action ID and not by position, so the component does not
        // depend on what else is in the list or in which order.
        for (int32_t n = 0; n < list->Length(); ++n) {
            if (list->GetNthAction(n) == ActionID(0x91)) list->SetNthActionState(n, kDisabled_Unselected);
            if (list->GetNthAction(n) == ActionID(0x92)) {
                // The two flags are combined: the entry can be chosen and is shown as selected.
                // The new name is a string key.
                list->SetNthActionState(n, kEnabledAction | kSelectedAction);
                list->SetNthActionName(n, PMString("k.Other"));
            }
        }
    }
    // Static because the object model creates the component and the test has no pointer to it. It
    // outlives a test, so the test clears it at both ends.
    static std::vector<uint32_t> done;
};
std::vector<uint32_t> StatesComponent::done;

TEST_F(Selection, AMenuShowsItsComponentsStatesAndAPersonCannotChooseADisabledEntry) {
    constexpr ImplementationID kComponentImpl{0x7E46};
    // Registered before the resources are loaded, because their action lines name the component by
    // this number.
    ASSERT_TRUE(session().GetObjectModel().RegisterImplementation(kComponentImpl, "states",
                                                                  &MakeImplementation<StatesComponent>));
    StatesComponent::done.clear();
    std::string fault;
    // Loads a string table and two menu actions that belong to the component; if that fails, the
    // reason is printed.
    ASSERT_TRUE(UIState::Current()->LoadPlugInResources(
        {{"s.strings", "k.One = One\nk.Two = Two\nk.Other = Other\n"},
         {"m.actions",
          "action 0x91 component 0x7E46 menu \"Main:T:One\" label \"k.One\"\n"
          "action 0x92 component 0x7E46 menu \"Main:T:Two\" label \"k.Two\"\n"}},
        fault))
        << fault;
    // The state is asked for without a widget. The component disables this action but leaves its
    // label alone, so the label is still the key from the resource.
    const IActionStateList::Entry one = UIState::Current()->GetActionState(ActionID(0x91), nullptr);
    EXPECT_EQ(one.state, kDisabled_Unselected);
    EXPECT_EQ(one.label.GetUTF8String(), "k.One");
    const IActionStateList::Entry two = UIState::Current()->GetActionState(ActionID(0x92), nullptr);
    EXPECT_EQ(two.state, kEnabledAction | kSelectedAction);
    // The component's name takes the place of the resource's label \"k.Two\".
    EXPECT_EQ(two.label.GetUTF8String(), "k.Other");
    // Choosing is refused before DoAction is called: the list of done actions below holds nothing
    // but 0x92.
    EXPECT_FALSE(UserDriver::ChooseMenuAction(ActionID(0x91)));
    // The enabled entry is chosen by its menu path this time, which leads to the same action.
    EXPECT_TRUE(UserDriver::ChooseMenuEntry("Main:T:Two"));
    EXPECT_EQ(StatesComponent::done, std::vector<uint32_t>{0x92});
    StatesComponent::done.clear();
}

}  // namespace
}  // namespace selectionmanagertest
