#pragma once

#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/db/UIDRef.h"
#include "host/session/SessionRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Application;
class CommandProcessor;
class Database;
class ICommand;
class IServiceProvider;
class ISession;
class IStartupShutdownService;
class ServiceRegistry;
class StringTables;
class UserInteraction;

struct SessionOptions {
    bool serverMode = false;
    int32_t instanceNumber = -1;  // -1: the host was started without one
    std::string homeFolder;       // empty: $HOME
    std::string documentsFolder;  // empty: "Documents" in the home folder
    int32_t localeFeatureSet = 0;  // the locale's feature-set value (MLocaleSetting::GetLocale)
};

// The running host: its object model, command processor, session workspace (a database
// whose root carries the application data; its changes are undoable like a document's),
// open documents, services and signals, string tables and what it showed the user.
//
// A new session is the current one (the one plug-ins reach through CurrentISession, CmdUtils
// and ErrorUtils) until it is destroyed; tests make one per case, which resets all host
// state. Destroying a started session shuts its plug-ins down first.
class Session {
public:
    explicit Session(SessionOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session* Current();
    // The current session's object, not referenced for the caller; null without a session.
    static ISession* CurrentISession();

    ObjectModel& GetObjectModel() { return *fModel; }
    CommandProcessor& GetCommandProcessor() { return *fProcessor; }
    Application& GetApplication() { return *fApplication; }
    StringTables& GetStringTables() { return *fStrings; }
    UserInteraction& GetUserInteraction() { return *fUser; }
    ISession* GetISession() const { return fSessionObject.get(); }
    Database& GetWorkspaceDatabase() { return *fWorkspace; }
    UIDRef GetWorkspaceRef() const;
    // An interface of the host's utilities object with a reference for the caller.
    IPMUnknown* QueryUtils(PMIID iid) const;
    // A new database whose changes the processor records for undo (a document before it
    // is added to the application).
    std::unique_ptr<Database> NewDatabase(std::string name = {});

    bool IsServerMode() const { return fOptions.serverMode; }
    // What a plug-in told the server-session interface at start-up.
    bool IsReadyForRequests() const;
    int32_t GetInstanceNumber() const { return fOptions.instanceNumber; }
    IDFile GetHomeFolder() const;
    void SetHomeFolder(std::string folder) { fOptions.homeFolder = std::move(folder); }
    // Looked up, not created.
    IDFile GetDocumentsFolder() const;
    void SetDocumentsFolder(std::string folder) { fOptions.documentsFolder = std::move(folder); }
    int32_t GetLocaleFeatureSet() const { return fOptions.localeFeatureSet; }
    void SetLocaleFeatureSet(int32_t featureSet) { fOptions.localeFeatureSet = featureSet; }

    // A plug-in's registration function fills the registries; false when it reports a
    // failure (what it registered stays).
    using PlugInRegistration = std::function<bool(ObjectModel&)>;
    bool LoadPlugIn(const std::string& name, const PlugInRegistration& registration);
    // Why the registration under way refuses to load (a malformed resource, by file and
    // fault); LoadPlugIn forgets it before each registration, so after a failed one it
    // tells why, empty when the plug-in gave no reason.
    void ReportLoadFault(std::string fault) { fLoadFault = std::move(fault); }
    const std::string& GetLoadFault() const { return fLoadFault; }
    const std::vector<std::string>& GetPlugIns() const { return fPlugIns; }
    // Starts every start-up service in registration order, then runs the commands they
    // scheduled; Shutdown stops them in the reverse order. Each runs once.
    void Startup();
    void Shutdown();
    bool IsStarted() const { return fStarted; }

    std::vector<IServiceProvider*> GetServiceProviders(ServiceID service);
    // Sends a signal to the responders of the service's providers in registry order and
    // returns how many answered.
    int32_t SignalDocument(ServiceID service, const UIDRef& document);
    int32_t SignalLinkUpdate(ServiceID service, ICommand* cmd);

    // The records of what the session did (notifications, signals, notices, processed and
    // scheduled commands, alerts, file choosers, wait cursors, progress suppressions and closed
    // progress bars) are for a test or tool that observes the session, and grow with every
    // action. A session keeps them from its start; one that runs on with nobody reading them
    // (karn-host running its script) stops keeping them, and then what it does leaves nothing
    // behind however long it runs. Stopping forgets what was kept.
    void KeepRecords(bool keep);
    bool KeepsRecords() const { return fKeepRecords; }
    void RecordNotification(const NotificationRecord& record) {
        if (fKeepRecords) fNotifications.push_back(record);
    }
    const std::vector<NotificationRecord>& GetNotifications() const { return fNotifications; }
    const std::vector<SignalRecord>& GetSignals() const { return fSignals; }
    void RecordNotice(NoticeRecord record) {
        if (fKeepRecords) fNotices.push_back(std::move(record));
    }
    const std::vector<NoticeRecord>& GetNotices() const { return fNotices; }
    // Forgets the records of notifications, signals, notices, processed and scheduled
    // commands, alerts and closed progress bars.
    void ClearRecords();

private:
    int32_t Signal(ServiceID service, IPMUnknown* signal, SignalRecord record);

    SessionOptions fOptions;
    Session* fPrevious;
    std::unique_ptr<ObjectModel> fModel;
    std::unique_ptr<StringTables> fStrings;
    std::unique_ptr<UserInteraction> fUser;
    std::unique_ptr<CommandProcessor> fProcessor;
    std::unique_ptr<Database> fWorkspace;
    std::unique_ptr<Application> fApplication;
    std::unique_ptr<ServiceRegistry> fServices;
    InterfacePtr<ISession> fSessionObject;
    InterfacePtr<IPMUnknown> fUtils;
    std::vector<std::string> fPlugIns;
    std::string fLoadFault;
    std::vector<InterfacePtr<IStartupShutdownService>> fStartedServices;
    bool fStarted = false;
    bool fKeepRecords = true;
    std::vector<NotificationRecord> fNotifications;
    std::vector<SignalRecord> fSignals;
    std::vector<NoticeRecord> fNotices;
    const void* fPreviousTranslator = nullptr;
};
