/*
 * Forwards the user interface's questions to the bridge, filling in the workspace, version and
 * display context it keeps, and announces changes through subjects. A login runs in a fixed order:
 * authenticate, drop the icons, restore the version, notify the panels, and undo everything when a
 * later step fails. Whether a server call failed is learnt from a FailureMark set before the call,
 * not from the returned value. Icons live in one owned list with a name index into it. Calls made
 * for rows share a pair of flags that hold back further calls after a failure.
 */
#include "generic/ui/dtpUIDBFacade.h"

#include "generic/ui/dtpUIDTPAdaptor.h"

#include "generic/ui/dtpUIBuiltInIcons.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpProcessSingleton.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <array>

DbConnectionChange DbConnectionChange::it;
DbContextWorkspaceChange DbContextWorkspaceChange::it;
DbTemplateTypeChange DbTemplateTypeChange::it;

namespace {

// The icons the plug-in brings, in the order they are registered: index 0 is the first.
struct BuiltInIcon {
    const wchar_t* name;
};

constexpr std::array<BuiltInIcon, 30> kBuiltInIcons = {{
    {L"Adaptor.gif"},
    {L"MissingImage.gif"},
    {L"folderc.gif"},
    {L"noimage.gif"},
    {L"MissingIcon.gif"},
    {L"FlatPlannerPage.gif"},
    {L"Asset.gif"},
    {L"Attribute.gif"},
    {L"AttributeGroup.gif"},
    {L"Classification.gif"},
    {L"EntityNode.png"},
    {L"PlannedPage.gif"},
    {L"Product.gif"},
    {L"ProductFamily.gif"},
    {L"Publication.gif"},
    {L"PublicationDocument.gif"},
    {L"PublicationGroup.gif"},
    {L"PublicationSection.gif"},
    {L"ReferenceType.gif"},
    {L"TableTypes.gif"},
    {L"TableTypesGroup.gif"},
    {L"Version.gif"},
    {L"TermsList.gif"},
    {L"PageTemplate.gif"},
    {L"ProductTemplate.png"},
    {L"PublicationTemplate.png"},
    {L"ProductReference.gif"},
    {L"AssetReference.gif"},
    {L"ClassificationReference.gif"},
    {L"EntityReference.gif"},
}};

// Each built-in icon's file, copied out of the plug-in's built-in files when it loads; empty
// for a name the plug-in does not bring.
std::array<std::vector<std::uint8_t>, kBuiltInIcons.size()> builtInIconBytes() {
    // Files are matched by name, not by position, so the two lists may differ in order; a file
    // that is not listed above is passed over.
    std::array<std::vector<std::uint8_t>, kBuiltInIcons.size()> bytes;
    std::map<std::wstring, std::size_t> slots;
    for (std::size_t index = 0; index < kBuiltInIcons.size(); ++index) slots[kBuiltInIcons[index].name] = index;
    for (const dtpUIBuiltInIconFile& file : dtpUIBuiltInIconFiles()) {
        const auto slot = slots.find(dtpKARNStringUtils::fromUTF8(file.name));
        if (slot != slots.end()) bytes[slot->second].assign(file.text.begin(), file.text.end());
    }
    return bytes;
}

// Filled during static initialisation, which works because kBuiltInIcons is constexpr and so is
// ready before it.
const std::array<std::vector<std::uint8_t>, kBuiltInIcons.size()> kBuiltInIconBytes = builtInIconBytes();

}  // namespace

dtpUIDBFacade* dtpUIDBFacade::it() { return &dtpProcessSingleton<dtpUIDBFacade>::get(); }

dtpUIDBFacade::~dtpUIDBFacade() { clearIconCache(); }

// Runs on the first icon request and again after clearIconCache, so the bytes are handed over as
// copies and the array stays intact.
void dtpUIDBFacade::registerBuiltInIcons(UIDataFactory& factory) {
    for (std::size_t index = 0; index < kBuiltInIcons.size(); ++index) {
        UIData* made = factory.createUIDData(kBuiltInIconBytes[index]);
        // An icon the factory cannot make takes no slot, so positions in fIcons may differ from
        // those in kBuiltInIcons.
        if (!made) continue;
        // The size before the push is the position the new icon gets: with 30 icons cached, the
        // next one is index 30.
        fIconIndex[kBuiltInIcons[index].name] = fIcons.size();
        fIcons.push_back(made);
    }
}

// Looks in the cache first and asks the server only for a name not found there. The returned
// pointer stays owned by the facade and is valid until clearIconCache.
dtpUIDBFacade::UIData* dtpUIDBFacade::getUIData(const std::wstring& name, UIDataFactory& factory) {
    if (fIconIndex.empty()) registerBuiltInIcons(factory);
    auto found = fIconIndex.find(name);
    if (found != fIconIndex.end() && found->second < fIcons.size()) return fIcons[found->second];
    if (!dtpUIDBInterface::isConnected()) return nullptr;

    // Asked while rows are drawn too: the call is no fill of its own.
    std::vector<dtpObjectTypeDetail> types;
    if (!askServerForRow([&] {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpUIDBFacade",
                                 "dtpUIDBFacade::getUIData getting icon data for %s\n",
                                 dtpKARNStringUtils::toUTF8(name).c_str());
            types = dtpUIDBInterface::getObjectTypeDetail({name}, false);
        }))
        return nullptr;
    for (const dtpObjectTypeDetail& type : types) {
        // A type the server could not answer for is not remembered: the next call asks again.
        if (type.objectUserTypeID.empty() || !type.isOK()) continue;
        // A type that names a standard icon shares that icon's slot; one without a name gets an
        // icon of its own from the bytes sent.
        if (!type.iconName.empty()) {
            const auto standard = fIconIndex.find(type.iconName);
            if (standard != fIconIndex.end()) {
                fIconIndex[type.objectUserTypeID] = standard->second;
            } else {
                // The log keeps the developer's line; the user reads it in words.
                dtpLogMessage::error(__FILE__, __LINE__, __func__, "Couldn't find standard icon %ls for user type %ls\n",
                                     type.iconName.c_str(), type.objectUserTypeID.c_str());
                const std::wstring told =
                    dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUITypeIconMissingKey") + L" " +
                    type.objectUserTypeID + L" (" + type.iconName + L")";
                dtpReportError::method(__FILE__, __LINE__, __func__, "%ls", told.c_str());
                // Remembering slot 0 for the type means the missing icon is reported once, not at
                // each draw, until the cache is cleared.
                fIconIndex[type.objectUserTypeID] = 0;
            }
            continue;
        }
        UIData* made = factory.createUIDData(std::vector<std::uint8_t>(type.icon.begin(), type.icon.end()));
        if (!made) continue;
        fIconIndex[type.objectUserTypeID] = fIcons.size();
        fIcons.push_back(made);
    }
    // The loop may have added the name, so it is looked up again. It is still absent when the
    // server gave no usable answer or the factory made nothing.
    found = fIconIndex.find(name);
    return found != fIconIndex.end() && found->second < fIcons.size() ? fIcons[found->second] : nullptr;
}

// Reusing a name only redirects the index: the former icon stays in the list until clearIconCache,
// so pointers already handed out remain valid.
dtpUIDBFacade::UIData* dtpUIDBFacade::cacheUIData(const std::wstring& name, std::vector<std::uint8_t> bytes,
                                                  UIDataFactory& factory) {
    UIData* made = factory.createUIDData(std::move(bytes));
    if (!made) return nullptr;
    fIconIndex[name] = fIcons.size();
    fIcons.push_back(made);
    return made;
}

// Pointers obtained from getUIData dangle after this, so holders have to ask again. The failure
// flags are reset as well, which lets rows call the server once more.
void dtpUIDBFacade::clearIconCache() {
    while (!fIcons.empty()) {
        delete fIcons.back();
        fIcons.pop_back();
    }
    fIconIndex.clear();
    fRowCallFailed = fRowsDrawnSinceFailure = false;
}

// Makes the call unless an earlier one failed in this action. With 50 uncached rows and a dead
// server, the first call fails and the other 49 return false at once.
bool dtpUIDBFacade::askServerForRow(const std::function<void()>& call) const {
    if (fRowCallFailed) return false;
    // The mark has to exist before the call, as it tells only of failures after its creation.
    const dtpUIDBInterface::FailureMark mark;
    call();
    if (!mark.failedSince()) return true;
    fRowCallFailed = true;
    // Only a draw that follows this failure may lift the block, so an earlier one is forgotten.
    fRowsDrawnSinceFailure = false;
    return false;
}

// Lifts the block at once, without waiting for a draw as rowsFilled does.
void dtpUIDBFacade::rowsOpened() const {
    fRowCallFailed = fRowsDrawnSinceFailure = false;
    dtpUIDBInterface::askUnreadAttributeNamesAgain();
}

bool dtpUIDBFacade::askForRow(const std::function<void()>& call) const {
    // Lifts the block only if rows were drawn since the failure, so the remaining rows of the same
    // fill stay blocked.
    rowsFilled();
    return askServerForRow(call);
}

const dtpContextID& dtpUIDBFacade::getDisplayContextID() const {
    return fDisplayContext.empty() ? fVersion.context : fDisplayContext;
}

bool dtpUIDBFacade::setVersion(const std::wstring& versionID, const dtpContextID& displayContext, bool notify,
                               bool silent, bool updateFollow) {
    return changeVersion(versionID, displayContext, notify, silent, updateFollow, false);
}

bool dtpUIDBFacade::setKnownVersion(const std::wstring& versionID, const dtpContextID& displayContext, bool notify,
                                    bool silent, bool updateFollow) {
    return changeVersion(versionID, displayContext, notify, silent, updateFollow, true);
}

// With notify the context change is announced even if nothing differed; a new display context
// forces the announcement, and silent suppresses it in either case. With updateFollow the follow
// flag is set anew from whether the display context is empty. With keepUnknown a version the
// server does not know counts as a failure instead of clearing the current one.
bool dtpUIDBFacade::changeVersion(const std::wstring& versionID, const dtpContextID& displayContext, bool notify,
                                  bool silent, bool updateFollow, bool keepUnknown) {
    // Taken before anything is assigned, because fDisplayContext is overwritten further down.
    const bool contextChanges = fDisplayContext.compare(displayContext) != 0;
    bool changed = true;
    if (fVersion.versionID.empty() || fVersion.versionID != versionID || contextChanges) {
        dtpObjectDetailRequest request(workspace(), fVersion.context,
                                       dtpKARNObjectRef::Factory::createVersionObjectRef(versionID),
                                       getDisplayContextID(), fVersion.versionID, L"");
        request.workspace = dtpUIDBInterface::getMainWorkspaceID();
        // A server that fails, or (when asked) one that does not know the version, leaves the
        // version and the display context as they were.
        const dtpContextID keptContext = fDisplayContext;
        const bool keptFollow = fFollowVersionContext;
        // The display context and the follow flag are changed before the server has answered, so a
        // failure has to put both back. Clearing notify also cancels the announcement that a
        // context change forced.
        const auto keep = [&] {
            fDisplayContext = keptContext;
            fFollowVersionContext = keptFollow;
            notify = false;
            changed = false;
        };
        if (contextChanges) {
            notify = true;
            fDisplayContext = displayContext;
        }
        // Has to come before the empty display context is filled from the new version below;
        // afterwards it would no longer show that the version's context is being followed.
        if (updateFollow) fFollowVersionContext = fDisplayContext.empty();
        // One mark covers both server calls, the path and the version detail.
        const dtpUIDBInterface::FailureMark mark;
        const std::vector<std::vector<dtpObjectDetail>> paths = dtpUIDBInterface::getPathsToObject(request);
        if (mark.failedSince()) {
            keep();
        } else if (paths.empty() || paths.front().size() < 2) {
            if (keepUnknown) {
                keep();
            } else {
                fVersion = dtpVersionDetail();
                versionName.clear();
                publicationName.clear();
            }
        } else {
            // Read into a local first, so that a failure leaves fVersion untouched.
            dtpVersionDetail detail = dtpUIDBInterface::getVersionDetail(versionID);
            if (mark.failedSince()) {
                keep();
            } else {
                fVersion = std::move(detail);
                const std::vector<dtpObjectDetail>& path = paths.front();
                // The version is the last entry and its publication the one before: for a path of
                // root, P and V, the names are V and P.
                versionName = path[path.size() - 1].name;
                publicationName = path[path.size() - 2].name;
                if (fDisplayContext.empty()) fDisplayContext = fVersion.context;
            }
        }
    }
    // Also reached when version and context were already current, so a caller can use notify to
    // force a refresh.
    if (notify && !silent) DbContextWorkspaceChange::it.notify();
    return changed;
}

// Up to the accepted credentials a failure only replaces the stored failure texts; after that
// point each failure goes through undo, which logs out and empties the panels.
bool dtpUIDBFacade::authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                                 const std::wstring& proxyServer, int proxyPort, const std::wstring& proxyUser,
                                 const std::string& proxyPassword) {
    fLoginFailureKey.clear();
    fLoginFailureDetail.clear();
    if (dtpLog::it().isOn(dtpLog::MsgRecord, "commsState")) dtpLog::it().logConnectionDetails(server, user, password);
    // Plug-ins of two builds are told as such, before any server call.
    if (!dtpUIDBInterface::sameBuild()) return false;
    // Whatever fails on the way is told once, by the caller, under the step that failed.
    dtpUIDBInterface::FailureScope failures("0xa7b00kinKARNCDBLoginProblemKey");
    if (!dtpUIDBInterface::authenticate(server, user, password, proxyServer, proxyPort, proxyUser, proxyPassword)) {
        fLoginFailureDetail = failures.take();
        return false;
    }
    // From here on the former login's icons and version are gone, whatever the later steps bring.
    clearIconCache();
    fVersion = dtpVersionDetail();
    versionName.clear();
    publicationName.clear();
    const dtpKARNAppDataHolder& preferences = dtpKARNUtils::getKARNAppDataHolder(false);
    const dtpContextID restored(preferences.displayContext);
    // A login that cannot be completed is undone: never a login without a version, nor one
    // whose panels could not be filled. What the undoing itself reports belongs to the same
    // failure.
    const dtpUIDBInterface::FailureMark mark;
    // The failures are taken after abandonLogin, so that what logging out and emptying the panels
    // report is included.
    const auto undo = [&](const char* step) {
        abandonLogin(step);
        fLoginFailureDetail = failures.take();
        return false;
    };
    // Restored silently, because the connection change announced next makes the panels fill
    // anyway. An unknown version is no failure here: it leaves the version empty for the dialog
    // below.
    if (!setVersion(preferences.version, restored, false, true, true))
        return undo("0xa7b00kinKARNCDBRestoreVersionFailedKey");
    DbConnectionChange::it.notify();
    // The mark was set before the version was restored, so this catches server calls that failed
    // while observers filled their panels.
    if (mark.failedSince()) return undo("0xa7b00kinKARNCDBPanelsFailedKey");
    if (fVersion.versionID.empty() && dtpUIDBInterface::isConnected()) {
        dtpUIDTPAdaptor::openChooseVersionDialog();
        // The two tests differ only in the step they name: no version was set after a failed call,
        // or one was set but some call failed along the way.
        if (fVersion.versionID.empty() && mark.failedSince())
            return undo("0xa7b00kinKARNCDBChooseVersionFailedKey");
        if (mark.failedSince()) return undo("0xa7b00kinKARNCDBPanelsFailedKey");
    }
    return true;
}

// Logs out and clears the state before notifying, so observers that refresh find neither a
// connection nor a version. Returns false so that it can end a failed login.
bool dtpUIDBFacade::abandonLogin(const char* step) {
    dtpUIDBInterface::logout();
    clearIconCache();
    fVersion = dtpVersionDetail();
    versionName.clear();
    publicationName.clear();
    // The panels filled for the login empty again.
    DbConnectionChange::it.notify();
    fLoginFailureKey = step;
    return false;
}

// The bridge reloads and the icons go before observers are told, since they may ask for both at
// once. The current version is kept.
void dtpUIDBFacade::reload() {
    dtpUIDBInterface::reload();
    clearIconCache();
    DbConnectionChange::it.notify();
}

dtpObjectDetailRequest dtpUIDBFacade::createObjectDetailRequest(const dtpKARNObjectRef& object) const {
    return dtpObjectDetailRequest(workspace(), fVersion.context, object, getDisplayContextID(), fVersion.versionID, L"");
}

// Differs from createObjectDetailRequest in reading from the main workspace instead of the current
// version's.
dtpObjectDetailRequest dtpUIDBFacade::createPublicationObjectDetailRequest(const dtpKARNObjectRef& object) const {
    return dtpObjectDetailRequest(dtpUIDBInterface::getMainWorkspaceID(), fVersion.context, object,
                                  getDisplayContextID(), fVersion.versionID, L"");
}

std::vector<dtpObjectDetail> dtpUIDBFacade::getObjectList(const std::vector<dtpObjectDetailRequest>& requests) const {
    return dtpUIDBInterface::getObjectList(requests);
}

dtpObjectDetail dtpUIDBFacade::getObjectDetail(const dtpObjectDetailRequest& request) const {
    std::vector<dtpObjectDetail> details = getObjectList({request});
    if (!details.empty()) return std::move(details.front());
    // A default detail says "OK": nothing came, and the status must not say otherwise.
    dtpObjectDetail nothing;
    nothing.status.clear();
    return nothing;
}

// Writes the workspace and context into the caller's parameters, unlike typeAheadSearch, which
// works on a copy.
std::vector<dtpObjectDetail> dtpUIDBFacade::search(dtpSearchParameters& parameters, bool mainWorkspace) const {
    parameters.workspace = mainWorkspace ? dtpUIDBInterface::getMainWorkspaceID() : workspace();
    parameters.context = getDisplayContextID();
    return dtpUIDBInterface::search(parameters);
}

std::vector<dtpTypeAheadSearchResult> dtpUIDBFacade::typeAheadSearch(const dtpTypeAheadSearchParams& parameters) const {
    dtpTypeAheadSearchParams request(parameters);
    request.context = getDisplayContextID();
    request.workspace = workspace();
    return dtpUIDBInterface::typeAheadSearch(request);
}

dtpAttributeGroupDetail dtpUIDBFacade::getAttributeGroupDetail(const dtpAttribID& group, bool recursive) const {
    return dtpUIDBInterface::getAttributeGroupDetail(group, getDisplayContextID(), workspace(), recursive);
}

dtpAttributeGroupDetail dtpUIDBFacade::getPathForTemplate(const std::wstring& id, bool isGroup) const {
    return dtpUIDBInterface::getPathForTemplate(id, isGroup, getDisplayContextID(), workspace());
}

// The outcome is not reported: after a failure, getAttributeName falls back to the identifier for
// names that are not known.
void dtpUIDBFacade::cacheAttributeNames(const std::set<dtpAttribID>& attributes) const {
    askForRow([&] { dtpUIDBInterface::cacheAttributeNames(getDisplayContextID(), workspace(), attributes); });
}

std::wstring dtpUIDBFacade::getAttributeName(const dtpAttribID& attribute) const {
    // A known name is answered without askForRow, so it neither counts as a fill nor is held back
    // by an earlier failure.
    if (const std::wstring* known = dtpUIDBInterface::knownAttributeName(getDisplayContextID(), workspace(), attribute))
        return *known;
    // The identifier is preset because askForRow may skip the call, which then leaves it as the
    // answer.
    std::wstring name = attribute.id;
    askForRow([&] { name = dtpUIDBInterface::getAttributeName(getDisplayContextID(), workspace(), attribute); });
    return name;
}

std::vector<dtpAttributeDetail> dtpUIDBFacade::getRefAttributes(const dtpAttribID& referenceType) const {
    return dtpUIDBInterface::getRefAttributes(getDisplayContextID(), workspace(), referenceType);
}

std::vector<dtpTableTypeDetail> dtpUIDBFacade::getTableTypeDetail(const std::wstring& parentID) const {
    return dtpUIDBInterface::getTableTypeDetail(getDisplayContextID(), workspace(), parentID);
}

std::vector<dtpTransformation> dtpUIDBFacade::getTransformations(const std::wstring& typeID,
                                                                 bool typeIsAttribute) const {
    return dtpUIDBInterface::getTransformations(getDisplayContextID(), workspace(), typeID, typeIsAttribute);
}

dtpUserTypeDetail dtpUIDBFacade::getUserTypeDetail(const dtpUserTypeDetail::ID& userType) const {
    return dtpUIDBInterface::getUserTypeDetail(getDisplayContextID(), workspace(), userType);
}

// Sets up the current version first and replaces it only when a document is there and lists drop
// versions, so without them the current version stands.
void dtpUIDBFacade::init(dtpPlaceData& placeData) const {
    placeData.init(dtpUIDBInterface::getVersionDetail(fVersion.versionID));
    dtpKARNDocDataHolder document;
    if (!dtpKARNUtils::getKARNDocDataHolder(document) || document.dropVersions.empty()) return;
    // Both the identifiers and the detail of the current version have to go, or it would be placed
    // along with the document's own versions.
    placeData.versionObjectIDs.clear();
    placeData.clearVersionDetail();
    for (const std::wstring& version : document.dropVersions) placeData.addVersionObjectID(version);
}
