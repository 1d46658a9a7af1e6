/*
 * Drives buttons and multi-state objects through commands and facades on a two-page document that
 * SetUp builds anew for each test. Behavior and Attach just prepare commands; nothing changes
 * until a command collection runs them in the order given, behaviours first and the attaching
 * last. The tests then read the outcome back from the interfaces of the same objects. States are
 * addressed by key rather than by index or UID, and that lets a behaviour still name the right
 * state after its target has been copied.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IAppearanceItemFacade.h"
#include "host/doc/IAppearanceList.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/IBehaviorList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/doc/IShowStateBehaviorData.h"
#include "host/doc/QueryUtils.h"

namespace interactivetest {

using namespace doctests;

namespace {
class HostDocInteractive : public DocFixture {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can use the
    // document without checking it again.
    void SetUp() override { ASSERT_TRUE(builder.Pages(2).Build().GetDataBase()); }
    // Returns the command unexecuted, with its data set on the command itself. The defaults, an
    // invalid target and state -1, are for behaviours that carry a URL and show no state.
    InterfacePtr<ICommand> Behavior(const UIDRef& button, const char* url, UID target = kInvalidUID, int32_t state = -1) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateBehaviorCmdBoss));
        cmd->SetItemList(UIDList(button));
        InterfacePtr<IBehaviorData> data = QueryOn<IBehaviorData>(cmd);
        data->SetURL(PMString(url, false));
        data->SetTargetObject(target);
        data->SetTargetState(state);
        return cmd;
    }
    // With yields a function that fills in a command; here it is called directly, since the
    // command goes into a collection instead of to Run. The command names the button and the event
    // but no behaviours.
    InterfacePtr<ICommand> Attach(const UIDRef& button) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAttachBehaviorCmdBoss));
        With<IUIDData>(button)(cmd);
        With<IBehaviorEventData>(kMouseReleaseEvent)(cmd);
        return cmd;
    }
};

TEST_F(HostDocInteractive, AButtonGetsBehavioursBoundToAnEventInOneStep) {
    const UIDRef area = builder.Rectangle(0, PMRect(10, 10, 60, 30));
    UIDList made(DB());
    // The new button is returned in made and becomes the parent of the rectangle it was created
    // from.
    ASSERT_EQ(QueryUtils<IAppearanceItemFacade>()->CreateAppearanceItem(kButtonClass, UIDList(area), &made), kSuccess);
    const UIDRef button = made.GetRef(0);
    EXPECT_TRUE(QueryUtils<IPageItemTypeUtils>()->IsButton(button));
    EXPECT_EQ(DocAccess::GetParent(DB(), area.GetUID()), button.GetUID());
    // Attach has to come last: it binds what the two commands before it put on the button, and the
    // loop below expects both entries to carry the event.
    ASSERT_EQ(Run(kCommandCollectionCmdBoss, UIDList(),
                  With<ICommandList>({Behavior(button, "https://a.example"), Behavior(button, "https://b.example"),
                                      Attach(button)})),
              kSuccess)
        << lastError;
    InterfacePtr<IBehaviorList> behaviors = Query<IBehaviorList>(button);
    ASSERT_EQ(behaviors->GetBehaviorCount(), 2);
    for (const IBehaviorList::Entry& entry : behaviors->GetBehaviors())
        EXPECT_EQ(entry.event, kMouseReleaseEvent);
    const UIDRef first(DB(), behaviors->GetNthBehavior(0).behavior);
    // The item list holds the behaviour's own UID, taken from the button's list, and not the
    // button.
    ASSERT_EQ(Run(kSetURLCmdBoss, UIDList(first),
                  [](ICommand* cmd) { QueryOn<IBehaviorData>(cmd)->SetURL(PMString("https://c.example", false)); }),
              kSuccess);
    EXPECT_EQ(Query<IBehaviorData>(first)->GetURL().GetUTF8String(), "https://c.example");
    // A button's own item is not a behaviour.
    EXPECT_EQ(Run(kSetURLCmdBoss, UIDList(area), [](ICommand* cmd) { QueryOn<IBehaviorData>(cmd); }), kBadItemListError);
}

TEST_F(HostDocInteractive, MultiStateObjectsShowOneStateAtATime) {
    const UIDRef first = builder.Rectangle(0, PMRect(100, 100, 200, 200));
    const UIDRef detail = builder.Oval(0, PMRect(100, 100, 150, 150));
    const UIDRef object = builder.MultiState({first});
    ASSERT_TRUE(object.GetDataBase()) << builder.GetLastError();
    InterfacePtr<IAppearanceItemFacade> facade = QueryUtils<IAppearanceItemFacade>();
    InterfacePtr<IAppearanceList> states = Query<IAppearanceList>(object);
    // The key is asked of the list beforehand so that it cannot clash with the key of the first
    // state.
    ASSERT_EQ(facade->AddState(object, states->GetNewStateKey(), UIDList(detail), PMString("Detail", false)), kSuccess);
    ASSERT_EQ(states->GetStateCount(), 2);
    // Index 1 is the second state; the key found there is what the calls below need.
    const int32_t detailKey = states->GetNthStateKey(1);
    EXPECT_EQ(facade->GetStateName(object, detailKey).GetUTF8String(), "Detail");
    // The object's one child is its active state; the added state holds a copy of the oval.
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(object);
    EXPECT_EQ(hierarchy->GetChildren(), std::vector<UID>{states->GetStateUID(states->GetNthStateKey(0))});
    ASSERT_TRUE(states->SetActiveState(detailKey));
    EXPECT_EQ(hierarchy->GetChildren(), std::vector<UID>{states->GetStateUID(detailKey)});
    // The waiting state still names the object as its parent although the object no longer lists
    // it as a child. Code that walks children alone will miss such states.
    EXPECT_EQ(DocAccess::GetParent(DB(), states->GetStateUID(states->GetNthStateKey(0))), object.GetUID());
    EXPECT_TRUE(DB()->GetObject(detail.GetUID()));
    // The bounds are now those of the 50 by 50 oval, no longer the 100 by 100 rectangle, and the
    // asterisk follows the active state.
    EXPECT_NE(docfixture::DumpPage(DB(), 0).find("multistate [100 100 150 150] states=State 1,Detail*"), std::string::npos)
        << docfixture::DumpPage(DB(), 0);
    // detailKey already belongs to a state, and a second state under the same key is refused.
    EXPECT_EQ(facade->AddState(object, detailKey, UIDList(detail), PMString("Again", false)), kInvalidDataError);
    ErrorUtils::ResetGlobalErrorCode();
    EXPECT_FALSE(states->SetActiveState(99));
}

TEST_F(HostDocInteractive, CopiesAndDeletionsTakeEveryState) {
    const UIDRef object = builder.MultiState({builder.Rectangle(0, PMRect(100, 100, 200, 200))});
    InterfacePtr<IAppearanceList> states = Query<IAppearanceList>(object);
    // The object can be given as content for its own new state because a state takes a copy. Key 5
    // is picked by the caller here.
    ASSERT_EQ(QueryUtils<IAppearanceItemFacade>()->AddState(object, 5, UIDList(object), PMString("Nested", false)),
              kSuccess);
    const UIDRef button = builder.Button({builder.Rectangle(0, PMRect(10, 10, 60, 30))});
    ASSERT_EQ(Run(kCommandCollectionCmdBoss, UIDList(),
                  With<ICommandList>({Behavior(button, "", object.GetUID(), 5), Attach(button)})),
              kSuccess)
        << lastError;
    // Copied together, the button's behaviour shows the copied object's state.
    UIDList copies;
    // The copies come back in the order of the request: index 0 is the object, index 1 the button.
    ASSERT_EQ(Run(kCopyCmdBoss, UIDList(),
                  With<ICopyCmdData>(CopyCmdData{Items({object, button}), builder.GetSpreadLayer(1), {}, {}}), &copies),
              kSuccess);
    InterfacePtr<IAppearanceList> copiedStates = Query<IAppearanceList>(copies.GetRef(0));
    ASSERT_EQ(copiedStates->GetStateCount(), 2);
    EXPECT_NE(copiedStates->GetStateUID(5), states->GetStateUID(5));
    EXPECT_EQ(DocAccess::GetParent(DB(), copiedStates->GetStateUID(5)), copies.At(0));
    InterfacePtr<IBehaviorList> copiedBehaviors = Query<IBehaviorList>(copies.GetRef(1));
    InterfacePtr<IShowStateBehaviorData> show =
        Query<IShowStateBehaviorData>(DB(), copiedBehaviors->GetNthBehavior(0).behavior);
    // The target UID has been changed to the copy, while key 5 stays as it was, since the copied
    // states keep their keys.
    EXPECT_EQ(show->GetTargetObject(), copies.At(0));
    EXPECT_EQ(show->GetTargetState(), 5);
    // Deleting the object deletes the waiting state too.
    const UID waiting = states->GetStateUID(5);
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(object)), kSuccess);
    EXPECT_FALSE(DB()->GetObject(waiting));
}
}  // namespace

}  // namespace interactivetest
