// A plug-in for the tests of karn-host: a start-up service and a document responder that
// write what the host told them, one line each, to "seen-by-plugin.txt" in the session's
// home folder.

#include "host/core/HostImpl.h"
#include "host/core/ObjectModel.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/session/IDocumentSignalData.h"
#include "host/session/IServerSession.h"
#include "host/session/ISession.h"
#include "host/session/ISignalMgr.h"
#include "host/session/IStartupShutdownService.h"
#include "host/session/PlugInEntry.h"
#include "host/session/Responder.h"
#include "host/session/ServiceProvider.h"
#include "host/session/Session.h"

#include <fstream>
#include <string>

namespace {
// Class IDs and implementation IDs are separate types, so 0x7EA0 can name both the start-up class
// and its implementation. Within each type no value repeats.
constexpr ClassID kTestStartupClass{0x7EA0};
constexpr ClassID kTestResponderClass{0x7EA1};
constexpr ImplementationID kTestStartupImpl{0x7EA0};
constexpr ImplementationID kTestServicesImpl{0x7EA1};
constexpr ImplementationID kTestResponderImpl{0x7EA2};

// The stream is a temporary that opens in append mode and closes at the end of the statement, so
// each line is written out before the next call and the lines stand in call order. Without a
// current session there is no home folder, and the line is dropped.
void Write(const std::string& line) {
    Session* session = Session::Current();
    if (!session)
        return;
    std::ofstream(session->GetHomeFolder().Append("seen-by-plugin.txt").GetPath(), std::ios::app) << line << "\n";
}

class TestStartup : public HostImpl<IStartupShutdownService> {
public:
    using HostImpl<IStartupShutdownService>::HostImpl;
    void Startup() override {
        // The session's having an IServerSession is what tells a server from a desktop host. With
        // "--server" and "--instance 3" the line is "startup server instance 3"; with neither it
        // is "startup desktop instance -1".
        InterfacePtr<IServerSession> server(Session::CurrentISession(), IID_ISERVERSESSION);
        Write(std::string("startup ") + (server ? "server" : "desktop") + " instance " +
              std::to_string(Session::Current()->GetInstanceNumber()));
        if (server)
            server->SetReadyForRequests(true);
    }
    void Shutdown() override { Write("shutdown"); }
};

class TestServices : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    // This ID decides which signal the responder is for: the provider sits beside TestResponder in
    // kTestResponderClass.
    ServiceID GetServiceID() override { return kDuringOpenDocSignalResponderService; }
};

class TestResponder : public Responder {
public:
    using Responder::Responder;
    void Respond(ISignalMgr* signal) override {
        InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA);
        // A signal without document data gives an empty pointer here instead of a call through
        // null, and then "(no document)" is written.
        InterfacePtr<IDocument> document = data ? Query<IDocument>(data->GetDocument()) : InterfacePtr<IDocument>();
        Write("opening " + (document ? document->GetName().GetUTF8String() : std::string("(no document)")));
    }
};
}  // namespace

// C linkage keeps the exported name unmangled, so that a lookup of "RegisterPlugIn" with dlsym
// finds it.
extern "C" PLUGIN_ENTRY_EXPORT bool RegisterPlugIn(ObjectModel* model) {
    // The chain stops at the first registration that fails and returns false. Implementations come
    // before the classes that list them.
    return model->RegisterImplementation(kTestStartupImpl, "kTestStartupImpl", &MakeImplementation<TestStartup>) &&
           model->RegisterImplementation(kTestServicesImpl, "kTestServicesImpl", &MakeImplementation<TestServices>) &&
           model->RegisterImplementation(kTestResponderImpl, "kTestResponderImpl", &MakeImplementation<TestResponder>) &&
           model->RegisterClass({kTestStartupClass,
                                 kInvalidClass,
                                 "kTestStartupClass",
                                 {{IID_ISERVICEPROVIDER, kStartupShutdownProviderImpl},
                                  {IID_ISTARTUPSHUTDOWN, kTestStartupImpl}}}) &&
           model->RegisterClass({kTestResponderClass,
                                 kInvalidClass,
                                 "kTestResponderClass",
                                 {{IID_ISERVICEPROVIDER, kTestServicesImpl}, {IID_IRESPONDER, kTestResponderImpl}}});
}
