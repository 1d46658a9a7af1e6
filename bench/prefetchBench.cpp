// A document update's prefetch of 5,000 products with 20 attribute values each, end to end
// against karn-sim on loopback: the one getObjectList call, its reply taken apart into the
// caches, and every value read back through the cached getter. Beside it, the decoding of the
// very same reply bytes alone (generated readers and conversion, no network, no caches), so
// that the share of the wire and the server in the prefetch shows.
//
// The program runs over the stand-in host with a temporary home folder, as the tests do; the
// catalogue is generated into that folder at start and everything is removed at the end.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "host/session/Session.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 5000;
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
// products (about 6.5 MB, written in one go).
bool writeCatalogue(const fs::path& folder, std::string& error) {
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
    products.reserve(static_cast<std::size_t>(kObjects) * kValuesPerObject * 64);
    products += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n";
    for (int object = 0; object < kObjects; ++object) {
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

// What a document update of 5,000 tags of 20 values each hands the prefetch: one request per
// object, asking for its twenty attributes, assets by location (one batch).
std::vector<dtpObjectDetailRequest> makeRequests() {
    std::vector<dtpObjectDetailRequest> requests;
    requests.reserve(kObjects);
    for (int object = 0; object < kObjects; ++object) {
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

// The stand-in host with the logic plug-in over a temporary home, karn-sim serving the generated
// catalogue, a held login, the request list, and the raw reply of the list's getObjectList call.
class PrefetchEnvironment {
public:
    static std::unique_ptr<PrefetchEnvironment> make(std::string& error) {
        std::unique_ptr<PrefetchEnvironment> environment(new PrefetchEnvironment());
        if (!environment->setUp(error)) return nullptr;
        return environment;
    }

    ~PrefetchEnvironment() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        if (server) server->stop();
        server.reset();
        dtpLog::resetInstance();
        session.reset();
        if (previousHome) {
            ::setenv("HOME", previousHome->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }

    PrefetchEnvironment(const PrefetchEnvironment&) = delete;
    PrefetchEnvironment& operator=(const PrefetchEnvironment&) = delete;

    std::size_t objectListCalls() const { return server->requests().forOperation("getObjectList").size(); }

    fs::path root;
    std::optional<std::string> previousHome;
    std::unique_ptr<Session> session;
    std::unique_ptr<karnsim::Server> server;
    std::vector<dtpObjectDetailRequest> requests;
    std::size_t requestBytes = 0;
    std::string replyBody;

private:
    PrefetchEnvironment() = default;

    bool setUp(std::string& error) {
        char pattern[] = "/tmp/karn-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) {
            error = "cannot make a temporary folder";
            return false;
        }
        root = made;
        const fs::path home = root / "home";
        fs::create_directories(home);
        if (const char* current = std::getenv("HOME")) previousHome = current;
        ::setenv("HOME", home.c_str(), 1);

        dtpLog::resetInstance();
        SessionOptions options;
        options.homeFolder = home.string();
        session = std::make_unique<Session>(options);
        if (!session->LoadPlugIn("inKARNLogic", &registerInKARNLogic)) {
            error = "the logic plug-in does not load";
            return false;
        }

        if (!writeCatalogue(root / "catalogue", error)) return false;
        server = karnsim::Server::start(root / "catalogue", karnsim::ServerOptions(), error);
        if (!server) return false;

        // The login as the program holds it, without its call.
        const std::string plain(kPassword);
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            dtpKARNStringUtils::fromUTF8(kUser), password, dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");

        requests = makeRequests();
        return captureReply(error);
    }

    // One prefetch, then the same getObjectList request sent again as it went over the wire, to
    // keep the server's reply bytes.
    bool captureReply(std::string& error) {
        server->requests().clear();
        dtpObjectRetrievalInterface::it()->prefetchData(requests, true);
        const std::vector<karnsim::CapturedRequest> calls = server->requests().forOperation("getObjectList");
        if (calls.size() != 1) {
            error = "the prefetch made " + std::to_string(calls.size()) + " getObjectList calls, not one";
            return false;
        }
        const karnsim::CapturedRequest& call = calls.front();
        httplib::Client client(server->host(), server->port());
        client.set_read_timeout(300, 0);
        httplib::Headers headers;
        const std::string action = call.header("SOAPAction");
        if (!action.empty()) headers.emplace("SOAPAction", action);
        std::string contentType = call.header("Content-Type");
        if (contentType.empty()) contentType = "text/xml; charset=utf-8";
        const httplib::Result answer = client.Post(call.target, headers, call.body, contentType.c_str());
        if (!answer || answer->status != 200) {
            error = "the repeated getObjectList call failed";
            return false;
        }
        requestBytes = call.body.size();
        replyBody = answer->body;
        server->requests().clear();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        return true;
    }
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

struct ReadBack {
    long values = 0;
    long misses = 0;  // reads that went to the server
    long wrong = 0;   // reads whose text is not the catalogue's
};

// Every value of every request through the cached getter, as the tags read them after a prefetch.
ReadBack readEveryValue(PrefetchEnvironment& env) {
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    const std::size_t callsBefore = env.objectListCalls();
    std::vector<dtpAttribID> attributes;
    for (const char* attribute : kAttributes) attributes.emplace_back(dtpKARNStringUtils::fromUTF8(attribute));
    ReadBack result;
    for (int object = 0; object < kObjects; ++object) {
        const dtpKARNObjectRef ref = productRef(object);
        for (int attribute = 0; attribute < kValuesPerObject; ++attribute) {
            const dtpAttributeValue& value =
                client->getAttributeValue(dtpContextID(kContext), dtpWorkspaceID(kWorkspace), ref,
                                          attributes[static_cast<std::size_t>(attribute)], L"", L"");
            ++result.values;
            const std::wstring expected = dtpKARNStringUtils::fromUTF8(valueText(object, attribute));
            if (value.values.size() != 1 || value.values.front() != expected) ++result.wrong;
        }
    }
    result.misses = static_cast<long>(env.objectListCalls() - callsBefore);
    return result;
}

void BM_PrefetchFiveThousandObjects(benchmark::State& state) {
    PrefetchEnvironment* env = environment();
    if (env == nullptr) {
        state.SkipWithError(gSetUpError.c_str());
        return;
    }
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    std::size_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        env->server->requests().clear();
        state.ResumeTiming();
        client->prefetchData(env->requests, true);
        state.PauseTiming();
        calls += env->objectListCalls();
        state.ResumeTiming();
    }
    // The caches of the last iteration answer every tag's read.
    const ReadBack read = readEveryValue(*env);
    client->clearPrefetchCache(false);
    env->server->requests().clear();

    state.counters["soap_calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = kObjects;
    state.counters["values_read"] = static_cast<double>(read.values);
    state.counters["read_misses"] = static_cast<double>(read.misses);
    state.counters["wrong_values"] = static_cast<double>(read.wrong);
    state.counters["request_MB"] = static_cast<double>(env->requestBytes) / (1024.0 * 1024.0);
    state.counters["reply_MB"] = static_cast<double>(env->replyBody.size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kObjects);
}
BENCHMARK(BM_PrefetchFiveThousandObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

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

void BM_DecodeSameRepliesOnly(benchmark::State& state) {
    PrefetchEnvironment* env = environment();
    if (env == nullptr) {
        state.SkipWithError(gSetUpError.c_str());
        return;
    }
    struct soap* context = karnWSContext::create();
    if (context == nullptr) {
        state.SkipWithError("no SOAP context");
        return;
    }
    constexpr soap_mode kCallModes = SOAP_C_UTFSTRING;
    context->mode |= kCallModes;
    context->imode |= kCallModes;
    if (decodeAndConvert(context, env->replyBody) != long{kObjects} * kValuesPerObject) {
        state.SkipWithError("the captured reply does not decode to every value");
        karnWSContext::release(context);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(decodeAndConvert(context, env->replyBody));
    karnWSContext::release(context);
    state.counters["objects"] = kObjects;
    state.counters["reply_MB"] = static_cast<double>(env->replyBody.size()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(env->replyBody.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kObjects);
}
BENCHMARK(BM_DecodeSameRepliesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Its own main, so that the server, the host session and the temporary home are taken down once
// every benchmark has run, before the program's own objects go.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    gEnvironment.reset();
    benchmark::Shutdown();
    return 0;
}
