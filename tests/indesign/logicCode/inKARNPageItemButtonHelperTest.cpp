// The button and multi-state adapters over stand-in documents: the address of a button's
// go-to-URL behaviour, the show-state behaviour and the state it targets, the detail-view
// state of a multi-state object and its copy into another, the place record of a button,
// buttons made from an item, and what missing host parts and refused commands leave.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItemButton.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemMultiState.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommandInterceptor.h"
#include "host/cmd/ICommand.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IAppearanceItemFacade.h"
#include "host/doc/IAppearanceList.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/IBehaviorList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IShowStateBehaviorData.h"
#include "host/doc/QueryUtils.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemButtonHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemMultiStateHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/CommandHook.h"
#include "tests/indesign/logicCode/PlaceTagsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace inkarnpageitembuttonhelpertest {

using ::testing::HasSubstr;

namespace {

using StateOption = dtpPageItemMultiStateHelper::StateOption;
constexpr auto kShow = dtpPageItemMultiStateHelper::SHOW_DETAIL_VIEW;
constexpr auto kHide = dtpPageItemMultiStateHelper::HIDE_DETAIL_VIEW;


// What a state of a test object holds: its frame type and, for a detail view, the object
// it was placed for.
struct StateSpec {
    // Passed to AddState for the added states and then set through SetStateName for the first one
    // too. The name matters in the copy tests, where the new state's name is built from the detail
    // view's.
    std::string name;
    // Kept as a plain number and cast to the holder's FrameType without a check. In these tests 15
    // makes a state a detail view, while 0 and 1 leave it a plain one.
    int32_t frameType;
    // Empty leaves the state without a place record. A detail view is found for an object through
    // this record, not through the object in the state's own data.
    std::wstring placedFor;
};

class inKARNPageItemButtonHelperTest : public logictest::PlaceTagsFixture {
protected:
    // The name goes to the button, and the frame inside gets the same name with "-frame" added, so
    // a name printed by structure() tells which of the two an element holds.
    UIDRef button(const std::string& name, int32_t page = 0) {
        return named(name, builder.Button({rectangle(name + "-frame", page, 20)}));
    }

    // A behaviour made and bound to the mouse release as the host's own panel makes it.
    void addURLBehavior(const UIDRef& target, const std::string& url) {
        // Two commands are needed: the first makes the behaviour with its address, the second
        // binds it to the event. The first takes the button from its item list, the second from
        // its IUIDData. A failed ASSERT_EQ leaves just this helper; the calling test runs on.
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateBehaviorCmdBoss));
        QueryOn<IBehaviorData>(create.get())->SetURL(PMString(url, false));
        create->SetItemList(UIDList(target));
        ASSERT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
        InterfacePtr<ICommand> attach(CmdUtils::CreateCommand(kAttachBehaviorCmdBoss));
        QueryOn<IBehaviorEventData>(attach.get())->Set(kMouseReleaseEvent);
        QueryOn<IUIDData>(attach.get())->Set(target);
        ASSERT_EQ(CmdUtils::ProcessCommand(attach), kSuccess);
    }
    // The addresses of the button's go-to-URL behaviours in order.
    std::vector<std::string> urls(const UIDRef& target) const {
        std::vector<std::string> out;
        const UIDList behaviors = getBehaviorUIDs(target);
        // A behaviour without IBehaviorData gives a null pointer and is passed over, so the result
        // can be shorter than the behaviour list.
        for (UID uid : behaviors.GetUIDs())
            if (InterfacePtr<IBehaviorData> data = Query<IBehaviorData>(db(), uid)) out.push_back(data->GetURL().GetUTF8String());
        return out;
    }

    // A multi-state object of one state per spec, each a copy of a small frame, with the
    // state's frame type and place record; the states are named as given.
    UIDRef multiState(const std::string& name, const std::vector<StateSpec>& specs, int32_t page = 1) {
        // The builder is given one frame, so the object starts with a single state; the loop adds
        // the rest.
        const UIDRef object = named(name, builder.MultiState({rectangle(name + "-content", page, 300)}));
        InterfacePtr<IAppearanceList> states = Query<IAppearanceList>(object);
        InterfacePtr<IAppearanceItemFacade> facade = QueryUtils<IAppearanceItemFacade>();
        // Taken before the loop, so each added state is made from the frame in the first state.
        // GetStateUID takes a key, not a position, so this counts on the builder's first state
        // having key 0.
        const UIDList content(UIDRef(db(), Query<IHierarchy>(UIDRef(db(), states->GetStateUID(0)))->GetChildUID(0)));
        for (size_t index = 0; index < specs.size(); ++index) {
            const StateSpec& spec = specs[index];
            // The first spec takes over the state that the builder made; later specs ask for a new
            // key and add a state. Three specs thus run AddState twice and leave three states.
            int32_t key = states->GetNthStateKey(0);
            if (index > 0) {
                key = states->GetNewStateKey();
                // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and
                // so can't be used in a function that returns a UIDRef.
                EXPECT_EQ(facade->AddState(object, key, content, PMString(spec.name, false)), kSuccess);
            }
            states->SetStateName(key, PMString(spec.name, false));
            const UIDRef state(db(), states->GetStateUID(key));
            dtpKARNPageItemDataHolder data;
            data.frameType = static_cast<dtpKARNPageItemDataHolder::FrameType>(spec.frameType);
            // The index makes the data of the states differ within one object. It also differs
            // from placedFor, so a lookup for P1 can't succeed by comparing this field.
            data.object = product(L"data-" + std::to_wstring(index));
            inKARNPageItemHelper(state).setKARNPageItemData(data);
            if (!spec.placedFor.empty()) {
                // The group item owns the adapter over the state and is a local passed by address,
                // so it has to outlive the markPlacedItems call. Marking the state itself, not the
                // multi-state object, is what ties one view to one object.
                dtpPageItemGroup item(std::make_unique<inKARNPageItemHelper>(state), nullptr);
                helper->markPlacedItems(request(product(spec.placedFor)), {&item}, {});
            }
        }
        // Puts the first state in front whatever the additions did, so that a test which later
        // finds another state active knows that the code under test switched to it.
        states->SetActiveState(states->GetNthStateKey(0));
        return object;
    }
    // The adapter answers with state keys while the tests think in positions. Expectations go
    // through this function so that they hold even where a key differs from its position.
    int32_t keyOf(const UIDRef& object, int32_t index) const {
        return Query<IAppearanceList>(object)->GetNthStateKey(index);
    }
    std::vector<std::string> stateNames(const UIDRef& object) const {
        std::vector<std::string> out;
        for (const IAppearanceList::State& state : Query<IAppearanceList>(object)->GetStates())
            out.push_back(state.name.GetUTF8String());
        return out;
    }

    // The target and state of each show-state behaviour of the button, and whether each is
    // bound to the mouse release.
    struct ShowState {
        UID target;
        // A state key, to be compared with keyOf(), not a position in the list.
        int32_t state;
        bool onRelease;
    };
    // Walks the behaviour list and not just the UIDs, since the event a behaviour is bound to is
    // held in the list entry. URL behaviours lack the show-state data and drop out. The order of
    // the list is kept, so back() is the entry nearest its end.
    std::vector<ShowState> showStates(const UIDRef& target) const {
        std::vector<ShowState> out;
        for (const IBehaviorList::Entry& entry : Query<IBehaviorList>(target)->GetBehaviors())
            if (InterfacePtr<IShowStateBehaviorData> data = Query<IShowStateBehaviorData>(db(), entry.behavior))
                out.push_back({data->GetTargetObject(), data->GetTargetState(), entry.event == kMouseReleaseEvent});
        return out;
    }
    // Counts over the records gathered since the last ClearRecords(), so a test clears them right
    // before the call it measures.
    size_t processed(ClassID cls) {
        size_t count = 0;
        for (const CommandRecord& record : processor().GetProcessedCommands()) count += record.cls == cls ? 1 : 0;
        return count;
    }
};

// ---- Addresses

TEST_F(inKARNPageItemButtonHelperTest, TheAddressIsThatOfTheFirstGoToURLBehaviourAndChangesOnlyWhenItDiffers) {
    // "changed" stands for both the expected return value and the number of address commands, one
    // or none. In the last row the button holds a and b: reading gives a, setting c rewrites the
    // first behaviour and leaves b, so the result is c, b. With no behaviour, setting an address
    // makes none.
    const struct {
        const char* what;
        std::vector<std::string> before;
        std::string set;
        std::string read;
        bool changed;
        std::vector<std::string> after;
    } cases[] = {
        {"no behaviour", {}, "http://new", "", false, {}},
        {"the same address", {"http://a"}, "http://a", "http://a", false, {"http://a"}},
        {"another address", {"http://a"}, "http://b", "http://a", true, {"http://b"}},
        {"two behaviours", {"http://a", "http://b"}, "http://c", "http://a", true, {"http://c", "http://b"}},
    };
    int32_t page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh button for each case keeps behaviours from piling up. The four cases go to pages
        // 0, 1, 2 and 0 again.
        const UIDRef target = button(c.what, page++ % 3);
        for (const std::string& url : c.before) addURLBehavior(target, url);
        inKARNPageItemButtonHelper adapter(target);
        // Widening character by character is right here because the addresses are plain ASCII.
        EXPECT_EQ(adapter.getButtonURLText(), std::wstring(c.read.begin(), c.read.end()));
        // Cleared after the behaviours are made and the address is read, so the count below
        // belongs to setButtonURLText alone.
        processor().ClearRecords();
        EXPECT_EQ(adapter.setButtonURLText(std::wstring(c.set.begin(), c.set.end())), c.changed);
        EXPECT_EQ(processed(kSetURLCmdBoss), c.changed ? 1u : 0u);
        EXPECT_EQ(urls(target), c.after);
    }
}

TEST_F(inKARNPageItemButtonHelperTest, ShowStateBehavioursCarryNoAddressAndAreSkipped) {
    // Frame type 0 is not a detail view, so hiding has a state to target and the behaviour is
    // really made.
    const UIDRef object = multiState("mso", {{"S", 0, L""}});
    const UIDRef target = button("b");
    const std::unique_ptr<dtpPageItem> mso = inKARNLogicUtils::createPageItem(object);
    inKARNPageItemButtonHelper adapter(target);
    // The show-state behaviour has to come first. With the address behaviour in front, the read
    // below would succeed without skipping anything.
    adapter.setShowState(kHide, mso.get());
    addURLBehavior(target, "http://after");
    // Guards the test itself: were the show-state behaviour not made, the address would be found
    // at once and the last check would prove nothing.
    EXPECT_EQ(getBehaviorUIDs(target).Length(), 2);
    EXPECT_EQ(adapter.getButtonURLText(), L"http://after");
}

TEST_F(inKARNPageItemButtonHelperTest, ARefusedAddressCommandReportsNoChange) {
    const UIDRef target = button("b");
    addURLBehavior(target, "http://a");
    inKARNPageItemButtonHelper adapter(target);
    // The command is created but fails when processed, so this reaches the error path after
    // ProcessCommand, unlike RefuseNextCreation, which stops at the creation.
    processor().FailNextCommand(kSetURLCmdBoss, kFailure, PMString("refused"));
    const std::string logged = loggedWhile([&] { EXPECT_FALSE(adapter.setButtonURLText(L"http://b")); });
    EXPECT_THAT(logged, HasSubstr("refused"));
    // The return value alone could hide a half-done change, so the address is also read from the
    // document.
    EXPECT_EQ(urls(target), std::vector<std::string>{"http://a"});
}

// ---- Show-state behaviours and the states they target

TEST_F(inKARNPageItemButtonHelperTest, AShowStateBehaviourTargetsTheStateTheOptionSelectsForTheButtonsObject) {
    // The order is chosen to catch wrong picks. A detail view of another object comes before the
    // right one, so taking the first detail view fails; a second plain state follows the first, so
    // taking the last plain one fails too.
    const UIDRef object =
        multiState("mso", {{"other view", 15, L"P2"}, {"own view", 15, L"P1"}, {"plain", 1, L""}, {"plain 2", 1, L""}});
    const UIDRef target = button("b");
    inKARNPageItemButtonHelper adapter(target);
    dtpKARNPlaceDataHolder record;
    record.object = product(L"P1");
    // setShowState gets no object as an argument. The P1 it looks for comes from this record on
    // the button, which is why the record is written and confirmed before the cases run.
    adapter.setKARNPlaceData(record);
    ASSERT_TRUE(inKARNPageItemHelper::getPlaceDataHolder(target).objectMatch(product(L"P1")));
    const std::unique_ptr<dtpPageItem> mso = inKARNLogicUtils::createPageItem(object);
    const struct {
        const char* what;
        StateOption option;
        int32_t state;
    } cases[] = {
        {"show: the detail view placed for the button's object", kShow, keyOf(object, 1)},
        {"hide: the first state that is not a detail view", kHide, keyOf(object, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one button and each call adds a behaviour without replacing the former:
        // the count goes from 0 to 1, then from 1 to 2.
        const size_t before = showStates(target).size();
        processor().ClearRecords();
        adapter.setShowState(c.option, mso.get());
        // One call runs one command collection, so the steps of making the behaviour are processed
        // together.
        EXPECT_EQ(processed(kCommandCollectionCmdBoss), 1u);
        const std::vector<ShowState> made = showStates(target);
        ASSERT_EQ(made.size(), before + 1);
        // The behaviour names the multi-state object as its target and holds the state as a key
        // beside it; the UID of the state itself is not used.
        EXPECT_EQ(made.back().target, object.GetUID());
        EXPECT_EQ(made.back().state, c.state);
        EXPECT_TRUE(made.back().onRelease);
    }
}

TEST_F(inKARNPageItemButtonHelperTest, StateLookupsAnswerMinusOneWhenNoStateFits) {
    // Neither view is placed for P1, so a show lookup for P1 has detail views to reject, not just
    // an empty choice.
    const UIDRef detailViews = multiState("views", {{"a", 15, L"P2"}, {"b", 15, L"P3"}});
    const UIDRef plain = multiState("plain", {{"a", 1, L""}, {"b", 0, L""}}, 2);
    const inKARNPageItemMultiStateHelper views(detailViews);
    const inKARNPageItemMultiStateHelper plainStates(plain);
    const struct {
        const char* what;
        // References, so the two adapters must outlive the table; both are locals declared before
        // it.
        const inKARNPageItemMultiStateHelper& helper;
        // A plain number so that the table can hold 2, which is neither show nor hide; it is cast
        // to StateOption at the call.
        int32_t option;
        std::wstring object;
        int32_t state;
    } cases[] = {
        {"show: detail views of other objects only", views, kShow, L"P1", -1},
        {"show: the detail view of the object", views, kShow, L"P3", keyOf(detailViews, 1)},
        {"hide: every state a detail view", views, kHide, L"P1", -1},
        {"show: no detail view at all", plainStates, kShow, L"P1", -1},
        {"hide: the first plain state", plainStates, kHide, L"P1", keyOf(plain, 0)},
        {"an unknown option", plainStates, 2, L"P1", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.helper.getState(static_cast<StateOption>(c.option), product(c.object)), c.state);
    }
    // Without an object to match, the first detail view is the answer: here the one placed for P2.
    // Lookups by object through getState are stricter and would need P2 to reach it.
    EXPECT_EQ(views.getDetailState(), keyOf(detailViews, 0));
    EXPECT_TRUE(views.hasDetailViewState());
    // The missing state is reported as -1 and not as 0, since 0 can be the key of a state.
    EXPECT_EQ(plainStates.getDetailState(), -1);
    EXPECT_FALSE(plainStates.hasDetailViewState());
}

// ---- Copying the detail view

TEST_F(inKARNPageItemButtonHelperTest, TheDetailViewIsCopiedAsANewStateNamedAfterItAndTheTargetsStateCount) {
    // The detail view is the second state, so a copy that just took the source's first state would
    // carry the wrong name and data.
    const UIDRef source = multiState("source", {{"plain", 1, L""}, {"N", 15, L"P1"}});
    const UIDRef target = multiState("target", {{"A", 1, L""}, {"B", 1, L""}, {"C", 1, L""}});
    builder.Rectangle(1, PMRect(0, 0, 10, 10));  // lies over the target until it comes to the front
    inKARNPageItemMultiStateHelper from(source);
    inKARNPageItemMultiStateHelper to(target);
    const std::string logged = loggedWhile([&] { to.addDetailViewFrom(&from); });
    // The number is the count of states before the addition: three states and a view named N give
    // N3. A target of one state would get N1.
    EXPECT_EQ(stateNames(target), (std::vector<std::string>{"A", "B", "C", "N3"}));
    InterfacePtr<IAppearanceList> states = Query<IAppearanceList>(target);
    ASSERT_EQ(states->GetStateCount(), 4);
    // multiState() left the first state active, so the switch to the new one is the work of
    // addDetailViewFrom.
    EXPECT_EQ(states->GetActiveStateKey(), states->GetNthStateKey(3));
    const UIDRef made(db(), states->GetStateUID(states->GetNthStateKey(3)));
    EXPECT_EQ(Query<IHierarchy>(made)->GetChildCount(), 1);
    const UIDRef detail(db(), Query<IAppearanceList>(source)->GetStateUID(keyOf(source, 1)));
    // The target's own states hold other data, with frame type 1, so equality shows that the data
    // came over from the source's detail view and that the new state counts as one.
    EXPECT_TRUE(inKARNPageItemHelper(made).getKARNPageItemData() == inKARNPageItemHelper(detail).getKARNPageItemData());
    EXPECT_EQ(to.getDetailState(), states->GetNthStateKey(3));
    InterfacePtr<IHierarchy> parent = Query<IHierarchy>(UIDRef(db(), Query<IHierarchy>(target)->GetParentUID()));
    // The last child of the parent is the one in front. The rectangle made above was last before
    // the copy, so this fails if the target isn't brought forward.
    EXPECT_EQ(parent->GetChildIndex(target.GetUID()), parent->GetChildCount() - 1);
    EXPECT_THAT(logged, HasSubstr("tablet"));
    EXPECT_THAT(logged, HasSubstr("Created state with name N3, active state name is N3 (list has 4 states)"));
}

TEST_F(inKARNPageItemButtonHelperTest, ASourceWithoutDetailViewChangesNothing) {
    const UIDRef source = multiState("source", {{"plain", 1, L""}});
    const UIDRef target = multiState("target", {{"A", 1, L""}, {"B", 1, L""}});
    inKARNPageItemMultiStateHelper from(source);
    inKARNPageItemMultiStateHelper to(target);
    // Everything up to here ran commands to build the objects; from here on an empty record means
    // that the search for a detail view comes before the first command, bringing to front
    // included.
    processor().ClearRecords();
    to.addDetailViewFrom(&from);
    EXPECT_EQ(stateNames(target), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(processor().GetProcessedCommands().empty());
}

// ---- Place records and new buttons

TEST_F(inKARNPageItemButtonHelperTest, APlaceRecordMarksTheButtonAsPlacedForItsObject) {
    const UIDRef target = button("b");
    dtpKARNPlaceDataHolder record;
    record.object = product(L"P7");
    record.x = 30;
    record.y = 40;
    // A temporary adapter writes the record and the static getPlaceDataHolder reads it from the
    // item, so the values checked below come from the document and not from a member of the
    // adapter.
    inKARNPageItemButtonHelper(target).setKARNPlaceData(record);
    // The object stands on the outer element and the button in the one nested in it. The position
    // doesn't show in this text, so x and y are read back separately.
    EXPECT_EQ(structure(), "KARNPLACE<P7>(KARNPLACE{b})");
    const dtpKARNPlaceDataHolder read = inKARNPageItemHelper::getPlaceDataHolder(target);
    EXPECT_TRUE(read.objectMatch(product(L"P7")));
    EXPECT_EQ(read.x, 30);
    EXPECT_EQ(read.y, 40);
}

TEST_F(inKARNPageItemButtonHelperTest, AButtonIsMadeOfTheAreasItem) {
    const UIDRef area = rectangle("area", 0, 20);
    // Noted before the button is made, because afterwards the area's parent is the button itself.
    const UID parent = Query<IHierarchy>(area)->GetParentUID();
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(area);
    // The adapter may stand over the null reference here: create() works on the item passed in,
    // not on a button the adapter already has.
    const dtpPageItemIDData identity = inKARNPageItemButtonHelper(UIDRef()).create(item.get());
    const UIDRef made = inKARNLogicUtils::getUIDRef(identity);
    ASSERT_FALSE(made.IsNull());
    EXPECT_EQ(db()->GetClass(made.GetUID()), kButtonClass);
    EXPECT_EQ(Query<IHierarchy>(made)->GetParentUID(), parent);
    // The area itself moves into the button and keeps its UID; no copy is made. The button takes
    // the area's former place under the parent.
    EXPECT_EQ(Query<IHierarchy>(area)->GetParentUID(), made.GetUID());
    const std::unique_ptr<dtpPageItem> asItem = inKARNLogicUtils::createPageItem(made);
    const auto* asButton = dynamic_cast<const dtpPageItemButton*>(asItem.get());
    ASSERT_NE(asButton, nullptr);
    EXPECT_NE(dynamic_cast<inKARNPageItemButtonHelper*>(asButton->getPageItemButtonHelper()), nullptr);
}

TEST_F(inKARNPageItemButtonHelperTest, AButtonCommandThatMakesTwoItemsGivesNoIdentity) {
    const UIDRef area = rectangle("area", 0, 20);
    UIDList two(area);
    two.Append(rectangle("other", 0, 200).GetUID());
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(area);
    // Declared outside the block so that it can be checked once the hook is gone.
    dtpPageItemIDData identity;
    {
        // The hook lives as long as this block, so the later lookup runs without it. It captures
        // the list by reference, which is declared further out and outlives it.
        const logictest::CommandHook hook(session->GetObjectModel(), processor(), [&](ICommand* cmd) {
            if (cmd->GetHostObject()->GetClass() != kCreateButtonCmdBoss) return ICommandInterceptor::kCmdNotHandled;
            // Reporting the command as handled keeps the host from making a button. The adapter
            // then sees success with two items in the list, and must not pick one of them.
            cmd->SetItemList(two);
            return ICommandInterceptor::kCmdHandled;
        });
        identity = inKARNPageItemButtonHelper(UIDRef()).create(item.get());
    }
    EXPECT_TRUE(inKARNLogicUtils::getUIDRef(identity).IsNull());
}

// ---- Missing host parts and refused commands

TEST_F(inKARNPageItemButtonHelperTest, MissingHostPartsAndRefusedCommandsGiveNeutralResults) {
    const UIDRef target = button("b");
    addURLBehavior(target, "http://a");
    // One detail view that could be copied, facing a target with one plain state: the refused
    // copies below fail because of the arranged fault and not for want of a source.
    const UIDRef source = multiState("source", {{"N", 15, L"P1"}});
    const UIDRef states = multiState("states", {{"A", 1, L""}}, 2);
    const std::unique_ptr<dtpPageItem> mso = inKARNLogicUtils::createPageItem(states);
    inKARNPageItemButtonHelper adapter(target);
    inKARNPageItemMultiStateHelper from(source);
    inKARNPageItemMultiStateHelper to(states);
    // The host objects are fetched while the interfaces are still in place. Finding the state
    // needs the appearance list, which one of the cases hides.
    HostObject* buttonObject = db()->GetObject(target.GetUID());
    HostObject* statesObject = db()->GetObject(states.GetUID());
    HostObject* stateObject = db()->GetObject(Query<IAppearanceList>(states)->GetStateUID(keyOf(states, 0)));
    InterfacePtr<IPMUnknown> facade(session->QueryUtils(IID_IAPPEARANCEITEMFACADE));
    ASSERT_TRUE(buttonObject && statesObject && stateObject && facade);
    const std::unique_ptr<dtpPageItem> area = inKARNLogicUtils::createPageItem(rectangle("area", 0, 200));
    // The cases run one after another on the same objects, so what holds here after one is also
    // the starting point of the next: one plain state, no show-state behaviour, the address
    // unchanged.
    const auto unchanged = [&] {
        EXPECT_EQ(stateNames(states), std::vector<std::string>{"A"});
        EXPECT_FALSE(to.hasDetailViewState());
        EXPECT_TRUE(showStates(target).empty());
        EXPECT_EQ(urls(target), std::vector<std::string>{"http://a"});
    };
    const struct {
        const char* family;
        std::function<void()> arrange;
        // Empty where the fault is a refusal of the next command, which is used up when that
        // command arrives. A hidden interface has to be revealed by hand.
        std::function<void()> undo;
        std::function<void()> act;
        // A part of the message expected in the log; it differs from case to case so that a
        // failure at some other step doesn't pass for the one arranged.
        const char* logged;
    } cases[] = {
        {"behaviours", [&] { buttonObject->HideInterface(IID_IHIERARCHY); },
         [&] { buttonObject->RevealInterface(IID_IHIERARCHY); },
         [&] { EXPECT_EQ(adapter.getButtonURLText(), L""); }, "hier"},
        {"the address command", [&] { processor().RefuseNextCreation(kSetURLCmdBoss); }, [] {},
         [&] { EXPECT_FALSE(adapter.setButtonURLText(L"http://b")); }, "cmd"},
        {"the show-state behaviour", [&] { processor().RefuseNextCreation(kCreateBehaviorCmdBoss); }, [] {},
         [&] { adapter.setShowState(kShow, mso.get()); }, "behaviorCmd"},
        {"a refused show-state collection",
         [&] { processor().FailNextCommand(kCommandCollectionCmdBoss, kFailure, PMString("refused")); }, [] {},
         [&] { adapter.setShowState(kHide, mso.get()); }, "refused"},
        {"a show state for a plain item", [] {}, [] {}, [&] { adapter.setShowState(kHide, area.get()); }, "mso != 0"},
        {"the states", [&] { statesObject->HideInterface(IID_IAPPEARANCELIST); },
         [&] { statesObject->RevealInterface(IID_IAPPEARANCELIST); },
         [&] { EXPECT_EQ(to.getState(kHide, product(L"P1")), -1); }, "appearanceList"},
        {"a state's data", [&] { stateObject->HideInterface(IID_IINKARNPAGEITEMDATA); },
         [&] { stateObject->RevealInterface(IID_IINKARNPAGEITEMDATA); },
         [&] { EXPECT_FALSE(to.hasDetailViewState()); }, "itemData"},
        {"a refused button", [&] { processor().FailNextCommand(kCreateButtonCmdBoss, kFailure, PMString("refused")); },
         [] {}, [&] { EXPECT_TRUE(inKARNLogicUtils::getUIDRef(adapter.create(area.get())).IsNull()); },
         "ErrorCode from CreateAppearanceItem: 1"},
        {"no area", [] {}, [] {}, [&] { EXPECT_TRUE(inKARNLogicUtils::getUIDRef(adapter.create(nullptr)).IsNull()); },
         "pArea"},
        {"the appearance facade", [&] { facade->GetHostObject()->HideInterface(IID_IAPPEARANCEITEMFACADE); },
         [&] { facade->GetHostObject()->RevealInterface(IID_IAPPEARANCEITEMFACADE); },
         [&] { to.addDetailViewFrom(&from); }, "appearanceItemFacade"},
        {"a refused state", [&] { processor().FailNextCommand(kAddStateCmdBoss, kFailure, PMString("refused")); }, [] {},
         [&] { to.addDetailViewFrom(&from); }, "AddState"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        c.arrange();
        // The expectations inside act run during the capture, while the fault is still in force.
        const std::string logged = loggedWhile(c.act);
        // Has to come before unchanged(), which reads through the interfaces that a case may have
        // hidden.
        c.undo();
        EXPECT_THAT(logged, HasSubstr(c.logged));
        unchanged();
    }
}

TEST_F(inKARNPageItemButtonHelperTest, AFailedBringToFrontIsReportedAndTheCopyGoesOn) {
    const UIDRef source = multiState("source", {{"N", 15, L"P1"}});
    const UIDRef target = multiState("target", {{"A", 1, L""}}, 2);
    inKARNPageItemMultiStateHelper from(source);
    inKARNPageItemMultiStateHelper to(target);
    // A code other than kFailure shows that the log carries the command's own code and message,
    // not a fixed text.
    processor().FailNextCommand(kBringToFrontCmdBoss, 7, PMString("stacking refused"));
    const std::string logged = loggedWhile([&] { to.addDetailViewFrom(&from); });
    EXPECT_THAT(logged, HasSubstr("Bring to front failed (7 : stacking refused)"));
    // Stacking comes second to the copy: the failure is logged, and the state is still added. The
    // target had one state, hence N1.
    EXPECT_EQ(stateNames(target), (std::vector<std::string>{"A", "N1"}));
    EXPECT_EQ(to.getDetailState(), keyOf(target, 1));
}

}  // namespace

}  // namespace inkarnpageitembuttonhelpertest
