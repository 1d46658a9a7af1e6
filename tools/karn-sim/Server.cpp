#include "tools/karn-sim/Server.h"

#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueLoadCache.h"
#include "tools/karn-sim/CatalogueOwnFiles.h"
#include "tools/karn-sim/CatalogueValidation.h"
#include "tools/karn-sim/ConnectionDrop.h"
#include "tools/karn-sim/Credentials.h"
#include "tools/karn-sim/FolderLock.h"
#include "tools/karn-sim/HeldCatalogue.h"
#include "tools/karn-sim/HttpEndpoints.h"
#include "tools/karn-sim/ServiceDirectory.h"
#include "tools/karn-sim/SoapServices.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <functional>
#include <chrono>
#include <iostream>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace karnsim {

class Server::Impl {
public:
    Impl(Catalogue catalogue, const std::shared_ptr<const HeldCatalogue>& folder, const ServerOptions& options)
        : fState(std::move(catalogue), folder, options.persist), fOptions(options)
    {
        installSoapServices(fSoap);
        fState.reverseObjectLists = options.reverseObjectLists;
    }

    ~Impl() { stop(); }

    // Takes the port; connections wait until listen().
    bool bind(std::string& error);
    bool listen(std::string& error);
    void stop();

    // Released last, once the server has stopped and let go of the folder's files.
    std::unique_ptr<FolderLock> fLock;
    ServerState fState;
    SoapDispatcher fSoap;
    RequestLog fRequests;
    FaultInjector fFaults;
    ServerOptions fOptions;
    int fPort = 0;

private:
    void handle(const httplib::Request& request, httplib::Response& response, std::string body,
                std::vector<FormField> parts);
    static CapturedRequest capture(const httplib::Request& request, std::string body, std::vector<FormField> parts);
    HttpAnswer answer(const HttpRequest& request, const ServiceInfo* service, const SoapRequestInfo& soap,
                      std::string& user);
    HttpAnswer answerSoap(const HttpRequest& request, const ServiceInfo& service, const SoapRequestInfo& soap,
                          std::string& user);
    static void write(const HttpAnswer& answer, httplib::Response& response);

    std::unique_ptr<httplib::Server> fHttp;
    std::thread fListener;
    std::mutex fStopMutex;
    bool fStopped = false;
};

namespace {

HttpAnswer fromSoap(const SoapReply& reply)
{
    HttpAnswer answer;
    answer.status = reply.status;
    answer.contentType = reply.contentType;
    answer.body = reply.body;
    return answer;
}

HttpAnswer soapRefusal(SoapVersion version, const std::string& text)
{
    return fromSoap(soapFault(version, senderFaultCode(version), text));
}

HttpAnswer unauthorized()
{
    HttpAnswer answer = HttpAnswer::htmlError(401, "Unauthorized");
    answer.headers.emplace_back("WWW-Authenticate", "Basic realm=\"KARN\"");
    return answer;
}

// The body length the request announces, so that the body is read into one allocation; 0 when
// it announces none or more than the server takes.
size_t announcedLength(const httplib::Request& request)
{
    constexpr size_t kMostReserved = size_t(256) << 20;
    const std::string text = request.get_header_value("Content-Length");
    size_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size() || length > kMostReserved) {
        return 0;
    }
    return length;
}

// The library's worker pool, with its threads started as connections need them rather than all
// at once: as many connections are served at a time as the library's own pool serves, and the
// threads started stay until the server stops. A test starts hundreds of servers that each
// serve one or two connections at a time; starting and ending every pool thread at each of them
// cost more than the answers.
class WorkersOnDemand : public httplib::TaskQueue {
public:
    explicit WorkersOnDemand(size_t most) : fMost(most) {}
    ~WorkersOnDemand() override { shutdown(); }

    void enqueue(std::function<void()> job) override
    {
        {
            std::lock_guard lock(fMutex);
            fJobs.push_back(std::move(job));
            if (!fShutdown && fJobs.size() > fIdle && fThreads.size() < fMost) {
                fThreads.emplace_back([this] { work(); });
            }
        }
        fWake.notify_one();
    }

    void shutdown() override
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(fMutex);
            fShutdown = true;
            threads.swap(fThreads);
        }
        fWake.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(fMutex);
                ++fIdle;
                fWake.wait(lock, [this] { return !fJobs.empty() || fShutdown; });
                --fIdle;
                // Jobs still queued at the stop are done first, as the library's pool does.
                if (fJobs.empty()) {
                    return;
                }
                job = std::move(fJobs.front());
                fJobs.pop_front();
            }
            job();
        }
    }

    const size_t fMost;
    std::mutex fMutex;
    std::condition_variable fWake;
    std::deque<std::function<void()>> fJobs;
    std::vector<std::thread> fThreads;
    size_t fIdle = 0;
    bool fShutdown = false;
};

void ignoreBrokenPipes()
{
    // A dropped or abandoned connection must not end the process when the server writes to it.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

}  // namespace

bool Server::Impl::bind(std::string& error)
{
    ignoreBrokenPipes();
    if (fOptions.tls) {
        auto tls = std::make_unique<httplib::SSLServer>(fOptions.tls->certificate.c_str(), fOptions.tls->key.c_str());
        if (!tls->is_valid()) {
            error = "cannot use the certificate " + fOptions.tls->certificate.string() + " with the key " +
                    fOptions.tls->key.string();
            return false;
        }
        fHttp = std::move(tls);
    } else {
        fHttp = std::make_unique<httplib::Server>();
    }
    // Bodies are read through the content reader, which hands out multipart parts in the order
    // they were sent (the library's own form map would sort them by name).
    auto withBody = [this](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader) {
        std::string body;
        std::vector<FormField> parts;
        if (!request.is_multipart_form_data()) {
            body.reserve(announcedLength(request));
        }
        if (request.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back(FormField{part.name, {}, part.filename, part.content_type});
                    return true;
                },
                [&](const char* bytes, size_t length) {
                    parts.back().value.append(bytes, length);
                    return true;
                });
        } else {
            reader([&](const char* bytes, size_t length) {
                body.append(bytes, length);
                return true;
            });
        }
        handle(request, response, std::move(body), std::move(parts));
    };
    auto withoutBody = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, request.body, {});
    };
    fHttp->Get(".*", withoutBody);
    fHttp->Delete(".*", withoutBody);
    fHttp->Post(".*", withBody);
    fHttp->Put(".*", withBody);
    fHttp->Patch(".*", withBody);
    // Address reuse lets a restarted server take its port back at once; port sharing, which the
    // library would also switch on, would let a second server take a port that is in use.
    // No delay: the library sends an answer's head and its body in two writes (two records over
    // TLS), and with Nagle's rule the body would wait for the client's delayed acknowledgement
    // of the head, some 40 ms an answer. Connections the listening socket accepts inherit it.
    fHttp->set_tcp_nodelay(true);
    fHttp->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    });
    fHttp->new_task_queue = [] { return new WorkersOnDemand(CPPHTTPLIB_THREAD_POOL_COUNT); };
    fHttp->set_keep_alive_timeout(2);
    fHttp->set_keep_alive_max_count(100);
    fHttp->set_payload_max_length(size_t(256) << 20);

    errno = 0;
    if (fOptions.port == 0) {
        fPort = fHttp->bind_to_any_port(fOptions.host);
    } else {
        fPort = fHttp->bind_to_port(fOptions.host, fOptions.port) ? fOptions.port : -1;
    }
    if (fPort <= 0) {
        // The failed bind or listen left its reason ("Address already in use").
        const int reason = errno;
        error = "cannot listen on " + fOptions.host + ":" + std::to_string(fOptions.port) +
                (reason != 0 ? ": " + std::string(std::strerror(reason)) : std::string());
        return false;
    }
    return true;
}

bool Server::Impl::listen(std::string& error)
{
    fListener = std::thread([this] { fHttp->listen_after_bind(); });
    // The socket already accepts connections; waiting for the accept loop keeps stop() from
    // racing its start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fHttp->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!fHttp->is_running()) {
        error = "the server on " + fOptions.host + ":" + std::to_string(fPort) + " did not start";
        stop();
        return false;
    }
    return true;
}

void Server::Impl::stop()
{
    std::lock_guard lock(fStopMutex);
    if (fStopped) {
        return;
    }
    fStopped = true;
    fFaults.shutdown();
    if (fHttp) {
        fHttp->stop();
    }
    if (fListener.joinable()) {
        fListener.join();
    }
}

CapturedRequest Server::Impl::capture(const httplib::Request& request, std::string body,
                                      std::vector<FormField> parts)
{
    CapturedRequest captured;
    captured.method = request.method;
    captured.path = request.path;
    captured.target = request.target;
    for (const auto& [name, value] : request.headers) {
        // The library adds the peer's address as a header of its own; it was never sent.
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
            captured.headers.emplace_back(name, value);
        }
    }
    captured.body = std::move(body);
    const size_t question = request.target.find('?');
    if (question != std::string::npos) {
        captured.query = parseUrlEncoded(std::string_view(request.target).substr(question + 1));
    }
    if (request.is_multipart_form_data()) {
        captured.form = std::move(parts);
    } else if (captured.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        for (auto& [name, value] : parseUrlEncoded(captured.body)) {
            captured.form.push_back(FormField{name, value, {}, {}});
        }
    }
    return captured;
}

void Server::Impl::handle(const httplib::Request& request, httplib::Response& response, std::string body,
                          std::vector<FormField> parts)
{
    CapturedRequest captured = capture(request, std::move(body), std::move(parts));
    const ServiceInfo* service = findServiceByPath(captured.path);
    SoapRequestInfo soap;
    if (service != nullptr && captured.method == "POST") {
        soap = readSoapRequest(captured.body);
        captured.service = service->name;
        captured.operation = soap.operation;
    }
    const std::shared_ptr<const CapturedRequest> logged = fRequests.add(std::move(captured));
    const HttpRequest& view = *logged;
    const size_t sequence = logged->sequence;

    std::string faultName;
    bool holdAnswer = false;
    if (std::optional<Fault> fault = fFaults.take(view.path, service ? service->name : "", soap.operation)) {
        faultName = fault->name();
        bool answerNormally = false;
        switch (fault->kind) {
        case FaultKind::Delay: answerNormally = fFaults.delay(fault->delay); break;
        case FaultKind::Hold: answerNormally = fFaults.hold(); break;
        case FaultKind::HoldAnswer: answerNormally = holdAnswer = true; break;
        case FaultKind::Drop: break;
        case FaultKind::Status: {
            HttpAnswer answer = HttpAnswer::htmlError(fault->status, "Injected status");
            if (!fault->body.empty()) {
                answer.body = fault->body;
            }
            write(answer, response);
            fRequests.setOutcome(sequence, answer.status, faultName, {});
            return;
        }
        case FaultKind::RawBody: {
            HttpAnswer answer;
            answer.status = fault->status;
            answer.contentType = fault->contentType;
            answer.body = fault->body;
            answer.headers.insert(answer.headers.end(), fault->headers.begin(), fault->headers.end());
            write(answer, response);
            fRequests.setOutcome(sequence, answer.status, faultName, {});
            return;
        }
        case FaultKind::CutShort: {
            // The body goes out whole as far as HTTP can tell; then the connection neither ends
            // nor says more, as a kept-alive connection whose server lost the rest would.
            auto body = std::make_shared<const std::string>(fault->body);
            response.status = fault->status;
            response.set_content_provider(body->size(), fault->contentType,
                                          [this, body](size_t offset, size_t length, httplib::DataSink& sink) {
                                              sink.write(body->data() + offset, length);
                                              if (offset + length >= body->size()) fFaults.hold();
                                              return true;
                                          });
            fRequests.setOutcome(sequence, fault->status, faultName, {});
            return;
        }
        case FaultKind::SoapFault: {
            const HttpAnswer answer = fromSoap(soapFault(fault->soapVersion, fault->code, fault->text, fault->detail));
            write(answer, response);
            fRequests.setOutcome(sequence, answer.status, faultName, {});
            return;
        }
        }
        if (!answerNormally) {
            // Logged first: the client sees the drop at once and may look at the log right away.
            fRequests.setOutcome(sequence, 0, faultName, {});
            dropConnection(request.local_port, request.remote_port);
            return;
        }
    }

    std::string user;
    const HttpAnswer reply = answer(view, service, soap, user);
    if (holdAnswer) {
        // Logged first: the work is done, and the test may look while the answer is held.
        fRequests.setOutcome(sequence, reply.status, faultName, user);
        if (!fFaults.hold()) {
            dropConnection(request.local_port, request.remote_port);
            return;
        }
        write(reply, response);
        return;
    }
    write(reply, response);
    fRequests.setOutcome(sequence, reply.status, faultName, user);
}

HttpAnswer Server::Impl::answer(const HttpRequest& request, const ServiceInfo* service, const SoapRequestInfo& soap,
                                std::string& user)
{
    if (service != nullptr) {
        if (request.method != "POST") {
            HttpAnswer refused = HttpAnswer::htmlError(405, "SOAP services take POST");
            refused.headers.emplace_back("Allow", "POST");
            return refused;
        }
        return answerSoap(request, *service, soap, user);
    }
    std::optional<BasicCredentials> credentials = parseBasicAuthorization(request.header("Authorization"));
    const bool accepted = credentials && fState.catalogue.read([&](const Catalogue& catalogue) {
        return pathTakesPlainPassword(request.path)
                   ? acceptsPlainPassword(catalogue, credentials->user, credentials->password)
                   : acceptsBase64Password(catalogue, credentials->user, credentials->password);
    });
    if (!accepted) {
        return unauthorized();
    }
    user = credentials->user;
    HttpRequest authorised = request;
    authorised.user = user;
    if (std::optional<HttpAnswer> endpoint = answerHttpEndpoint(authorised, fState)) {
        return *endpoint;
    }
    return HttpAnswer::htmlError(404, "Not found: " + request.path);
}

HttpAnswer Server::Impl::answerSoap(const HttpRequest& request, const ServiceInfo& service,
                                    const SoapRequestInfo& soap, std::string& user)
{
    if (!soap.ok) {
        return soapRefusal(soap.version, "Not a SOAP request: " + soap.error);
    }
    if (soap.operationNamespace != service.nameSpace) {
        return soapRefusal(soap.version, "The operation " + soap.operation + " must be in the namespace " +
                                             service.nameSpace);
    }
    if (!service.hasOperation(soap.operation)) {
        return soapRefusal(soap.version, "Unknown operation " + soap.operation + " of " + service.name);
    }
    const bool accepted = soap.hasCredentials && fState.catalogue.read([&](const Catalogue& catalogue) {
        return acceptsBase64Password(catalogue, soap.userName, soap.password);
    });
    if (!accepted) {
        return soapRefusal(soap.version, "Authentication failed");
    }
    user = soap.userName;
    const SoapCall call{service.name, soap.operation, soap.userName, soap.version, request.body, fState};
    return fromSoap(fSoap.dispatch(call));
}

void Server::Impl::write(const HttpAnswer& answer, httplib::Response& response)
{
    response.status = answer.status;
    bool encoded = false;
    for (const auto& [name, value] : answer.headers) {
        response.set_header(name, value);
        encoded = encoded || equalsIgnoreCase(name, "Content-Encoding");
    }
    if (!encoded) {
        response.set_content(answer.body, answer.contentType);
        return;
    }
    // A body that is already encoded goes out as it is: the library would compress a plain
    // body once more for a client that accepts compression.
    auto body = std::make_shared<const std::string>(answer.body);
    response.set_content_provider(body->size(), answer.contentType,
                                  [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                      return sink.write(body->data() + offset, length);
                                  });
}

// ---- Server ----

Server::Server(std::unique_ptr<Impl> impl) : fImpl(std::move(impl)) {}

Server::~Server() = default;

std::unique_ptr<Server> Server::start(const std::filesystem::path& catalogueFolder, const ServerOptions& options,
                                      std::string& error)
{
    // A server that keeps its changes in the folder holds it alone, reads what it will write
    // over, and changes nothing in it before it holds its port too: a start that stops leaves
    // the folder as it was. The folder is opened once, here, and every file after through the
    // folders held: what the start checked is what every write uses.
    std::shared_ptr<const HeldCatalogue> folder;
    std::unique_ptr<FolderLock> lock;
    if (options.persist) {
        // Where another user may write, a link put in place of a file karn-sim writes would
        // turn its writes anywhere that user chose: the folder, every folder above and below
        // it (karn-sim's own folder among them) are held to the host's rule for its own.
        folder = HeldCatalogue::openOwn(catalogueFolder, error);
        if (!folder) {
            return nullptr;
        }
        lock = FolderLock::take(*folder, error);
        if (!lock) {
            return nullptr;
        }
        if (!ownFilesArePlain(*folder, error)) {
            error = "cannot keep writes in the catalogue folder " + catalogueFolder.string() + ": " + error;
            return nullptr;
        }
    } else {
        folder = HeldCatalogue::open(catalogueFolder, error);
        if (!folder) {
            error = "cannot load the catalogue " + catalogueFolder.string() + ":\n  " + error;
            return nullptr;
        }
    }
    CatalogueLoad load = options.persist || options.journalChoice != JournalChoice::kAsk
                             ? loadCatalogue(*folder, options.journalChoice)
                             : loadCatalogueKeptOrRead(catalogueFolder);
    if (!load.ok()) {
        error = "cannot load the catalogue " + catalogueFolder.string() + ":";
        for (const std::string& message : load.errors) {
            error += "\n  " + message;
        }
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(std::move(load.catalogue), folder, options);
    if (!impl->fState.files.load(error)) {
        return nullptr;
    }
    impl->fState.processes.startNumbersAfter(impl->fState.files.largestProcessNumber());
    if (!impl->bind(error)) {
        return nullptr;
    }
    // A choice made on the command line is told before it acts, each record it drops or
    // overwrites named.
    for (const std::string& notice : load.journal.notices) {
        std::cerr << "karn-sim: " << notice << "\n";
    }
    if (options.persist) {
        lock->describe(std::string(options.tls ? "https://" : "http://") + options.host + ":" +
                       std::to_string(impl->fPort));
        // A server that died while keeping a write left files behind its journal.
        if (!settleCatalogueFolder(*folder, load.journal, {}, error)) {
            error = "cannot bring the catalogue " + catalogueFolder.string() + " up to its journal: " + error;
            return nullptr;
        }
        if (!impl->fState.documentIds.load(error)) {
            return nullptr;
        }
        impl->fLock = std::move(lock);
    }
    if (!impl->listen(error)) {
        return nullptr;
    }
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

std::unique_ptr<Server> Server::start(Catalogue catalogue, const ServerOptions& options, std::string& error)
{
    std::vector<std::string> problems;
    validateCatalogue(catalogue, problems);
    if (!problems.empty()) {
        error = "the catalogue is not consistent:";
        for (const std::string& problem : problems) {
            error += "\n  " + problem;
        }
        return nullptr;
    }
    ServerOptions inMemory = options;
    inMemory.persist = false;
    auto impl = std::make_unique<Impl>(std::move(catalogue), nullptr, inMemory);
    if (!impl->bind(error) || !impl->listen(error)) {
        return nullptr;
    }
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

void Server::stop() { fImpl->stop(); }
int Server::port() const { return fImpl->fPort; }
const std::string& Server::host() const { return fImpl->fOptions.host; }

std::string Server::url() const
{
    return std::string(fImpl->fOptions.tls ? "https://" : "http://") + host() + ":" + std::to_string(port());
}

ServerState& Server::state() { return fImpl->fState; }
SoapDispatcher& Server::soap() { return fImpl->fSoap; }
RequestLog& Server::requests() { return fImpl->fRequests; }
FaultInjector& Server::faults() { return fImpl->fFaults; }

}  // namespace karnsim
