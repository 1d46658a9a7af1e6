#pragma once

// The user-interface plug-in's only road to the server: each operation asks the logic
// plug-in's command facade on the host's utilities object and hands its answer back as it
// came. Without the logic plug-in an operation logs the assertion "logicCmd" and answers a
// neutral value (false, empty, nothing done). A login is refused when the two plug-ins do not
// come from the same build.

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dbInterface/dtpAttributeGroupDetail.h"
#include "generic/dbInterface/dtpContextDetail.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dbInterface/dtpTableTypeDetail.h"
#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "generic/dbInterface/dtpTypeAheadSearchResult.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpObjectTypeDetail.h"
#include "generic/dtpSearchParameters.h"
#include "generic/dtpServiceResult.h"
#include "generic/dtpTaskInfo.h"
#include "generic/dtpTransformation.h"
#include "generic/dtpUserTypeDetail.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpWorkspaceDetail.h"
#include "generic/dtpWorkspaceID.h"

#include <set>
#include <string>
#include <vector>

class dtpUIDBInterface {
public:
    static bool isConnected();
    // Compares this plug-in's build stamp with the logic plug-in's first: on a difference an
    // error alert shows both and nothing is sent to the server.
    static bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                             const std::wstring& proxyServer, int proxyPort, const std::wstring& proxyUser,
                             const std::string& proxyPassword);
    static void reload();
    // Ends the login: isConnected answers false until the next one.
    static void logout();
    // References into the logic plug-in's caches: callers copy what they keep.
    static const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail();
    static const std::vector<dtpContextDetail>& getContextDetail();
    static std::wstring getContextName(const dtpContextID& context);
    static std::wstring getWorkspaceName(const dtpWorkspaceID& workspace);
    static std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                                bool standardIcons);
    static dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                               const dtpUserTypeDetail::ID& userType);
    static const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& context);
    static const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& context);
    static const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& context);
    static const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& context);
    static std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests);
    static std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters);
    static std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request);
    static dtpAttributeGroupDetail getAttributeGroupDetail(const dtpAttribID& group, const dtpContextID& context,
                                                           const dtpWorkspaceID& workspace, bool recursive);
    static dtpAttributeGroupDetail getPathForTemplate(const std::wstring& id, bool isGroup,
                                                      const dtpContextID& context, const dtpWorkspaceID& workspace);
    static std::vector<dtpTypeAheadSearchResult> typeAheadSearch(const dtpTypeAheadSearchParams& parameters);
    static std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace,
                                                            const dtpAttribID& referenceType);
    static void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                    const std::set<dtpAttribID>& attributes);
    static const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                const dtpAttribID& attribute);
    // The name getAttributeName would give without asking the server; null when it would ask.
    // The names failed calls could not bring are asked for again by the next question.
    static void askUnreadAttributeNamesAgain();
    static const std::wstring* knownAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpAttribID& attribute);
    static std::vector<dtpTransformation> getTransformations(const dtpContextID& context,
                                                             const dtpWorkspaceID& workspace,
                                                             const std::wstring& typeID, bool typeIsAttribute);
    static std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID);
    static dtpTaskInfo lockTask(const dtpTaskInfo::ID& task);
    static dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel,
                                   const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note);
    static std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context,
                                                              const dtpWorkspaceID& workspace,
                                                              const std::wstring& parentID);
    // Status "Internal Error" without the logic plug-in.
    static dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail);
    // The object with its values in the server's own markup, as a write sends them; a default
    // detail when the reply holds none or several objects, and without the logic plug-in.
    static dtpObjectDetail getStoredObjectDetail(const dtpObjectDetailRequest& request);
    // Whether a stored value is the one written, in whatever form the server keeps it; false
    // without the logic plug-in.
    static bool storesAsWritten(const std::wstring& written, const std::wstring& stored);
    // -1 without the logic plug-in.
    static int getObjectTypeKind(const dtpKARNObjectRef& object);
    // "Main" without the logic plug-in.
    static dtpWorkspaceID getMainWorkspaceID();
    static const std::wstring& getPrefetchedObjectUserType(const dtpKARNObjectRef& object);
    static dtpVersionDetail getVersionDetail(const std::wstring& versionID);
    static std::wstring getConfigValue(const std::wstring& key);
    static std::vector<std::wstring> getNodeFilters();

    // True when the status is exactly "OK"; otherwise the status is reported as an error
    // (log line and alert) and the answer is false.
    static bool isOK(const dtpServiceResult& result);
    // As isOK, but an empty status (no answer came: the failure was told where it happened,
    // or the logic plug-in is missing) answers false without telling it a second time.
    static bool isAnsweredOK(const dtpServiceResult& result);

    // The logic plug-in's number of the latest server call that could not ask the server; 0
    // without it.
    static unsigned long failedCalls();
    // Whether a call that failed after the one numbered `count` still stands: its request was not
    // asked again and answered since. False without the logic plug-in.
    static bool failedCallSince(unsigned long count);
    // Taken before some server calls: whether one of them failed since, also where a failed
    // answer reads like an empty one, and was not asked again and answered. The failure was told
    // where it happened.
    class FailureMark {
    public:
        FailureMark() : fCalls(failedCalls()) {}
        bool failedSince() const { return failedCallSince(fCalls); }

    private:
        unsigned long fCalls;
    };

    // A reader: the code that reads one thing and goes on with the answer. A failure a read met
    // is taken back only when the same reader asks again and is answered; another reader's
    // answer for the same request is that reader's own. The calls made while a Reading is the
    // innermost are its reader's: a new one, or one kept to ask again with. Nothing without the
    // logic plug-in.
    static unsigned long newReader();
    class Reading {
    public:
        Reading() : Reading(newReader()) {}
        explicit Reading(unsigned long reader);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
        unsigned long reader() const { return fReader; }

    private:
        unsigned long fReader;
        bool fBegun = false;
    };
    // Reads as a reader of its own; when a call of the read failed, the same reader reads once
    // more, and what it is answered then takes back what failed the first time.
    template <class Read>
    static void readAskingAgainOnce(Read&& read) {
        const Reading reading;
        const FailureMark mark;
        read();
        if (mark.failedSince()) read();
    }

    // The logic plug-in's count of writing calls whose answer was lost after the request went
    // out (the server may have carried them out); 0 without it.
    static unsigned long lostAnswers();
    // Taken before a writing call: whether its answer was lost, so that only a look at the
    // server tells whether it was done.
    class LostAnswerMark {
    public:
        LostAnswerMark() : fLost(lostAnswers()) {}
        bool lostSince() const { return lostAnswers() != fLost; }

    private:
        unsigned long fLost;
    };

    // True when both plug-ins come from the same build; otherwise the user is told and false.
    static bool sameBuild();

    // While a user's action runs, the failures the logic plug-in would show in alerts one by one
    // (its failed server calls, its error reports and error alerts) and this plug-in's own error
    // reports are collected instead; the action tells them once, in words, under the step that
    // failed. Its warnings are collected too: they explain a failure that has no other reason,
    // and an action that went through tells them once at its end. Only the outermost scope
    // collects: one opened inside it hands the step it tells to it, which tells it. Questions and
    // alerts that ask for a choice are shown as before.
    class FailureScope {
    public:
        // The step is told when the scope ends with failures nobody took or told. An action
        // without a step of its own (null) tells, when it failed, the first error alert it
        // would have shown, else the first error report's text.
        explicit FailureScope(const char* step);
        ~FailureScope();
        FailureScope(const FailureScope&) = delete;
        FailureScope& operator=(const FailureScope&) = delete;

        // Ends the collection: the reasons in words, one a line; failed tells whether anything
        // failed. The scope tells nothing afterwards.
        std::wstring take(bool* failed = nullptr);
        // Ends the collection and tells the user once: the step's text, the reasons below it.
        void tellFailure(const char* step);
        // As tellFailure, only when something failed.
        void tellIfFailed(const char* step);
        // As tellIfFailed, for an action that went through all the same: what it did (`done`)
        // goes first in the one alert that tells what failed, or with the warnings met on the
        // way. Whether it told; when not, the action tells what it did itself.
        bool tellWithOutcome(const char* step, const std::wstring& done);
        // The action went through in full: what failed on the way was recovered from and stays
        // in the log; only its warnings are told, once.
        void completed();
        // Whether a failure collected so far in the action stands (its request was not asked
        // again and answered): an action that went through with one is undone whole.
        bool failedSoFar() const;

        // This plug-in's own error report or error alert, in words (empty: for the log alone),
        // and as it would have been shown: true when a scope collected it, so that it is not
        // shown.
        static bool collect(const std::wstring& words, const std::wstring& shown, bool report);

    private:
        bool end(const char* step, bool tellAlways, bool done, const std::wstring& outcome = {});

        const char* fStep;
        bool fOutermost;
        bool fOpen;
        // Inside another scope: what had been collected when this one began. Its completion
        // takes back only what was collected since: what the enclosing action met before it, or
        // meets after it, is the action's and stays.
        bool fOwnFailedAtStart = false;
        unsigned long fCallsAtStart = 0;
        std::size_t fReasonsAtStart = 0;
        bool fHadAlert = false;
        bool fHadReport = false;
        const char* fInnerStepAtStart = nullptr;
        // The logic plug-in's mark (its other failures and error alerts collected).
        std::size_t fLogicFailuresAtStart = 0;
        std::size_t fLogicAlertsAtStart = 0;
    };

    // Taken, while a user's action collects its failures, before a writing call whose answer may
    // be lost: when the server shows the call done after all, or the action tells its outcome in
    // words of its own, recovered() takes back what the action collected since (the lost answer,
    // the look-up), which stays in the log. Failures collected before it are kept.
    class Recoverable {
    public:
        Recoverable();
        Recoverable(const Recoverable&) = delete;
        Recoverable& operator=(const Recoverable&) = delete;
        void recovered();

    private:
        bool fCollecting;
        bool fFailed = false;
        std::size_t fReasons = 0;
        bool fHadAlert = false;
        bool fHadReport = false;
    };

    // This plug-in's build stamp, written by the same build step as the logic plug-in's.
    static const std::string& getUIBuild();
    // Stands in another build's stamp for this plug-in, until the next process reset.
    static void setUIBuild(const std::string& stamp);
};
