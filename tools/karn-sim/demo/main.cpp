// karn-sim-demo: a smoke exchange with a KARN server through the generated SOAP bindings: log
// in, list the contexts and workspaces, and fetch one product with its attribute values,
// assets, tables and accessories. Prints a short summary; exits non-zero when a call fails.
//
//   karn-sim-demo URL [--user NAME] [--password TEXT] [--product ID]

#include "generic/dbInterface/WebServiceImpl/AttributeGroupWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/AuthenticationWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ContextWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectRetrievalWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"

#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The defaults stand for any flag left out. url has none, and parse uses its emptiness to mean
// that no URL has been seen yet.
struct Options {
    std::string url;
    std::string user = "editor";
    std::string password = "karn-demo";
    std::string product = "P-1001";
};

// Returns false on a usage error, by which time options may already be partly filled, so the
// caller has to stop rather than use them.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A known flag selects the field its value goes to, and the next argument is taken as it
        // is, even if it starts with dashes: "--user --x" sets the user to "--x".
        std::string* target = argument == "--user"       ? &options.user
                              : argument == "--password" ? &options.password
                              : argument == "--product"  ? &options.product
                                                         : nullptr;
        if (target != nullptr) {
            // A flag at the very end has no value. Reading on would reach argv[argc], which is
            // null and must not be assigned to a std::string.
            if (i + 1 >= argc) {
                return false;
            }
            *target = argv[++i];
        } else if (argument.rfind("--", 0) == 0 || !options.url.empty()) {
            // Reached for an unknown flag, or for a second plain argument once the URL is set.
            return false;
        } else {
            options.url = argument;
        }
    }
    // The loop accepts a command line of flags alone, so a missing URL is caught here.
    return !options.url.empty();
}

// The services take the password as base64 text of its UTF-8 bytes.
std::string base64(const std::string& text)
{
    // Base64 writes 4 characters for each started group of 3 bytes, and EVP_EncodeBlock adds a
    // terminating NUL, hence the extra 1. For 10 bytes that is 4 * (12 / 3) + 1 = 17.
    std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    // The returned length leaves out the NUL, so this cuts it off: 17 becomes 16 in the 10-byte
    // case.
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

// Each service has a UserDetail type of its own. The template fills any of them, as long as it has
// userName and password members that accept strings.
template <class Record>
Record credentials(const Options& options)
{
    Record record;
    record.userName = options.user;
    record.password = base64(options.password);
    return record;
}

// Points a binding at the server and sets the modes every call uses.
template <class Binding>
void connect(Binding& binding, const std::string& endpoint)
{
    // This passes a pointer into the caller's string, so main keeps each endpoint in a named local
    // instead of passing a temporary.
    binding.endpoint = endpoint.c_str();
    if (binding.soap != nullptr) {
        // SOAP_C_UTFSTRING makes gSOAP treat strings as UTF-8 in both directions, and
        // SOAP_IO_KEEPALIVE asks for the connection to stay open. Both have to be set before the
        // binding's first call.
        soap_set_mode(binding.soap, SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE);
    }
}

// Returns true on failure, so that a caller can chain it with || and look at the response only
// after the call succeeded.
bool failed(int result, struct soap* soap, const char* what)
{
    if (result == SOAP_OK) {
        return false;
    }
    // The fault string may itself be null, and printing null with %s is undefined, hence the
    // fallback text below.
    const char* text = soap != nullptr ? *soap_faultstring(soap) : nullptr;
    std::fprintf(stderr, "karn-sim-demo: %s failed (%d): %s\n", what, result, text != nullptr ? text : "no text");
    return true;
}

// Turns line breaks and tabs into spaces to keep a value on one output line, then cuts it to width
// bytes, dots included: at 60, a longer text keeps 57 bytes plus "...". width must be at least 3,
// or the unsigned subtraction wraps.
std::string shortened(const std::string& text, size_t width = 60)
{
    std::string line;
    for (char c : text) {
        line.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
    }
    return line.size() <= width ? line : line.substr(0, width - 3) + "...";
}

// Content arrives as a list of chunks, so the size is their sum, and 0 when there are none.
size_t contentBytes(const obj__AssetDetail& asset)
{
    size_t bytes = 0;
    for (const xsd__base64Binary& chunk : asset.content) {
        bytes += static_cast<size_t>(chunk.__size);
    }
    return bytes;
}

}  // namespace

// Exits with 2 for a usage error, 1 for a failed step and 0 at the end. The order of calls
// matters: the context and workspace ids found first go into the product request, and the
// product's attribute ids go into the last call.
int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: karn-sim-demo URL [--user NAME] [--password TEXT] [--product ID]\n");
        return 2;
    }
    const std::string base = options.url + "/IntegrationAPI/";
    std::printf("Smoke exchange with %s\n", options.url.c_str());

    // Login.
    AuthenticationWSSoapBinding authentication;
    const std::string authEndpoint = base + "AuthenticationWS";
    connect(authentication, authEndpoint);
    auto authUser = credentials<auth__UserDetail>(options);
    auth__authenticateResponse login;
    if (failed(authentication.auth__authenticate(&authUser, login), authentication.soap, "authenticate") ||
        login._result == nullptr) {
        return 1;
    }
    std::printf("  login         %s: %s (interface %s, build %s, %zu configuration values)\n", options.user.c_str(),
                login._result->status.c_str(), login._result->version.c_str(), login._result->build.c_str(),
                login._result->configValues.size());
    // A call can succeed at the SOAP level and still carry a status other than OK, so this is
    // checked separately, after the status has been printed.
    if (login._result->status != "OK") {
        return 1;
    }

    // Contexts and workspaces.
    ContextWSSoapBinding contexts;
    const std::string contextEndpoint = base + "ContextWS";
    connect(contexts, contextEndpoint);
    auto contextUser = credentials<context__UserDetail>(options);
    context__getContextListResponse contextList;
    if (failed(contexts.context__getContextList(&contextUser, contextList), contexts.soap, "getContextList") ||
        contextList._result == nullptr || contextList._result->value.empty()) {
        std::fprintf(stderr, "karn-sim-demo: the server has no context\n");
        return 1;
    }
    std::string contextID;
    for (const context__ContextDetail* context : contextList._result->value) {
        if (context == nullptr) {
            continue;
        }
        // Keeps the first id that is not empty; later contexts are only printed.
        contextID = contextID.empty() ? context->id : contextID;
        std::printf("  context       %s \"%s\" (%s) %s\n", context->id.c_str(), context->name.c_str(),
                    context->locale.c_str(), context->status.c_str());
    }

    WorkspaceWSSoapBinding workspaces;
    const std::string workspaceEndpoint = base + "WorkspaceWS";
    connect(workspaces, workspaceEndpoint);
    auto workspaceUser = credentials<workspace__UserDetail>(options);
    workspace__getWorkspaceListResponse workspaceList;
    if (failed(workspaces.workspace__getWorkspaceList(&workspaceUser, workspaceList), workspaces.soap,
               "getWorkspaceList") ||
        workspaceList._result == nullptr) {
        return 1;
    }
    std::string workspaceID;
    for (const workspace__WorkspaceDetail* workspace : workspaceList._result->value) {
        if (workspace == nullptr) {
            continue;
        }
        // "Main" wins wherever it stands in the list, otherwise the first workspace is kept. With
        // Draft, Main, Old the value goes Draft, Main, Main. An empty list leaves it empty, and
        // the request is sent that way.
        workspaceID = workspaceID.empty() || workspace->workspaceID == "Main" ? workspace->workspaceID : workspaceID;
        std::printf("  workspace     %s \"%s\" %s%s\n", workspace->workspaceID.c_str(), workspace->name.c_str(),
                    workspace->status.c_str(), workspace->terminated ? " (terminated)" : "");
    }

    // One product: every attribute value and asset with its bytes, all tables, and the
    // products it references as accessories.
    ObjectRetrievalWSBinding retrieval;
    const std::string retrievalEndpoint = base + "ObjectRetrievalWS";
    connect(retrieval, retrievalEndpoint);
    auto retrievalUser = credentials<obj__UserDetail>(options);
    // The request structures hold pointers to these strings and to each other, so all of them are
    // locals that outlive the call.
    std::string productType = "Product";
    std::string accessories = "Accessory";
    obj__ObjectSelector accessorySelector;
    accessorySelector.refTypeID = &accessories;
    obj__ObjectSelector selector;
    selector.assetForm = 3;
    selector.getAllAttr = true;
    selector.getAllAsset = true;
    selector.tableForm = 2;
    // The nested selector asks for referenced objects of the Accessory type, which are read from
    // product.refObjects below.
    selector.objectSelector.push_back(&accessorySelector);
    obj__ObjectDetailRetriever retriever;
    retriever.format = "InDesign";
    retriever.objectTypeID = &productType;
    retriever.contextID = contextID;
    retriever.objectID = &options.product;
    retriever.selector = &selector;
    retriever.workspaceID = workspaceID;
    obj__ObjectDetailRetrieverArray retrievers;
    retrievers.value.push_back(&retriever);
    obj__getObjectListResponse objects;
    // One retriever was sent, so exactly one object must come back. The size is tested before
    // value[0] is touched.
    if (failed(retrieval.obj__getObjectList(&retrievalUser, &retrievers, nullptr, objects), retrieval.soap,
               "getObjectList") ||
        objects._result == nullptr || objects._result->value.size() != 1 || objects._result->value[0] == nullptr) {
        return 1;
    }
    const obj__ObjectDetail& product = *objects._result->value[0];
    // Status is reported per object, so a product can be refused inside a call that succeeded.
    if (product.status != "OK") {
        std::fprintf(stderr, "karn-sim-demo: product %s: %s\n", options.product.c_str(), product.status.c_str());
        return 1;
    }

    // The attribute names, for a readable summary.
    AttributeGroupWSSoapBinding attributes;
    const std::string attributeEndpoint = base + "AttributeGroupWS";
    connect(attributes, attributeEndpoint);
    auto attributeUser = credentials<attrib__UserDetail>(options);
    attrib__StringArray ids;
    for (const obj__AttributeValue* value : product.attributes) {
        if (value != nullptr) {
            ids.value.push_back(value->attribID);
        }
    }
    attrib__getAttributeDetailsResponse details;
    std::map<std::string, std::string> names;
    if (failed(attributes.attrib__getAttributeDetails(&attributeUser, contextID, workspaceID, &ids, details),
               attributes.soap, "getAttributeDetails")) {
        return 1;
    }
    // Names only make the output readable: without a result, or for a detail whose status is not
    // OK, the summary falls back to the attribute id.
    if (details._result != nullptr) {
        for (const attrib__AttributeDetail* detail : details._result->attributeDetails) {
            if (detail != nullptr && detail->status == "OK") {
                names[detail->id] = detail->name;
            }
        }
    }

    std::printf("  product       %s \"%s\" (user type %s)\n", options.product.c_str(),
                product.name != nullptr ? product.name->c_str() : "",
                product.userTypeID != nullptr ? product.userTypeID->c_str() : "none");
    for (const obj__AttributeValue* value : product.attributes) {
        // Values that carry a refTypeID are left out of the printed list, although their ids were
        // part of the name lookup.
        if (value == nullptr || value->refTypeID != nullptr) {
            continue;
        }
        std::string text;
        // Several values are joined into one text, "red" and "blue" giving "red | blue"; the asset
        // references below continue the same text.
        for (const std::string& part : value->attribValue) {
            text += (text.empty() ? "" : " | ") + part;
        }
        for (const obj__AssetDetail* asset : value->assetReferences) {
            text += (text.empty() ? "" : " | ") + std::string("asset ") + (asset != nullptr ? asset->name : "");
        }
        const auto name = names.find(value->attribID);
        // The name is cut to 18 bytes to match the %-18s column, so a long name cannot push the
        // values out of line.
        std::printf("    %-18s %s\n", shortened(name != names.end() ? name->second : value->attribID, 18).c_str(),
                    shortened(text).c_str());
    }
    for (const obj__AssetDetail* asset : product.assets) {
        if (asset != nullptr) {
            std::printf("    asset              %s: %s, %gx%g, %zu bytes\n", asset->referenceType.c_str(),
                        asset->name.c_str(), asset->width, asset->height, contentBytes(*asset));
        }
    }
    for (const obj__ComplexTable* table : product.tables) {
        if (table != nullptr) {
            std::printf("    table              %s: %zu rows, %zu columns\n", table->tableType.c_str(),
                        table->rows.size(), table->columns.size());
        }
    }
    for (const obj__ObjectDetail* accessory : product.refObjects) {
        if (accessory != nullptr) {
            std::printf("    accessory          %s \"%s\"\n",
                        accessory->objectID != nullptr ? accessory->objectID->c_str() : "",
                        accessory->name != nullptr ? accessory->name->c_str() : "");
        }
    }
    // The count is a fixed text. It holds because every earlier failure returns first, and it has
    // to change along with the number of calls above.
    std::printf("Smoke exchange done: 5 calls answered.\n");
    return 0;
}
