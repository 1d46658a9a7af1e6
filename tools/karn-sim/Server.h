#pragma once

// karn-sim: a real HTTP(S) server on 127.0.0.1 that speaks the KARN server's SOAP services and
// HTTP endpoints from a catalogue. Tests start it in-process on port 0 and read the port back;
// any number of servers may run at once.
//
// The twelve SOAP services answer from the catalogue (SoapServices.h, SERVICES.md); tests may
// replace a service or an operation through soap(). Every request is captured, may be shaped by
// an injected fault, and must carry credentials of a catalogue user: SOAP requests in their
// credential record (a SOAP fault otherwise), everything else as Basic authorization (401
// otherwise).
//
// Starting a server makes the process ignore SIGPIPE, so that writing to a connection a client
// abandoned (or a fault dropped) cannot end it.

#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/FaultInjector.h"
#include "tools/karn-sim/RequestLog.h"
#include "tools/karn-sim/ServerState.h"
#include "tools/karn-sim/SoapDispatcher.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace karnsim {

struct TlsFiles {
    std::filesystem::path certificate;  // PEM
    std::filesystem::path key;          // PEM
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::optional<TlsFiles> tls;
    // Write changes back to the catalogue folder, which the server then holds alone: a second
    // server on it is refused, naming the one that holds it.
    bool persist = false;
    // What the start does with a journal record whose file changed since, or a journal of
    // another folder (CatalogueFolder.h): by default it stops, naming each.
    JournalChoice journalChoice = JournalChoice::kAsk;
    // Answers each list of object requests in reverse order, as a server is free to, so that
    // clients show whether they rely on request order (ServerState::reverseObjectLists).
    bool reverseObjectLists = false;
};

class Server {
public:
    // Loads the catalogue folder and starts serving; null with `error` set on failure.
    static std::unique_ptr<Server> start(const std::filesystem::path& catalogueFolder, const ServerOptions& options,
                                         std::string& error);
    // Serves a catalogue built in memory (checked as a loaded one is); nothing is persisted.
    static std::unique_ptr<Server> start(Catalogue catalogue, const ServerOptions& options, std::string& error);

    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Stops serving: held and delayed requests are let go, open connections closed. Idempotent.
    void stop();

    int port() const;
    const std::string& host() const;
    // "http://127.0.0.1:<port>", or "https://..." with TLS.
    std::string url() const;

    ServerState& state();
    SoapDispatcher& soap();
    RequestLog& requests();
    FaultInjector& faults();

    class Impl;

private:
    explicit Server(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> fImpl;
};

}  // namespace karnsim
