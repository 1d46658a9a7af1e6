// Roads over HTTPS beside the same roads over HTTP: two karn-sim servers on loopback serving
// the same generated catalogue of 500 products with 10 values each, one over TLS with a
// certificate of a test authority that "cacerts.pem" trusts (the built-in bundle with the
// authority's certificate after it, a file of the bundle's size), one plain. Every SOAP call
// and every HTTP transfer makes a connection of its own. Before the runs the client makes
// one secure call (the process's first, which reads the file and the system's certificates);
// the runs then measure, per action, the client's processor time and the connections it made
// (the requests the server received):
// - one SOAP call (the workspace list) on a new connection;
// - one HTTP transfer (the server's time stamp) on a new connection;
// - a login as after the connect dialog;
// - a drop of a product on a page, as the layout's drop hands it to the logic plug-in: a value
//   of the product placed at a point of the page in a frame of its own, read as a first drop
//   of it reads it (the client's caches of objects emptied outside the timing);
// - the first update of 500 frames of 10 value tags each (a fresh document each run, made
//   outside the timing);
// - the trust made anew from a certificates file of 250 to 2,000 certificates (written outside
//   the timing), the one store both clients share filled with them: its cost per certificate.
// Under bench/instructions each road's instructions on the client's thread are counted; a
// secure road may cost at most 10 M instructions more per connection than its plain twin.
// Beside the processor times, each road's wall time per action ("wall_per_action_ms"): a secure
// road waits no longer than its plain twin but for the handshake's few milliseconds, as an
// answer that waited on the client's delayed acknowledgement (some 40 ms) would show.
//
// Real conditions: the log is initialised as the plug-in does at start-up (debug traces off).

#include "bench/ClientTime.h"
#include "bench/GeneratedCatalogue.h"
#include "bench/LogicBenchSession.h"
#include "bench/ScaleReporter.h"
#include "bench/TaggedFramesDocument.h"
#include "generic/dbInterface/dtpCACerts.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpWorkspaceInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpTlsTrust.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpWorkingFiles.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tools/karn-sim/TestCertificates.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int kProducts = 500;
constexpr int kTagsPerFrame = 10;
constexpr const char* kStampPath = "/dtp/plugins/timestamp/indesign/karn-n-layout.osx.client.cc11.dmg";

using UpdateDocument = benchcatalogue::TaggedFramesDocument;

std::size_t discard(void*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

struct Environment {
    LogicBenchSession bench;
    benchcatalogue::GeneratedCatalogue plain;
    benchcatalogue::GeneratedCatalogue secure;
    karnsim::TestCertificates certificates;

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return fail(error);
        const std::filesystem::path folder = bench.root() / "certificates";
        std::filesystem::create_directories(folder);
        if (!karnsim::makeTestCertificates(folder, certificates, error)) return fail(error);
        karnsim::ServerOptions options;
        options.tls = karnsim::TlsFiles{certificates.serverCertificate, certificates.serverKey};
        if (!plain.start(kProducts, kTagsPerFrame, KARN_SIM_SAMPLE_CATALOGUE, error) ||
            !secure.start(kProducts, kTagsPerFrame, KARN_SIM_SAMPLE_CATALOGUE, error, false, options))
            return fail(error);
        if (!trustTheAuthority()) return fail("cacerts.pem could not be written");
        // The process's first secure call: the file and the system's certificates are read.
        secure.logIn();
        if (!call()) return fail("the first secure call failed");
        return true;
    }

    bool trustTheAuthority() const {
        std::string content;
        for (std::size_t i = 0; i < dtpCACerts::caCertLineCount; ++i) {
            content += dtpCACerts::caCertDataArray[i];
            content += '\n';
        }
        std::ifstream authority(certificates.authorityCertificate);
        std::stringstream text;
        text << authority.rdbuf();
        content += text.str();
        const std::string path = dtpInterfaceUtils::getCertificatesFile();
        return dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8(path), content.data(), content.size());
    }

    benchcatalogue::GeneratedCatalogue& over(bool overTls) { return overTls ? secure : plain; }

    static bool call() {
        return !dtpWorkspaceInterface::getWorkspaceList(dtpDBInterface::it()->getUserDetail()).empty();
    }
    static bool transfer() {
        dtpInterfaceUtils::CurlWrapper wrapper(kStampPath, "0xa7a00kKARNErrorInDocumentDownload", "bench");
        wrapper.addDownloadFunction(discard, nullptr, false);
        return wrapper.perform();
    }
    bool logIn(bool overTls) {
        static const std::string kPassword = "karn-demo";
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(kPassword.data()), kPassword.size());
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        return dtpDBInterface::it()->authenticate(dtpKARNStringUtils::fromUTF8(over(overTls).server().url()), L"editor",
                                                  password, L"", 0, L"", "");
    }

    static bool fail(const std::string& error) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
};
Environment* gEnvironment = nullptr;

std::size_t requestsOf(bool overTls) {
    return gEnvironment->over(overTls).server().requests().all().size();
}

// The wall time the actions took, beside the processor times ClientTime keeps.
class WallTime {
public:
    void start() { fStart = std::chrono::steady_clock::now(); }
    void stop() { fTotal += std::chrono::steady_clock::now() - fStart; }
    double seconds() const { return std::chrono::duration<double>(fTotal).count(); }

private:
    std::chrono::steady_clock::time_point fStart;
    std::chrono::steady_clock::duration fTotal{};
};

// Beside the client's time, the connections one action made and its wall time.
void report(benchmark::State& state, const ClientTime& time, const WallTime& wall, bool overTls,
            std::size_t requestsBefore) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["connections"] = static_cast<double>(requestsOf(overTls) - requestsBefore) / runs;
    state.counters["wall_per_action_ms"] = wall.seconds() / runs * 1e3;
    time.report(state, 1, "action");
}

// A road of few actions that repeats one short action.
template <typename Action>
void repeat(benchmark::State& state, bool overTls, Action action) {
    gEnvironment->over(overTls).logIn();
    const std::size_t before = requestsOf(overTls);
    ClientTime time;
    WallTime wall;
    bool ok = true;
    for (auto _ : state) {
        wall.start();
        time.start();
        ok = action() && ok;
        time.stop();
        wall.stop();
    }
    if (!ok) state.SkipWithError("an action failed");
    report(state, time, wall, overTls, before);
}

void callOnANewConnection(benchmark::State& state, bool overTls) {
    repeat(state, overTls, [] { return Environment::call(); });
}
void BM_PlainCall(benchmark::State& state) { callOnANewConnection(state, false); }
void BM_SecureCall(benchmark::State& state) { callOnANewConnection(state, true); }
BENCHMARK(BM_PlainCall)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecureCall)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

void transferOnANewConnection(benchmark::State& state, bool overTls) {
    repeat(state, overTls, [] { return Environment::transfer(); });
}
void BM_PlainTransfer(benchmark::State& state) { transferOnANewConnection(state, false); }
void BM_SecureTransfer(benchmark::State& state) { transferOnANewConnection(state, true); }
BENCHMARK(BM_PlainTransfer)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecureTransfer)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

void logIn(benchmark::State& state, bool overTls) {
    repeat(state, overTls, [overTls] { return gEnvironment->logIn(overTls); });
}
void BM_PlainLogin(benchmark::State& state) { logIn(state, false); }
void BM_SecureLogin(benchmark::State& state) { logIn(state, true); }
BENCHMARK(BM_PlainLogin)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecureLogin)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// A drop of a product's value on the page, as the layout's drop hands it to the logic plug-in's
// document command: a new frame at the point with the value, one undo step. Each run drops
// another product with the client's object caches emptied before it, outside the timing.
void drop(benchmark::State& state, bool overTls) {
    gEnvironment->over(overTls).logIn();
    docfixture::DocumentBuilder builder;
    builder.PageSize(600, 800).Pages(1).Layer("Text");
    const UIDRef built = builder.Build();
    InterfacePtr<IinKARNLogicDocCmd> command(built, IID_IINKARNLOGICDOCCMD);
    const dtpDocument document(new inKARNDocumentHelper(built));
    dtpLocation corner;
    if (built.IsNull() || !command || !document.getDocumentHelper()->getPageNCoordinates(1, corner)) {
        state.SkipWithError("the document could not be made");
        return;
    }
    dtpVersionDetail version;
    version.versionID = L"V-BASE";
    version.context = dtpContextID(L"EN");
    version.workspace = dtpWorkspaceID(L"Main");
    const std::size_t before = requestsOf(overTls);
    ClientTime time;
    WallTime wall;
    bool ok = true;
    int product = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpPlaceData request;
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.addVersionObjectID(L"V-BASE");
        request.setVersionDetail(version);
        request.layer = L"Text";
        const std::wstring productID = dtpKARNStringUtils::fromUTF8(benchcatalogue::productID(product));
        request.appendItem(dtpKARNObjectRef(productID, L"Product"),
                           dtpAttribID(dtpKARNStringUtils::fromUTF8(benchcatalogue::attributeID(0))),
                           dtpPlaceData::ATTRIBUTE_TEXT);
        request.destLocation = dtpLocation{corner.x + 100 + (product % 10) * 20, corner.y + 100 + (product / 10) * 20};
        ++product;
        state.ResumeTiming();
        wall.start();
        time.start();
        ok = command->place(request) && ok;
        time.stop();
        wall.stop();
    }
    if (!ok) state.SkipWithError("a drop failed");
    report(state, time, wall, overTls, before);
}
void BM_PlainDrop(benchmark::State& state) { drop(state, false); }
void BM_SecureDrop(benchmark::State& state) { drop(state, true); }
BENCHMARK(BM_PlainDrop)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecureDrop)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

// The designer's first update of a fresh document: every typed tag becomes a placed element
// with its value.
void firstUpdate(benchmark::State& state, bool overTls) {
    const int frames = static_cast<int>(state.range(0));
    gEnvironment->over(overTls).logIn();
    const std::size_t before = requestsOf(overTls);
    ClientTime time;
    WallTime wall;
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<UpdateDocument>();
        if (!document->make(frames, kTagsPerFrame)) {
            state.SkipWithError("the document could not be made");
            return;
        }
        state.ResumeTiming();
        wall.start();
        time.start();
        complete = benchcatalogue::update(*document->document, true, frames * kTagsPerFrame) && complete;
        time.stop();
        wall.stop();
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    if (!complete) state.SkipWithError("the first update did not place every value");
    report(state, time, wall, overTls, before);
}
void BM_PlainFirstUpdate(benchmark::State& state) { firstUpdate(state, false); }
void BM_SecureFirstUpdate(benchmark::State& state) { firstUpdate(state, true); }
BENCHMARK(BM_PlainFirstUpdate)->Arg(100)->Arg(kProducts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecureFirstUpdate)->Arg(100)->Arg(kProducts)->Iterations(1)->Unit(benchmark::kMillisecond);

// The certificates file's trust made anew, as at a change of the file: the file read and parsed
// and the one store both clients share filled with its certificates beside the system's own. A
// file of that many certificates, each of an authority of its own, is written before each run,
// outside the timing; the unit is one certificate of the file.
std::string certificatesOfAuthorities(int count) {
    std::string pem;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    BIO* out = BIO_new(BIO_s_mem());
    for (int i = 0; key != nullptr && out != nullptr && i < count; ++i) {
        X509* certificate = X509_new();
        const std::string name = "karn bench authority " + std::to_string(i);
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), i + 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 7L * 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* subject = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()),
                                   -1, -1, 0);
        X509_set_issuer_name(certificate, subject);
        if (X509_sign(certificate, key, EVP_sha256()) != 0) PEM_write_bio_X509(out, certificate);
        X509_free(certificate);
    }
    char* bytes = nullptr;
    const long length = out != nullptr ? BIO_get_mem_data(out, &bytes) : 0;
    if (length > 0) pem.assign(bytes, static_cast<std::size_t>(length));
    BIO_free(out);
    EVP_PKEY_free(key);
    return pem;
}

void BM_StoreFill(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string certificates = certificatesOfAuthorities(count);
    const std::wstring path = dtpKARNStringUtils::fromUTF8(dtpInterfaceUtils::getCertificatesFile());
    dtpTlsTrust& trust = dtpTlsTrust::it();
    ClientTime time;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Another file each run (its own padding): the trust is made anew.
        const std::string content = certificates + std::string(1 + state.iterations() % 2, '\n');
        ok = dtpWorkingFiles::write(path, content.data(), content.size()) && ok;
        const unsigned long readsBefore = trust.reads();
        state.ResumeTiming();
        time.start();
        const std::shared_ptr<const dtpTlsTrust::InForce> made = trust.current();
        time.stop();
        ok = ok && trust.reads() == readsBefore + 1 && made->refusal.empty() && made->soapContext != nullptr &&
             made->transferStore != nullptr;
    }
    if (!ok) state.SkipWithError("the trust was not made anew from the file");
    time.report(state, count, "certificate");
    // The server's authority trusted again, for the roads that run after this one.
    if (!gEnvironment->trustTheAuthority()) state.SkipWithError("cacerts.pem could not be written back");
}
BENCHMARK(BM_StoreFill)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runScaleBenchmarksOver(argc, argv, gEnvironment, "the benchmark's servers could not be made");
}
