/*
 * Builds the running host, starts and stops its plug-ins, and sends signals to them. The
 * constructor sets up the object model first, then the processor, workspace, application and
 * service registry, and last the session and utilities objects made from registered classes.
 * LoadPlugIn fills the model, Startup runs the services found through the registry, and both
 * public signal methods go through Signal, which looks up responders in the same registry.
 */
#include "host/session/Session.h"

#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/cmd/StringData.h"
#include "host/core/HostObject.h"
#include "host/core/StringTranslator.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/session/IErrorStringService.h"
#include "host/session/IResponder.h"
#include "host/session/IServerSession.h"
#include "host/session/IServiceProvider.h"
#include "host/session/ISession.h"
#include "host/session/IStartupShutdownService.h"
#include "host/session/ISubject.h"
#include "host/session/ServiceRegistry.h"
#include "host/session/SessionObject.h"
#include "host/session/SignalData.h"
#include "host/session/StringTables.h"
#include "host/session/UserInteraction.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Each session keeps the one it replaced in fPrevious, so nested sessions must be destroyed in
// reverse order of their making for this to return to a live one.
Session* gCurrent = nullptr;

template <class T>
InterfacePtr<T> Make(const ObjectModel& model, ClassID cls, PMIID iid) {
    IPMUnknown* made = model.CreateObject(cls, iid);
    InterfacePtr<T> typed(dynamic_cast<T*>(made));
    // The pointer takes over the reference only if the cast succeeds; otherwise the object would
    // leak.
    if (made && !typed)
        made->Release();
    return typed;
}
}  // namespace

Session::Session(SessionOptions options)
    : fOptions(std::move(options)),
      fPrevious(gCurrent),
      fModel(std::make_unique<ObjectModel>()),
      fStrings(std::make_unique<StringTables>()),
      fUser(std::make_unique<UserInteraction>()) {
    // This comes before any object is made, because SessionImpl and ServiceRegistryImpl read
    // Session::Current() in their constructors.
    gCurrent = this;
    // A session begins with no error pending from whatever ran before it in the process.
    ErrorUtils::SetGlobalErrorCode(kSuccess);
    fPreviousTranslator = StringTranslator::SetCurrent(fStrings.get());
    RegisterCommandImplementations(*fModel);
    RegisterSessionClasses(*fModel);

    fProcessor = std::make_unique<CommandProcessor>(*fModel);
    ErrorUtils::SetTextLookup([this](ErrorCode code) {
        for (IServiceProvider* provider : GetServiceProviders(kErrorStringService)) {
            InterfacePtr<IErrorStringService> service(provider, IID_IERRORSTRINGSERVICE);
            // The low byte is masked off to find the service: code 0x1234 becomes 0x1200 and goes
            // to the service with that prefix.
            if (service && (code & ~ErrorCode(0xFF)) == service->GetErrorCodePrefix()) {
                PMString text = service->GetUserErrorString(code);
                // An empty text lets a later service with the same prefix answer.
                if (!text.IsEmpty())
                    return text;
            }
        }
        return PMString();
    });

    fWorkspace = NewDatabase("Session Workspace");
    fWorkspace->SetRootUID(fWorkspace->NewUID(kSessionWorkspaceClass));
    fWorkspace->SetModified(false);
    fApplication = std::make_unique<Application>(*fProcessor);
    fServices = std::make_unique<ServiceRegistry>(*fModel);
    fSessionObject = Make<ISession>(*fModel, fOptions.serverMode ? kServerSessionClass : kSessionClass, IID_ISESSION);
    fUtils = Make<IPMUnknown>(*fModel, kUtilsClass, IID_IUNKNOWN);
    fApplication->SetFrontDocumentListener([this](Database* front) {
        InterfacePtr<ISubject> subject(fSessionObject.get(), IID_ISUBJECT);
        if (subject) subject->ModelChange(kFrontDocumentChangedMessage, IID_IACTIVECONTEXTCHANGES, front);
    });
}

Session::~Session() {
    // Services are stopped while the documents, processor and registry they may use still exist.
    if (fStarted)
        Shutdown();
    // Everything made from the model goes before it; documents and the workspace before
    // the processor that records them.
    fStartedServices.clear();
    // The documents closing now tell nobody: the plug-ins are gone. The application itself
    // stays, empty, while the session's objects go, for those that ask it what is open.
    fApplication->SetFrontDocumentListener(nullptr);
    fApplication->CloseAll();
    fServices.reset();
    fUtils.reset();
    fSessionObject.reset();
    fApplication.reset();
    fWorkspace.reset();
    // The lookup captured this session and must not be called once it is gone.
    ErrorUtils::SetTextLookup(nullptr);
    fProcessor.reset();
    StringTranslator::SetCurrent(static_cast<const StringTranslator*>(fPreviousTranslator));
    if (gCurrent == this)
        gCurrent = fPrevious;
}

Session* Session::Current() {
    return gCurrent;
}

ISession* Session::CurrentISession() {
    return gCurrent ? gCurrent->GetISession() : nullptr;
}

UIDRef Session::GetWorkspaceRef() const {
    return UIDRef(fWorkspace.get(), fWorkspace->GetRootUID());
}

IPMUnknown* Session::QueryUtils(PMIID iid) const {
    return fUtils ? fUtils->QueryInterface(iid) : nullptr;
}

std::unique_ptr<Database> Session::NewDatabase(std::string name) {
    auto db = std::make_unique<Database>(*fModel, std::move(name));
    fProcessor->Attach(*db);
    return db;
}

bool Session::IsReadyForRequests() const {
    // kSessionClass is registered without this interface, so a plain session answers false here.
    InterfacePtr<IServerSession> server(fSessionObject.get(), IID_ISERVERSESSION);
    return server && server->IsReadyForRequests();
}

IDFile Session::GetHomeFolder() const {
    if (!fOptions.homeFolder.empty())
        return IDFile(fOptions.homeFolder);
    const char* home = std::getenv("HOME");
    return IDFile(home ? home : "");
}

IDFile Session::GetDocumentsFolder() const {
    if (!fOptions.documentsFolder.empty())
        return IDFile(fOptions.documentsFolder);
    const IDFile home = GetHomeFolder();
    // An unknown home gives an empty result instead of a path made of Documents alone.
    return home.IsEmpty() ? IDFile() : home.Append("Documents");
}

bool Session::LoadPlugIn(const std::string& name, const PlugInRegistration& registration) {
    fLoadFault.clear();
    // An empty function counts as a failed load.
    const bool loaded = registration && registration(*fModel);
    if (loaded)
        fPlugIns.push_back(name);
    // This is needed after a failure too, since what was registered stays. A plug-in that only
    // extends host classes leaves the class count that Refresh compares unchanged.
    fServices->Invalidate();
    return loaded;
}

void Session::Startup() {
    if (fStarted)
        return;
    // Set first, so that a service calling Startup again returns at once.
    fStarted = true;
    for (IServiceProvider* provider : GetServiceProviders(kStartupShutdownService)) {
        InterfacePtr<IStartupShutdownService> service(provider, IID_ISTARTUPSHUTDOWN);
        if (!service)
            continue;
        // The kept reference holds the service until Shutdown, which walks this list backwards.
        fStartedServices.push_back(service);
        service->Startup();
    }
    // Waiting until the loop is over lets a command from the first service count on the last one
    // having started.
    fProcessor->ProcessScheduledCmds(kLowestPriority);
}

void Session::Shutdown() {
    if (!fStarted)
        return;
    fStarted = false;
    // Taking the list leaves the member empty and holds the services until the loop ends; A, B, C
    // stop as C, B, A.
    std::vector<InterfacePtr<IStartupShutdownService>> started = std::move(fStartedServices);
    for (auto service = started.rbegin(); service != started.rend(); ++service)
        (*service)->Shutdown();
}

std::vector<IServiceProvider*> Session::GetServiceProviders(ServiceID service) {
    // There is no registry during the constructor's first steps or after the destructor resets it;
    // an error-text lookup then finds no service.
    return fServices ? fServices->GetProviders(service) : std::vector<IServiceProvider*>();
}

int32_t Session::Signal(ServiceID service, IPMUnknown* signal, SignalRecord record) {
    InterfacePtr<ISignalMgr> manager(signal, IID_ISIGNALMGR);
    if (auto* mgr = dynamic_cast<SignalMgr*>(manager.get()))
        mgr->SetServiceID(service);
    // The providers stay referenced while they answer: a responder may load or unload.
    std::vector<InterfacePtr<IResponder>> responders;
    // A provider without IResponder is passed over and not counted.
    for (IServiceProvider* provider : GetServiceProviders(service))
        if (InterfacePtr<IResponder> responder(provider, IID_IRESPONDER); responder)
            responders.push_back(responder);
    for (const auto& responder : responders)
        responder->Respond(manager);
    record.service = service;
    record.responders = static_cast<int32_t>(responders.size());
    // The record follows the responses, so a signal sent by a responder is listed before the one
    // it answered. The count is returned even when records are off.
    if (fKeepRecords) fSignals.push_back(record);
    return record.responders;
}

int32_t Session::SignalDocument(ServiceID service, const UIDRef& document) {
    InterfacePtr<IDocumentSignalData> data = Make<IDocumentSignalData>(*fModel, kDocumentSignalClass, IID_IDOCUMENTSIGNALDATA);
    if (!data)
        return 0;
    data->SetDocument(document);
    return Signal(service, data, SignalRecord{service, document, kInvalidClass, 0});
}

int32_t Session::SignalLinkUpdate(ServiceID service, ICommand* cmd) {
    InterfacePtr<ILinkCmdSignalData> data = Make<ILinkCmdSignalData>(*fModel, kLinkSignalClass, IID_ILINKCMDSIGNALDATA);
    if (!data)
        return 0;
    data->SetCommand(cmd);
    // A null command still sends the signal, recorded with kInvalidClass.
    const HostObject* object = cmd ? cmd->GetHostObject() : nullptr;
    return Signal(service, data, SignalRecord{service, UIDRef(), object ? object->GetClass() : kInvalidClass, 0});
}

void Session::KeepRecords(bool keep) {
    fKeepRecords = keep;
    fProcessor->KeepRecords(keep);
    fUser->KeepRecords(keep);
    if (!keep) ClearRecords();
}

void Session::ClearRecords() {
    fNotifications.clear();
    fSignals.clear();
    fNotices.clear();
    fProcessor->ClearRecords();
    fUser->ClearRecords();
}
