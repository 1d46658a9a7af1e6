/*
 * Connects the host's objects to the running session and registers the classes they are made from.
 * RegisterSessionClasses, called from Session's constructor, pairs implementation IDs with
 * factories and then describes classes as tables of interfaces, from which the object model makes
 * objects. SessionImpl and ServiceRegistryImpl keep the session that was current when they were
 * made and pass calls on to it, while NotificationUtilsImpl asks for the current session at each
 * call.
 */
#include "host/session/SessionObject.h"

#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/session/ServiceProvider.h"
#include "host/session/Session.h"
#include "host/session/SignalData.h"
#include "host/session/HostSubject.h"
#include "host/session/MeasurementSystem.h"
#include "host/session/ScriptUtils.h"

// Session's constructor creates this object before it has finished, so only the pointer is taken
// here and nothing of the session is used.
SessionImpl::SessionImpl(HostObject& owner) : HostImpl<ISession>(owner), fSession(Session::Current()) {}

Application* SessionImpl::GetApplication() const {
    return fSession ? &fSession->GetApplication() : nullptr;
}

IWorkspace* SessionImpl::QueryWorkspace() const {
    if (!fSession)
        return nullptr;
    InterfacePtr<IWorkspace> workspace(fSession->GetWorkspaceRef(), IID_IWORKSPACE);
    // The reference passes to the caller, who must release it; without forget it would be dropped
    // on return.
    return workspace.forget();
}

Database* SessionImpl::GetWorkspaceDatabase() const {
    return fSession ? &fSession->GetWorkspaceDatabase() : nullptr;
}

CommandProcessor* SessionImpl::GetCommandProcessor() const {
    return fSession ? &fSession->GetCommandProcessor() : nullptr;
}

ServiceRegistryImpl::ServiceRegistryImpl(HostObject& owner)
    : HostImpl<IServiceRegistry>(owner), fSession(Session::Current()) {}

int32_t ServiceRegistryImpl::GetServiceProviderCount(ServiceID service) const {
    // Asking for the count can itself create provider objects, for classes registered since the
    // last question.
    return fSession ? static_cast<int32_t>(fSession->GetServiceProviders(service).size()) : 0;
}

IServiceProvider* ServiceRegistryImpl::QueryNthServiceProvider(ServiceID service, int32_t index) const {
    if (!fSession || index < 0)
        return nullptr;
    // The list is fetched anew, so loading a plug-in between count and query may shift the
    // indexes. With two providers, 0 and 1 are valid and 2 gives null.
    const std::vector<IServiceProvider*> providers = fSession->GetServiceProviders(service);
    if (static_cast<size_t>(index) >= providers.size())
        return nullptr;
    // The registry's list only lends its pointers, so the caller's reference is added here.
    providers[static_cast<size_t>(index)]->AddRef();
    return providers[static_cast<size_t>(index)];
}

void NotificationUtilsImpl::NotifyDatabase(Database* db, ClassID change, PMIID protocol, void* changedBy, void*) {
    // The notification only becomes a record: no observer is called, and the last argument is
    // dropped. The record holds changedBy as a bare address, which does not keep its object alive.
    if (Session* session = Session::Current())
        session->RecordNotification(NotificationRecord{change, protocol, UIDRef(db, kInvalidUID), changedBy});
}

void RegisterSessionClasses(ObjectModel& model) {
    model.RegisterImplementation(kSessionImpl, "kSessionImpl", &MakeImplementation<SessionImpl>);
    model.RegisterImplementation(kServiceRegistryImpl, "kServiceRegistryImpl", &MakeImplementation<ServiceRegistryImpl>);
    model.RegisterImplementation(kServerSessionImpl, "kServerSessionImpl", &MakeImplementation<ServerSessionImpl>);
    model.RegisterImplementation(kWorkspaceImpl, "kWorkspaceImpl", &MakeImplementation<WorkspaceImpl>);
    model.RegisterImplementation(kSubjectImpl, "kSubjectImpl", &MakeImplementation<HostSubject>);
    model.RegisterImplementation(kNotificationUtilsImpl, "kNotificationUtilsImpl", &MakeImplementation<NotificationUtilsImpl>);
    model.RegisterImplementation(kSignalMgrImpl, "kSignalMgrImpl", &MakeImplementation<SignalMgr>);
    model.RegisterImplementation(kDocumentSignalDataImpl, "kDocumentSignalDataImpl", &MakeImplementation<DocumentSignalData>);
    model.RegisterImplementation(kLinkCmdSignalDataImpl, "kLinkCmdSignalDataImpl", &MakeImplementation<LinkCmdSignalData>);
    // This and the next two providers appear in none of the tables below; they are there for
    // plug-in classes to name.
    model.RegisterImplementation(kStartupShutdownProviderImpl, "kStartupShutdownProviderImpl",
                                 &MakeImplementation<StartupShutdownProvider>);
    model.RegisterImplementation(kErrorStringProviderImpl, "kErrorStringProviderImpl", &MakeImplementation<ErrorStringProvider>);
    model.RegisterImplementation(kDuringOpenDocProviderImpl, "kDuringOpenDocProviderImpl",
                                 &MakeImplementation<DuringOpenDocProvider>);
    model.RegisterImplementation(kScriptUtilsImpl, "kScriptUtilsImpl", &MakeImplementation<ScriptUtilsImpl>);

    model.RegisterClass({kSessionClass, kInvalidClass, "kSessionClass",
                         {{IID_ISESSION, kSessionImpl}, {IID_ISERVICEREGISTRY, kServiceRegistryImpl}, {IID_ISUBJECT, kSubjectImpl}}});
    // kSessionClass as the base supplies ISession, the service registry and the subject, so
    // Session can ask either class for ISession.
    model.RegisterClass({kServerSessionClass, kSessionClass, "kServerSessionClass", {{IID_ISERVERSESSION, kServerSessionImpl}}});
    model.RegisterClass({kSessionWorkspaceClass, kInvalidClass, "kSessionWorkspaceClass",
                         {{IID_IWORKSPACE, kWorkspaceImpl}, {IID_ISUBJECT, kSubjectImpl}}});
    model.RegisterClass({kUtilsClass, kInvalidClass, "kUtilsClass", {{IID_INOTIFICATIONUTILS, kNotificationUtilsImpl}, {IID_ISCRIPTUTILS, kScriptUtilsImpl}}});
    // Both interfaces must sit on one class: Session makes the signal through its data interface
    // and then queries that object for ISignalMgr.
    model.RegisterClass({kDocumentSignalClass, kInvalidClass, "kDocumentSignalClass",
                         {{IID_ISIGNALMGR, kSignalMgrImpl}, {IID_IDOCUMENTSIGNALDATA, kDocumentSignalDataImpl}}});
    model.RegisterClass({kLinkSignalClass, kInvalidClass, "kLinkSignalClass",
                         {{IID_ISIGNALMGR, kSignalMgrImpl}, {IID_ILINKCMDSIGNALDATA, kLinkCmdSignalDataImpl}}});
    RegisterMeasurementClasses(model);
}
