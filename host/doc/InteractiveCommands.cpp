// The commands of buttons, multi-state objects and behaviours, and the command
// collection that processes several commands as one.

#include "host/cmd/CmdUtils.h"
#include "host/doc/CommandRegistry.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IAppearanceList.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/IBehaviorList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IShowStateBehaviorData.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/ItemOps.h"
#include "host/doc/ObjectTree.h"

#include <algorithm>

namespace {
// The items, which must share one parent, in their stacking order, and the index the
// frontmost will have once all of them have left the parent.
bool SiblingsInOrder(const Database* db, const UIDList& items, std::vector<UID>* ordered, UID* parent, int32_t* place) {
    // The outputs mean something only when the result is true; parent may already be set when it
    // is false.
    if (!db || items.IsEmpty())
        return false;
    *parent = DocAccess::GetParent(db, items.At(0));
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, *parent);
    if (!hierarchy)
        return false;
    // The child index comes first in each pair, so sorting the pairs gives the stacking order,
    // whatever order the caller listed the items in.
    std::vector<std::pair<int32_t, UID>> indexed;
    for (UID item : items.GetUIDs()) {
        // One item that is no page item, or that has another parent, rejects the whole list, since
        // a single container can take the place of siblings only.
        if (!DocAccess::IsPageItem(db, item) || DocAccess::GetParent(db, item) != *parent)
            return false;
        indexed.emplace_back(hierarchy->GetChildIndex(item), item);
    }
    std::sort(indexed.begin(), indexed.end());
    // An item listed twice would be moved twice and would also raise the size that place is worked
    // out from; after the sort its entries are neighbours, so unique drops the extra one. For
    // items at child indexes 2, 4 and 5 the place is 5 - 2 = 3: children 0, 1 and 3 stay below the
    // container, and the old child 6 stays above it.
    indexed.erase(std::unique(indexed.begin(), indexed.end()), indexed.end());
    ordered->clear();
    for (const auto& entry : indexed)
        ordered->push_back(entry.second);
    *place = indexed.back().first - static_cast<int32_t>(indexed.size() - 1);
    return true;
}

// A container of the items that takes their place.
UID Enclose(Database* db, ClassID cls, UID parent, int32_t place, const std::vector<UID>& items) {
    const UID container = db->NewUID(cls);
    InterfacePtr<IHierarchy> into = Query<IHierarchy>(db, container);
    // Added in the order given, which is the stacking order from SiblingsInOrder, so the items
    // keep their order among themselves.
    for (UID item : items)
        into->AddChild(item, -1);
    // This has to follow the loop: place counts the parent's children without the items, so it is
    // right only once they have moved into the container.
    Query<IHierarchy>(db, parent)->AddChild(container, place);
    return container;
}

// Wraps sibling page items in a new button or a new multi-state object at their place in the
// stacking order. Both forms share the checks, which all come before the first new object, so a
// refused command creates nothing. They differ in depth: a button holds the items directly, while
// a multi-state object holds a state that holds them.
template <bool MultiState>
class CreateAppearanceItemCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name(MultiState ? "New Multi-State Object" : "New Button"); }
    void Do() override {
        Database* db = GetItemDataBase();
        std::vector<UID> items;
        UID parent;
        int32_t place = 0;
        if (!SiblingsInOrder(db, GetItemList(), &items, &parent, &place))
            return (void)Fail(kBadItemListError, "New Appearance: page items of one parent");
        // Checking the parent is enough for the whole list, since the items are known to share it.
        if (DocAccess::IsOnLockedLayer(db, parent))
            return (void)Fail(kLayerLockedError, "New Appearance: the layer is locked");
        if (!MultiState) {
            // The item list is replaced by the new button, so whoever processed the command finds
            // its result there; the multi-state form does the same with its object.
            SetItemList(UIDList(UIDRef(db, Enclose(db, kButtonClass, parent, place, items))));
            return;
        }
        // The items become the first state, which takes their place as the object's child.
        const UID state = Enclose(db, kStateClass, parent, place, items);
        // The object goes in at the same index the state was given, so it too stands where the
        // items stood. Its first state gets key 0.
        const UID object = db->NewUID(kMultiStateObjectClass);
        Query<IHierarchy>(db, parent)->AddChild(object, place);
        Query<IAppearanceList>(db, object)->AddState({0, state, PMString(std::string_view("State 1"), false)});
        SetItemList(UIDList(UIDRef(db, object)));
    }
};

// Adds a state of copies of the items to the multi-state object of the item list.
class AddStateCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New State"); }
    void Do() override {
        Database* db = GetItemDataBase();
        // Exactly one item is accepted; an empty list, a longer one or an item without states
        // leaves the pointer null and fails below.
        InterfacePtr<IAppearanceList> states =
            db && GetItemList().Length() == 1 ? Query<IAppearanceList>(GetItemList().GetRef(0)) : InterfacePtr<IAppearanceList>();
        if (!states)
            return (void)Fail(kBadItemListError, "New State: no multi-state object");
        // A local copy, so the key and name settled below do not change the command's own data.
        StateCmdData data = GetData<IStateCmdData>();
        // kNoState asks for a fresh key from the object. A key chosen by the caller is kept, but
        // must not be negative or belong to an existing state.
        if (data.key == IAppearanceList::kNoState)
            data.key = states->GetNewStateKey();
        if (data.key < 0 || states->GetStateUID(data.key).IsValid())
            return (void)Fail(kInvalidDataError, "New State: the key is taken");
        // An empty item list is allowed and makes a state without content.
        if (!data.items.IsEmpty() && data.items.GetDataBase() != db)
            return (void)Fail(kBadItemListError, "New State: items of another document");
        // Every item is checked before the state is created, so a bad one late in the list does
        // not leave a half-filled state.
        for (UID item : data.items.GetUIDs())
            if (!DocAccess::IsPageItem(db, item))
                return (void)Fail(kBadItemListError, "New State: not page items");
        const UID state = db->NewUID(kStateClass);
        data.name.SetTranslatable(false);
        states->AddState({data.key, state, data.name});
        // Source and target are the same database, as the check above requires. All the copies
        // share one context.
        CopyContext context(db, db);
        for (UID item : data.items.GetUIDs())
            ItemOps::CopyItem(context, item, state, PMPoint());
    }
};

// Adds a behaviour to the button of the item list: show-state when the data names a
// target object, go-to-URL otherwise. It waits for AttachBehaviorCmd to bind it to an
// event.
class CreateBehaviorCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New Behavior"); }
    void Do() override {
        Database* db = GetItemDataBase();
        InterfacePtr<IBehaviorList> list =
            db && GetItemList().Length() == 1 ? Query<IBehaviorList>(GetItemList().GetRef(0)) : InterfacePtr<IBehaviorList>();
        // This is the command's own data object. A go-to-URL behaviour carries the same interface,
        // which is why the address can be passed straight across below.
        InterfacePtr<IBehaviorData> data = QueryOn<IBehaviorData>(this);
        if (!list || !data)
            return (void)Fail(kBadItemListError, "New Behavior: no button");
        UID behavior;
        // A valid target decides the kind, so an address given along with it is not used.
        if (data->GetTargetObject().IsValid()) {
            // Checked before the behaviour is made, so a wrong target leaves no stray object
            // behind.
            if (!Query<IAppearanceList>(db, data->GetTargetObject()))
                return (void)Fail(kInvalidDataError, "New Behavior: the target is no multi-state object");
            behavior = db->NewUID(kShowStateBehaviorClass);
            Query<IShowStateBehaviorData>(db, behavior)->Set(data->GetTargetObject(), data->GetTargetState());
        } else {
            behavior = db->NewUID(kGoToURLBehaviorClass);
            Query<IBehaviorData>(db, behavior)->SetURL(data->GetURL());
        }
        // Event 0 marks the behaviour as waiting, and AttachBehaviorCmd looks for exactly that
        // value.
        list->AddBehavior({0, behavior});
    }
};

// Sets the address of the go-to-URL behaviours of the item list.
class SetURLCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Set URL"); }
    void Do() override {
        Database* db = GetItemDataBase();
        InterfacePtr<IBehaviorData> data = QueryOn<IBehaviorData>(this);
        if (!db || !data || GetItemList().IsEmpty())
            return (void)Fail(kBadItemListError, "Set URL: no behaviours");
        // A first pass over the classes keeps the command all or nothing: one behaviour of another
        // kind in the list and no address changes.
        for (UID uid : GetItemList().GetUIDs())
            if (db->GetClass(uid) != kGoToURLBehaviorClass)
                return (void)Fail(kBadItemListError, "Set URL: not a go-to-URL behaviour");
        for (UID uid : GetItemList().GetUIDs())
            Query<IBehaviorData>(db, uid)->SetURL(data->GetURL());
    }
};

// Binds the button's behaviours that wait for an event to the event given.
class AttachBehaviorCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Attach Behavior"); }
    void Do() override {
        // The button comes from the command's UID data, not from the item list as in the commands
        // above.
        const UIDRef button = GetData<IUIDData>();
        const int32_t event = GetData<IBehaviorEventData>();
        InterfacePtr<IBehaviorList> list = Query<IBehaviorList>(button);
        if (!list)
            return (void)Fail(kBadItemListError, "Attach Behavior: no button");
        // 0 is the mark of a waiting behaviour, so binding to it would leave the behaviours
        // unbound.
        if (event == 0)
            return (void)Fail(kInvalidDataError, "Attach Behavior: no event");
        // Behaviours already bound keep their event. With events 0, 3, 0 and a given event of 5
        // the list becomes 5, 3, 5; when none is waiting, nothing changes and the command does not
        // fail.
        for (int32_t i = 0; i < list->GetBehaviorCount(); ++i)
            if (list->GetNthBehavior(i).event == 0)
                list->SetEvent(i, event);
    }
};

// Processes its commands in order as one: the first failure fails the whole collection.
class CommandCollectionCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Commands"); }
    void Do() override {
        // Null entries are skipped. After a failure the remaining commands are not processed.
        for (const InterfacePtr<ICommand>& command : GetData<ICommandList>())
            if (command && CmdUtils::ProcessCommand(command) != kSuccess)
                return;
    }
};
}  // namespace

// Ties each command class to its implementation and name. The braces at the end of a row list the
// data interfaces that its Do reads besides the item list, so a command that starts to read
// another one needs its ID added there. The two create-item commands work from the item list
// alone, so theirs are empty.
void RegisterInteractiveCommands(ObjectModel& model) {
    RegisterCommands(
        model, {
                   {kCreateButtonCmdBoss, ImplementationID(0x1CE6), "kCreateButtonCmdBoss",
                    &MakeImplementation<CreateAppearanceItemCmd<false>>, {}},
                   {kCreateMultiStateCmdBoss, ImplementationID(0x1CE7), "kCreateMultiStateCmdBoss",
                    &MakeImplementation<CreateAppearanceItemCmd<true>>, {}},
                   {kAddStateCmdBoss, ImplementationID(0x1CE8), "kAddStateCmdBoss", &MakeImplementation<AddStateCmd>,
                    {IID_ISTATECMDDATA}},
                   {kCreateBehaviorCmdBoss, ImplementationID(0x1CE9), "kCreateBehaviorCmdBoss",
                    &MakeImplementation<CreateBehaviorCmd>, {IID_IBEHAVIORDATA}},
                   {kSetURLCmdBoss, ImplementationID(0x1CEA), "kSetURLCmdBoss", &MakeImplementation<SetURLCmd>,
                    {IID_IBEHAVIORDATA}},
                   {kAttachBehaviorCmdBoss, ImplementationID(0x1CEB), "kAttachBehaviorCmdBoss",
                    &MakeImplementation<AttachBehaviorCmd>, {IID_IBEHAVIOREVENTDATA, IID_IUIDDATA}},
                   {kCommandCollectionCmdBoss, ImplementationID(0x1CEC), "kCommandCollectionCmdBoss",
                    &MakeImplementation<CommandCollectionCmd>, {IID_ICOMMANDLIST}},
               });
}
