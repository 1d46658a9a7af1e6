/*
 * Collects which details of which objects are to be read, as a list of requests that the caller
 * copies or takes at the end. One request is active at a time, and a stack of selectors marks the
 * position inside it: the bottom entry belongs to the request itself, and entering a reference or
 * a repeat pushes a child selector. The add methods put their attribute, table or group on the
 * selector that getSelector finds. References and repeats share the one stack, so their enter and
 * leave calls must nest.
 */
#include "generic/dtpQueryHolder.h"

#include "generic/dbInterface/dtpObjectDetailSelector.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"

#include <utility>

namespace {

int imageType() {
    return dtpObjectRetrievalInterface::it()->getImageType();
}

// The asset pseudo attribute without a source reference: the object's own assets.
dtpAttribID ownAssets() {
    return dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
}

dtpObjectDetailRequest makeRequest(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                   const dtpKARNObjectRef& object, const std::wstring& version,
                                   const std::wstring& plan) {
    return dtpObjectDetailRequest(workspace, context, object, dtpContextID(), version, plan);
}

}  // namespace

dtpQueryHolder::dtpQueryHolder() = default;

dtpQueryHolder::dtpQueryHolder(const dtpPlaceData& place)
    : fDefaultContext(place.versionDetail.context),
      fDefaultWorkspace(place.versionDetail.workspace),
      fDefaultObject(place.getObjectRef()),
      fDefaultVersion(place.versionDetail.versionID) {}

// The stack, the active pointer and the index all point into the requests, so they go first and
// the requests last, newest first.
dtpQueryHolder::~dtpQueryHolder() {
    fSelectorStack.clear();
    fActiveRoot = nullptr;
    fRequestIndex.clear();
    while (!fRootRequests.empty()) fRootRequests.pop_back();
}

// True only while neither the call, the defaults nor an earlier request names an object. Callers
// then skip quietly where setRootQuery would report. Once a request exists, an empty object can
// fall back on the active one.
bool dtpQueryHolder::nothingToRead(const dtpKARNObjectRef& object) const {
    return object.empty() && fDefaultObject.empty() && fRootRequests.empty();
}

// Requests count as the same when these six parts agree. What they select is left out, so later
// selections gather on the request already made.
dtpQueryHolder::RequestKey dtpQueryHolder::keyOf(const dtpObjectDetailRequest& request) {
    return RequestKey{request.workspace.id, request.context.id, request.objectRef.objectID,
                      request.objectRef.objectTypeID, request.versionObjectID, request.planID};
}

// With two part hashes of 5 the steps give 5, then 5 * 1000003 ^ 5 = 5000010, where a plain xor
// would give 0. Overflow wraps, which is well defined for size_t.
size_t dtpQueryHolder::RequestKeyHash::operator()(const RequestKey& key) const {
    const std::hash<std::wstring_view> hashText;
    size_t hash = 0;
    // Each part moves the hash before the next is mixed in, so that equal texts in different
    // parts do not cancel out.
    const auto mix = [&](std::wstring_view part) { hash = hash * 1000003u ^ hashText(part); };
    mix(std::get<0>(key));
    mix(std::get<1>(key));
    mix(std::get<2>(key));
    mix(std::get<3>(key));
    mix(std::get<4>(key));
    mix(std::get<5>(key));
    return hash;
}

// Returns the request with the same key or appends a copy, in order of first use. Each has its own
// allocation, so pointers to it stay valid as the container grows; the holder keeps ownership.
dtpObjectDetailRequest* dtpQueryHolder::findOrAppend(const dtpObjectDetailRequest& request) {
    if (const auto found = fRequestIndex.find(keyOf(request)); found != fRequestIndex.end()) return *found;
    fRootRequests.push_back(std::make_unique<dtpObjectDetailRequest>(request));
    dtpObjectDetailRequest* made = fRootRequests.back().get();
    fRequestIndex.insert(made);
    return made;
}

// Makes the named request active and puts its selector alone on the stack. The stack is empty
// exactly when there is no active root, which other methods rely on when they test only one of the
// two.
void dtpQueryHolder::setRootQuery(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                  const dtpKARNObjectRef& object, const std::wstring& version,
                                  const std::wstring& plan) {
    const dtpObjectDetailRequest request =
        makeRequest(context.empty() ? fDefaultContext : context, workspace.empty() ? fDefaultWorkspace : workspace,
                    object.empty() ? fDefaultObject : object, version.empty() ? fDefaultVersion : version,
                    plan.empty() ? fDefaultPlan : plan);
    if (request.objectRef.empty()) {
        if (fActiveRoot == nullptr) {
            dtpReportError::method(__FILE__, __LINE__, "setRootQuery",
                                   "setRootQuery - no object id and no active root request");
        }
        return;
    }
    // Returning early keeps the stack: a call for the same request from inside an entered
    // reference must not throw away the position reached.
    if (fActiveRoot != nullptr && fActiveRoot->equalIgnoreSel(request)) return;

    if (fSelectorStack.size() > 1) {
        dtpReportError::method(__FILE__, __LINE__, "setRootQuery", "setRootQuery - active selector size too large");
    }
    fSelectorStack.clear();
    fActiveRoot = findOrAppend(request);
    fSelectorStack.push_back(fActiveRoot->setGetObjectDetails());
}

void dtpQueryHolder::addObject(const dtpContextID& context, const dtpWorkspaceID& workspace,
                               const dtpKARNObjectRef& object, const std::wstring& version, const std::wstring& plan) {
    if (nothingToRead(object)) return;
    setRootQuery(context, workspace, object, version, plan);
}

// Keeps one record per entry that has a source reference, whichever exit enterFrame took. leave
// removes a record under the same condition, so the two calls must agree on whether the data has
// one.
void dtpQueryHolder::enter(const dtpKARNPageItemDataHolder& data, const std::wstring& plan) {
    const bool descended = enterFrame(data, plan);
    if (!data.attribID.sourceRef.empty()) fFrameDescents.push_back(descended);
}

// Returns true only if it pushed a selector that leave has to pop. The source reference is
// followed first, so that the asset selections after it land below that reference.
bool dtpQueryHolder::enterFrame(const dtpKARNPageItemDataHolder& data, const std::wstring& plan) {
    bool descended = false;
    const dtpKARNObjectRef& object = data.object;
    if (nothingToRead(object)) return descended;
    const dtpAttribID& attribute = data.attribID;
    const dtpContextID context = data.getContextID();
    const dtpWorkspaceID workspace = data.getWorkspaceID();
    const std::wstring masterVersion = data.getMasterVersionObjectID();

    if (!attribute.sourceRef.empty()) {
        setRootQuery(context, workspace, object, masterVersion, plan);
        // Without an active request (nothing named an object) there is nothing to descend
        // from; leave then finds only what it may not pop.
        if (!fSelectorStack.empty()) {
            fSelectorStack.push_back(fSelectorStack.back()->getSelector(attribute.sourceRef));
            descended = true;
        }
    }

    if (attribute.empty()) {
        if (data.referenceObject.empty()) return descended;
        setRootQuery(context, workspace, object, masterVersion, plan);
        if (fSelectorStack.empty()) return descended;
        dtpObjectDetailSelector* top = fSelectorStack.back();
        top->assetSelectors.insert(dtpAssetSelector(ownAssets(), object, data.referenceVersion));
        top->assetForm = imageType();
        top->getAllAsset = true;
        return descended;
    }

    // The comparison is made without the Nth part. If the attribute is not the own asset one, it
    // becomes the source reference of the asset and getSelector returns a child selector for it;
    // for own assets the source is empty.
    const dtpAttribID referenceType = dtpAttribID::Factory::createNoNth(attribute);
    const bool ownContent = referenceType.attribIDCompare(ownAssets()) == 0;
    const dtpAttribID asset =
        ownContent ? ownAssets() : dtpAttribID::Factory::createAsset(attribute.getIDAsSourceRefID());
    dtpObjectDetailSelector* selector = getSelector(context, workspace, object, masterVersion, asset, plan);
    if (selector != nullptr) {
        selector->assetForm = imageType();
        selector->getAllAsset = true;
    }
    // A reference type also names assets the object holds itself (a product's main image):
    // those are read with the referred objects' ones, as a read that missed the cache does.
    if (!ownContent) {
        dtpObjectDetailSelector* own = getSelector(context, workspace, object, masterVersion, dtpAttribID(), plan);
        if (own != nullptr) {
            own->assetSelectors.insert(dtpAssetSelector(dtpAttribID::Factory::createNoSource(referenceType),
                                                        dtpKARNObjectRef(), std::wstring()));
            own->assetForm = imageType();
        }
    }
    // Done last because the getSelector calls may have switched the active root.
    if (fActiveRoot != nullptr) fActiveRoot->attribIDs.insert(attribute);
    return descended;
}

// Undoes enter. With no record left, as after takeQueryRequests, the size of the stack alone
// decides; its bottom entry is not popped here.
void dtpQueryHolder::leave(const dtpKARNPageItemDataHolder& data) {
    if (data.attribID.sourceRef.empty()) return;
    if (!fFrameDescents.empty()) {
        const bool descended = fFrameDescents.back();
        fFrameDescents.pop_back();
        // A frame whose object nothing named opened nothing: there is nothing to close.
        if (!descended) return;
    }
    if (fSelectorStack.size() < 2) {
        dtpReportError::method(__FILE__, __LINE__, "leave", "leave - not enough entries in the active selector stack");
        return;
    }
    fSelectorStack.pop_back();
}

dtpObjectDetailSelector* dtpQueryHolder::getSelector(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpKARNObjectRef& object, const std::wstring& version,
                                                     const dtpAttribID& attribute, const std::wstring& plan) {
    // Inside an entered reference, a change of request through setRootQuery would clear the stack.
    // A call naming another context, workspace or object therefore goes to a side request, while
    // the active root and the stack stay as they are. Empty arguments are filled from the active
    // root, not from the defaults.
    if (fActiveRoot != nullptr && fSelectorStack.size() >= 2 &&
        ((!context.empty() && context.compare(fActiveRoot->context) != 0) ||
         (!workspace.empty() && workspace.compare(fActiveRoot->workspace) != 0) ||
         (!object.empty() && object != fActiveRoot->objectRef))) {
        const dtpObjectDetailRequest side =
            makeRequest(context.empty() ? fActiveRoot->context : context,
                        workspace.empty() ? fActiveRoot->workspace : workspace,
                        object.empty() ? fActiveRoot->objectRef : object,
                        version.empty() ? fActiveRoot->versionObjectID : version,
                        plan.empty() ? fActiveRoot->planID : plan);
        dtpObjectDetailRequest* target = fActiveRoot->equalIgnoreSel(side) ? fActiveRoot : findOrAppend(side);
        // An attribute of the object itself is read at the root, not below a child selector
        // with an empty source that would go out as a reference without type.
        if (attribute.sourceRef.empty()) return target->setGetObjectDetails();
        return target->getSelector(attribute.sourceRef);
    }

    setRootQuery(context, workspace, object, version, plan);
    if (fSelectorStack.empty()) return nullptr;
    // With the stack holding the root and reference A, an attribute with source B gives the child
    // B below A, and one without a source gives A itself. The child is not pushed.
    dtpObjectDetailSelector* top = fSelectorStack.back();
    if (attribute.empty() || attribute.sourceRef.empty()) return top;
    return top->getSelector(attribute.sourceRef);
}

void dtpQueryHolder::addAttrib(const dtpAttribID& attribute, const dtpContextID& context,
                               const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
                               const std::wstring& version, const std::wstring& plan) {
    if (attribute.empty() || nothingToRead(object)) return;
    dtpObjectDetailSelector* selector = getSelector(context, workspace, object, version, attribute, plan);
    if (selector == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, "addAttrib", "addAttrib - check should never be reached.");
        return;
    }
    // The selector already stands for the source reference, so the attribute is stored without it.
    selector->attribSelectors.insert(dtpAttribID::Factory::createNoSource(attribute));
    selector->assetForm = imageType();
}

void dtpQueryHolder::addTable(const dtpAttribID& table, const dtpContextID& context, const dtpWorkspaceID& workspace,
                              const dtpKARNObjectRef& object, const std::wstring& version,
                              const std::wstring& plan) {
    if (table.empty() || nothingToRead(object)) return;
    dtpObjectDetailSelector* selector = getSelector(context, workspace, object, version, table, plan);
    if (selector == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, "addTable", "addTable - check should never be reached.");
        return;
    }
    selector->tableIDs.insert(dtpAttribID::Factory::createNoSource(table));
    selector->assetForm = imageType();
    selector->tableForm = 2;
}

void dtpQueryHolder::addAttribGroup(const dtpAttribID& group, const dtpContextID& context,
                                    const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
                                    const std::wstring& version, const std::wstring& plan,
                                    const std::set<dtpAttribID>& attributes) {
    if (group.empty() || nothingToRead(object)) return;
    dtpObjectDetailSelector* selector = getSelector(context, workspace, object, version, group, plan);
    if (selector == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, "addAttribGroup",
                               "addAttribGroup - check should never be reached.");
        return;
    }
    // The group's source reference has done its work in getSelector; only the id and the wanted
    // attributes are stored.
    dtpAttribGroupSelector groupSelector;
    groupSelector.attributeGroupID = group.id;
    groupSelector.attribIDs = attributes;
    selector->attribGroupSelectors.insert(groupSelector);
}

// Descends into the repeat called name, opening the default request if none is active. Without an
// object nothing is pushed, and the matching leaveRepeat reports a stack that is too short.
void dtpQueryHolder::enterRepeat(const std::wstring& name) {
    if (fSelectorStack.empty()) {
        setRootQuery(fDefaultContext, fDefaultWorkspace, fDefaultObject, fDefaultVersion, fDefaultPlan);
    }
    // Still no request (setRootQuery has reported it): no selector to descend from.
    if (fSelectorStack.empty()) return;
    fSelectorStack.push_back(fSelectorStack.back()->getSelector(name));
}

// Pops the top without checking that a repeat put it there, so repeats and references must be
// closed in reverse order of opening.
void dtpQueryHolder::leaveRepeat() {
    if (fSelectorStack.size() < 2) {
        dtpReportError::method(__FILE__, __LINE__, "leaveRepeat", "leaveRepeat not enough selectors in the stack");
        return;
    }
    fSelectorStack.pop_back();
}

// Copies the requests and leaves the holder unchanged, so collecting can go on.
std::vector<dtpObjectDetailRequest> dtpQueryHolder::getQueryRequests() const {
    std::vector<dtpObjectDetailRequest> requests;
    requests.reserve(fRootRequests.size());
    for (const auto& request : fRootRequests) requests.push_back(*request);
    return requests;
}

// Moves the requests out and empties the holder except for its defaults, so it can collect anew.
// Close references and repeats before this call, since their selectors and records go too.
std::vector<dtpObjectDetailRequest> dtpQueryHolder::takeQueryRequests() {
    // The index reads the requests' texts: it goes before they are moved out.
    fRequestIndex.clear();
    std::vector<dtpObjectDetailRequest> requests;
    requests.reserve(fRootRequests.size());
    for (const auto& request : fRootRequests) requests.push_back(std::move(*request));
    fRootRequests.clear();
    fActiveRoot = nullptr;
    fSelectorStack.clear();
    fFrameDescents.clear();
    return requests;
}
