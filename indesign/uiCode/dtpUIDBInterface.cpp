/*
 * Carries the user-interface plug-in's calls to the logic plug-in and gathers the failures met
 * during a user's action into one message at its end. A forwarding method looks up the command
 * facade through logicCmd, passes its arguments on and returns the answer, or a neutral value when
 * there is no facade. Failures are collected on two sides: the facade holds the logic plug-in's,
 * the process-wide OwnFailures record holds this plug-in's. The outermost FailureScope opens both,
 * inner scopes and Recoverable keep marks into them, and end or take closes both and merges what
 * they hold.
 */
#include "indesign/uiCode/dtpUIDBInterface.h"

#include "generic/dbInterface/dtpPluginBuild.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Alerts.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"

#include <algorithm>
#include <utility>

namespace {

// This plug-in's build stamp: the logic plug-in is built from the same header.
struct UIBuild {
    // A writable copy of the build macro, so that setUIBuild can replace it while the process
    // runs.
    std::string stamp = KARN_PLUGIN_BUILD;
};

// The value an operation that answers by reference gives without the logic plug-in; made
// on first use and kept for the process (a reset makes it anew).
template <class T>
struct Empty {
    // Const because one object is handed out by reference to all callers that ask for the same
    // type.
    const T value{};
};
template <class T>
const T& empty() {
    // The object belongs to the process singleton, so the returned reference stays good after the
    // call; a local default value would dangle.
    return dtpProcessSingleton<Empty<T>>::get().value;
}

// The logic plug-in's command facade; null, with the assertion logged under the caller's
// name, when the logic plug-in is not loaded.
InterfacePtr<IinKARNLogicCmd> logicCmd(const char* caller) {
    // Without a session there is nothing to query: the facade is then null, and the case is logged
    // and answered like a missing logic plug-in.
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> facade(
        static_cast<IinKARNLogicCmd*>(session != nullptr ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    if (!facade) dtpAssert::method(__FILE__, __LINE__, caller, "logicCmd");
    return facade;
}

}  // namespace

const std::string& dtpUIDBInterface::getUIBuild() { return dtpProcessSingleton<UIBuild>::get().stamp; }

void dtpUIDBInterface::setUIBuild(const std::string& stamp) { dtpProcessSingleton<UIBuild>::get().stamp = stamp; }

bool dtpUIDBInterface::authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                                    const std::wstring& proxyServer, int proxyPort, const std::wstring& proxyUser,
                                    const std::string& proxyPassword) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // The facade is tested first, so without the logic plug-in sameBuild is not run and the
    // assertion is logged once, under this method's name. The credentials go out after both tests
    // have passed.
    if (!facade || !sameBuild()) return false;
    return facade->authenticate(server, user, password, proxyServer, proxyPort, proxyUser, proxyPassword);
}

bool dtpUIDBInterface::sameBuild() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return false;
    // A missing facade has already answered false above, without an alert: the message below is
    // for two stamps that could be read and differ.
    const std::string logicBuild = facade->getLogicBuild();
    const std::string& uiBuild = getUIBuild();
    // Byte for byte: two plug-ins of different builds may not share one login.
    if (logicBuild == uiBuild) return true;
    // With the stamps "A1" and "B2" the alert's detail reads "UI: A1", then "Logic: B2" on the
    // next line.
    const std::string both = "UI: " + uiBuild + "\nLogic: " + logicBuild;
    dtpShowAlert::method(__FILE__, __LINE__, "authenticate", "0xa7b00kinKARNUIPluginBuildMissmatchKey",
                         dtpKARNStringUtils::fromUTF8(both), dtpLog::Error);
    return false;
}

namespace {

// What this plug-in's own reports said while the outermost scope was open, and what the scopes
// inside it told.
struct OwnFailures {
    // Set by the outermost scope's constructor and cleared when that scope ends or is taken. While
    // it is false, collect refuses reports and Recoverable does nothing.
    bool open = false;
    // Set by collect and by an inner scope that tells its step, so it can be true while reasons is
    // empty.
    bool failed = false;
    // Distinct, non-empty texts in the order they came. Scopes and Recoverable remember its length
    // and cut back to it, so new reasons must go at the end.
    std::vector<std::wstring> reasons;
    std::wstring firstAlert;
    std::wstring firstReport;
    // The step an inner scope told, with the failure; the first one told is the user's.
    const char* innerStep = nullptr;
    // What the logic plug-in had collected when a call that may yet be recovered from began:
    // kept for the scope, which tells it with the rest.
    inKARNCollectedFailures carried;
};

// One record for the whole process, shared by the scopes, Recoverable and collect. It comes back
// by reference, so changes made through it are seen by all of them.
OwnFailures& ownFailures() {
    return dtpProcessSingleton<OwnFailures>::get();
}

// Appends the texts not yet there and keeps the order: {A, B} with {B, C} gives {A, B, C}. Keeping
// what is already in place in front lets the earliest reason be read first.
void addOnce(std::vector<std::wstring>& texts, const std::vector<std::wstring>& more) {
    for (const std::wstring& text : more)
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
}

// What was collected first, then what was collected after it.
inKARNCollectedFailures merged(inKARNCollectedFailures first, const inKARNCollectedFailures& then) {
    // A failure or a standing failed call on either side marks the whole. The first texts are
    // filled from the later collection only where the earlier one has none, so the argument order
    // decides which alert is told.
    first.failed = first.failed || then.failed;
    first.callsStand = first.callsStand || then.callsStand;
    addOnce(first.reasons, then.reasons);
    addOnce(first.notes, then.notes);
    if (first.firstAlert.empty()) first.firstAlert = then.firstAlert;
    if (first.firstReport.empty()) first.firstReport = then.firstReport;
    return first;
}

// Ends the logic plug-in's collection and begins it anew: what it had collected, kept with
// what was kept before, or its failures dropped (its warnings are no failure, and are kept).
void restartLogicCollection(OwnFailures& own, bool keep) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return;
    // The collection has to be ended to get at its content, and is begun again at once so that the
    // logic plug-in goes on collecting for the scope that is still open.
    const inKARNCollectedFailures collected = facade->endCollectingFailures();
    facade->beginCollectingFailures();
    // When dropping, the flags, reasons and first texts of the ended collection go with the local
    // object; its notes alone move to carried.
    if (keep)
        own.carried = merged(own.carried, collected);
    else
        addOnce(own.carried.notes, collected.notes);
}

// Joins the texts with a line break between them: {a, b} gives "a", a break, "b". No texts give an
// empty string, which end reads as nothing to tell.
std::wstring lines(const std::vector<std::wstring>& texts) {
    std::wstring joined;
    for (const std::wstring& text : texts) joined += (joined.empty() ? L"" : L"\n") + text;
    return joined;
}

}  // namespace

// Whether this scope is the outermost is read from the shared flag before the body sets it. An
// inner scope takes marks of what both sides hold so far; the outermost one starts both
// collections.
dtpUIDBInterface::FailureScope::FailureScope(const char* step)
    : fStep(step), fOutermost(!ownFailures().open), fOpen(true) {
    if (!fOutermost) {
        const OwnFailures& own = ownFailures();
        fOwnFailedAtStart = own.failed;
        fCallsAtStart = failedCalls();
        // A length is enough as a mark, because collect adds reasons at the end: those beyond it
        // came after this scope began.
        fReasonsAtStart = own.reasons.size();
        // Only whether a text was there is kept. collect does not overwrite a first text, so one
        // that was present now is still the same one later.
        fHadAlert = !own.firstAlert.empty();
        fHadReport = !own.firstReport.empty();
        fInnerStepAtStart = own.innerStep;
        if (InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__)) {
            // The logic plug-in's side is marked, not restarted: its collection belongs to the
            // outermost scope and must run on.
            const inKARNFailureMark mark = facade->collectedFailuresMark();
            fLogicFailuresAtStart = mark.otherFailures;
            fLogicAlertsAtStart = mark.alerts;
        }
        return;
    }
    // Replaces the whole record, so no reason, step or carried failure from an earlier action can
    // show up in this one.
    ownFailures() = OwnFailures{.open = true};
    if (InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__)) facade->beginCollectingFailures();
}

dtpUIDBInterface::FailureScope::~FailureScope() {
    // Does nothing when the scope was already told, taken or completed, since end returns at once
    // on a closed scope. Otherwise a failure is told under the constructor's step, and without a
    // failure the collected warnings are still shown.
    end(fStep, false, false);
}

// Hands the collected words to the caller instead of showing them. Like end, it closes the scope,
// so the destructor stays silent afterwards.
std::wstring dtpUIDBInterface::FailureScope::take(bool* failed) {
    if (failed != nullptr) *failed = false;
    if (!fOpen) return std::wstring();
    fOpen = false;
    // An inner scope closes but gives no text and reports no failure; what it met stays in the
    // shared record for the outermost scope.
    if (!fOutermost) return std::wstring();
    inKARNCollectedFailures collected;
    if (InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__)) collected = facade->endCollectingFailures();
    // Moves the record out and leaves a closed one in its place: later reports are shown again,
    // while the local copy can still be read here.
    const OwnFailures own = std::exchange(ownFailures(), OwnFailures());
    // What was carried was collected before the logic plug-in's present collection, so it goes
    // first and its first alert wins.
    collected = merged(own.carried, collected);
    // The server's reasons, when the logic plug-in has them, say best why the step failed; the
    // warnings met on the way say it when nothing else does, and are all there is to tell when
    // nothing failed.
    const std::vector<std::wstring>& failures = collected.reasons.empty() ? own.reasons : collected.reasons;
    if (failed != nullptr) *failed = collected.failed || own.failed;
    return lines(failures.empty() ? collected.notes : failures);
}

void dtpUIDBInterface::FailureScope::tellFailure(const char* step) {
    // Forces the telling: with nothing collected, the outermost scope still shows the step, with
    // no reasons below it.
    end(step, true, false);
}

void dtpUIDBInterface::FailureScope::tellIfFailed(const char* step) {
    end(step, false, false);
}

bool dtpUIDBInterface::FailureScope::tellWithOutcome(const char* step, const std::wstring& done) {
    // The answer is false from an inner scope too, since that shows nothing itself; the outcome
    // text is then not passed on, and the caller has to tell it.
    return end(step, false, false, done);
}

void dtpUIDBInterface::FailureScope::completed() {
    // Passes no step, not even the constructor's. If a failed call still stands, the outermost
    // scope therefore tells an inner step or, without one, the first alert, the reasons or the
    // first report.
    end(nullptr, false, true);
}

// Looks without ending the collection. The record is shared, so inside an inner scope a failure
// met earlier in the enclosing action counts as well.
bool dtpUIDBInterface::FailureScope::failedSoFar() const {
    if (!fOpen || !ownFailures().open) return false;
    if (ownFailures().failed || ownFailures().innerStep != nullptr) return true;
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    return facade && facade->collectedFailuresStand();
}

// The common end of a scope; the answer is whether an alert was shown here. An inner scope settles
// its part in the shared record and shows nothing. The outermost one closes both collections, then
// shows one error alert, one warning alert or nothing.
bool dtpUIDBInterface::FailureScope::end(const char* step, bool tellAlways, bool done, const std::wstring& outcome) {
    if (!fOpen) return false;
    if (!fOutermost) {
        // The outermost scope tells what this one would have told, under this one's step.
        fOpen = false;
        OwnFailures& own = ownFailures();
        if (done) {
            // What it met on the way was recovered from; a scope inside it that told its step
            // did not go through, and neither did this one. Failed calls go only with their own
            // requests, asked again and answered.
            if (own.innerStep != fInnerStepAtStart) return false;
            own.failed = fOwnFailedAtStart;
            // With 3 reasons at the start and 5 now, the last 2 go. The smaller length is taken
            // because a Recoverable may have cut the list below the mark meanwhile, and resizing
            // upwards would add empty reasons.
            own.reasons.resize(std::min(own.reasons.size(), fReasonsAtStart));
            // A first alert that was not there at the start came from this scope and is taken
            // back; one that was there belongs to the enclosing action.
            if (!fHadAlert) own.firstAlert.clear();
            if (!fHadReport) own.firstReport.clear();
            if (InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__)) facade->completedSince({fLogicFailuresAtStart, fLogicAlertsAtStart});
        } else if (step != nullptr && own.innerStep == nullptr &&
                   (tellAlways || own.failed != fOwnFailedAtStart || dtpUIDBInterface::failedCallSince(fCallsAtStart))) {
            // Reached when the caller insists or something failed since this scope began, and no
            // step was told before. Later inner scopes find the step set and leave it.
            own.innerStep = step;
            // Makes the outermost scope count this as a failure even when the step was told by
            // tellFailure and nothing had been reported.
            own.failed = true;
        }
        return false;
    }
    // Closed before anything is shown, so the destructor's later call ends at the first test and
    // the action is told once.
    fOpen = false;
    inKARNCollectedFailures collected;
    if (InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__)) collected = facade->endCollectingFailures();
    // From here collect answers false, so an alert shown below is not gathered by the collection
    // it reports on.
    const OwnFailures own = std::exchange(ownFailures(), OwnFailures());
    collected = merged(own.carried, collected);
    // Any of the three is enough: the caller's word, the logic plug-in's collection with what was
    // carried, or this plug-in's own reports.
    const bool failed = tellAlways || collected.failed || own.failed;
    const std::vector<std::wstring>& reasons = collected.reasons.empty() ? own.reasons : collected.reasons;
    // An action that went through recovered from what it met on the way, but never from a failed
    // call that stands: the reader that met it went on without an answer.
    const bool recovered = done && !collected.callsStand;
    // What the action did all the same comes first, on lines of its own.
    const std::wstring before = outcome.empty() || outcome.back() == L'\n' ? outcome : outcome + L"\n";
    if (failed && !recovered) {
        // An inner scope's step is nearer to what went wrong than the step of the whole action, so
        // it goes first. Both can be null, for instance after completed().
        const char* toldStep = own.innerStep != nullptr ? own.innerStep : step;
        if (toldStep != nullptr) {
            dtpShowAlert::method(__FILE__, __LINE__, __func__, toldStep,
                                 before + lines(reasons.empty() ? collected.notes : reasons), dtpLog::Error);
            return true;
        }
        // An action without a step of its own tells the first alert it would have shown, with
        // the reasons it does not give yet below it; without one, the first report as it would
        // have come. Once.
        const std::wstring& alert = !collected.firstAlert.empty() ? collected.firstAlert : own.firstAlert;
        // As with the alert, the logic plug-in's text is preferred and this plug-in's own stands
        // in when that is empty.
        const std::wstring& report = !collected.firstReport.empty() ? collected.firstReport : own.firstReport;
        // A report is the program's text, a failed call's fault in the transport's words: the
        // reasons in words say it when there are any.
        std::wstring told = alert;
        // A flattened copy for comparing: the alert "Not saved", break, "No access" and the reason
        // "Not saved No access" say the same, so the reason is not added. The text shown keeps its
        // breaks.
        std::wstring asWords = told;
        std::replace(asWords.begin(), asWords.end(), L'\n', L' ');
        // told grows as reasons are added, so a reason contained in an earlier one is skipped too.
        // The alert "Not saved" with the reasons "Not saved" and "Disk full" becomes "Not saved",
        // then "Disk full" below it.
        for (const std::wstring& reason : reasons)
            if (!reason.empty() && reason != asWords && told.find(reason) == std::wstring::npos)
                told += (told.empty() ? L"" : L"\n") + reason;
        // The report is used when neither an alert nor a reason gave any words.
        if (told.empty()) told = report;
        // A failure without any words shows nothing. The outcome is not shown either, and the
        // false tells the caller so.
        if (told.empty()) return false;
        // The view points into the text toUTF8 returns, so both belong in one statement: kept in a
        // variable of its own, the view could outlive that text.
        Alerts::ErrorAlert(PMString(std::string_view(dtpKARNStringUtils::toUTF8(before + told)), false));
        return true;
    }
    // The warnings of an action that went through, told once; the log has them already.
    const std::wstring notes = lines(collected.notes);
    // Nothing failed, or all was recovered from, and there were no warnings: an outcome passed in
    // stays unshown and the caller tells it.
    if (notes.empty()) return false;
    Alerts::WarningAlert(PMString(std::string_view(dtpKARNStringUtils::toUTF8(before + notes)), false));
    return true;
}

// Remembers whether a scope was collecting at this moment; outside one, failures are shown as they
// come and there is nothing to take back.
dtpUIDBInterface::Recoverable::Recoverable() : fCollecting(ownFailures().open) {
    if (!fCollecting) return;
    OwnFailures& own = ownFailures();
    // Moves the logic plug-in's failures so far into carried. What it collects from now on came
    // after this point and can be dropped whole, while the earlier ones are out of reach of
    // recovered().
    restartLogicCollection(own, true);
    fFailed = own.failed;
    fReasons = own.reasons.size();
    fHadAlert = !own.firstAlert.empty();
    fHadReport = !own.firstReport.empty();
}

// Puts this plug-in's record back to the marks and drops the logic plug-in's collection since
// then. If it is not called, nothing is lost: the scope merges carried with the later failures at
// its end.
void dtpUIDBInterface::Recoverable::recovered() {
    if (!fCollecting || !ownFailures().open) return;
    // Works once: a second call would also throw away failures met after the first.
    fCollecting = false;
    OwnFailures& own = ownFailures();
    restartLogicCollection(own, false);
    own.failed = fFailed;
    // With 2 reasons at the start and 4 now, the 2 that came since are removed.
    own.reasons.resize(fReasons);
    if (!fHadAlert) own.firstAlert.clear();
    if (!fHadReport) own.firstReport.clear();
}

// Called for a report before it is shown: false means that no action is collecting and the caller
// has to show it itself.
bool dtpUIDBInterface::FailureScope::collect(const std::wstring& words, const std::wstring& shown, bool report) {
    OwnFailures& own = ownFailures();
    if (!own.open) return false;
    // Set before the texts are looked at, so a report without words still makes the action count
    // as failed.
    own.failed = true;
    if (!words.empty() && std::find(own.reasons.begin(), own.reasons.end(), words) == own.reasons.end())
        own.reasons.push_back(words);
    // Alerts and reports have separate slots because end prefers an alert and falls back on a
    // report. Each slot keeps the first non-empty text.
    std::wstring& first = report ? own.firstReport : own.firstAlert;
    if (first.empty()) first = shown;
    return true;
}

bool dtpUIDBInterface::isOK(const dtpServiceResult& result) {
    // An exact comparison: "ok" or "OK " with a trailing space counts as a failure.
    if (result.status == L"OK") return true;
    // A reply without a status still says why it failed: it brought no answer.
    const std::wstring reason = result.status.empty() ? L"no answer from the server" : result.status;
    // The log keeps the developer's line; the user reads the server's own words of why, after
    // the system's that say it was the server's refusal.
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "DB Comms result: %ls\n", reason.c_str());
    const std::wstring told =
        dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUIServerRequestNotDoneKey") + L" " + reason;
    // The text is passed as an argument to "%ls", not as the format itself, so a percent sign in
    // the server's words is printed as it stands.
    dtpReportError::method(__FILE__, __LINE__, __func__, "%ls", told.c_str());
    return false;
}

bool dtpUIDBInterface::isAnsweredOK(const dtpServiceResult& result) {
    // The empty status is tested first, so isOK, which would log and report it, is not reached.
    return !result.status.empty() && isOK(result);
}

unsigned long dtpUIDBInterface::failedCalls() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // A mark taken without the logic plug-in is 0; failedCallSince looks the facade up again and
    // answers false if it is still missing.
    return facade ? facade->getFailedCallCount() : 0;
}

bool dtpUIDBInterface::failedCallSince(unsigned long count) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    return facade && facade->hasFailedCallSince(count);
}

unsigned long dtpUIDBInterface::newReader() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    return facade ? facade->newReader() : 0;
}

dtpUIDBInterface::Reading::Reading(unsigned long reader) : fReader(reader) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return;
    facade->beginReading(reader);
    // Records that a reading was really begun, so the destructor does not end one that belongs to
    // an enclosing Reading.
    fBegun = true;
}

dtpUIDBInterface::Reading::~Reading() {
    if (!fBegun) return;
    // Looks the facade up again instead of holding on to it, so the logic plug-in may be gone by
    // now; then there is nothing to end.
    if (InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__)) facade->endReading();
}

unsigned long dtpUIDBInterface::lostAnswers() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // LostAnswerMark compares two of these counts for inequality, so a write is judged by whether
    // the number changed, not by its size.
    return facade ? facade->getLostAnswerCount() : 0;
}

bool dtpUIDBInterface::isConnected() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return false;
    return facade->isConnected();
}

void dtpUIDBInterface::reload() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (facade) facade->reload();
}

void dtpUIDBInterface::logout() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (facade) facade->logout();
}

const std::vector<dtpWorkspaceDetail>& dtpUIDBInterface::getWorkspaceDetail() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return empty<std::vector<dtpWorkspaceDetail>>();
    return facade->getWorkspaceDetail();
}

const std::vector<dtpContextDetail>& dtpUIDBInterface::getContextDetail() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return empty<std::vector<dtpContextDetail>>();
    return facade->getContextDetail();
}

std::wstring dtpUIDBInterface::getContextName(const dtpContextID& context) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return std::wstring();
    return facade->getContextName(context);
}

std::wstring dtpUIDBInterface::getWorkspaceName(const dtpWorkspaceID& workspace) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return std::wstring();
    return facade->getWorkspaceName(workspace);
}

std::vector<dtpObjectTypeDetail> dtpUIDBInterface::getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs, bool standardIcons) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // An empty list here looks the same as an answer without entries; the logged assertion tells
    // the two apart.
    if (!facade) return {};
    return facade->getObjectTypeList(userTypeIDs, standardIcons);
}

dtpUserTypeDetail dtpUIDBInterface::getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpUserTypeDetail::ID& userType) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return dtpUserTypeDetail();
    return facade->getUserTypeDetail(context, workspace, userType);
}

const std::vector<dtpAttributeDetail>& dtpUIDBInterface::getAssetReferenceList(const dtpContextID& context) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // This and the three reference lists below share one empty object, since they ask for the same
    // type.
    if (!facade) return empty<std::vector<dtpAttributeDetail>>();
    return facade->getAssetReferenceList(context);
}

const std::vector<dtpAttributeDetail>& dtpUIDBInterface::getProductReferenceList(const dtpContextID& context) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return empty<std::vector<dtpAttributeDetail>>();
    return facade->getProductReferenceList(context);
}

const std::vector<dtpAttributeDetail>& dtpUIDBInterface::getClassificationReferenceList(const dtpContextID& context) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return empty<std::vector<dtpAttributeDetail>>();
    return facade->getClassificationReferenceList(context);
}

const std::vector<dtpAttributeDetail>& dtpUIDBInterface::getEntityReferenceList(const dtpContextID& context) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return empty<std::vector<dtpAttributeDetail>>();
    return facade->getEntityReferenceList(context);
}

std::vector<dtpObjectDetail> dtpUIDBInterface::getObjectList(const std::vector<dtpObjectDetailRequest>& requests) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->getObjectList(requests);
}

std::vector<dtpObjectDetail> dtpUIDBInterface::search(const dtpSearchParameters& parameters) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->search(parameters);
}

std::vector<std::vector<dtpObjectDetail>> dtpUIDBInterface::getPathsToObject(const dtpObjectDetailRequest& request) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->getPathsToObject(request);
}

dtpAttributeGroupDetail dtpUIDBInterface::getAttributeGroupDetail(const dtpAttribID& group, const dtpContextID& context, const dtpWorkspaceID& workspace, bool recursive) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return dtpAttributeGroupDetail();
    return facade->getAttributeGroupDetail(group, context, workspace, recursive);
}

dtpAttributeGroupDetail dtpUIDBInterface::getPathForTemplate(const std::wstring& id, bool isGroup, const dtpContextID& context, const dtpWorkspaceID& workspace) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return dtpAttributeGroupDetail();
    return facade->getPathForTemplate(id, isGroup, context, workspace);
}

std::vector<dtpTypeAheadSearchResult> dtpUIDBInterface::typeAheadSearch(const dtpTypeAheadSearchParams& parameters) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->typeAheadSearch(parameters);
}

std::vector<dtpAttributeDetail> dtpUIDBInterface::getRefAttributes(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpAttribID& referenceType) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->getRefAttributes(context, workspace, referenceType);
}

void dtpUIDBInterface::cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace, const std::set<dtpAttribID>& attributes) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (facade) facade->cacheAttributeNames(context, workspace, attributes);
}

const std::wstring& dtpUIDBInterface::getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpAttribID& attribute) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return empty<std::wstring>();
    return facade->getAttributeName(context, workspace, attribute);
}

void dtpUIDBInterface::askUnreadAttributeNamesAgain() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (facade) facade->askUnreadAttributeNamesAgain();
}

const std::wstring* dtpUIDBInterface::knownAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                         const dtpAttribID& attribute) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // Null also stands for a missing logic plug-in. A caller that then turns to getAttributeName
    // gets an empty name, not a null.
    return facade ? facade->knownAttributeName(context, workspace, attribute) : nullptr;
}

std::vector<dtpTransformation> dtpUIDBInterface::getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace, const std::wstring& typeID, bool typeIsAttribute) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->getTransformations(context, workspace, typeID, typeIsAttribute);
}

std::vector<dtpTaskInfo> dtpUIDBInterface::getTaskList(const std::wstring& versionID) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->getTaskList(versionID);
}

dtpTaskInfo dtpUIDBInterface::lockTask(const dtpTaskInfo::ID& task) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return dtpTaskInfo();
    return facade->lockTask(task);
}

dtpTaskInfo dtpUIDBInterface::releaseTask(const dtpTaskInfo::ID& task, bool cancel, const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return dtpTaskInfo();
    return facade->releaseTask(task, cancel, variables, note);
}

std::vector<dtpTableTypeDetail> dtpUIDBInterface::getTableTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace, const std::wstring& parentID) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->getTableTypeDetail(context, workspace, parentID);
}

dtpObjectWriteDetail dtpUIDBInterface::writeObject(const dtpObjectWriteDetail& detail) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // A status with words in it, so a write that was not sent does not come back looking like a
    // reply without a status.
    if (!facade) return dtpObjectWriteDetail(L"Internal Error");
    return facade->writeObject(detail);
}

dtpObjectDetail dtpUIDBInterface::getStoredObjectDetail(const dtpObjectDetailRequest& request) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return dtpObjectDetail();
    return facade->getStoredObjectDetail(request);
}

bool dtpUIDBInterface::storesAsWritten(const std::wstring& written, const std::wstring& stored) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // False here means that the comparison could not be made, not that the stored value differs.
    if (!facade) return false;
    return facade->storesAsWritten(written, stored);
}

int dtpUIDBInterface::getObjectTypeKind(const dtpKARNObjectRef& object) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return -1;
    return facade->getObjectTypeKind(object);
}

dtpWorkspaceID dtpUIDBInterface::getMainWorkspaceID() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // A fixed name in place of the server's answer, so callers get a filled identifier even when
    // nothing could be asked.
    if (!facade) return dtpWorkspaceID(L"Main");
    return facade->getMainWorkspaceID();
}

const std::wstring& dtpUIDBInterface::getPrefetchedObjectUserType(const dtpKARNObjectRef& object) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return empty<std::wstring>();
    return facade->getPrefetchedObjectUserType(object);
}

dtpVersionDetail dtpUIDBInterface::getVersionDetail(const std::wstring& versionID) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return dtpVersionDetail();
    return facade->getVersionDetail(versionID);
}

std::wstring dtpUIDBInterface::getConfigValue(const std::wstring& key) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    // Reads the same as a key whose value is empty, so callers need a default that suits both.
    if (!facade) return std::wstring();
    return facade->getConfigValue(key);
}

std::vector<std::wstring> dtpUIDBInterface::getNodeFilters() {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd(__func__);
    if (!facade) return {};
    return facade->getNodeFilters();
}
