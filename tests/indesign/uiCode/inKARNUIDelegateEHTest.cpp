// The plug-in's event-handler base passes every event and key-focus query of the host's
// handler to the standard handler its object carries, and answers what that handler answers;
// a handler that adds behaviour to one event still passes on all the others.

#include "host/ui/IControlView.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/UserDriver.h"
#include "indesign/uiCode/inKARNUIDelegateEH.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <functional>
#include <string>

namespace inkarnuidelegateehtest {
namespace {

// A recording handler sits behind the handler under test, and the tests compare what it saw and
// what came back. The text in kPanel describes three edit fields, two of which carry the recorder
// while the third has none; kOperations holds one way to send each operation, straight to the
// handler or through UserDriver. Whatever is sent ends in Record, which writes seen and returns
// answer, so a test sets both before sending. The fixture registers the three implementations
// first and then loads the panel that refers to them.
constexpr ImplementationID kStandardImpl{0x7ee0}, kPlainImpl{0x7ee1}, kOwnKeyUpImpl{0x7ee2};
// These numbers and the implementation numbers above are written out again in kPanel; change them
// together.
constexpr WidgetID kWithStandard{0x7ee3}, kOwnKeyUp{0x7ee4}, kWithoutStandard{0x7ee5};
using Key = IEventHandler::Key;

// What reached the standard handler last, and what it answers.
std::string seen;
bool answer = false;

// The id is written in decimal, as in Expected. A null widget becomes "none", so an argument lost
// on the way shows as a text mismatch instead of a crash.
std::string Of(IControlView* widget) { return widget ? std::to_string(widget->GetWidgetID().Get()) : "none"; }

// Each call overwrites the text, so an operation that leads to several calls is judged by the last
// one.
bool Record(std::string what) {
    seen = std::move(what);
    return answer;
}

// Each override writes its own name and arguments, so an event passed on to the wrong member shows
// up as a different word.
class Standard : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool Activate(IControlView* w) override { return Record("Activate " + Of(w)); }
    bool Deactivate(IControlView* w) override { return Record("Deactivate " + Of(w)); }
    bool Suspend(IControlView* w) override { return Record("Suspend " + Of(w)); }
    bool Resume(IControlView* w) override { return Record("Resume " + Of(w)); }
    bool MouseMove(IControlView* w) override { return Record("MouseMove " + Of(w)); }
    bool MouseDrag(IControlView* w) override { return Record("MouseDrag " + Of(w)); }
    bool LButtonDn(IControlView* w) override { return Record("LButtonDn " + Of(w)); }
    bool RButtonDn(IControlView* w) override { return Record("RButtonDn " + Of(w)); }
    bool MButtonDn(IControlView* w) override { return Record("MButtonDn " + Of(w)); }
    bool LButtonUp(IControlView* w) override { return Record("LButtonUp " + Of(w)); }
    bool RButtonUp(IControlView* w) override { return Record("RButtonUp " + Of(w)); }
    bool MButtonUp(IControlView* w) override { return Record("MButtonUp " + Of(w)); }
    bool ButtonDblClk(IControlView* w) override { return Record("ButtonDblClk " + Of(w)); }
    bool ButtonTrplClk(IControlView* w) override { return Record("ButtonTrplClk " + Of(w)); }
    bool ButtonQuadClk(IControlView* w) override { return Record("ButtonQuadClk " + Of(w)); }
    bool ButtonQuintClk(IControlView* w) override { return Record("ButtonQuintClk " + Of(w)); }
    // The line count is part of the text, so a lost or negated amount is noticed: -3 on the first
    // field gives "MouseWheel 32483 -3", 32483 being 0x7ee3.
    bool MouseWheel(IControlView* w, int32_t lines) override {
        return Record("MouseWheel " + Of(w) + " " + std::to_string(lines));
    }
    bool ControlCmd(IControlView* w, Key k) override { return Record("ControlCmd " + Of(w) + " " + KeyName(k)); }
    bool KeyDown(IControlView* w, Key k) override { return Record("KeyDown " + Of(w) + " " + KeyName(k)); }
    bool KeyCmd(IControlView* w, Key k) override { return Record("KeyCmd " + Of(w) + " " + KeyName(k)); }
    bool KeyUp(IControlView* w, Key k) override { return Record("KeyUp " + Of(w) + " " + KeyName(k)); }
    bool WillingToGiveUpKeyFocus() override { return Record("WillingToGiveUpKeyFocus"); }
    bool SuspendKeyFocus() override { return Record("SuspendKeyFocus"); }
    bool ResumeKeyFocus() override { return Record("ResumeKeyFocus"); }
    // A const query can still record, because seen is a variable of the namespace and not a
    // member.
    bool CanHaveKeyFocus() const override { return Record("CanHaveKeyFocus"); }
    bool WantsTabKeyFocus() const override { return Record("WantsTabKeyFocus"); }

private:
    // Only the two keys that kOperations sends have names. Any other key reads "other", so a row
    // using a new key needs its name here to be told apart.
    static std::string KeyName(Key k) { return k == Key::kTab ? "Tab" : k == Key::kEscape ? "Escape" : "other"; }
};

// The base as a plug-in's handler uses it, adding nothing.
class Plain : public inKARNUIDelegateEH {
public:
    using inKARNUIDelegateEH::inKARNUIDelegateEH;
};

// Adds its own key-up behaviour and passes nothing of it on.
class OwnKeyUp : public inKARNUIDelegateEH {
public:
    using inKARNUIDelegateEH::inKARNUIDelegateEH;
    // The base is not called, so the standard handler hears nothing of it. The word "own" tells
    // this record from the standard one, while the result still comes from answer.
    bool KeyUp(IControlView*, Key) override { return Record("own KeyUp"); }
};

// The number after eventhandler picks the implementation under test, and the interface pair adds
// the standard handler to the same object; the last field leaves that pair out. The fields start
// 30 apart and are 20 high, so they do not overlap. The view number 7140 is the one the fixture
// asks for.
const char* const kPanel =
    "view 7140\n"
    "panel 0 frame 0 0 200 100\n"
    "  textedit 0x7ee3 frame 0 0 90 20 eventhandler 0x7ee1 interface 0xa7b00 0x7ee0\n"
    "  textedit 0x7ee4 frame 0 30 90 20 eventhandler 0x7ee2 interface 0xa7b00 0x7ee0\n"
    "  textedit 0x7ee5 frame 0 60 90 20 eventhandler 0x7ee1\n";

// The name labels failures and also begins the expected text, so it must be spelled exactly as the
// matching override in Standard writes it.
struct Operation {
    const char* name;
    // Sends the operation to the widget's handler, as the toolkit or a person would.
    std::function<bool(IControlView* root, IControlView* widget, IEventHandler& handler)> send;
    // What the standard handler sees of it, after the name, for the widget "W".
    const char* event;
};

// The tests send the rows in this order to a single widget, each button's press before its
// release. Rows that go through UserDriver name the widget by its id under the root and leave the
// handler argument unused; the others call the handler directly.
const Operation kOperations[] = {
    {"Activate", [](auto, auto w, auto& h) { return h.Activate(w); }, " W"},
    {"Deactivate", [](auto, auto w, auto& h) { return h.Deactivate(w); }, " W"},
    {"Suspend", [](auto, auto w, auto& h) { return h.Suspend(w); }, " W"},
    {"Resume", [](auto, auto w, auto& h) { return h.Resume(w); }, " W"},
    {"MouseMove", [](auto, auto w, auto& h) { return h.MouseMove(w); }, " W"},
    {"MouseDrag", [](auto, auto w, auto& h) { return h.MouseDrag(w); }, " W"},
    {"LButtonDn", [](auto r, auto w, auto&) { return UserDriver::PressButton(r, w->GetWidgetID(), UserDriver::Button::kLeft); }, " W"},
    {"RButtonDn", [](auto r, auto w, auto&) { return UserDriver::PressButton(r, w->GetWidgetID(), UserDriver::Button::kRight); }, " W"},
    {"MButtonDn", [](auto r, auto w, auto&) { return UserDriver::PressButton(r, w->GetWidgetID(), UserDriver::Button::kMiddle); }, " W"},
    {"LButtonUp", [](auto r, auto w, auto&) { return UserDriver::ReleaseButton(r, w->GetWidgetID(), UserDriver::Button::kLeft); }, " W"},
    {"RButtonUp", [](auto r, auto w, auto&) { return UserDriver::ReleaseButton(r, w->GetWidgetID(), UserDriver::Button::kRight); }, " W"},
    {"MButtonUp", [](auto r, auto w, auto&) { return UserDriver::ReleaseButton(r, w->GetWidgetID(), UserDriver::Button::kMiddle); }, " W"},
    {"ButtonDblClk", [](auto, auto w, auto& h) { return h.ButtonDblClk(w); }, " W"},
    {"ButtonTrplClk", [](auto r, auto w, auto&) { return UserDriver::TripleClick(r, w->GetWidgetID()); }, " W"},
    {"ButtonQuadClk", [](auto, auto w, auto& h) { return h.ButtonQuadClk(w); }, " W"},
    {"ButtonQuintClk", [](auto, auto w, auto& h) { return h.ButtonQuintClk(w); }, " W"},
    {"MouseWheel", [](auto r, auto w, auto&) { return UserDriver::TurnWheel(r, w->GetWidgetID(), -3); }, " W -3"},
    {"ControlCmd", [](auto, auto w, auto& h) { return h.ControlCmd(w, Key::kTab); }, " W Tab"},
    {"KeyDown", [](auto r, auto w, auto&) { return UserDriver::PressKey(r, w->GetWidgetID(), Key::kEscape); }, " W Escape"},
    {"KeyCmd", [](auto, auto w, auto& h) { return h.KeyCmd(w, Key::kTab); }, " W Tab"},
    {"KeyUp", [](auto r, auto w, auto&) { return UserDriver::ReleaseKey(r, w->GetWidgetID(), Key::kTab); }, " W Tab"},
    {"WillingToGiveUpKeyFocus", [](auto, auto, auto& h) { return h.WillingToGiveUpKeyFocus(); }, ""},
    {"SuspendKeyFocus", [](auto, auto, auto& h) { return h.SuspendKeyFocus(); }, ""},
    {"ResumeKeyFocus", [](auto, auto, auto& h) { return h.ResumeKeyFocus(); }, ""},
    {"CanHaveKeyFocus", [](auto, auto, auto& h) { return h.CanHaveKeyFocus(); }, ""},
    {"WantsTabKeyFocus", [](auto, auto, auto& h) { return h.WantsTabKeyFocus(); }, ""},
};

class DelegatingHandlers : public uitest::UIPlugInFixture {
protected:
    DelegatingHandlers() {
        // Both variables outlive a test, so an event or answer left by an earlier one is wiped
        // here.
        seen.clear();
        answer = false;
        ObjectModel& model = session().GetObjectModel();
        // Registered ahead of the resources, since the panel text refers to these implementations
        // by number.
        model.RegisterImplementation(kStandardImpl, "standard", &MakeImplementation<Standard>);
        model.RegisterImplementation(kPlainImpl, "plain", &MakeImplementation<Plain>);
        model.RegisterImplementation(kOwnKeyUpImpl, "own key up", &MakeImplementation<OwnKeyUp>);
        std::string fault;
        EXPECT_TRUE(ui().LoadPlugInResources({{"delegating.view", kPanel}}, fault)) << fault;
        // A constructor cannot use the fatal assertions, so a panel that could not be had is
        // caught by the ASSERT_TRUE(panel) opening each test.
        panel.reset(ui().QueryPanel(7140));
        ui().ShowPanel(7140);
    }
    // The panel is let go before the base fixture's destructor runs.
    ~DelegatingHandlers() override { panel.reset(); }

    // What the standard handler should have seen of the operation on the widget.
    static std::string Expected(const Operation& op, WidgetID widget) {
        // Only the event part is searched for the placeholder, so the W in names such as
        // MouseWheel or WantsTabKeyFocus stays. For the first field " W Tab" becomes " 32483 Tab";
        // a focus query has an empty event and is expected as its bare name.
        std::string event = op.event;
        if (const auto w = event.find('W'); w != std::string::npos) event.replace(w, 1, std::to_string(widget.Get()));
        return op.name + event;
    }

    InterfacePtr<IControlView> panel;
};

TEST_F(DelegatingHandlers, EveryOperationReachesTheStandardHandlerWithItsEventAndAnswersItsAnswer) {
    ASSERT_TRUE(panel);
    InterfacePtr<IControlView> widget(panel->FindWidget(kWithStandard, 9999));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    ASSERT_TRUE(handler);
    // One row for each of the 26 overrides in Standard. Dropping a row fails here, and adding an
    // operation means raising the count too.
    ASSERT_EQ(std::size(kOperations), 26u);
    for (const Operation& op : kOperations) {
        // Both answers are tried because a handler returning a fixed value would agree with one of
        // them.
        for (const bool standardAnswer : {true, false}) {
            SCOPED_TRACE(std::string(op.name) + (standardAnswer ? " answered true" : " answered false"));
            // The same operation is sent twice in a row; without clearing, a second send that
            // never arrived would still match the text of the first.
            seen.clear();
            answer = standardAnswer;
            const bool result = op.send(panel.get(), widget.get(), *handler);
            EXPECT_EQ(seen, Expected(op, kWithStandard));
            EXPECT_EQ(result, standardAnswer);
        }
    }
}

TEST_F(DelegatingHandlers, AHandlerAddingOneEventStillPassesOnEveryOther) {
    ASSERT_TRUE(panel);
    InterfacePtr<IControlView> widget(panel->FindWidget(kOwnKeyUp, 9999));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    ASSERT_TRUE(handler);
    // True for every row, so a handler that swallowed an event and returned false would fail on
    // the result as well as on the text.
    answer = true;
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        seen.clear();
        EXPECT_TRUE(op.send(panel.get(), widget.get(), *handler));
        // KeyUp is the one row where the handler's own override records; the other 25 must name
        // this field, 32484. The name is made a string so that its contents are compared, not
        // pointers.
        EXPECT_EQ(seen, std::string(op.name) == "KeyUp" ? "own KeyUp" : Expected(op, kOwnKeyUp));
    }
}

TEST_F(DelegatingHandlers, WithoutAStandardHandlerEventsAreUnhandledAndTheFocusQueriesTheBasesAnswers) {
    ASSERT_TRUE(panel);
    InterfacePtr<IControlView> widget(panel->FindWidget(kWithoutStandard, 9999));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    ASSERT_TRUE(handler);
    // With the recorder set to answer true, a false result below cannot have come from it.
    answer = true;
    // One event of each shape is tried: widget alone, widget with a line count, widget with a key.
    EXPECT_FALSE(handler->MButtonUp(widget));
    EXPECT_FALSE(handler->MouseWheel(widget, 1));
    EXPECT_FALSE(handler->KeyUp(widget, Key::kTab));
    EXPECT_TRUE(handler->WillingToGiveUpKeyFocus()) << "the focus is never held by a widget that cannot have it";
    EXPECT_FALSE(handler->CanHaveKeyFocus());
    EXPECT_FALSE(handler->WantsTabKeyFocus());
    // The constructor cleared the text and nothing has reset it since, so this covers all six
    // calls above.
    EXPECT_TRUE(seen.empty()) << seen;
}

}  // namespace
}  // namespace inkarnuidelegateehtest
