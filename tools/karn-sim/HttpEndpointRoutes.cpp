/*
 * Picks the function that answers a request from its path and then its method, and maps file names
 * to content types. answerHttpEndpoint tries the fixed prefixes and exact paths in turn; the
 * handlers it calls get the request, the server state and, where the path carries one, an id
 * already cut out of it. A path outside these routes yields no answer, which leaves the request to
 * the caller, while a known path with the wrong method or a malformed rest gets an error page
 * here.
 */
#include "tools/karn-sim/HttpEndpoints.h"

#include <charconv>

namespace karnsim {

namespace {

constexpr std::string_view kBuildStampFolder = "/dtp/plugins/timestamp/indesign/";
constexpr std::string_view kProcessFolder = "/restapi/bgpinstance/";
constexpr std::string_view kObjectFolder = "/restapi/objects/";
constexpr std::string_view kContentSuffix = "/content";

// A text shorter than the prefix simply compares unequal, since substr stops at the end of the
// text.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The Allow header names the one method the path takes, as HTTP requires of a 405.
HttpAnswer methodNotAllowed(const char* allowed)
{
    HttpAnswer answer = HttpAnswer::htmlError(405, "Method not allowed");
    answer.headers.emplace_back("Allow", allowed);
    return answer;
}

// "/restapi/bgpinstance/<id>/<rest>" -> id and rest.
bool splitProcessPath(std::string_view path, long long& id, std::string_view& rest)
{
    // The caller must have matched kProcessFolder already: the prefix is cut off unchecked.
    // "/restapi/bgpinstance/42/status" leaves "42/status", so id becomes 42 and rest "status".
    path.remove_prefix(kProcessFolder.size());
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos || slash == 0) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(path.data(), path.data() + slash, id);
    // The number must fill the whole segment: "42x" stops short of the slash, an overflowing
    // number sets ec, and "-1" parses but is not positive.
    if (ec != std::errc() || ptr != path.data() + slash || id <= 0) {
        return false;
    }
    rest = path.substr(slash + 1);
    return true;
}

}  // namespace

std::optional<HttpAnswer> answerHttpEndpoint(const HttpRequest& request, ServerState& state)
{
    const std::string& path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";

    if (startsWith(path, kBuildStampFolder)) {
        return get ? answerBuildStamp(request, state) : methodNotAllowed("GET");
    }
    struct PostRoute {
        std::string_view path;
        HttpAnswer (*answer)(const HttpRequest&, ServerState&);
    };
    static const PostRoute postRoutes[] = {
        {"/IntegrationAPI/documentdownload", &answerDocumentDownload},
        {"/IntegrationAPI/assetdownload", &answerAssetDownload},
        {"/IntegrationAPI/fileupload", &answerFileUpload},
        {"/IntegrationAPI/documentupload", &answerDocumentUpload},
        {"/restapi/backgroundprocesses/Exporter", &answerExportStart},
    };
    // These paths match whole, so one with a trailing slash falls through to the end.
    for (const PostRoute& route : postRoutes) {
        if (path == route.path) {
            return post ? route.answer(request, state) : methodNotAllowed("POST");
        }
    }
    if (startsWith(path, kProcessFolder)) {
        long long id = 0;
        std::string_view rest;
        if (!splitProcessPath(path, id, rest)) {
            return HttpAnswer::htmlError(404, "No such background process");
        }
        if (rest == "status") {
            return get ? answerProcessStatus(request, state, id) : methodNotAllowed("GET");
        }
        if (rest == "attachment/OUTPUTFILE") {
            return get ? answerProcessOutput(request, state, id) : methodNotAllowed("GET");
        }
        return HttpAnswer::htmlError(404, "No such resource of background process " + std::to_string(id));
    }
    if (startsWith(path, kObjectFolder)) {
        std::string_view rest = std::string_view(path).substr(kObjectFolder.size());
        // Strictly longer than the suffix, so an id must remain: "A1/content" asks for the content
        // of A1, while "/content" alone keeps its slash and is refused below.
        const bool content = rest.size() > kContentSuffix.size() &&
                             rest.substr(rest.size() - kContentSuffix.size()) == kContentSuffix;
        if (content) {
            rest.remove_suffix(kContentSuffix.size());
        }
        if (rest.empty() || rest.find('/') != std::string_view::npos) {
            return HttpAnswer::htmlError(404, "No such object resource");
        }
        if (!get) {
            return methodNotAllowed("GET");
        }
        const std::string id(rest);
        return content ? answerObjectContent(request, state, id) : answerObjectRecord(request, state, id);
    }
    return std::nullopt;
}

std::string contentTypeFor(const std::string& fileName)
{
    // Only what follows the last dot counts: "a.b.PDF" gives "pdf". A name without a dot, or
    // ending in one, gets the generic type at the end.
    const size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (extension == "png") {
        return "image/png";
    }
    if (extension == "jpg" || extension == "jpeg") {
        return "image/jpeg";
    }
    if (extension == "pdf") {
        return "application/pdf";
    }
    if (extension == "xml") {
        return "text/xml; charset=utf-8";
    }
    if (extension == "zip") {
        return "application/zip";
    }
    return "application/octet-stream";
}

}  // namespace karnsim
