/*
 * Supplies plug-in code whose actions can be read back as text, and a fixture that loads it into a
 * session. The start-up services, the responder and the observer append lines to one global log,
 * which the tests compare with expected lists. A registration function gives the object model its
 * implementations and then the classes that pair a provider with the interface doing the work. The
 * fixture creates the session, empties the logs and loads A before B, an order the tests rely on;
 * starting the session is left to the test.
 */
#pragma once

// Two small plug-ins for the session tests: their start-up services, a responder, an
// observer and an error-string service, with a log of what the host asked of them.

#include "host/cmd/CmdUtils.h"
#include "host/session/ErrorStringService.h"
#include "host/session/IDocumentSignalData.h"
#include "host/session/ILinkCmdSignalData.h"
#include "host/session/IObserver.h"
#include "host/session/ISubject.h"
#include "host/session/IServerSession.h"
#include "host/session/ISignalMgr.h"
#include "host/session/IStartupShutdownService.h"
#include "host/session/Responder.h"
#include "host/session/ServiceProvider.h"
#include "host/session/Session.h"
#include "tests/host/cmd/CommandTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sessiontest {
using namespace cmdtest;

// Being inline, this is one log shared by every source file that includes the header. It outlives
// a session, so whoever relies on its exact contents has to empty it first.
inline std::vector<std::string> gLog;

// The character is part of the type, so the two plug-ins get separate implementations from one
// template, and it marks their lines in the log.
template <char Name>
class StartupShutdown : public HostImpl<IStartupShutdownService> {
public:
    using HostImpl<IStartupShutdownService>::HostImpl;
    void Startup() override {
        gLog.push_back(std::string(1, Name) + " start");
        // The query gives null in an ordinary session, so readiness is reported in server mode
        // only.
        InterfacePtr<IServerSession> server(Session::CurrentISession(), IID_ISERVERSESSION);
        if (server)
            server->SetReadyForRequests(true);
        // The first plug-in schedules its start-up command, as the user-interface one does.
        if (Name == 'A') {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRecordingCmd));
            InterfacePtr<ITestValue>(cmd, IID_ITESTVALUE)->Set(100);
            CmdUtils::ScheduleCommand(cmd, kLowestPriority);
        }
    }
    void Shutdown() override { gLog.push_back(std::string(1, Name) + " stop"); }
};

class DocumentServices : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    // Naming two services here lets one responder class answer both signals; HasMultipleIDs has to
    // return true to match.
    void GetServiceIDs(K2Vector<ServiceID>& ids) override {
        ids.push_back(kAfterOpenDocSignalResponderService);
        ids.push_back(kBeforeUpdateLinkSignalResponderService);
    }
    bool HasMultipleIDs() const override { return true; }
};

class DocumentResponder : public Responder {
public:
    using Responder::Responder;
    // Writes one line for a signal: the service number, then whatever the signal carries. A
    // document signal for UID 1 under service 3599 gives "respond 3599 document 1".
    void Respond(ISignalMgr* signal) override {
        std::string line = "respond " + std::to_string(signal->GetServiceID().Get());
        if (InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA); data)
            line += " document " + std::to_string(data->GetDocument().GetUID().Get());
        // The command is tested as well as the interface, because its item list is read on the
        // next line.
        if (InterfacePtr<ILinkCmdSignalData> data(signal, IID_ILINKCMDSIGNALDATA); data && data->GetCommand())
            line += " links " + std::to_string(data->GetCommand()->GetItemList().Length());
        gLog.push_back(line);
    }
};

class LogicErrorStrings : public ErrorStringService {
public:
    // Serves the codes under the prefix 0xa7a00 from table 650. Tests must add their error strings
    // under the same number.
    explicit LogicErrorStrings(HostObject& owner) : ErrorStringService(owner, 0xa7a00, 650) {}
};

class LoggingObserver : public HostImpl<IObserver> {
public:
    using HostImpl<IObserver>::HostImpl;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override {
        gLog.push_back("update " + std::to_string(change.Get()) + " on " + std::to_string(protocol.Get()) +
                       (changedBy ? " by someone" : ""));
        // Comes after the log entry, so the change that triggers the detaching is still logged.
        // Only the attachment for this protocol is given up.
        if (detachWhenTold)
            subject->DetachObserver(this, protocol);
    }
    bool detachWhenTold = false;
};

// Class and implementation identifiers are separate types, so equal numbers do not clash: 0x7E52
// is both kResponderClass and kDocumentServicesImpl.
inline constexpr ClassID kStartupA{0x7E50};
inline constexpr ClassID kStartupB{0x7E51};
inline constexpr ClassID kResponderClass{0x7E52};
inline constexpr ClassID kErrorStringsClass{0x7E53};
inline constexpr ClassID kObserverClass{0x7E54};
inline constexpr ImplementationID kStartupAImpl{0x7E50};
inline constexpr ImplementationID kStartupBImpl{0x7E51};
inline constexpr ImplementationID kDocumentServicesImpl{0x7E52};
inline constexpr ImplementationID kDocumentResponderImpl{0x7E53};
inline constexpr ImplementationID kLogicErrorStringsImpl{0x7E54};
inline constexpr ImplementationID kObserverImpl{0x7E55};

// The first plug-in also keeps its application data on the session workspace.
inline bool RegisterPlugInA(ObjectModel& model) {
    RegisterTestCommands(model);
    model.RegisterImplementation(kStartupAImpl, "kStartupAImpl", &MakeImplementation<StartupShutdown<'A'>>);
    model.RegisterImplementation(kDocumentServicesImpl, "kDocumentServicesImpl", &MakeImplementation<DocumentServices>);
    model.RegisterImplementation(kDocumentResponderImpl, "kDocumentResponderImpl", &MakeImplementation<DocumentResponder>);
    model.RegisterImplementation(kLogicErrorStringsImpl, "kLogicErrorStringsImpl", &MakeImplementation<LogicErrorStrings>);
    model.RegisterImplementation(kObserverImpl, "kObserverImpl", &MakeImplementation<LoggingObserver>);
    // The calls are chained with &&, so the first one that fails skips the rest and makes the
    // function return false, which LoadPlugIn reports to its caller.
    return model.RegisterClass({kStartupA, kInvalidClass, "startup A",
                                {{IID_ISERVICEPROVIDER, kStartupShutdownProviderImpl}, {IID_ISTARTUPSHUTDOWN, kStartupAImpl}}}) &&
           model.RegisterClass({kResponderClass, kInvalidClass, "responder",
                                {{IID_ISERVICEPROVIDER, kDocumentServicesImpl}, {IID_IRESPONDER, kDocumentResponderImpl}}}) &&
           model.RegisterClass({kErrorStringsClass, kInvalidClass, "error strings",
                                {{IID_ISERVICEPROVIDER, kErrorStringProviderImpl}, {IID_IERRORSTRINGSERVICE, kLogicErrorStringsImpl}}}) &&
           model.RegisterClass({kObserverClass, kInvalidClass, "observer", {{IID_IOBSERVER, kObserverImpl}}}) &&
           model.AddInterfaces(kSessionWorkspaceClass, {{IID_ITESTVALUE, kPersistValueImpl}});
}

inline bool RegisterPlugInB(ObjectModel& model) {
    return model.RegisterImplementation(kStartupBImpl, "kStartupBImpl", &MakeImplementation<StartupShutdown<'B'>>) &&
           model.RegisterClass({kStartupB, kInvalidClass, "startup B",
                                {{IID_ISERVICEPROVIDER, kStartupShutdownProviderImpl}, {IID_ISTARTUPSHUTDOWN, kStartupBImpl}}});
}

// A session over a temporary home folder with both plug-ins loaded.
class SessionFixture : public ::testing::Test {
protected:
    // Static because it runs in the constructor's initializer list, before the session exists.
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal.
    static SessionOptions Options(bool serverMode) {
        char pattern[] = "/tmp/host-session-XXXXXX";
        SessionOptions options;
        options.serverMode = serverMode;
        options.instanceNumber = 2;
        options.homeFolder = ::mkdtemp(pattern);
        return options;
    }
    // The logs are emptied because an earlier test may have filled them.
    explicit SessionFixture(bool serverMode = false) : session(Options(serverMode)) {
        gLog.clear();
        gRecorded.clear();
        EXPECT_TRUE(session.LoadPlugIn("A", &RegisterPlugInA));
        EXPECT_TRUE(session.LoadPlugIn("B", &RegisterPlugInB));
    }
    // The destructor's body runs before the members are destroyed, so the session can still be
    // asked for its folder.
    ~SessionFixture() override { std::filesystem::remove_all(session.GetHomeFolder().GetPath()); }

    Session session;
};
}  // namespace sessiontest
