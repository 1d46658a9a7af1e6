/*
 * Gives scripts an object on the application whose methods log in, open or create documents, read
 * and change preferences and run XML actions. The elements are declared in registerScriptInfo, and
 * HandleMethod picks the handler by method ID. A handler reads its parameters, does the work
 * through the logic facade or the generic classes and puts its answer into the request data, while
 * its error code passes through methodResult. Failures met on the way are told when the method
 * ends, except for login, which collects and tells its own.
 */
#include "indesign/logicCode/inKARNLogicCmdScriptProvider.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dbInterface/dtpServerAddress.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpCheckedXML.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "generic/functionHandling/dtpXMLActionText.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/IDFile.h"
#include "host/db/Database.h"
#include "host/script/IScript.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptInfoManager.h"
#include "host/script/ScriptObject.h"
#include "host/session/Alerts.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "host/session/Session.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicScriptUtils_Factory.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPreferencesFile.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kCmdScriptTraceCategory = "logicCmd";

// The class and property codes differ only in the case of their third letter, so they are easily
// mixed up. The class owns the methods; the property is what the application object carries.
constexpr ScriptID kCmdScriptObjectClass = FourCharCode("iSLc");
constexpr ScriptID kCmdScriptObjectProperty = FourCharCode("iSlc");

// Methods.
constexpr ScriptID kCmdScriptLogin = FourCharCode("iSdc");
// A method's code appears both in registerScriptInfo and in the dispatch of HandleMethod. One that
// is only registered would end there with the handler failure code.
constexpr ScriptID kCmdScriptOpenDocument = FourCharCode("iSod");
constexpr ScriptID kCmdScriptLoadPreferences = FourCharCode("iSlp");
constexpr ScriptID kCmdScriptGetPreference = FourCharCode("iSgp");
constexpr ScriptID kCmdScriptDocumentFromPlan = FourCharCode("iSmp");
constexpr ScriptID kCmdScriptXMLAction = FourCharCode("iSaq");
constexpr ScriptID kCmdScriptSetPreference = FourCharCode("Stsv");

// Parameters.
constexpr ScriptID kCmdScriptServer = FourCharCode("iSsr");
constexpr ScriptID kCmdScriptUser = FourCharCode("iSus");
constexpr ScriptID kCmdScriptPassword = FourCharCode("iSpw");
constexpr ScriptID kCmdScriptProxyServer = FourCharCode("iSps");
constexpr ScriptID kCmdScriptProxyPort = FourCharCode("iSpn");
constexpr ScriptID kCmdScriptProxyUser = FourCharCode("iSpu");
constexpr ScriptID kCmdScriptProxyPassword = FourCharCode("iSpp");
constexpr ScriptID kCmdScriptContext = FourCharCode("iScD");
constexpr ScriptID kCmdScriptWorkspace = FourCharCode("iSwD");
// Shared by two methods under different script names: objectID for openServerDocument and planID
// for createDocumentFromPlan.
constexpr ScriptID kCmdScriptObjectID = FourCharCode("iSoD");
constexpr ScriptID kCmdScriptObjectType = FourCharCode("iSot");
constexpr ScriptID kCmdScriptDocumentOption = FourCharCode("iSdo");
constexpr ScriptID kCmdScriptVersion = FourCharCode("iSvD");
constexpr ScriptID kCmdScriptFileName = FourCharCode("iSfn");
// Used by getPreference only. setPreference also calls its parameter "key" but reads it under
// kCmdScriptKey, so the two codes cannot be exchanged.
constexpr ScriptID kCmdScriptPreferenceKey = FourCharCode("iSpf");
constexpr ScriptID kCmdScriptKey = FourCharCode("pnam");
constexpr ScriptID kCmdScriptValue = FourCharCode("Xatv");

// What the preferences file name stands for: "config.xml" in the process folder.
constexpr const wchar_t* kCmdScriptLocalConfig = L"Local_HOME_config";

// A handler's own failure, which the host is told as the plug-in's failure code.
constexpr ErrorCode kCmdScriptHandlerFailure = 1;

// Takes the name of the calling function so that the assertion points at the handler and not at
// this helper. The result is empty when there is no session, workspace or data interface, and
// callers have to test it.
InterfacePtr<IinKARNLogicAppPersistData> queryAppPersistData(const char* function) {
    ISession* session = Session::CurrentISession();
    InterfacePtr<IWorkspace> workspace(session != nullptr ? session->QueryWorkspace() : nullptr);
    if (!workspace) {
        dtpAssert::method(__FILE__, __LINE__, function, "workspace");
        return InterfacePtr<IinKARNLogicAppPersistData>();
    }
    InterfacePtr<IinKARNLogicAppPersistData> data(workspace, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!data) dtpAssert::method(__FILE__, __LINE__, function, "logicAppData");
    return data;
}

// The facade is reached through the session's utilities object. The result is empty when either is
// not there; that has been asserted here, so callers just return their failure code.
InterfacePtr<IinKARNLogicCmd> queryLogicCmd() {
    Session* session = Session::Current();
    InterfacePtr<IPMUnknown> utilities(session != nullptr ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr);
    InterfacePtr<IinKARNLogicCmd> facade(utilities, IID_IINKARNLOGICCMD);
    if (!facade) dtpAssert::method(__FILE__, __LINE__, "queryLogicCmd", "logicCmd");
    return facade;
}

// A script can address a list of objects in one call; the handlers that use this check accept
// exactly one, and a null target counts as none.
bool isSingleObject(const IScript* target) { return target != nullptr && target->GetObjectList().size() == 1; }

// Whether the new preferences name a process folder other than the one in effect and other
// than the one the host started with. The folders the host works in stay those it started
// with while it runs, and a script that could name another one would have the host clean up,
// read and write there at its next start: such a change is refused, in words.
bool refusedProcessFolder(const dtpKARNAppDataHolder& next, const char* action) {
    // The folder is tested twice, against the start folder and against the one in current
    // preferences. A change back to the start folder therefore passes even when the current
    // preferences name another.
    const std::wstring folder = next.getProcessFolder();
    if (dtpKARNAssetUtils::isStartProcessFolder(folder)) return false;
    // Compared as files and not as text, with both sides converted to UTF-8 in the same way first.
    if (IDFile(dtpKARNStringUtils::toUTF8(folder)) ==
        IDFile(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder())))
        return false;
    dtpReportError::method(__FILE__, __LINE__, action,
                           "%s refused: the process folder >%ls< is not the one the host started with (>%ls<); "
                           "the process folder cannot change while the host runs\n",
                           action, folder.c_str(), dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder).c_str());
    return true;
}

// A refused login answers false, told once in words as the connect dialog tells it: where and as
// whom, with the reasons the server calls gave. What a login that went through met on its way
// is shown as it came.
void tellLogin(bool loggedIn, const std::wstring& server, const std::wstring& user,
               const inKARNCollectedFailures& failures) {
    // A login that succeeded shows all its notes as warnings but at most one error: the first
    // alert, or the first report when there was no alert.
    if (loggedIn) {
        for (const std::wstring& note : failures.notes)
            Alerts::WarningAlert(PMString(std::string_view(dtpKARNStringUtils::toUTF8(note)), false));
        const std::wstring& error = !failures.firstAlert.empty() ? failures.firstAlert : failures.firstReport;
        if (!error.empty()) Alerts::ErrorAlert(PMString(std::string_view(dtpKARNStringUtils::toUTF8(error)), false));
        return;
    }
    // The address as shown: a name and password it carries stay out of the alert.
    const std::string shown = dtpServerAddress(dtpKARNStringUtils::toUTF8(server)).shown();
    // The first line reads "server, user", or just the user when there is no address to show. Each
    // reason that is not empty follows on a line of its own.
    std::wstring detail = (shown.empty() ? L"" : dtpKARNStringUtils::fromUTF8(shown) + L", ") + user;
    for (const std::wstring& reason : failures.reasons)
        if (!reason.empty()) detail += L"\n" + reason;
    // The first alert stands in only when the server calls gave no reasons, so the user is not
    // shown both.
    if (failures.reasons.empty() && !failures.firstAlert.empty()) detail += L"\n" + failures.firstAlert;
    dtpShowAlert::method(__FILE__, __LINE__, "login", "0xa7a00kKARNScriptLoginFailedKey", detail, dtpLog::Error);
}

// The data level of the document's data set to nothing.
void resetDataLevel(dtpDocument& document) {
    // The holder is a copy, so the change takes effect only when it is written back to the
    // document. Its other values go back as they were read.
    dtpKARNDocDataHolder data = document.getDocDataHolder();
    data.dataLevel = dtpKARNDocDataHolder::NO_DATA;
    document.setDocDataHolder(data);
}

}  // namespace

// Ties the object class to the application through the property, which is how a script gets from
// the application to this object.
inKARNLogicCmdScriptProvider::inKARNLogicCmdScriptProvider(HostObject& owner) : PrefsScriptProvider(owner) {
    DefinePreference(kCmdScriptObjectClass, kCmdScriptObjectProperty, kApplicationScriptClass);
}

inKARNLogicCmdScriptProvider::~inKARNLogicCmdScriptProvider() = default;

// The boolean in each parameter entry marks it as optional. It has to agree with the handlers: a
// parameter marked false is one whose absence ends the handler, while those marked true are read
// with a separate error code.
void inKARNLogicCmdScriptProvider::registerScriptInfo(ScriptInfoManager& table) {
    const ImplementationID provider = kinKARNLogicCmdScriptProviderImpl;
    const ScriptID owner = kCmdScriptObjectClass;
    table.AddElement({owner, "KARNLogic", ScriptElementKind::Object, owner, provider, {}});
    table.AddElement(
        {kCmdScriptObjectProperty, "karnLogic", ScriptElementKind::Property, kApplicationScriptClass, provider, {}});
    // The proxy parameters are optional one by one here, yet the handler looks at port, user and
    // password only when a proxy server is given.
    table.AddElement({kCmdScriptLogin, "login", ScriptElementKind::Method, owner, provider,
                      {{kCmdScriptServer, "server", false},
                       {kCmdScriptUser, "user", false},
                       {kCmdScriptPassword, "password", false},
                       {kCmdScriptProxyServer, "proxyServer", true},
                       {kCmdScriptProxyPort, "proxyPort", true},
                       {kCmdScriptProxyUser, "proxyUser", true},
                       {kCmdScriptProxyPassword, "proxyPassword", true}}});
    // All five are required, documentOption included; handleEvent_OpenDBDoc accepts the values 0
    // to 4 for it.
    table.AddElement({kCmdScriptOpenDocument, "openServerDocument", ScriptElementKind::Method, owner, provider,
                      {{kCmdScriptContext, "contextID", false},
                       {kCmdScriptWorkspace, "workspaceID", false},
                       {kCmdScriptObjectID, "objectID", false},
                       {kCmdScriptObjectType, "objectTypeID", false},
                       {kCmdScriptDocumentOption, "documentOption", false}}});
    table.AddElement({kCmdScriptLoadPreferences, "loadPreferences", ScriptElementKind::Method, owner, provider,
                      {{kCmdScriptFileName, "fileName", false}}});
    table.AddElement({kCmdScriptGetPreference, "getPreference", ScriptElementKind::Method, owner, provider,
                      {{kCmdScriptPreferenceKey, "key", false}}});
    table.AddElement({kCmdScriptSetPreference, "setPreference", ScriptElementKind::Method, owner, provider,
                      {{kCmdScriptKey, "key", false}, {kCmdScriptValue, "value", false}}});
    // Without versionID the plan is used with all the versions it lists; see
    // handleEvent_MountPlannedPage for how a given one narrows it.
    table.AddElement({kCmdScriptDocumentFromPlan, "createDocumentFromPlan", ScriptElementKind::Method, owner, provider,
                      {{kCmdScriptContext, "contextID", false},
                       {kCmdScriptWorkspace, "workspaceID", false},
                       {kCmdScriptObjectID, "planID", false},
                       {kCmdScriptObjectType, "objectTypeID", false},
                       {kCmdScriptVersion, "versionID", true}}});
    // The parameter code is written out here and again in handleEvent_XMLAction; both have to be
    // changed together.
    table.AddElement({kCmdScriptXMLAction, "xmlAction", ScriptElementKind::Method, owner, provider,
                      {{FourCharCode("iSxs"), "action", false}}});
}

// Handlers only do the work and return a raw code. Tracing, timing, collecting failures and
// turning the code into the one the host sees happen here, so a new method needs an entry in the
// chain below and one in registerScriptInfo.
ErrorCode inKARNLogicCmdScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) {
    const auto methodID = static_cast<int>(method.Get());
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCmdScriptTraceCategory, "script method ID %d start\n", methodID);
    ErrorCode result = kCmdScriptHandlerFailure;
    // The method tells what it met once, when it ends; the login tells its own.
    const inKARNLogicScriptUtils::MethodFailures failures(method != kCmdScriptLogin);
    // The count before the handler runs lets methodResult tell errors of this call from earlier
    // ones, so it must be taken ahead of the dispatch.
    const unsigned long errorsBefore = inKARNLogicScriptUtils::errorsTold();
    {
        // The item measures for as long as it lives. The inner block ends it before the closing
        // trace, so that the time covers the handler and methodResult but not the trace.
        const dtpPerformance::Item timing(dtpPerformance::ScriptAction,
                                          inKARNLogicScriptUtils::getScriptMethodName(data, method), std::wstring());
        // An ID that matches none of these leaves result at the handler failure code it was set
        // to, and that still goes through methodResult.
        if (method == kCmdScriptSetPreference)
            result = handleEvent_SetValue(data, target, method);
        else if (method == kCmdScriptXMLAction)
            result = handleEvent_XMLAction(data, target, method);
        else if (method == kCmdScriptLogin)
            result = handleEvent_DBConnect(data, target, method);
        else if (method == kCmdScriptGetPreference)
            result = handleEvent_GetPreference(data, target, method);
        else if (method == kCmdScriptLoadPreferences)
            result = handleEvent_LoadPreferences(data, target, method);
        else if (method == kCmdScriptDocumentFromPlan)
            result = handleEvent_MountPlannedPage(data, target, method);
        else if (method == kCmdScriptOpenDocument)
            result = handleEvent_OpenDBDoc(data, target, method);
        result = inKARNLogicScriptUtils::methodResult(result, data, target, method, errorsBefore);
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCmdScriptTraceCategory,
                         "script method ID %d ended. Result %d\n", methodID, static_cast<int>(result));
    return result;
}

// A refused login is an answer and not a script error: the script gets false and the code is
// kSuccess. Error codes are kept for missing parameters and a facade that cannot be reached.
ErrorCode inKARNLogicCmdScriptProvider::handleEvent_DBConnect(IScriptRequestData* data, IScript* target,
                                                              ScriptID method) {
    ErrorCode result = kinKARNScriptParameterError;
    if (data == nullptr || target == nullptr) return result;
    std::wstring server;
    std::wstring user;
    PMString password;
    // The parameters are read in turn and the first that cannot be read ends the call with the
    // code in result, before any log monitoring or server call has begun.
    if (!inKARNLogicScriptUtils::get(server, kCmdScriptServer, data, result) ||
        !inKARNLogicScriptUtils::get(user, kCmdScriptUser, data, result) ||
        !inKARNLogicScriptUtils::getPMString(password, kCmdScriptPassword, data, result))
        return result;
    std::wstring proxyServer;
    int32_t proxyPort = 0;
    std::wstring proxyUser;
    PMString proxyPassword;
    // A code of its own, so that a missing proxy parameter cannot disturb result. It is not looked
    // at afterwards.
    ErrorCode optional = kSuccess;
    // The proxy server decides whether the rest is read. Without it the port stays 0 and user and
    // password stay empty, whatever the script passed for them.
    if (inKARNLogicScriptUtils::get(proxyServer, kCmdScriptProxyServer, data, optional)) {
        inKARNLogicScriptUtils::get(proxyPort, kCmdScriptProxyPort, data, optional);
        inKARNLogicScriptUtils::get(proxyUser, kCmdScriptProxyUser, data, optional);
        inKARNLogicScriptUtils::getPMString(proxyPassword, kCmdScriptProxyPassword, data, optional);
    }
    // The passwords travel encoded and are never traced.
    const std::string encodedPassword = inKARNStringUtils::encodePassword(password);
    const std::string encodedProxyPassword = inKARNStringUtils::encodePassword(proxyPassword);
    dtpLog::it().startLogMonitoring();
    InterfacePtr<IinKARNLogicCmd> facade = queryLogicCmd();
    // Returning here is still possible without cleaning up, because the failure collection has not
    // been started yet.
    if (!facade) return kinKARNScriptFailure;
    // The collection has to span exactly the login: begin comes before authenticate and the
    // matching end is the argument of tellLogin. A return put between the two would leave it open.
    inKARNLogicFailureCollection::it().begin();
    const bool loggedIn =
        facade->authenticate(server, user, encodedPassword, proxyServer, proxyPort, proxyUser, encodedProxyPassword);
    tellLogin(loggedIn, server, user, inKARNLogicFailureCollection::it().end());
    // Set whether or not the login succeeded, so a script can test the value instead of catching
    // an error.
    ScriptData value;
    value.SetBoolean(loggedIn);
    inKARNLogicScriptUtils::setReturnValue(data, target, method, value);
    return kSuccess;
}

// Option 0 opens the object as template, 1 the template of the plan's publication and 4 the object
// as script document, all three kept in the cache. Options 2 and 3 give an independent copy, of
// the plan's publication template or of the publication template found from the version.
ErrorCode inKARNLogicCmdScriptProvider::handleEvent_OpenDBDoc(IScriptRequestData* data, IScript* target,
                                                              ScriptID method) {
    ErrorCode result = kinKARNScriptNotDone;
    if (target == nullptr || data == nullptr) return kinKARNScriptParameterError;
    std::wstring context;
    std::wstring workspace;
    std::wstring objectID;
    std::wstring objectType;
    int32_t option = 0;
    if (!inKARNLogicScriptUtils::get(context, kCmdScriptContext, data, result) ||
        !inKARNLogicScriptUtils::get(workspace, kCmdScriptWorkspace, data, result) ||
        !inKARNLogicScriptUtils::get(objectID, kCmdScriptObjectID, data, result) ||
        !inKARNLogicScriptUtils::get(objectType, kCmdScriptObjectType, data, result) ||
        !inKARNLogicScriptUtils::get(option, kCmdScriptDocumentOption, data, result))
        return result;
    const dtpKARNObjectRef reference = inKARNLogicScriptUtils_Factory::createKARNObjectRef(objectID, objectType);
    const dtpContextID contextID = inKARNLogicScriptUtils_Factory::createContextID(context);
    const dtpWorkspaceID workspaceID = inKARNLogicScriptUtils_Factory::createWorkspaceID(workspace);
    inKARNLogicScriptUtils::serverLog(L"Enter open db doc", false);
    // The mark and the last error are both taken before anything is opened. They are compared at
    // the end to see whether a server read failed and whether an error has been told already.
    const dtpObjectRetrievalInterface::FailureMark failures;
    const std::wstring errorBefore = dtpLog::it().lastError;

    using Factory = dtpCachedDoc::Factory;
    switch (option) {
        case 0:
        case 1:
        case 4: {
            // The cache keeps these open for scripts; the program's view of them goes at once.
            const std::unique_ptr<dtpCachedDoc> cached(
                option == 1 ? Factory::openPlanPublicationTemplate(contextID, workspaceID, reference)
                            : Factory::open(contextID, workspaceID, reference,
                                            option == 0 ? Factory::TEMPLATE : Factory::SCRIPT_DOCUMENT));
            // Leaves result as it was, so that the check after the switch can report the failed
            // open.
            if (!cached) break;
            cached->setScriptManaged();
            // Only the template of a plan's publication loses its data level here; options 0 and 4
            // keep the level the document came with.
            if (option == 1) resetDataLevel(*cached);
            // Has to run while the view is still held, since the document's reference is read from
            // its helper.
            result = setDocScriptReturnValue(cached.get(), data, target, method);
            break;
        }
        case 2:
        case 3: {
            // A copy the cache does not know: the host owns it once this view of it goes.
            const std::unique_ptr<dtpCachedDoc> source(
                option == 2 ? Factory::openPlanPublicationTemplate(contextID, workspaceID, reference)
                            : Factory::openPublicationTemplateFromVersion(contextID, workspaceID, reference));
            if (!source) break;
            // The source is needed only to make the copy and is released at the end of this block,
            // after the copy's own view.
            dtpDocument copy = source->openCopy();
            // A copy without a helper holds no document that could be returned; it is handled like
            // a failed open.
            if (copy.getDocumentHelper() == nullptr) break;
            // Done on the copy, so the cached source keeps its data level.
            resetDataLevel(copy);
            result = setDocScriptReturnValue(&copy, data, target, method);
            break;
        }
        default:
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "invalid docOption %d", static_cast<int>(option));
            break;
    }
    // A failed open that told no reason of its own is told here, naming the object.
    if (result == kinKARNScriptNotDone && (option >= 0 && option <= 4) && dtpLog::it().lastError == errorBefore)
        inKARNLogicScriptUtils::objectRead(dtpObjectDetail(), false, reference, failures.failedSince(),
                                           L"openServerDocument");
    inKARNLogicScriptUtils::serverLog(L"Done open db doc", false);
    return result;
}

// Everything is checked before the command is made: first the path, then the readability of the
// file, its numbers and the process folder. Any refusal returns before the stored preferences are
// touched.
ErrorCode inKARNLogicCmdScriptProvider::handleEvent_LoadPreferences(IScriptRequestData* data, IScript* target,
                                                                    ScriptID /*method*/) {
    ErrorCode result = kinKARNScriptParameterError;
    if (target == nullptr || data == nullptr) return result;
    ISession* session = Session::CurrentISession();
    InterfacePtr<IWorkspace> workspace(session != nullptr ? session->QueryWorkspace() : nullptr);
    if (!workspace) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
        return kCmdScriptHandlerFailure;
    }
    InterfacePtr<IinKARNLogicAppPersistData> appData(workspace, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!appData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicAppData");
        return kCmdScriptHandlerFailure;
    }
    std::wstring path;
    if (!inKARNLogicScriptUtils::get(path, kCmdScriptFileName, data, result)) return result;
    // The substitute is put in before the folder check, so the resulting path goes through the
    // same test as one the script spelled out.
    if (path == kCmdScriptLocalConfig)
        path = dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::ProcessFolder, L"config.xml");
    // Comes ahead of the read, so a file outside the working folders is not even opened.
    if (!dtpKARNAssetUtils::leadsIntoWorkingFolders(path)) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "loadPreferences refused: >%ls< is not in the folders the host works in\n", path.c_str());
        return kCmdScriptHandlerFailure;
    }
    dtpXMLElement element;
    std::string reason;
    // The same element is used for the number check and for filling the preferences, so the file
    // is read once and what was checked is what gets loaded.
    if (!inKARNPreferencesFile::read(path, element, reason)) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "loadPreferences refused: %s; the preferences are kept\n",
                               reason.c_str());
        return kCmdScriptHandlerFailure;
    }

    // A number the dialog would refuse is no preference: a time-out of 0 or of no number
    // would leave every server call without a time-out.
    if (const std::wstring wrong = dtpKARNAppDataHolder::refusedNumber(element); !wrong.empty()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "loadPreferences refused: >%ls<: %ls; the preferences are kept\n",
                               path.c_str(), wrong.c_str());
        return kCmdScriptHandlerFailure;
    }

    // The defaults, then every preference the element that was checked holds.
    dtpKARNAppDataHolder loaded;
    // Starts from a new holder and not from the current preferences. A preference the file does
    // not mention therefore goes back to its default, unlike in setPreference, which changes one
    // value and keeps the others.
    loaded.fromXML(element);
    // Tested on the filled holder and not on the element, so the folder judged is the one that
    // would take effect, also when it comes from the defaults.
    if (refusedProcessFolder(loaded, "loadPreferences")) return kCmdScriptHandlerFailure;

    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNSetAppDataCmdBoss));
    if (!cmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return kCmdScriptHandlerFailure;
    }
    InterfacePtr<IinKARNLogicAppPersistData> cmdData(cmd, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!cmdData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return kCmdScriptHandlerFailure;
    }
    // The new values travel on the command's own data interface and have to be there before the
    // command is processed.
    cmdData->setData(loaded);
    Database* database = session->GetWorkspaceDatabase();
    // The command is aimed at the root object of the workspace database, which stands for the
    // workspace itself. The session is known to exist here, as a missing one would have ended the
    // method at the workspace check.
    cmd->SetItemList(UIDList(UIDRef(database, database->GetRootUID())));
    if (!inKARNLogicUtils::processCommand(cmd)) return kCmdScriptHandlerFailure;
    return kSuccess;
}

// An unknown key is no error: the script gets an empty text and kSuccess, so it cannot tell such a
// key from an empty preference.
ErrorCode inKARNLogicCmdScriptProvider::handleEvent_GetPreference(IScriptRequestData* data, IScript* target,
                                                                  ScriptID method) {
    ErrorCode result = kinKARNScriptParameterError;
    if (target == nullptr || data == nullptr) return result;
    InterfacePtr<IinKARNLogicAppPersistData> appData = queryAppPersistData(__func__);
    if (!appData) return kCmdScriptHandlerFailure;
    std::wstring key;
    if (!inKARNLogicScriptUtils::get(key, kCmdScriptPreferenceKey, data, result)) return result;
    // A key the stored form leaves out (no such key, or a zero, false or empty value) reads "".
    std::wstring value;
    appData->getData().getPreference(key, value);
    ScriptData answer;
    answer.SetPMString(inKARNStringUtils::toPMString(value));
    inKARNLogicScriptUtils::setReturnValue(data, target, method, answer);
    return kSuccess;
}

// Works on a copy of the current preferences in their XML form: one attribute is replaced, the
// holder is filled again from the element, and the copy is stored only if nothing was refused.
ErrorCode inKARNLogicCmdScriptProvider::handleEvent_SetValue(IScriptRequestData* data, IScript* target,
                                                             ScriptID /*method*/) {
    ErrorCode result = kinKARNScriptNotDone;
    if (target == nullptr || data == nullptr) return result;
    std::wstring key;
    std::wstring value;
    if (!inKARNLogicScriptUtils::get(key, kCmdScriptKey, data, result) ||
        !inKARNLogicScriptUtils::get(value, kCmdScriptValue, data, result))
        return result;
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    dtpXMLElement element = preferences.toXML();
    // Setting a value that is already there does nothing and succeeds. It is also not checked, so
    // a script may write back what getPreference gave it.
    if (element.getAttrValue(key) != value) {
        // The value set is checked as the dialog checks its field, the others as they are.
        dtpXMLElement set;
        // A separate element with just this one attribute keeps the check from refusing the call
        // over some other preference that is already stored.
        set.attributes[key] = value;
        if (const std::wstring wrong = dtpKARNAppDataHolder::refusedNumber(set); !wrong.empty()) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "setPreference refused: %ls; the preferences are kept\n",
                                   wrong.c_str());
            return kinKARNScriptFailure;
        }
        // The value is taken from the element that was checked and not from the parameter, so what
        // was checked is what is stored.
        element.setAttrValue(key, set.attributes[key]);
        preferences.fromXML(element);
        // Returning here drops the local copy, and the preferences in effect stay unchanged.
        if (refusedProcessFolder(preferences, "setPreference")) return kinKARNScriptFailure;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    return kSuccess;
}

// Reads the plan from the server, narrows it to the version asked for and has the facade make the
// document. Plans with markets go by variant, the others by context and workspace.
ErrorCode inKARNLogicCmdScriptProvider::handleEvent_MountPlannedPage(IScriptRequestData* data, IScript* target,
                                                                     ScriptID method) {
    ErrorCode result = kinKARNScriptNotDone;
    if (target == nullptr) return kinKARNScriptParameterError;
    if (data == nullptr || !isSingleObject(target)) return kinKARNScriptFailure;
    std::wstring context;
    std::wstring workspace;
    std::wstring objectID;
    std::wstring objectType;
    if (!inKARNLogicScriptUtils::get(context, kCmdScriptContext, data, result) ||
        !inKARNLogicScriptUtils::get(workspace, kCmdScriptWorkspace, data, result) ||
        !inKARNLogicScriptUtils::get(objectID, kCmdScriptObjectID, data, result) ||
        !inKARNLogicScriptUtils::get(objectType, kCmdScriptObjectType, data, result))
        return result;
    std::wstring version;
    // The version may be missing, so its code is kept apart from result and ignored; the text then
    // stays empty.
    ErrorCode optional = kSuccess;
    inKARNLogicScriptUtils::get(version, kCmdScriptVersion, data, optional);

    const dtpContextID contextID = inKARNLogicScriptUtils_Factory::createContextID(context);
    const dtpWorkspaceID workspaceID = inKARNLogicScriptUtils_Factory::createWorkspaceID(workspace);
    const dtpKARNObjectRef reference = inKARNLogicScriptUtils_Factory::createKARNObjectRef(objectID, objectType);
    // The plan's context also serves as display context, and the version goes along with the
    // request, empty when the script gave none.
    const dtpObjectDetailRequest request(workspaceID, contextID, reference, contextID, version, std::wstring());
    const dtpObjectRetrievalInterface::FailureMark failures;
    dtpObjectDetail plan = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    // Without the plan no document is made; what its publication template would be is moot.
    if (!inKARNLogicScriptUtils::objectRead(plan, !plan.object.objectID.empty(), reference, failures.failedSince(),
                                            L"createDocumentFromPlan"))
        return result;
    // A reference, so that the assignment below changes the plan that is handed on to the facade.
    std::vector<std::wstring>& versions = plan.pagePlan.versionObjectIDs;
    // With listed versions A, B and C and a request for B, only B remains. A version the plan does
    // not list leaves all three in place instead of emptying the list.
    if (!version.empty() && std::find(versions.begin(), versions.end(), version) != versions.end())
        versions = {version};

    InterfacePtr<IinKARNLogicCmd> facade = queryLogicCmd();
    if (!facade) return kinKARNScriptFailure;
    UIDRef made;
    if (plan.pagePlan.useMarkets) {
        // Must come before the call below, as it may change version too: a price variant's ID is
        // replaced by that of the variant enclosing it, which is the name the plan is then made
        // for.
        adaptToPriceVariant(plan.pagePlan, version);
        made = facade->createDocForVariant(plan, version);
    } else {
        made = facade->createDocFromPlan(plan, contextID, workspaceID);
    }
    // The facade answers a null reference when no document was made, and there is nothing to wrap
    // as a script object.
    if (made.IsNull()) return result;
    return setDocScriptReturnValue(made, data, target, method);
}

// The reply of the action is returned as text with kSuccess, also when it reports a failure, so a
// script has to read the reply to learn how the action went.
ErrorCode inKARNLogicCmdScriptProvider::handleEvent_XMLAction(IScriptRequestData* data, IScript* target,
                                                              ScriptID method) {
    ErrorCode result = kinKARNScriptNotDone;
    if (target == nullptr) return kinKARNScriptParameterError;
    if (data == nullptr || !isSingleObject(target)) return kinKARNScriptFailure;
    std::wstring action;
    if (!inKARNLogicScriptUtils::get(action, FourCharCode("iSxs"), data, result)) return result;
    // Read by the reader that checks what a user writes, and handed on as written again, so that
    // each action reads what the check took (either quote, references replaced). A text it
    // cannot read goes as it is: the dispatcher answers it, with the reason when it names an action.
    dtpXMLElement element;
    std::string unread;
    // The size is tested first, and the && keeps an oversized text from being parsed at all.
    const bool readable = dtpXMLActionText::oversizeReason(action).empty() &&
                          dtpCheckedXML::readText(action, nullptr, element, unread);
    ScriptData reply;
    reply.SetPMString(inKARNStringUtils::toPMString(
        dtpXMLActionHandler::perform(readable ? element.toString(dtpXMLElement::Hierarchy) : action)));
    inKARNLogicScriptUtils::setReturnValue(data, target, method, reply);
    return kSuccess;
}

// Finds the host document behind the generic one. A null document, a helper of another kind and a
// helper without a database all end in the same assertion and code.
ErrorCode inKARNLogicCmdScriptProvider::setDocScriptReturnValue(const dtpDocument* document, IScriptRequestData* data,
                                                                IScript* target, ScriptID method) {
    const auto* helper =
        document != nullptr ? dynamic_cast<const inKARNDocumentHelper*>(document->getDocumentHelper()) : nullptr;
    Database* database = helper != nullptr ? helper->getDocumentUIDRef().GetDataBase() : nullptr;
    if (database == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pDoc != 0 && pDoc->getDocumentHelper() != 0");
        return kinKARNScriptNotDone;
    }
    // The root object of a document's database is the document itself, so database and root UID
    // are enough to name it for the other overload.
    return setDocScriptReturnValue(UIDRef(database, database->GetRootUID()), data, target, method);
}

// Common end of the methods that return a document: the script receives the document's script
// object. If the document has none, the script gets kinKARNScriptNotDone although the document may
// be open.
ErrorCode inKARNLogicCmdScriptProvider::setDocScriptReturnValue(const UIDRef& document, IScriptRequestData* data,
                                                                IScript* target, ScriptID method) {
    InterfacePtr<IScript> script(ScriptObjects::Query(document));
    if (script == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docScript");
        return kinKARNScriptNotDone;
    }
    ScriptData value;
    value.SetObject(script);
    inKARNLogicScriptUtils::setReturnValue(data, target, method, value);
    return kSuccess;
}

// Cuts the plan down to the variant named, which may be a variant or one of its price variants.
// With V1 holding P1 and P2, the name P2 leaves V1 with P2 alone and turns the name into V1, while
// the name V1 keeps both price variants. If nothing matches, plan and name stay as they are.
void inKARNLogicCmdScriptProvider::adaptToPriceVariant(dtpPagePlan& plan, std::wstring& variantName) {
    for (const dtpPagePlan::Variant& variant : plan.variants) {
        if (variant.versionObjectID == variantName) {
            // The variant is copied first because it lives in the list being replaced. The loop's
            // references are invalid after that, so the return has to follow at once.
            plan.variants = {dtpPagePlan::Variant(variant)};
            return;
        }
        for (const dtpPagePlan::Variant& priceVariant : variant.priceVariants) {
            if (priceVariant.versionObjectID != variantName) continue;
            // A copy again, so that its price variants can be reduced to the one found while the
            // plan's own list is still being read.
            dtpPagePlan::Variant enclosing = variant;
            enclosing.priceVariants = {priceVariant};
            // Has to be read before the next line moves the variant into the plan.
            variantName = enclosing.versionObjectID;
            plan.variants = {std::move(enclosing)};
            return;
        }
    }
}
