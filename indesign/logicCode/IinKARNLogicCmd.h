#pragma once

// The logic plug-in's command facade on the host's utilities object: what does not belong
// to one document. The user-interface plug-in calls it by position, so operations keep
// their order; a slot that fell out of use stays as a placeholder.

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTaskInfo.h"
#include "generic/dtpUserTypeDetail.h"
#include "generic/dtpWorkspaceID.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

// What failed while a user's action ran: whether anything did, and the reasons in words the
// user reads (the failed server calls' reasons when there were any, else the texts of the other
// failures; reports meant for the log alone give none).
struct inKARNCollectedFailures {
    bool failed = false;
    // A failed server call among them stands: the reader that met it did not ask again and was
    // answered. An action that went through does not take it back: it did not answer it.
    bool callsStand = false;
    std::vector<std::wstring> reasons;
    // Warnings met on the way, as they would have been shown: the action tells them once.
    std::vector<std::wstring> notes;
    // The first error alert as it would have been shown (a step's own words, with its detail),
    // and the first error report's text (a failed call's fault text, say): what an action that
    // names no step of its own tells instead.
    std::wstring firstAlert;
    std::wstring firstReport;
};

// Where a collection stood: the failures other than failed calls, and the error alerts, collected
// so far.
struct inKARNFailureMark {
    std::size_t otherFailures = 0;
    std::size_t alerts = 0;
};

class dtpAttributeGroupDetail;
class dtpContextDetail;
class dtpKARNObjectRef;
class dtpKARNPageItemDataHolder;
class dtpObjectDetail;
class dtpObjectDetailRequest;
class dtpObjectTypeDetail;
class dtpObjectWriteDetail;
struct dtpSearchParameters;
class dtpTableTypeDetail;
class dtpTransformation;
class dtpTypeAheadSearchParams;
class dtpTypeAheadSearchResult;
class dtpVersionDetail;
class dtpWorkspaceDetail;

class IinKARNLogicCmd : public IPMUnknown {
public:
    // Server connection.
    virtual bool isConnected() = 0;
    virtual bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                              const std::wstring& proxyServer, int proxyPort, const std::wstring& proxyUser,
                              const std::string& proxyPassword) = 0;
    virtual void reload() = 0;
    virtual void reserved6() = 0;
    virtual const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail() = 0;
    virtual const std::vector<dtpContextDetail>& getContextDetail() = 0;
    virtual std::wstring getContextName(const dtpContextID& context) = 0;
    virtual std::wstring getWorkspaceName(const dtpWorkspaceID& workspace) = 0;

    // Server metadata and objects.
    virtual std::vector<dtpObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                               bool standardIcons) = 0;
    virtual dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                const dtpUserTypeDetail::ID& userType) = 0;
    virtual const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& context) = 0;
    virtual std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context,
                                                             const dtpWorkspaceID& workspace,
                                                             const dtpAttribID& referenceType) = 0;
    virtual std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) = 0;
    virtual std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) = 0;
    virtual std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) = 0;
    virtual dtpAttributeGroupDetail getAttributeGroupDetail(const dtpAttribID& group, const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace, bool recursive) = 0;
    virtual dtpAttributeGroupDetail getPathForTemplate(const std::wstring& id, bool isGroup,
                                                       const dtpContextID& context,
                                                       const dtpWorkspaceID& workspace) = 0;
    virtual std::vector<dtpTypeAheadSearchResult> typeAheadSearch(const dtpTypeAheadSearchParams& parameters) = 0;
    virtual void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                     const std::set<dtpAttribID>& attributes) = 0;
    virtual const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpAttribID& attribute) = 0;
    // The names failed calls could not bring are asked for again by the next question.
    virtual void askUnreadAttributeNamesAgain() = 0;
    // The name getAttributeName would give without asking the server; null when it would ask.
    virtual const std::wstring* knownAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                   const dtpAttribID& attribute) = 0;
    virtual std::vector<dtpTransformation> getTransformations(const dtpContextID& context,
                                                              const dtpWorkspaceID& workspace,
                                                              const std::wstring& typeID, bool typeIsAttribute) = 0;

    // Workflow tasks and versions.
    virtual std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) = 0;
    virtual dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) = 0;
    virtual dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel,
                                    const std::vector<dtpTaskInfo::Variable>& variables,
                                    const std::wstring& note) = 0;
    virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID) = 0;

    // Tags, selections and documents.
    // Wraps the range of the item's text in a tag, as one undoable step; false, with
    // nothing changed, when the item refuses.
    virtual bool createTag(const UIDRef& item, long start, long end, dtpPlaceData::TagType tagType,
                           dtpPlaceData& placeData) = 0;
    virtual bool callWorkbench(const dtpKARNPageItemDataHolder& item) = 0;
    virtual dtpKARNPageItemDataHolder getDataForSelection(const UIDRef& item, long start, long end) = 0;
    virtual std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context,
                                                               const dtpWorkspaceID& workspace,
                                                               const std::wstring& parentID) = 0;
    virtual void flushTemplateCache() = 0;
    virtual int getObjectTypeKind(const dtpKARNObjectRef& object) = 0;
    virtual const std::wstring& getPrefetchedObjectUserType(const dtpKARNObjectRef& object) = 0;
    // The new document, open in the host; the null reference when none was made.
    virtual UIDRef createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& context,
                                     const dtpWorkspaceID& workspace) = 0;
    virtual UIDRef createDocForVariant(const dtpObjectDetail& plan, const std::wstring& variant) = 0;
    virtual dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail) = 0;
    // The object as the server stores it: its values in the server's own markup, not in the
    // client's format; a default detail (empty object reference) when the reply holds none or
    // several objects.
    virtual dtpObjectDetail getStoredObjectDetail(const dtpObjectDetailRequest& request) = 0;
    // Whether a value the server stores is the one written in the server's markup: the same,
    // or what the written markup puts on a page, the stored value read as markup or as a plain
    // text (a text attribute keeps the characters its written markup stands for).
    virtual bool storesAsWritten(const std::wstring& written, const std::wstring& stored) = 0;
    // The main workspace of the server connection.
    virtual dtpWorkspaceID getMainWorkspaceID() const = 0;
    virtual void adornPageItems(const UIDList& items, bool add) = 0;
    // For a group: the bits of what its members lost (1 the delete flag, 2 the data source).
    virtual int setForTemplateSection(const UIDRef& item) = 0;
    virtual UIDRef openDBDocumentForActualPage(const dtpObjectDetail& actualPage) = 0;
    virtual UIDRef openDBDocument(const dtpKARNObjectRef& object, const dtpContextID& context) = 0;
    // The update records writing the range back would give, only those that change
    // something on the server.
    virtual std::map<dtpPageItemIDData, dtpFrameUpdateData> getWritebackData(const UIDRef& item, long start,
                                                                             long end) = 0;
    // Paginates the sections below a publication or publication section, in the version.
    virtual void autoPlaceBelow(const dtpKARNObjectRef& object, const dtpVersionDetail& version) = 0;
    virtual std::string getLogicBuild() const = 0;
    virtual std::wstring getAssetLocation() const = 0;
    // Replays the action files of a recorded log folder, in the order they were recorded.
    virtual void runRecordedMessages(const std::string& folder) = 0;
    virtual std::wstring getConfigValue(const std::wstring& key) = 0;
    virtual std::vector<std::wstring> getNodeFilters() = 0;
    // True when the range can be wrapped in a new tag without cutting a tag it meets.
    virtual bool isValidTagRange(const UIDRef& item, long start, long end) const = 0;
    // Server calls that could not ask the server (a fault, a transport error, a reply that
    // cannot be read), numbered in order since the plug-in loaded: a caller tells whether its
    // calls failed by asking, with the number before them, whether one failed since, also where an
    // empty answer looks alike.
    virtual unsigned long getFailedCallCount() const = 0;
    // Whether a call that failed after the one numbered `count` still stands: the reader that
    // asked it did not ask its request again and was answered since.
    virtual bool hasFailedCallSince(unsigned long count) const = 0;
    // A reader (dtpFailedRequests): the code that reads one thing and goes on with the answer.
    // The calls between beginReading and its endReading are the reader's; a failure is taken
    // back only by the same reader's request asked again and answered.
    virtual unsigned long newReader() = 0;
    virtual void beginReading(unsigned long reader) = 0;
    virtual void endReading() = 0;
    // Of those, the writing calls (object and document writes, task locks and releases) whose
    // answer was lost after the request went out: the server may have carried them out.
    virtual unsigned long getLostAnswerCount() const = 0;
    // Ends the login as a refused one does: the credentials and the server caches go, and
    // isConnected answers false until the next login.
    virtual void logout() = 0;

    // From here to endCollectingFailures the failures the plug-in would show in alerts one by
    // one (failed server calls, error reports and error alerts) are logged and collected for the
    // action to tell once; questions and alerts that ask for a choice are shown as before.
    // Collections nest: only the outermost end hands over what was collected.
    virtual void beginCollectingFailures() = 0;
    virtual inKARNCollectedFailures endCollectingFailures() = 0;
    // Whether a failure collected so far stands: its reader did not ask again and was answered.
    virtual bool collectedFailuresStand() const = 0;
    // An operation that went through in full takes back the failures other than failed calls,
    // and the error alerts, collected since its mark; failed calls go only with their requests.
    virtual inKARNFailureMark collectedFailuresMark() const = 0;
    virtual void completedSince(const inKARNFailureMark& mark) = 0;
};
