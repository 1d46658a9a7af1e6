/*
 * Answers two form downloads: the output of a background process and the content of a catalogue
 * node. Form fields are read first; a missing or unknown field value gives 400, and a request that
 * leads to no content gives 404. The process download tries the stored files before the exports,
 * while the node download makes its catalogue checks inside one read.
 */
#include "tools/karn-sim/HttpEndpoints.h"
#include "tools/karn-sim/ServerState.h"

#include <algorithm>
#include <charconv>

namespace karnsim {

namespace {

// A field that is missing and one that is empty both come back as empty text, so callers need one
// test for the two.
std::string fieldValue(const HttpRequest& request, const char* name)
{
    const FormField* field = request.field(name);
    return field != nullptr ? field->value : std::string();
}

bool hasId(const std::vector<Context>& items, const std::string& id)
{
    return std::any_of(items.begin(), items.end(), [&](const Context& c) { return c.id == id; });
}

bool hasId(const std::vector<Workspace>& items, const std::string& id)
{
    return std::any_of(items.begin(), items.end(), [&](const Workspace& w) { return w.id == id; });
}

}  // namespace

HttpAnswer answerDocumentDownload(const HttpRequest& request, ServerState& state)
{
    const std::string processId = fieldValue(request, "bgProcessID");
    if (processId.empty()) {
        return HttpAnswer::htmlError(400, "The form field bgProcessID is missing");
    }
    // The id is looked up as text here, so it need not be a number, and a stored file wins over an
    // export with the same number.
    if (std::optional<std::string> file = state.files.firstOfProcess(processId)) {
        return HttpAnswer::bytes(std::move(*file));
    }
    long long number = 0;
    auto [ptr, ec] = std::from_chars(processId.data(), processId.data() + processId.size(), number);
    // The whole id must be a number: "12a" parses as 12 but stops at the a, and ends in the 404
    // below.
    if (ec == std::errc() && ptr == processId.data() + processId.size()) {
        // An export still running is answered like an unknown one.
        if (std::optional<ExportProcess> process = state.processes.find(number); process && process->finished()) {
            return HttpAnswer::bytes(process->output);
        }
    }
    return HttpAnswer::htmlError(404, "No document for background process " + processId);
}

HttpAnswer answerAssetDownload(const HttpRequest& request, ServerState& state)
{
    const std::string nodeID = fieldValue(request, "nodeID");
    const std::string nodeType = fieldValue(request, "nodeType");
    const std::string contextID = fieldValue(request, "contextID");
    const std::string workspaceID = fieldValue(request, "workspaceID");
    if (nodeID.empty()) {
        return HttpAnswer::htmlError(400, "The form field nodeID is missing");
    }
    return state.catalogue.read([&](const Catalogue& c) {
        if (!hasId(c.contexts, contextID)) {
            return HttpAnswer::htmlError(400, "Unknown context " + contextID);
        }
        if (!hasId(c.workspaces, workspaceID)) {
            return HttpAnswer::htmlError(400, "Unknown workspace " + workspaceID);
        }
        const CatalogueObject* object = c.findObject(nodeID);
        // A node of another type counts as not found, so the answer does not say which of the two
        // was wrong.
        if (object == nullptr || object->type != nodeType) {
            return HttpAnswer::htmlError(404, "No node " + nodeID + " of type " + nodeType);
        }
        // The file name decides whether there is content. A node with a name and zero bytes is
        // served as an empty download.
        if (object->file.empty()) {
            return HttpAnswer::htmlError(404, "Node " + nodeID + " has no content");
        }
        return HttpAnswer::bytes(std::string(object->content.begin(), object->content.end()),
                                 contentTypeFor(object->file));
    });
}

}  // namespace karnsim
