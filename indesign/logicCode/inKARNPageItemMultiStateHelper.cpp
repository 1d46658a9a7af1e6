/*
 * Finds states of a multi-state object by the page item data on their children, and adds another
 * object's detail view state to this one. Both rest on the same host behaviour: the hierarchy is
 * read for the active state, so a state has to be made active before its children are looked at.
 * The searches therefore change the active state even though they are const methods.
 */
#include "indesign/logicCode/inKARNPageItemMultiStateHelper.h"

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemIDData.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/UIDList.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IAppearanceItemFacade.h"
#include "host/doc/IAppearanceList.h"
#include "host/doc/IArrangeUtils.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/QueryUtils.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <string>

namespace {
// Returned in place of a state key when no state fits; callers compare with it before using the
// key.
constexpr int32_t kNoState = -1;

bool isDetailView(const dtpKARNPageItemDataHolder& data) {
    return data.frameType == dtpKARNPageItemDataHolder::DETAIL_VIEW;
}

// Reports what is missing when the interface is; the interface as it is.
template <class I>
InterfacePtr<I> checked(InterfacePtr<I> found, const char* name) {
    // A null interface is reported but still passed on, so each caller has to test the result and
    // leave by itself.
    if (!found) dtpAssert::method(__FILE__, __LINE__, __func__, name);
    return found;
}
}  // namespace

// Turns the identity into fReference, the object that the searches and addDetailViewFrom work on.
void inKARNPageItemMultiStateHelper::setPageItemIDData(const dtpPageItemIDData& identity) {
    fReference = inKARNLogicUtils::getUIDRef(identity);
}

// Shows each state to the visitor child by child until a verdict ends the search: kFound returns
// the key of the current state, kNone gives up, kNextChild goes on. The result is a state key and
// not an index.
int32_t inKARNPageItemMultiStateHelper::findState(
    const char* missingData,
    const std::function<Verdict(const UIDRef& child, const dtpKARNPageItemDataHolder& data)>& visit) const {
    InterfacePtr<IAppearanceList> states = checked(Query<IAppearanceList>(fReference), "appearanceList");
    if (!states) return kNoState;
    InterfacePtr<IHierarchy> hierarchy = checked(Query<IHierarchy>(fReference), "hier");
    if (!hierarchy) return kNoState;
    for (int32_t index = 0; index < states->GetStateCount(); ++index) {
        const int32_t key = states->GetNthStateKey(index);
        // The activation is not undone. With states keyed 10 and 20 and the detail view in 20,
        // getDetailState returns 20 and leaves it active; a search without a hit leaves the last
        // state active.
        states->SetActiveState(key);
        for (UID uid : hierarchy->GetChildren()) {
            const UIDRef child(fReference.GetDataBase(), uid);
            InterfacePtr<IinKARNPageItemData> data(child, IID_IINKARNPAGEITEMDATA);
            if (!data) {
                dtpAssert::method(__FILE__, __LINE__, __func__, missingData);
                // One child without data ends the whole search, even if a later state would have
                // matched.
                return kNoState;
            }
            const Verdict verdict = visit(child, data->getData());
            if (verdict == Verdict::kFound) return key;
            if (verdict == Verdict::kNone) return kNoState;
        }
    }
    return kNoState;
}

int32_t inKARNPageItemMultiStateHelper::getDetailState() const {
    return findState("itemData", [](const UIDRef&, const dtpKARNPageItemDataHolder& data) {
        return isDetailView(data) ? Verdict::kFound : Verdict::kNextChild;
    });
}

// Runs the full search, so asking this question also changes the active state.
bool inKARNPageItemMultiStateHelper::hasDetailViewState() const {
    return getDetailState() != kNoState;
}

int32_t inKARNPageItemMultiStateHelper::getState(StateOption option, const dtpKARNObjectRef& object) const {
    return findState("itemDataPtr", [option, &object](const UIDRef& child, const dtpKARNPageItemDataHolder& data) {
        switch (option) {
            case SHOW_DETAIL_VIEW:
                // The place data is fetched only for detail views, and the state counts only if
                // that data matches the wanted object.
                return isDetailView(data) && inKARNPageItemHelper::getPlaceDataHolder(child).objectMatch(object)
                           ? Verdict::kFound
                           : Verdict::kNextChild;
            case HIDE_DETAIL_VIEW:
                // The first child that is not a detail view decides, whatever object it belongs
                // to.
                return isDetailView(data) ? Verdict::kNextChild : Verdict::kFound;
        }
        return Verdict::kNone;
    });
}

void inKARNPageItemMultiStateHelper::addDetailViewFrom(dtpPageItemMultiStateHelper* source) {
    // The cast gives null for a null source as well as for a helper of another type, so both end
    // here.
    auto* from = dynamic_cast<inKARNPageItemMultiStateHelper*>(source);
    if (from == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "inMSOHelper");
        return;
    }
    const int32_t detailState = from->getDetailState();
    // A source without a detail view is no error; this object stays unchanged.
    if (detailState == kNoState) return;
    const UIDRef& sourceObject = from->getMultiStateUIDRef();

    InterfacePtr<IAppearanceList> sourceStates = checked(Query<IAppearanceList>(sourceObject), "sourceAppearanceList");
    if (!sourceStates) return;
    sourceStates->SetActiveState(detailState);
    InterfacePtr<IHierarchy> sourceHier = checked(Query<IHierarchy>(sourceObject), "sourceHier");
    if (!sourceHier) return;
    // The active state is expected to show as exactly one child, whose own children are the items
    // of the state.
    if (sourceHier->GetChildCount() != 1) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "sourceHier->GetChildCount() == 1");
        return;
    }
    const UID sourceState = sourceHier->GetChildUID(0);
    InterfacePtr<IHierarchy> stateHierarchy =
        checked(Query<IHierarchy>(fReference.GetDataBase(), sourceState), "stateHierarchy");
    if (!stateHierarchy) return;
    // The source's UIDs are looked up in this object's database, so both objects must live in the
    // same one.
    UIDList items(fReference.GetDataBase());
    for (UID item : stateHierarchy->GetChildren()) items.Append(item);

    InterfacePtr<IAppearanceList> states = checked(Query<IAppearanceList>(fReference), "thisAppearanceList");
    if (!states) return;
    InterfacePtr<IAppearanceItemFacade> facade = checked(QueryUtils<IAppearanceItemFacade>(), "appearanceItemFacade");
    if (!facade) return;

    const int32_t key = states->GetNewStateKey();
    PMString name = facade->GetStateName(sourceObject, detailState);
    // The count is taken before the new state is added: a source state named Detail and three
    // existing states give Detail3.
    name.Append(std::to_string(states->GetStateCount()));
    // Without the new state the data below would land on a state that was there before.
    if (!inKARNLogicUtils::chkSuccess(facade->AddState(fReference, key, items, name), "AddState %d\n"))
        return;
    // The new state has to be active before the hierarchy is read, or the child found below would
    // belong to another state.
    states->SetActiveState(key);

    InterfacePtr<IHierarchy> myHier = checked(Query<IHierarchy>(fReference), "myHier");
    if (!myHier) return;
    if (myHier->GetChildCount() != 1) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "myHier->GetChildCount() == 1");
        return;
    }
    InterfacePtr<IinKARNPageItemData> itemData =
        checked(InterfacePtr<IinKARNPageItemData>(UIDRef(sourceObject.GetDataBase(), sourceState), IID_IINKARNPAGEITEMDATA),
                "itemDataPtr");
    if (!itemData) return;

    InterfacePtr<IArrangeUtils> arrange = checked(QueryUtils<IArrangeUtils>(), "arrangeUtils");
    if (arrange) {
        const ErrorCode code = arrange->BringToFront(UIDList(fReference));
        if (code != kSuccess) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "Bring to front failed (%d : %s)\n",
                                   static_cast<int>(code), ErrorUtils::GetGlobalErrorString().GetUTF8String().c_str());
            // A failure to reorder is only logged. The global error code is cleared so that it
            // does not linger after this call, and the data is still written below.
            ErrorUtils::ResetGlobalErrorCode();
        }
    }
    // The new state's child receives the data of the source's detail view, including the frame
    // type by which findState's visitors recognise it. Without this step getDetailState could not
    // tell the new state as a detail view.
    inKARNPageItemHelper(UIDRef(fReference.GetDataBase(), myHier->GetChildUID(0))).setKARNPageItemData(itemData->getData());
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "tablet",
                         "Created state with name %s, active state name is %s (list has %d states)",
                         name.GetUTF8String().c_str(), states->GetStateName(states->GetActiveStateKey()).GetUTF8String().c_str(),
                         static_cast<int>(states->GetStateCount()));
}
