/*
 * Reads and changes the address of a button, makes it switch a multi-state object, records its
 * place data and creates buttons from page items. Apart from create, the methods work on
 * fReference, which setPageItemIDData fills from an identity. The address methods share one search
 * through the behaviours below the button, so reading and writing meet the same behaviour. Changes
 * to the address and the show state are made through host commands, which are fully prepared
 * before they are processed.
 */
#include "indesign/logicCode/inKARNPageItemButtonHelper.h"

#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemMultiState.h"
#include "generic/dtpPlaceData.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IAppearanceItemFacade.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/IBehaviorList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/QueryUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemMultiStateHelper.h"

#include <vector>

namespace {
// The first behaviour that carries an address, with its data; a null interface when none.
InterfacePtr<IBehaviorData> queryFirstURLBehavior(const UIDRef& button, UID* behavior) {
    // The UID is written only when a behaviour is found, so callers must check the returned
    // interface before they use it.
    const UIDList behaviors = getBehaviorUIDs(button);
    for (UID uid : behaviors.GetUIDs()) {
        InterfacePtr<IBehaviorData> data = Query<IBehaviorData>(button.GetDataBase(), uid);
        if (!data) continue;
        *behavior = uid;
        return data;
    }
    return InterfacePtr<IBehaviorData>();
}

// A new command, or null after reporting it under the name.
InterfacePtr<ICommand> createCommand(ClassID cls, const char* name) {
    // The report carries this helper's own function and line, so the name is what identifies the
    // command that failed.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
    if (!command) dtpAssert::method(__FILE__, __LINE__, __func__, name);
    return command;
}
}  // namespace

// Collects the behaviours of the carriers in the button's hierarchy, carrier by carrier and in
// list order. That order decides which behaviour counts as the first one for the address methods.
// Without a hierarchy the list is empty.
UIDList getBehaviorUIDs(const UIDRef& button) {
    UIDList behaviors(button.GetDataBase());
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(button);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hier");
        return behaviors;
    }
    UIDList carriers(button.GetDataBase());
    hierarchy->GetDescendants(&carriers, IID_IBEHAVIORLIST);
    for (UID carrier : carriers.GetUIDs()) {
        InterfacePtr<IBehaviorList> list = Query<IBehaviorList>(button.GetDataBase(), carrier);
        if (!list) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "behaviorList");
            // Ends the search but keeps the behaviours gathered from earlier carriers.
            break;
        }
        for (const IBehaviorList::Entry& entry : list->GetBehaviors()) behaviors.Append(entry.behavior);
    }
    return behaviors;
}

void inKARNPageItemButtonHelper::setPageItemIDData(const dtpPageItemIDData& identity) {
    fReference = inKARNLogicUtils::getUIDRef(identity);
}

// An empty result stands both for a button without a fitting behaviour and for one whose address
// is empty.
std::wstring inKARNPageItemButtonHelper::getButtonURLText() const {
    UID behavior;
    InterfacePtr<IBehaviorData> data = queryFirstURLBehavior(fReference, &behavior);
    return data ? inKARNStringUtils::toStdWstring(data->GetURL(), false) : std::wstring();
}

// True means that the address was really changed. A button without a fitting behaviour and an
// address equal to the present one both give false, the latter without running a command.
bool inKARNPageItemButtonHelper::setButtonURLText(const std::wstring& url) {
    UID behavior;
    InterfacePtr<IBehaviorData> data = queryFirstURLBehavior(fReference, &behavior);
    if (!data) return false;
    const PMString text = inKARNStringUtils::toPMString(url);
    if (data->GetURL() == text) return false;
    InterfacePtr<ICommand> command = createCommand(kSetURLCmdBoss, "cmd");
    if (!command) return false;
    InterfacePtr<IBehaviorData> commandData = QueryOn<IBehaviorData>(command.get());
    if (!commandData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmdBehaviorData");
        return false;
    }
    commandData->SetURL(text);
    // The command works on the behaviour that holds the address, not on the button, though both
    // lie in the same database.
    command->SetItemList(UIDList(UIDRef(fReference.GetDataBase(), behavior)));
    // A refused command leaves the old address, so the caller must not count it as changed.
    return inKARNLogicUtils::processCommand(command);
}

// Gathers two commands, one that creates a behaviour aimed at a state of the multi-state object
// and one that attaches a behaviour to the button for the mouse release, and processes them as one
// collection. Each failed check returns before that, so a half-prepared change never reaches the
// document.
void inKARNPageItemButtonHelper::setShowState(dtpPageItemMultiStateHelper::StateOption option,
                                              const dtpPageItem* multiState) {
    // The cast gives null for a null pointer as well as for an item of another kind, so one check
    // covers both.
    const auto* mso = dynamic_cast<const dtpPageItemMultiState*>(multiState);
    if (mso == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "mso != 0");
        return;
    }
    if (mso->getPageItemMultiStateHelper() == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "mso->getPageItemMultiStateHelper() != 0");
        return;
    }
    const auto* msoHelper = dynamic_cast<const inKARNPageItemMultiStateHelper*>(mso->getPageItemMultiStateHelper());
    if (msoHelper == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "msoHelper != 0");
        return;
    }
    InterfacePtr<ICommand> collection = createCommand(kCommandCollectionCmdBoss, "cmd");
    if (!collection) return;
    InterfacePtr<ICommandList> commands = QueryOn<ICommandList>(collection.get());
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmdCollection");
        return;
    }
    std::vector<InterfacePtr<ICommand>> list;

    InterfacePtr<ICommand> behaviorCmd = createCommand(kCreateBehaviorCmdBoss, "behaviorCmd");
    if (!behaviorCmd) return;
    behaviorCmd->SetItemList(UIDList(fReference));
    InterfacePtr<IBehaviorData> behaviorData = QueryOn<IBehaviorData>(behaviorCmd.get());
    if (!behaviorData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "behaviorEditCmdData");
        return;
    }
    // The target is stored as a bare UID without its database. The state is worked out from the
    // option and the object in the button's own place data.
    behaviorData->SetTargetObject(msoHelper->getMultiStateUIDRef().GetUID());
    behaviorData->SetTargetState(msoHelper->getState(option, inKARNPageItemHelper::getPlaceDataHolder(fReference).object));
    // Creation goes into the list before attachment, as the second command builds on the first.
    list.push_back(behaviorCmd);

    InterfacePtr<ICommand> adoptCmd = createCommand(kAttachBehaviorCmdBoss, "adoptCmd");
    if (!adoptCmd) return;
    InterfacePtr<IBehaviorEventData> event = QueryOn<IBehaviorEventData>(adoptCmd.get());
    if (!event) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmdEventData");
        return;
    }
    event->Set(kMouseReleaseEvent);
    InterfacePtr<IUIDData> button = QueryOn<IUIDData>(adoptCmd.get());
    if (!button) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmdUIDData");
        return;
    }
    button->Set(fReference);
    list.push_back(adoptCmd);

    // The collection gets its commands only here, after both are complete, and must have them
    // before it is processed.
    commands->Set(list);
    inKARNLogicUtils::processCommand(collection);
}

void inKARNPageItemButtonHelper::setKARNPlaceData(const dtpKARNPlaceDataHolder& record) {
    const UIDRef document = inKARNLogicUtils::getDocumentUIDRef(fReference);
    if (document.IsNull()) return;
    // The item is owned here and lent to markPlacedItems as a raw pointer, so it has to live until
    // that call returns.
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(fReference);
    dtpPlaceData request;
    request.setDestLocation(dtpLocation{record.x, record.y});
    record.setPlaceData(request, {});
    inKARNDocumentHelper(document).markPlacedItems(request, {item.get()}, {});
}

// Turns the area's frame into a button and returns the new item's identity. An empty identity
// means that no single button came out of it, so callers must check for that.
dtpPageItemIDData inKARNPageItemButtonHelper::create(dtpPageItem* area) {
    if (area == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pArea");
        return dtpPageItemIDData();
    }
    if (area->getPageItemHelper() == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pArea->getPageItemHelper()");
        return dtpPageItemIDData();
    }
    InterfacePtr<IAppearanceItemFacade> facade = QueryUtils<IAppearanceItemFacade>();
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "appearanceItemFacade");
        return dtpPageItemIDData();
    }
    // The new item is made in the frame's database, which is why the result list is set up with
    // it.
    const UIDRef item = area->getPageItemHelper()->getFrameUIDRef();
    UIDList created(item.GetDataBase());
    const ErrorCode code = facade->CreateAppearanceItem(kButtonClass, UIDList(item), &created);
    if (code != kSuccess) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "ErrorCode from CreateAppearanceItem: %d",
                             static_cast<int>(code));
        // Clears the host's global error code, so that this failure, already logged, does not
        // carry over into later commands.
        ErrorUtils::ResetGlobalErrorCode();
    }
    // The list decides the result, not the error code: exactly one created item gives an identity,
    // while none or two give an empty one.
    return created.Length() == 1 ? dtpPageItemIDData(created.GetRef(0)) : dtpPageItemIDData();
}
