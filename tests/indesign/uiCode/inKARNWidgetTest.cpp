// The widget wrappers over a panel of the toolkit: each kind sets a value and reads it back,
// leaves an unchanged value alone, passes the notification choice on, and answers neutrally,
// with one report, for a widget that is not there.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/session/IObserver.h"
#include "host/session/Session.h"
#include "host/ui/ControlView.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

namespace inkarnwidgettest {
namespace {

// The same number stands after "observer" in kPanel's text. The two must change together: the
// fixture finds its counter through the observer that the panel is given there.
constexpr ImplementationID kCountingObserverImpl{0x7e60};
constexpr int32_t kPanelID = 7060;
// These ids repeat the ones in kPanel, except kMissing, which no line of the resource uses. Giving
// a widget that id there would defeat the missing-widget test.
constexpr WidgetID kButton{0x70}, kCheckBox{0x71}, kText{0x72}, kDropDown{0x73}, kMissing{0x7f};

// Counts what it is told, by protocol.
class CountingObserver : public HostImpl<IObserver> {
public:
    explicit CountingObserver(HostObject& owner) : HostImpl<IObserver>(owner) {}
    // The first message under a protocol creates its entry at 0 before adding one, so protocols
    // need no set-up.
    void Update(ClassID, ISubject*, PMIID protocol, void*) override { ++told[protocol.Get()]; }
    // Adds up all protocols, so a message sent under an unexpected one still shows: one message
    // each under two protocols gives 2.
    int total() const {
        int sum = 0;
        for (const auto& [protocol, count] : told) sum += count;
        return sum;
    }
    std::map<uint32_t, int> told;
};

// Indentation nests the widgets: the button and check box lie directly in the panel, the text
// field and drop-down one level deeper in a group. The tests rely on the button's frame, left 10,
// top 10, width 80 and height 20.
const char* const kPanel =
    "view 7060\n"
    "panel 0 frame 0 0 300 200 observer 0x7e60\n"
    "  button 0x70 frame 10 10 80 20\n"
    "  checkbox 0x71 frame 10 40 80 20\n"
    "  group 0 frame 10 70 280 60\n"
    "    textedit 0x72 frame 0 0 120 20\n"
    "    dropdown 0x73 frame 130 0 120 20\n";

// Gives each test a fresh session with one panel, whose observer counts messages and whose
// drop-down holds three entries. What one test changes in a widget is therefore gone for the next,
// but not for the next round of a loop within a test.
class Wrappers : public ::testing::Test {
protected:
    // The order matters: the classes, the plug-ins and the counting implementation are registered
    // before the resource that names them is loaded and the panel is asked for. A constructor
    // cannot use the ASSERT forms, which return from the function, so a failed step is recorded
    // and the set-up runs on.
    Wrappers() {
        dtpLog::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        model.RegisterImplementation(kCountingObserverImpl, "counting", &MakeImplementation<CountingObserver>);
        std::string fault;
        EXPECT_TRUE(UIState::Current()->LoadPlugInResources({{"wrappers.view", kPanel}}, fault)) << fault;
        panel.reset(UIState::Current()->QueryPanel(kPanelID));
        observer = InterfacePtr<IObserver>(panel, IID_IOBSERVER);
        // A plain pointer to the object that observer holds, so it is good only until observer is
        // reset.
        counting = dynamic_cast<CountingObserver*>(observer.get());
        InterfacePtr<IControlView> dropDown(panel->FindWidget(kDropDown, 9999));
        InterfacePtr<IStringListControlData> entries(dropDown, IID_ISTRINGLISTCONTROLDATA);
        // The entries get the indexes 0, 1 and 2. The kinds below depend on both the order and the
        // spelling.
        for (const char* entry : {"Alpha", "Beta", "Gamma"}) entries->AddString(PMString(entry));
    }
    // The references are let go before the session shuts down. Left to the members' own
    // destructors, they would be released only after this body, when the shutdown is already done.
    ~Wrappers() override {
        observer.reset();
        panel.reset();
        session().Shutdown();
        dtpLog::resetInstance();
    }
    Session& session() { return env.GetSession(); }

    // Declared first, so it is built before the interface pointers and destroyed after them.
    docfixture::DocumentSession env;
    InterfacePtr<IControlView> panel;
    InterfacePtr<IObserver> observer;
    CountingObserver* counting = nullptr;
};

// One kind of wrapper with two values it can show: set(value, notify) and read() (-1 for
// neither).
struct Kind {
    const char* name;
    // Makes a new wrapper that is not yet bound to any panel; the test attaches it.
    std::function<std::unique_ptr<inKARNWidget>()> make;
    // Only 1 selects the second value; any other number sets the one that read() reports as 0.
    std::function<void(inKARNWidget&, int value, bool notify)> set;
    std::function<int(inKARNWidget&)> read;
};

// A cast to a reference throws std::bad_cast on a mismatch instead of giving null, so an entry
// whose make and set disagree about the type fails its test and does not pass unnoticed.
template <class W>
W& as(inKARNWidget& widget) {
    return dynamic_cast<W&>(widget);
}

// Neighbouring kinds share a control, so their order counts. Each round of the test ends with
// value 0 in the control, which makes the next kind's first set to 1 a real change: "text" leaves
// "zero", and "text from a host string" then sets "one". A new kind has to keep this up, or its
// first notification will not come.
std::vector<Kind> kinds() {
    return {
        {"check box state", [] { return std::make_unique<inKARNCheckBoxWidget>(kCheckBox); },
         [](inKARNWidget& w, int v, bool n) { as<inKARNCheckBoxWidget>(w).setState(v == 1, n); },
         [](inKARNWidget& w) { return as<inKARNCheckBoxWidget>(w).getState() ? 1 : 0; }},
        {"check box tri-state", [] { return std::make_unique<inKARNCheckBoxWidget>(kCheckBox); },
         [](inKARNWidget& w, int v, bool n) {
             // Value 1 is the third state, which the yes-or-no answer of getState() could not tell
             // apart from the others.
             as<inKARNCheckBoxWidget>(w).setTriState(v == 1 ? ITriStateControlData::kUnknown : ITriStateControlData::kSelected, n);
         },
         [](inKARNWidget& w) {
             const auto state = as<inKARNCheckBoxWidget>(w).getTriState();
             return state == ITriStateControlData::kUnknown ? 1 : state == ITriStateControlData::kSelected ? 0 : -1;
         }},
        {"text", [] { return std::make_unique<inKARNTextWidget>(kText); },
         [](inKARNWidget& w, int v, bool n) { as<inKARNTextWidget>(w).setString(v == 1 ? L"one" : L"zero", n); },
         [](inKARNWidget& w) {
             const std::wstring text = as<inKARNTextWidget>(w).getString();
             return text == L"one" ? 1 : text == L"zero" ? 0 : -1;
         }},
        {"text from a host string", [] { return std::make_unique<inKARNTextWidget>(kText); },
         [](inKARNWidget& w, int v, bool n) { as<inKARNTextWidget>(w).setString(PMString(v == 1 ? "one" : "zero"), n); },
         [](inKARNWidget& w) {
             const std::wstring text = as<inKARNTextWidget>(w).getString();
             return text == L"one" ? 1 : text == L"zero" ? 0 : -1;
         }},
        {"drop-down by index", [] { return std::make_unique<inKARNDropDownListWidget>(kDropDown); },
         [](inKARNWidget& w, int v, bool n) { as<inKARNDropDownListWidget>(w).select(v == 1 ? 2 : 0, n); },
         [](inKARNWidget& w) {
             const int selected = as<inKARNDropDownListWidget>(w).getSelection();
             // Index 1, and the -1 of an empty selection, both come out as -1 here, so neither can
             // pass for one of the two values.
             return selected == 2 ? 1 : selected == 0 ? 0 : -1;
         }},
        {"drop-down by text", [] { return std::make_unique<inKARNDropDownListWidget>(kDropDown); },
         [](inKARNWidget& w, int v, bool n) { as<inKARNDropDownListWidget>(w).select(v == 1 ? L"Gamma" : L"Alpha", n); },
         [](inKARNWidget& w) {
             // Reads the text and not the index, so the entry found by its text is checked by what
             // the control shows.
             const std::wstring text = as<inKARNDropDownListWidget>(w).getString();
             return text == L"Gamma" ? 1 : text == L"Alpha" ? 0 : -1;
         }},
    };
}

// Every round takes one control through four sets, and the count of messages must go from 0 to 1
// at the first and stay there: a change with notification, the same value again, a change without
// notification, and a set after detaching.
TEST_F(Wrappers, EveryKindSetsReadsBackAndNotifiesOnlyForAChangeMadeWithNotification) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // The observer belongs to the panel and is shared by all kinds, so the counts of the round
        // before have to go.
        counting->told.clear();
        ObserverIPanelControlDataAdaptor adaptor(observer);
        std::unique_ptr<inKARNWidget> widget = kind.make();
        widget->attachObserver(adaptor);
        ASSERT_NE(widget->getControlView(), nullptr);

        kind.set(*widget, 1, true);
        EXPECT_EQ(kind.read(*widget), 1);
        EXPECT_EQ(counting->total(), 1);
        // Together with the total of 1 this shows that no other protocol was told.
        EXPECT_EQ(counting->told[widget->getAttachedInterest().Get()], 1) << "told under the protocol attached for";

        // The redraw counter is read through the concrete class. It serves as the witness for a
        // set that reached the control although the value stayed the same.
        auto* view = dynamic_cast<ControlView*>(widget->getControlView());
        ASSERT_NE(view, nullptr);
        // Taken after the first set, so the redraws which that one caused do not count.
        const int32_t redraws = view->GetRedraws();
        kind.set(*widget, 1, true);
        EXPECT_EQ(counting->total(), 1) << "an unchanged value tells nobody";
        EXPECT_EQ(view->GetRedraws(), redraws) << "an unchanged value is not set again";

        // The control holds 1 at this point, so this is a true change, and the silence can only
        // come from the notify argument.
        kind.set(*widget, 0, false);
        EXPECT_EQ(kind.read(*widget), 0);
        EXPECT_EQ(counting->total(), 1) << "a change without notification tells nobody";

        widget->detachObserver(adaptor);
        EXPECT_EQ(widget->getControlView(), nullptr);
        // The control still holds 0, so a wrapper that could reach it would make a change here and
        // raise the count to 2.
        kind.set(*widget, 1, true);
        EXPECT_EQ(counting->total(), 1) << "an inactive wrapper changes nothing";
    }
}

// Each wrapper is activated on a real panel for an id the panel lacks, then used as if nothing had
// happened. The calls must get through without a view, and the activation and all later calls
// together may log a single report.
TEST_F(Wrappers, AMissingWidgetIsReportedOnceAndEveryKindAnswersNeutrally) {
    const std::vector<std::function<std::unique_ptr<inKARNWidget>()>> makers = {
        [] { return std::make_unique<inKARNWidget>(kMissing); },
        [] { return std::make_unique<inKARNButtonWidget>(kMissing); },
        [] { return std::make_unique<inKARNCheckBoxWidget>(kMissing); },
        [] { return std::make_unique<inKARNTextWidget>(kMissing); },
        [] { return std::make_unique<inKARNDropDownListWidget>(kMissing); },
        [] { return std::make_unique<inKARNDropDownListWithIDWidget>(kMissing); },
        [] { return std::make_unique<inKARNNumberEditWidget>(kMissing); },
        [] { return std::make_unique<inKARNScrollBarWidget>(kMissing); },
        [] { return std::make_unique<inKARNTreeViewWidget>(kMissing); },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<inKARNWidget> widget = makers[i]();
        // The activation and the calls run inside one capture, so a report repeated by any setter
        // or getter would be counted too.
        const std::string logged = loggedWhile([&] {
            inKARNPanelControlDataAdaptor adaptor(InterfacePtr<IPanelControlData>(panel, IID_IPANELCONTROLDATA));
            widget->activate(adaptor);
            widget->show();
            widget->setLeft(40);
            widget->shiftTopTo(90);
            // Each cast lets through a wrapper of that type or of one derived from it, so a
            // wrapper may run several of these blocks, or none, as the plain one does.
            if (auto* text = dynamic_cast<inKARNTextWidget*>(widget.get())) {
                text->setString(L"x", true);
                EXPECT_EQ(text->getString(), L"");
            }
            if (auto* list = dynamic_cast<inKARNDropDownListWidget*>(widget.get())) {
                list->addString(L"x");
                list->select(0, true);
                EXPECT_EQ(list->getLength(), 0);
                // The neutral index is 0 and not -1. A caller cannot tell a missing drop-down from
                // one with its first entry selected by this value alone, whereas a drop-down that
                // is there answers -1 for no selection.
                EXPECT_EQ(list->getSelection(), 0);
            }
            if (auto* list = dynamic_cast<inKARNDropDownListWithIDWidget*>(widget.get())) {
                list->addString(L"x", L"1");
                list->selectByID(L"1", true);
                EXPECT_EQ(list->getSelectionID(), L"");
            }
            if (auto* check = dynamic_cast<inKARNCheckBoxWidget*>(widget.get())) {
                check->setState(true, true);
                EXPECT_FALSE(check->getState());
            }
            if (auto* number = dynamic_cast<inKARNNumberEditWidget*>(widget.get())) {
                number->setValue(3, true);
                EXPECT_EQ(number->getValue(), 0);
            }
            if (auto* tree = dynamic_cast<inKARNTreeViewWidget*>(widget.get())) {
                // Starts empty and must still be empty afterwards: the wrapper adds nothing to the
                // caller's list.
                std::vector<NodeID> nodes;
                tree->getSelectedNodes(nodes);
                tree->showObject(dtpIntPath({0}), false, true);
                EXPECT_TRUE(nodes.empty());
            }
        });
        EXPECT_EQ(widget->getControlView(), nullptr);
        EXPECT_FALSE(widget->isVisible());
        EXPECT_FALSE(widget->isEnabled());
        EXPECT_EQ(widget->getLeft(), 0);
        EXPECT_EQ(widget->getHeight(), 0);
        size_t reports = 0;
        // Counts the occurrences by searching on from one character past the last hit, until find
        // gives npos.
        for (size_t at = logged.find("software assert"); at != std::string::npos; at = logged.find("software assert", at + 1))
            ++reports;
        EXPECT_EQ(reports, 1u) << logged;
        EXPECT_NE(logged.find("fControlView"), std::string::npos) << logged;
    }
}

// Here the widget exists but is of another kind, so the wrapper finds its view and then lacks the
// data interface it works through. The report must name that interface by a short word.
TEST_F(Wrappers, AMissingDataInterfaceIsReportedByItsWordAndAnAdaptorWithoutPanelChangesNothing) {
    struct Case {
        std::function<std::unique_ptr<inKARNWidget>()> make;
        const char* word;
    };
    // Each wrapper is paired with a widget of the fixture's panel that does not offer its
    // interface, such as a button wrapper on the text field.
    const Case cases[] = {
        {[] { return std::make_unique<inKARNButtonWidget>(kText); }, "bcd"},
        {[] { return std::make_unique<inKARNCheckBoxWidget>(kButton); }, "tscd"},
        {[] { return std::make_unique<inKARNTextWidget>(kCheckBox); }, "tcd"},
        {[] { return std::make_unique<inKARNNumberEditWidget>(kText); }, "tv"},
        {[] { return std::make_unique<inKARNScrollBarWidget>(kText); }, "ccd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::unique_ptr<inKARNWidget> widget = c.make();
        const std::string logged = loggedWhile([&] {
            widget->activate(inKARNPanelControlDataAdaptor(InterfacePtr<IPanelControlData>(panel, IID_IPANELCONTROLDATA)));
        });
        EXPECT_NE(widget->getControlView(), nullptr);
        // The comma before and the line end after make the word match whole, so a longer word with
        // the same ending does not pass.
        EXPECT_NE(logged.find(std::string(", ") + c.word + "\n"), std::string::npos) << logged;
        // A later activation without a panel keeps what the wrapper found.
        widget->activate(inKARNPanelControlDataAdaptor());
        EXPECT_NE(widget->getControlView(), nullptr);
    }
    // No widget takes part: constructing the adaptor from a null observer is enough to cause the
    // report.
    const std::string logged = loggedWhile([] { ObserverIPanelControlDataAdaptor adaptor(nullptr); });
    EXPECT_NE(logged.find(", parent\n"), std::string::npos) << logged;
}

// Hiding and showing again are two visibility changes, so the running count tells how a move was
// made: 0 after the two tiny shifts, 2 after the visible move, 3 after hide(), and still 3 after
// the move of the hidden control.
TEST_F(Wrappers, ShiftingHidesAVisibleControlOnlyWhileItMoves) {
    inKARNButtonWidget button(kButton);
    button.activate(IControlViewIPanelControlDataAdaptor(panel));
    auto* view = dynamic_cast<ControlView*>(button.getControlView());
    ASSERT_NE(view, nullptr);

    // The button's left edge is at 10 in the resource. A difference of 1e-9 is below the
    // tolerance, so the control must not flicker for it.
    button.shiftLeftTo(10 + 1e-9);
    button.shiftTopTo(10);
    EXPECT_EQ(view->GetVisibilityChanges(), 0) << "within 1e-8 of where it is: nothing";

    button.shiftLeftTo(50);
    EXPECT_EQ(view->GetVisibilityChanges(), 2);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->GetFrame().Left(), 50);
    EXPECT_EQ(view->GetFrame().Width(), 80) << "moved, not resized";

    button.hide();
    button.shiftTopTo(120);
    EXPECT_EQ(view->GetVisibilityChanges(), 3) << "an invisible control is only moved";
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(view->GetFrame().Top(), 120);
    EXPECT_EQ(view->GetFrame().Height(), 20);
}

TEST_F(Wrappers, DropDownSelectionSkipsDisabledEntriesAndPastTheEndSelectsNothing) {
    inKARNDropDownListWidget list(kDropDown);
    list.activate(IControlViewIPanelControlDataAdaptor(panel));
    // A selection other than the first or none, so that the later checks can tell "kept" from
    // "reset".
    list.select(1, false);
    ASSERT_EQ(list.getSelection(), 1);
    list.enableItem(2, false, false);
    list.select(2, false);
    EXPECT_EQ(list.getSelection(), 1) << "a disabled entry is never selected";
    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end.
    list.select(3, false);
    EXPECT_EQ(list.getSelection(), -1) << "the count itself selects nothing";
    // Selects an entry again, so that the -1 after the unknown text comes from that call and is
    // not left over from the one before.
    list.select(1, false);
    list.select(L"Delta", false);
    EXPECT_EQ(list.getSelection(), -1) << "a text no entry has selects nothing";

    inKARNDropDownListWithIDWidget withID(kDropDown);
    withID.activate(IControlViewIPanelControlDataAdaptor(panel));
    // This wrapper works on the same control, which still holds the three entries from the
    // fixture. Without the clearing, "South" would not be at index 1.
    withID.clear();
    EXPECT_EQ(withID.getSelectionID(), L"");
    withID.addString(L"North", L"n-1");
    withID.addString(L"South", L"s-2");
    withID.selectByID(L"s-2", false);
    EXPECT_EQ(withID.getSelection(), 1);
    EXPECT_EQ(withID.getSelectionID(), L"s-2");
    // An unknown id leaves the selection as it was, unlike an unknown text, which clears it.
    withID.selectByID(L"none", false);
    EXPECT_EQ(withID.getSelectionID(), L"s-2");
    withID.clear();
    EXPECT_EQ(withID.getSelectionID(), L"");
}

// The text every tree and list row is given, and every drop-down entry: a server's name on one
// line, its control characters as visible marks, whether it comes as text or as a host string
// that is no key; the plug-in's own keys pass as they are, and an entry is found by the name
// it shows.
TEST_F(Wrappers, RowTextsAndDropDownEntriesShowControlCharactersAsVisibleMarks) {
    // A control character below 0x20 becomes the character at 0x2400 plus its code: 0x07 gives
    // 0x2407, and 0x1b gives 0x241b. Tab is the exception and stays. 0x7f has its own mark,
    // 0x2421, while 0x85 and the direction marks, which have no picture, become 0xfffd. The last
    // case holds ordinary text, with an 0xfffd of its own, that must come through unchanged.
    const struct {
        const wchar_t* name;
        const wchar_t* shown;
    } cases[] = {
        {L"Boot\aBS\b\x1b[2J", L"Boot\u2407BS\u2408\u241b[2J"},
        {L"Two\nlines\r", L"Two\u240alines\u240d"},
        {L"tab\tstays", L"tab\tstays"},
        {L"del\x7f c1\x85", L"del\u2421 c1\ufffd"},
        {L"\u202etoob \u2066x\u2069", L"\ufffdtoob \ufffdx\ufffd"},
        {L"Gr\u00fcn \ufffd", L"Gr\u00fcn \ufffd"},
    };
    inKARNRowTextWidget row(kText);
    row.activate(IControlViewIPanelControlDataAdaptor(panel));
    inKARNDropDownListWidget list(kDropDown);
    list.activate(IControlViewIPanelControlDataAdaptor(panel));
    // Removes the fixture's entries, so the length at the end counts the cases alone.
    list.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.shown));
        row.setString(std::wstring(c.name), false);
        EXPECT_EQ(row.getString(), c.shown);
        // Emptied in between, so that the next check cannot pass on the text left by the first
        // form.
        row.setString(L"", false);
        row.setString(PMString(dtpKARNStringUtils::toUTF8(c.name), false), false);
        EXPECT_EQ(row.getString(), c.shown);
        list.addString(c.name);
        // Selects by the raw name although the entry was stored with marks, so the search has to
        // convert the name in the same way as adding does.
        list.select(c.name, false);
        EXPECT_EQ(list.getString(), c.shown);
    }
    EXPECT_EQ(list.getLength(), static_cast<int>(std::size(cases)));
    row.setString(PMString("0xa7b00kinKARNUINameNotFoundKey"), false);
    EXPECT_EQ(row.getString(), L"0xa7b00kinKARNUINameNotFoundKey") << "a key is kept for the host to translate";
}

// A cleared number field reads as 0 but shows no number: setting 0 shows it, setting the 0 it
// shows already changes nothing.
TEST_F(Wrappers, AClearedNumberFieldTakesZeroAndAnUnchangedValueIsNotSetAgain) {
    std::string fault;
    // The fixture's panel has no number field, so this test brings a second panel with its own
    // view id and widget id.
    ASSERT_TRUE(UIState::Current()->LoadPlugInResources(
        {{"number.view", "view 7061\npanel 0 frame 0 0 200 40\n  numberedit 0x74 frame 0 0 80 20\n"}}, fault))
        << fault;
    InterfacePtr<IControlView> numbers(UIState::Current()->QueryPanel(7061));
    ASSERT_TRUE(numbers);
    inKARNNumberEditWidget number(WidgetID(0x74));
    number.activate(IControlViewIPanelControlDataAdaptor(numbers));
    // The field is also looked at directly through its text and value interfaces, since the
    // wrapper's getValue() gives 0 for an empty field and for a shown 0 alike.
    InterfacePtr<IControlView> field(numbers->FindWidget(WidgetID(0x74), 9999));
    InterfacePtr<ITextControlData> text(field, IID_ITEXTCONTROLDATA);
    InterfacePtr<ITextValue> value(field, IID_ITEXTVALUE);
    ASSERT_TRUE(text && value);
    EXPECT_FALSE(value->HasValue()) << "as made";
    EXPECT_EQ(number.getValue(), 0.0);
    // Comparing numbers alone would find 0 equal to 0 and leave the field blank; whether the field
    // has a value must count as well.
    number.setValue(0, false);
    EXPECT_TRUE(value->HasValue());
    EXPECT_EQ(text->GetString().GetUTF8String(), "0");
    auto* view = dynamic_cast<ControlView*>(field.get());
    ASSERT_NE(view, nullptr);
    const int32_t redraws = view->GetRedraws();
    number.setValue(0, false);
    EXPECT_EQ(view->GetRedraws(), redraws) << "unchanged: not set again";
    number.clearValue();
    EXPECT_FALSE(value->HasValue());
    EXPECT_EQ(text->GetString().GetUTF8String(), "");
    number.setValue(2.5, false);
    EXPECT_EQ(text->GetString().GetUTF8String(), "2.5");
}

}  // namespace
}  // namespace inkarnwidgettest
