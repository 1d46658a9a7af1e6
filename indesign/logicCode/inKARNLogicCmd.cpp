// The facade's operations that hand the call to a server client and return its answer as
// it is.

#include "indesign/logicCode/inKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"

#include "generic/dbInterface/dtpAttributeGroupDetail.h"
#include "generic/dbInterface/dtpAttributeGroupInterface.h"
#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpContextDetail.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpObjectTypeInterface.h"
#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dbInterface/dtpObjectWriteInterface.h"
#include "generic/dbInterface/dtpReferenceTypeInterface.h"
#include "generic/dbInterface/dtpTableTypeDetail.h"
#include "generic/dbInterface/dtpTableTypeInterface.h"
#include "generic/dbInterface/dtpTaskInterface.h"
#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "generic/dbInterface/dtpTypeAheadSearchResult.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpMarkupReading.h"
#include "generic/dtpObjectTypeDetail.h"
#include "generic/dtpSearchParameters.h"
#include "generic/dtpTransformation.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpWorkspaceDetail.h"

bool inKARNLogicCmd::isConnected() {
    return dtpDBInterface::it()->isConnected();
}

// Credentials and proxy settings go to the client as given, and no copy stays in the facade.
// Nothing is checked on the way, neither an empty name nor the range of the port.
bool inKARNLogicCmd::authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                                  const std::wstring& proxyServer, int proxyPort, const std::wstring& proxyUser,
                                  const std::string& proxyPassword) {
    return dtpDBInterface::it()->authenticate(server, user, password, proxyServer, proxyPort, proxyUser,
                                              proxyPassword);
}

void inKARNLogicCmd::reload() {
    dtpDBInterface::it()->reload();
}

// The list is passed on by reference. The facade holds nothing that would keep it alive, so a
// caller that needs it beyond a reload or a logout takes a copy.
const std::vector<dtpWorkspaceDetail>& inKARNLogicCmd::getWorkspaceDetail() {
    return dtpDBInterface::it()->getWorkspaceDetail();
}

const std::vector<dtpContextDetail>& inKARNLogicCmd::getContextDetail() {
    return dtpDBInterface::it()->getContextDetail();
}

std::wstring inKARNLogicCmd::getContextName(const dtpContextID& context) {
    return dtpDBInterface::it()->getContextName(context);
}

std::wstring inKARNLogicCmd::getWorkspaceName(const dtpWorkspaceID& workspace) {
    return dtpDBInterface::it()->getWorkspaceName(workspace);
}

std::vector<dtpObjectTypeDetail> inKARNLogicCmd::getObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                                   bool standardIcons) {
    return dtpObjectTypeInterface::it()->getObjectTypeList(userTypeIDs, standardIcons);
}

dtpUserTypeDetail inKARNLogicCmd::getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                    const dtpUserTypeDetail::ID& userType) {
    return dtpObjectTypeInterface::it()->getUserTypeDetail(context, workspace, userType);
}

// The four lists of reference types differ only in the client method they call. No argument
// selects the kind, so a further kind needs a method of its own.
const std::vector<dtpAttributeDetail>& inKARNLogicCmd::getAssetReferenceList(const dtpContextID& context) {
    return dtpReferenceTypeInterface::it()->getAssetReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& inKARNLogicCmd::getProductReferenceList(const dtpContextID& context) {
    return dtpReferenceTypeInterface::it()->getProductReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& inKARNLogicCmd::getClassificationReferenceList(const dtpContextID& context) {
    return dtpReferenceTypeInterface::it()->getClassificationReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& inKARNLogicCmd::getEntityReferenceList(const dtpContextID& context) {
    return dtpReferenceTypeInterface::it()->getEntityReferenceTypeList(context);
}

std::vector<dtpAttributeDetail> inKARNLogicCmd::getRefAttributes(const dtpContextID& context,
                                                                 const dtpWorkspaceID& workspace,
                                                                 const dtpAttribID& referenceType) {
    return dtpAttributeGroupInterface::it()->getReferenceAttributes(context, workspace, referenceType);
}

// The requests travel as one list. The facade neither pairs the answers with them nor compares the
// numbers, so matching a detail to its request is left to the caller.
std::vector<dtpObjectDetail> inKARNLogicCmd::getObjectList(const std::vector<dtpObjectDetailRequest>& requests) {
    return dtpObjectRetrievalInterface::it()->getObjectDetail(requests);
}

std::vector<dtpObjectDetail> inKARNLogicCmd::search(const dtpSearchParameters& parameters) {
    return dtpObjectRetrievalInterface::it()->search(parameters);
}

std::vector<std::vector<dtpObjectDetail>> inKARNLogicCmd::getPathsToObject(const dtpObjectDetailRequest& request) {
    return dtpObjectRetrievalInterface::it()->getPathsToObject(request);
}

dtpAttributeGroupDetail inKARNLogicCmd::getAttributeGroupDetail(const dtpAttribID& group, const dtpContextID& context,
                                                                const dtpWorkspaceID& workspace, bool recursive) {
    return dtpAttributeGroupInterface::it()->getAttributeGroupDetail(group, context, workspace, recursive);
}

dtpAttributeGroupDetail inKARNLogicCmd::getPathForTemplate(const std::wstring& id, bool isGroup,
                                                           const dtpContextID& context,
                                                           const dtpWorkspaceID& workspace) {
    return dtpAttributeGroupInterface::it()->getPath(id, isGroup, context, workspace);
}

std::vector<dtpTypeAheadSearchResult> inKARNLogicCmd::typeAheadSearch(const dtpTypeAheadSearchParams& parameters) {
    return dtpObjectRetrievalInterface::it()->typeAheadSearch(parameters);
}

// The set drops duplicates before the client sees them: an attribute collected from three frames
// is handed over once.
void inKARNLogicCmd::cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const std::set<dtpAttribID>& attributes) {
    dtpAttributeGroupInterface::it()->cacheAttributeNames(context, workspace, attributes);
}

const std::wstring& inKARNLogicCmd::getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpAttribID& attribute) {
    return dtpAttributeGroupInterface::it()->getAttributeName(context, workspace, attribute);
}

void inKARNLogicCmd::askUnreadAttributeNamesAgain() {
    dtpAttributeGroupInterface::it()->askUnreadNamesAgain();
}

// Hands out a pointer where getAttributeName hands out a reference, so this answer can be null and
// must be tested before use.
const std::wstring* inKARNLogicCmd::knownAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                       const dtpAttribID& attribute) {
    return dtpAttributeGroupInterface::it()->knownAttributeName(context, workspace, attribute);
}

std::vector<dtpTransformation> inKARNLogicCmd::getTransformations(const dtpContextID& context,
                                                                  const dtpWorkspaceID& workspace,
                                                                  const std::wstring& typeID, bool typeIsAttribute) {
    return dtpAttributeGroupInterface::it()->getTransformations(context, workspace, typeID, typeIsAttribute);
}

std::vector<dtpTaskInfo> inKARNLogicCmd::getTaskList(const std::wstring& versionID) {
    return dtpTaskInterface::it()->getTaskList(versionID);
}

dtpTaskInfo inKARNLogicCmd::lockTask(const dtpTaskInfo::ID& task) {
    return dtpTaskInterface::it()->lockTask(task);
}

// The variables and the note are passed on with cancel set as well; the facade drops neither.
dtpTaskInfo inKARNLogicCmd::releaseTask(const dtpTaskInfo::ID& task, bool cancel,
                                        const std::vector<dtpTaskInfo::Variable>& variables,
                                        const std::wstring& note) {
    return dtpTaskInterface::it()->releaseTask(task, cancel, variables, note);
}

dtpVersionDetail inKARNLogicCmd::getVersionDetail(const std::wstring& versionID) {
    return dtpVersionInterface::it()->getVersionDetail(versionID);
}

bool inKARNLogicCmd::callWorkbench(const dtpKARNPageItemDataHolder& item) {
    return dtpInterfaceUtils::callWorkbench(item);
}

std::vector<dtpTableTypeDetail> inKARNLogicCmd::getTableTypeDetail(const dtpContextID& context,
                                                                   const dtpWorkspaceID& workspace,
                                                                   const std::wstring& parentID) {
    return dtpTableTypeInterface::it()->getTableTypeList(context, workspace, parentID);
}

void inKARNLogicCmd::flushTemplateCache() {
    dtpCachedDoc::flushCache();
}

int inKARNLogicCmd::getObjectTypeKind(const dtpKARNObjectRef& object) {
    return dtpDBInterface::it()->getObjectTypeKind(object);
}

const std::wstring& inKARNLogicCmd::getPrefetchedObjectUserType(const dtpKARNObjectRef& object) {
    return dtpObjectRetrievalInterface::it()->getPrefetchedObjectUserType(object);
}

dtpObjectWriteDetail inKARNLogicCmd::writeObject(const dtpObjectWriteDetail& detail) {
    return dtpObjectWriteInterface::writeObject(detail);
}

// Asks for a single object with the client's second argument set to false, which getObjectList
// does not pass. Do not replace one by the other, even for a list of one request.
dtpObjectDetail inKARNLogicCmd::getStoredObjectDetail(const dtpObjectDetailRequest& request) {
    return dtpObjectRetrievalInterface::it()->getObjectDetail(request, false);
}

// The written text goes first and the stored one second; both are strings, so the compiler would
// not notice an exchange.
bool inKARNLogicCmd::storesAsWritten(const std::wstring& written, const std::wstring& stored) {
    return dtpMarkupReading().standsFor(written, stored);
}

dtpWorkspaceID inKARNLogicCmd::getMainWorkspaceID() const {
    return dtpDBInterface::getMainWorkspaceID();
}

std::string inKARNLogicCmd::getLogicBuild() const {
    return dtpAuthenticateInterface::getPluginBuild();
}

std::wstring inKARNLogicCmd::getAssetLocation() const {
    return dtpObjectRetrievalInterface::it()->getAssetLocation();
}

std::wstring inKARNLogicCmd::getConfigValue(const std::wstring& key) {
    return dtpAuthenticateInterface::it()->getConfigValue(key);
}

std::vector<std::wstring> inKARNLogicCmd::getNodeFilters() {
    return dtpObjectRetrievalInterface::it()->getNodeFilters();
}

// Take the count before a step and hand it to hasFailedCallSince afterwards: with 3 read
// beforehand, 3 is the argument. This needs no failure collection.
unsigned long inKARNLogicCmd::getFailedCallCount() const {
    return dtpDBInterface::it()->failedCalls();
}

bool inKARNLogicCmd::hasFailedCallSince(unsigned long count) const {
    return dtpDBInterface::it()->failedSince(count);
}

unsigned long inKARNLogicCmd::getLostAnswerCount() const {
    return dtpDBInterface::it()->lostAnswers();
}

// Collections nest by depth. Two begins and two ends take the depth through 1, 2, 1, 0: only the
// first begin and the last end mark an action boundary, and the inner end returns an empty result
// while the entries stay. Until the depth is back at 0, errors and warnings are kept instead of
// shown, so an exit that skips endCollectingFailures silences later ones too.
void inKARNLogicCmd::beginCollectingFailures() {
    inKARNLogicFailureCollection::it().begin();
}

// A collected failure is stored with the failing request, its reader and the moment, and these
// three decide later whether an answer has settled it. The number taken here is what beginReading
// expects.
unsigned long inKARNLogicCmd::newReader() {
    return dtpFailedRequests::it().newReader();
}

void inKARNLogicCmd::beginReading(unsigned long reader) {
    dtpFailedRequests::it().beginReading(reader);
}

void inKARNLogicCmd::endReading() {
    dtpFailedRequests::it().endReading();
}

// True only during a collection and while a server reason stands. Other failures do not count, so
// this can be false although endCollectingFailures will report a failure. An answer that settles
// the failed request can turn true back to false.
bool inKARNLogicCmd::collectedFailuresStand() const {
    return inKARNLogicFailureCollection::it().failedSoFar();
}

// The mark is two list lengths, copied into the interface's own type. It fits only the collection
// it was taken in: the outermost end empties the lists, and an old mark of 2 would then keep two
// new failures.
inKARNFailureMark inKARNLogicCmd::collectedFailuresMark() const {
    const inKARNLogicFailureCollection::Mark mark = inKARNLogicFailureCollection::it().mark();
    return {mark.otherFailures, mark.alerts};
}

// Cuts the other failures and the alerts back to the mark. With a mark of 2 failures and 1 alert,
// lists grown to 4 and 3 shrink to 2 and 1; a list shorter than its mark stays as it is. Server
// reasons, notes and reports are untouched.
void inKARNLogicCmd::completedSince(const inKARNFailureMark& mark) {
    inKARNLogicFailureCollection::it().completedSince({mark.otherFailures, mark.alerts});
}

// The words of standing server reasons take precedence; those of other failures are returned only
// when there are none. The failed flag can be true with no words at all, because a failed step is
// added with empty text and tells itself through its alert, so test the flag and not the list. An
// end without a begin returns an empty result.
inKARNCollectedFailures inKARNLogicCmd::endCollectingFailures() {
    return inKARNLogicFailureCollection::it().end();
}

// Drops the user's details first and then the client's cache; the notify time is a static member,
// reset for the whole process. A failure collection in progress is not ended here.
void inKARNLogicCmd::logout() {
    dtpDBInterface* db = dtpDBInterface::it();
    db->userDetail.reset();
    db->clearCache();
    dtpDBInterface::nextNotifyTime = 0;
}
