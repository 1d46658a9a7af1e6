// A document update's prefetch of products with 20 attribute values each, end to end against
// karn-sim on loopback, at 1,000, 5,000 and 20,000 products and with the server answering in
// request order and in reverse order: the getObjectList call, its reply taken apart into the
// caches, every value read back. Beside it the client's own phases alone (filing and clearing
// the caches, reading every value back) and the decoding of the very same reply bytes by the
// generated readers, by libxml2 and by pugixml, with their ratios printed at the end.
//
// Real conditions: the log is initialised as the plug-in does at start-up (so debug traces are
// off and not kept for replay), and the allocator keeps freed memory in the process, so that
// repetitions measure work rather than the page faults of memory handed back and touched
// afresh. The client's peak heap during a prefetch is counted on the main thread alone (the
// server serves on threads of its own).
//
// The program runs over the stand-in host with a temporary home folder, as the tests do; the
// catalogue is generated into that folder at start and everything is removed at the end.

#include "bench/LogicBenchSession.h"
#include "bench/ReplayedRequest.h"
#include "bench/ServerSessionEnd.h"
#include "bench/ThreadHeap.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMaxObjects = 20000;
// The reply the decoders read: the prefetch of this many products.
constexpr int kDecodedObjects = 5000;
constexpr int kValuesPerObject = 20;

const char* const kUser = "editor";
const char* const kPassword = "karn-demo";
const wchar_t* const kContext = L"EN";
const wchar_t* const kWorkspace = L"Main";

// The attributes every generated product has a value for.
constexpr std::array<const char*, kValuesPerObject> kAttributes = {
    "A-Name",   "A-ArticleNo", "A-ShortDesc", "A-Colour", "A-Material", "A-Price",  "A-Weight",
    "A-Width",  "A-Height",    "A-Depth",     "A-Brand",  "A-Range",    "A-Season", "A-Care",
    "A-Origin", "A-EAN",       "A-Warranty",  "A-Size",   "A-Gender",   "A-Feature"};

template <std::size_t N>
const char* pick(const std::array<const char*, N>& words, int index) {
    return words[static_cast<std::size_t>(index) % N];
}

std::string productID(int object) {
    return "P-" + std::to_string(100000 + object);
}

// The text of one value as a catalogue would hold it: short, varied, with the odd ampersand and
// non-ASCII letter, as product data has.
std::string valueText(int object, int attribute) {
    static constexpr std::array<const char*, 8> kKinds = {"hiking boot", "rain jacket", "trekking pole", "day pack",
                                                          "sleeping bag", "fleece top", "camp stove", "trail shoe"};
    static constexpr std::array<const char*, 6> kQualities = {"Lightweight", "Waterproof", "Breathable",
                                                              "Insulated", "Packable", "Hard-wearing"};
    static constexpr std::array<const char*, 7> kColours = {"Brown",    "Slate grey", "Forest green", "Navy",
                                                            "Burnt orange", "Black", "Glacier blue"};
    static constexpr std::array<const char*, 5> kMaterials = {"Full-grain leather", "Ripstop nylon", "Merino wool",
                                                              "Recycled polyester", "Aluminium 7075"};
    static constexpr std::array<const char*, 4> kBrands = {"Nordkamm", "H\xC3\xB6henweg", "Fjellr\xC3\xA5",
                                                           "Ridge & Crest"};
    static constexpr std::array<const char*, 4> kRanges = {"Alpine", "Trail", "Expedition", "Urban outdoor"};
    static constexpr std::array<const char*, 4> kSeasons = {"Spring/Summer 2024", "Autumn/Winter 2024",
                                                            "All season", "Spring/Summer 2025"};
    static constexpr std::array<const char*, 3> kCare = {"Hand wash at 30 \xC2\xB0" "C", "Wipe clean, air dry",
                                                         "Machine wash, cool"};
    static constexpr std::array<const char*, 5> kOrigins = {"Made in Portugal", "Made in Italy", "Made in Vietnam",
                                                            "Made in Germany", "Made in Romania"};
    static constexpr std::array<const char*, 3> kGenders = {"Unisex", "Women's", "Men's"};
    static constexpr std::array<const char*, 4> kFeatures = {"Taped seams & storm flap", "Vibram\xC2\xAE sole",
                                                             "Two-way zip", "Reflective details"};
    const std::string number = std::to_string(100000 + object);
    switch (attribute) {
    case 0: return std::string(pick(kQualities, object)) + " " + pick(kKinds, object / 3) + " " + number;
    case 1: return "TH-" + number;
    case 2: return std::string(pick(kQualities, object + 1)) + " & " + pick(kQualities, object + 3) +
                   " for long days out";
    case 3: return pick(kColours, object);
    case 4: return pick(kMaterials, object);
    case 5: return std::to_string(19 + object % 280) + "." + (object % 2 ? "95" : "00");
    case 6: return std::to_string(180 + object % 1400);
    case 7: return std::to_string(20 + object % 40) + " cm";
    case 8: return std::to_string(10 + object % 60) + " cm";
    case 9: return std::to_string(5 + object % 30) + " cm";
    case 10: return pick(kBrands, object);
    case 11: return pick(kRanges, object);
    case 12: return pick(kSeasons, object);
    case 13: return pick(kCare, object);
    case 14: return pick(kOrigins, object);
    case 15: return "40" + std::to_string(12345000000 + object);
    case 16: return std::to_string(1 + object % 5) + " years";
    case 17: return "EU " + std::to_string(36 + object % 12);
    case 18: return pick(kGenders, object);
    default: return pick(kFeatures, object);
    }
}

void appendEscaped(std::string& xml, const std::string& text) {
    for (const char c : text) {
        switch (c) {
        case '&': xml += "&amp;"; break;
        case '<': xml += "&lt;"; break;
        case '>': xml += "&gt;"; break;
        case '"': xml += "&quot;"; break;
        default: xml += c;
        }
    }
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The sample's users, contexts and workspaces, one object type, the twenty attributes and the
// products (about 1.3 KB each, written in one go).
bool writeCatalogue(const fs::path& folder, int objects, std::string& error) {
    std::error_code copyError;
    fs::create_directories(folder, copyError);
    fs::copy_file(fs::path(KARN_SIM_SAMPLE_CATALOGUE) / "catalogue.xml", folder / "catalogue.xml",
                  fs::copy_options::overwrite_existing, copyError);
    if (copyError) {
        error = "cannot copy the sample's catalogue.xml: " + copyError.message();
        return false;
    }

    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<types>\n"
                        "  <objectType id=\"Product\" name=\"Product\" category=\"product\" searchCode=\"1\"/>\n"
                        "</types>\n";
    std::string attributes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<attributes>\n";
    for (const char* attribute : kAttributes) {
        attributes += "  <attribute id=\"" + std::string(attribute) + "\" name=\"" + (attribute + 2) + "\"/>\n";
    }
    attributes += "</attributes>\n";

    std::string products;
    products.reserve(static_cast<std::size_t>(objects) * kValuesPerObject * 64);
    products += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n";
    for (int object = 0; object < objects; ++object) {
        products += "<object id=\"" + productID(object) + "\" type=\"Product\" name=\"";
        appendEscaped(products, valueText(object, 0));
        products += "\">\n";
        for (int attribute = 0; attribute < kValuesPerObject; ++attribute) {
            products += " <value attribute=\"";
            products += kAttributes[static_cast<std::size_t>(attribute)];
            products += "\"><text>";
            appendEscaped(products, valueText(object, attribute));
            products += "</text></value>\n";
        }
        products += "</object>\n";
    }
    products += "</objects>\n";

    if (!writeFile(folder / "types.xml", types) || !writeFile(folder / "attributes.xml", attributes) ||
        !writeFile(folder / "objects" / "products.xml", products)) {
        error = "cannot write the generated catalogue into " + folder.string();
        return false;
    }
    return true;
}

dtpKARNObjectRef productRef(int object) {
    return dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(productID(object)), L"Product");
}

// What a document update of that many tags of 20 values each hands the prefetch: one request
// per object, asking for its twenty attributes, assets by location (one batch).
std::vector<dtpObjectDetailRequest> makeRequests(int objects) {
    std::vector<dtpObjectDetailRequest> requests;
    requests.reserve(static_cast<std::size_t>(objects));
    for (int object = 0; object < objects; ++object) {
        dtpObjectDetailRequest request(dtpWorkspaceID(kWorkspace), dtpContextID(kContext), productRef(object),
                                       dtpContextID(kContext), L"", L"");
        dtpObjectDetailSelector* root = request.setGetObjectDetails();
        for (const char* attribute : kAttributes) {
            root->attribSelectors.insert(dtpAttribID(dtpKARNStringUtils::fromUTF8(attribute)));
        }
        root->assetForm = 4;
        requests.push_back(std::move(request));
    }
    return requests;
}

// The stand-in host with the logic plug-in over a temporary home and its log initialised,
// karn-sim serving the generated catalogue, a held login, the request lists, and the raw reply
// and converted details of the decoded list's getObjectList call.
class PrefetchEnvironment {
public:
    static std::unique_ptr<PrefetchEnvironment> make(std::string& error) {
        std::unique_ptr<PrefetchEnvironment> environment(new PrefetchEnvironment());
        if (!environment->setUp(error)) return nullptr;
        return environment;
    }

    ~PrefetchEnvironment() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        endServerSession(server.get());
        server.reset();
    }

    PrefetchEnvironment(const PrefetchEnvironment&) = delete;
    PrefetchEnvironment& operator=(const PrefetchEnvironment&) = delete;

    std::size_t objectListCalls() const { return server->requests().forOperation("getObjectList").size(); }

    const std::vector<dtpObjectDetailRequest>& requestsFor(int objects) {
        std::vector<dtpObjectDetailRequest>& requests = fRequests[objects];
        if (requests.empty()) requests = makeRequests(objects);
        return requests;
    }

    // The reply bytes of one list's getObjectList call, in request order (empty on failure).
    const std::string& replyFor(int objects) {
        std::string& reply = fReplies[objects];
        if (reply.empty()) reply = captureReply(requestsFor(objects));
        return reply;
    }

    LogicBenchSession bench;
    std::unique_ptr<karnsim::Server> server;
    std::size_t requestBytes = 0;
    // The decoded list's replies converted, in request order.
    std::vector<dtpObjectDetail> details;

private:
    PrefetchEnvironment() = default;

    bool setUp(std::string& error) {
        if (!bench.start(false, error)) return false;

        if (!writeCatalogue(bench.root() / "catalogue", kMaxObjects, error)) return false;
        server = karnsim::Server::start(bench.root() / "catalogue", karnsim::ServerOptions(), error);
        if (!server) return false;

        // The login as the program holds it, without its call.
        const std::string plain(kPassword);
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            dtpKARNStringUtils::fromUTF8(kUser), password, dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");

        if (replyFor(kDecodedObjects).empty()) {
            error = "the getObjectList call of " + std::to_string(kDecodedObjects) + " products failed";
            return false;
        }
        details = dtpObjectRetrievalInterface::it()->getObjectDetail(requestsFor(kDecodedObjects));
        server->requests().clear();
        if (details.size() != static_cast<std::size_t>(kDecodedObjects)) {
            error = "the getObjectList call did not answer every product";
            return false;
        }
        return true;
    }

    // One call of the list, then the same request sent again as it went over the wire, to keep
    // the server's reply bytes.
    std::string captureReply(const std::vector<dtpObjectDetailRequest>& requests) {
        server->requests().clear();
        dtpObjectRetrievalInterface::it()->getObjectDetail(requests);
        const std::vector<karnsim::CapturedRequest> calls = server->requests().forOperation("getObjectList");
        server->requests().clear();
        if (calls.size() != 1) return std::string();
        const karnsim::CapturedRequest& call = calls.front();
        const std::optional<std::string> reply = benchreplay::replyTo(*server, call);
        if (!reply) return std::string();
        if (requests.size() == static_cast<std::size_t>(kDecodedObjects)) requestBytes = call.body.size();
        return *reply;
    }

    std::map<int, std::vector<dtpObjectDetailRequest>> fRequests;
    std::map<int, std::string> fReplies;
};

std::unique_ptr<PrefetchEnvironment> gEnvironment;
std::string gSetUpError;

PrefetchEnvironment* environment() {
    if (!gEnvironment && gSetUpError.empty()) {
        gEnvironment = PrefetchEnvironment::make(gSetUpError);
        if (!gEnvironment && gSetUpError.empty()) gSetUpError = "set-up failed";
    }
    return gEnvironment.get();
}

// The environment, or null with the benchmark skipped when it cannot be set up.
PrefetchEnvironment* environmentFor(benchmark::State& state) {
    PrefetchEnvironment* env = environment();
    if (env == nullptr) state.SkipWithError(gSetUpError.c_str());
    return env;
}

struct ReadBack {
    long values = 0;
    long misses = 0;  // reads that went to the server
    long wrong = 0;   // reads whose text is not the catalogue's
};

// Every value of the first objects through the cached getter, as the tags read them after a
// prefetch; with check, each against the catalogue's text.
ReadBack readEveryValue(PrefetchEnvironment& env, int objects, bool check) {
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    const std::size_t callsBefore = env.objectListCalls();
    std::vector<dtpAttribID> attributes;
    for (const char* attribute : kAttributes) attributes.emplace_back(dtpKARNStringUtils::fromUTF8(attribute));
    const dtpContextID context(kContext);
    const dtpWorkspaceID workspace(kWorkspace);
    ReadBack result;
    for (int object = 0; object < objects; ++object) {
        const dtpKARNObjectRef ref = productRef(object);
        for (int attribute = 0; attribute < kValuesPerObject; ++attribute) {
            const dtpAttributeValue& value =
                client->getAttributeValue(context, workspace, ref, attributes[static_cast<std::size_t>(attribute)],
                                          L"", L"");
            ++result.values;
            benchmark::DoNotOptimize(&value);
            if (!check) continue;
            const std::wstring expected = dtpKARNStringUtils::fromUTF8(valueText(object, attribute));
            if (value.values.size() != 1 || value.values.front() != expected) ++result.wrong;
        }
    }
    result.misses = static_cast<long>(env.objectListCalls() - callsBefore);
    return result;
}

// Time per product of the whole prefetch; arguments: products, 1 for replies in reverse order.
void BM_Prefetch(benchmark::State& state) {
    PrefetchEnvironment* env = environmentFor(state);
    if (env == nullptr) return;
    const int objects = static_cast<int>(state.range(0));
    const bool reverse = state.range(1) != 0;
    const std::vector<dtpObjectDetailRequest>& requests = env->requestsFor(objects);
    const std::size_t replyBytes = env->replyFor(objects).size();
    env->server->state().reverseObjectLists = reverse;
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    std::size_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        client->clearPrefetchCache(false);
        env->server->requests().clear();
        state.ResumeTiming();
        client->prefetchData(requests, true);
        state.PauseTiming();
        calls += env->objectListCalls();
        state.ResumeTiming();
    }
    // The caches of the last iteration answer every tag's read.
    const ReadBack read = readEveryValue(*env, objects, true);

    // Once more, untimed, counting the client's heap from empty caches on.
    client->clearPrefetchCache(false);
    threadheap::start();
    client->prefetchData(requests, true);
    threadheap::stop();
    const double peak = static_cast<double>(threadheap::peak());
    client->clearPrefetchCache(false);
    env->server->requests().clear();
    env->server->state().reverseObjectLists = false;

    state.counters["per_product"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    state.counters["soap_calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.counters["read_misses"] = static_cast<double>(read.misses);
    state.counters["wrong_values"] = static_cast<double>(read.wrong);
    state.counters["reply_MB"] = static_cast<double>(replyBytes) / (1024.0 * 1024.0);
    if (threadheap::available()) {
        state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
        state.counters["peak_x_reply"] = peak / static_cast<double>(replyBytes);
        state.counters["peak_B_per_value"] = peak / (static_cast<double>(objects) * kValuesPerObject);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * objects);
}
BENCHMARK(BM_Prefetch)
    ->ArgNames({"products", "reverse"})
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// As the prefetch files a call's converted replies: handed over, as they are not needed after.
void fileEveryDetail(PrefetchEnvironment& env, std::vector<dtpObjectDetail> details) {
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    const std::vector<dtpObjectDetailRequest>& requests = env.requestsFor(kDecodedObjects);
    for (std::size_t n = 0; n < details.size(); ++n) client->addToCache(std::move(details[n]), requests[n]);
}

// The client's own filing of the converted replies and the clearing of the caches, without the
// call; the cache's heap per requested value beside it.
void BM_CacheFileAndClear(benchmark::State& state) {
    PrefetchEnvironment* env = environmentFor(state);
    if (env == nullptr) return;
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    client->clearPrefetchCache(false);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<dtpObjectDetail> details = env->details;
        state.ResumeTiming();
        fileEveryDetail(*env, std::move(details));
        client->clearPrefetchCache(false);
    }
    // The copy handed over is counted too, and what the filing leaves of it freed: the rest
    // is the caches.
    threadheap::start();
    fileEveryDetail(*env, env->details);
    threadheap::stop();
    const double cacheBytes = static_cast<double>(threadheap::live());
    client->clearPrefetchCache(false);

    constexpr double kValues = double{kDecodedObjects} * kValuesPerObject;
    state.counters["per_value"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    if (threadheap::available()) state.counters["cache_B_per_value"] = cacheBytes / kValues;
}
BENCHMARK(BM_CacheFileAndClear)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every value read back from filled caches.
void BM_CacheReadBack(benchmark::State& state) {
    PrefetchEnvironment* env = environmentFor(state);
    if (env == nullptr) return;
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    client->clearPrefetchCache(false);
    fileEveryDetail(*env, env->details);
    for (auto _ : state) benchmark::DoNotOptimize(readEveryValue(*env, kDecodedObjects, false).values);
    const ReadBack read = readEveryValue(*env, kDecodedObjects, true);
    client->clearPrefetchCache(false);
    state.counters["per_value"] =
        benchmark::Counter(double{kDecodedObjects} * kValuesPerObject,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["read_misses"] = static_cast<double>(read.misses);
    state.counters["wrong_values"] = static_cast<double>(read.wrong);
}
BENCHMARK(BM_CacheReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the reply as the client call does after sending (the generated receiving half, with the
// call's modes) and converts every object. Returns the number of values converted, -1 when the
// reply does not read.
long decodeAndConvert(struct soap* context, const std::string& bytes) {
    std::istringstream in(bytes);
    context->is = &in;
    obj__getObjectListResponse response;
    response._result = nullptr;
    long values = -1;
    if (soap_recv_obj__getObjectList(context, response) == SOAP_OK && response._result != nullptr) {
        std::vector<dtpObjectDetail> details;
        details.reserve(response._result->value.size());
        for (const obj__ObjectDetail* record : response._result->value) {
            details.push_back(dtpObjectDetailAdaptor::convert(record));
        }
        values = 0;
        for (const dtpObjectDetail& detail : details) values += static_cast<long>(detail.attributeValues.size());
        benchmark::DoNotOptimize(details.data());
    }
    context->is = nullptr;
    soap_delete(context, nullptr);
    soap_end(context);
    return values;
}

void setDecodeCounters(benchmark::State& state, const std::string& reply) {
    state.counters["reply_MB"] = static_cast<double>(reply.size()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reply.size()));
}

// The generated readers and the conversion into the program's details.
void BM_DecodeGenerated(benchmark::State& state) {
    PrefetchEnvironment* env = environmentFor(state);
    if (env == nullptr) return;
    const std::string& reply = env->replyFor(kDecodedObjects);
    struct soap* context = karnWSContext::create();
    if (context == nullptr) {
        state.SkipWithError("no SOAP context");
        return;
    }
    constexpr soap_mode kCallModes = SOAP_C_UTFSTRING;
    context->mode |= kCallModes;
    context->imode |= kCallModes;
    if (decodeAndConvert(context, reply) != long{kDecodedObjects} * kValuesPerObject) {
        state.SkipWithError("the captured reply does not decode to every value");
        karnWSContext::release(context);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(decodeAndConvert(context, reply));
    karnWSContext::release(context);
    setDecodeCounters(state, reply);
}
BENCHMARK(BM_DecodeGenerated)->Unit(benchmark::kMillisecond)->UseRealTime();

// A parser building its tree of the decoded reply's bytes; parse answers false when they do not
// read.
template <class Parse>
void parseRepeatedly(benchmark::State& state, const char* failure, Parse parse) {
    PrefetchEnvironment* env = environmentFor(state);
    if (env == nullptr) return;
    const std::string& reply = env->replyFor(kDecodedObjects);
    for (auto _ : state) {
        if (!parse(reply)) {
            state.SkipWithError(failure);
            break;
        }
    }
    setDecodeCounters(state, reply);
}

void BM_DecodeLibxml2(benchmark::State& state) {
    parseRepeatedly(state, "libxml2 does not read the reply", [](const std::string& reply) {
        xmlDocPtr document = xmlReadMemory(reply.data(), static_cast<int>(reply.size()), "reply.xml", nullptr,
                                           XML_PARSE_NONET | XML_PARSE_HUGE);
        benchmark::DoNotOptimize(document);
        if (document == nullptr) return false;
        xmlFreeDoc(document);
        return true;
    });
}
BENCHMARK(BM_DecodeLibxml2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodePugixml(benchmark::State& state) {
    parseRepeatedly(state, "pugixml does not read the reply", [](const std::string& reply) {
        pugi::xml_document document;
        if (!document.load_buffer(reply.data(), reply.size())) return false;
        benchmark::DoNotOptimize(document.first_child());
        return true;
    });
}
BENCHMARK(BM_DecodePugixml)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, keeping each benchmark's mean real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Mean& mean = fTimes[run.run_name.function_name];
            mean.total += run.GetAdjustedRealTime();
            ++mean.count;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The mean time of a benchmark, 0 when it did not run.
    double time(const std::string& name) const {
        const auto found = fTimes.find(name);
        return found != fTimes.end() && found->second.count > 0 ? found->second.total / found->second.count : 0;
    }

private:
    struct Mean {
        double total = 0;
        int count = 0;
    };
    std::map<std::string, Mean> fTimes;
};

}  // namespace

// Its own main: the allocator set to keep freed memory before anything runs, the decode ratios
// printed after the runs, and the server, the host session and the temporary home taken down
// before the program's own objects go.
int main(int argc, char** argv) {
    // No memory mapped per allocation and none given back at the top of the heap: freed memory
    // is reused by the next repetition instead of being faulted in afresh. KARN_BENCH_PLAIN_MALLOC
    // leaves the allocator as it is, for profilers that bring their own.
    if (std::getenv("KARN_BENCH_PLAIN_MALLOC") == nullptr) {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        benchmark::AddCustomContext("allocator", "glibc malloc, mallopt M_MMAP_MAX=0 M_TRIM_THRESHOLD=INT_MAX "
                                                 "(freed memory kept in the process)");
    } else {
        benchmark::AddCustomContext("allocator", "glibc malloc, default settings (KARN_BENCH_PLAIN_MALLOC)");
    }
    benchmark::AddCustomContext("log", "initialised with the default options (debug traces off)");
    benchmark::AddCustomContext("client_heap", threadheap::available() ? "counted on the main thread"
                                                                        : "not counted (sanitizer build)");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double generated = reporter.time("BM_DecodeGenerated");
    if (generated > 0) {
        for (const char* other : {"BM_DecodeLibxml2", "BM_DecodePugixml"}) {
            const double time = reporter.time(other);
            if (time > 0) std::printf("decode time generated readers / %s: %.2f\n", other + 9, generated / time);
        }
    }
    gEnvironment.reset();
    benchmark::Shutdown();
    return 0;
}
