/*
 * Carries an export through three requests. The start looks up the object and registers a process
 * that already has its output text, the status request polls that process, and the output request
 * returns the text once it is finished. Status and output both look the process up and compare
 * context and workspace before they do anything else.
 */
#include "tools/karn-sim/HttpEndpoints.h"
#include "tools/karn-sim/ServerState.h"

namespace karnsim {

namespace {

// Takes the first of repeated keys; a missing key reads as empty text.
std::string firstValue(const HeaderList& pairs, const char* name)
{
    for (const auto& [key, value] : pairs) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

std::string processLocation(long long id) { return "/restapi/bgpinstance/" + std::to_string(id) + "/status"; }

// Status and output requests must name the context and workspace the process runs in.
std::optional<HttpAnswer> checkProcessQuery(const HttpRequest& request, const ExportProcess& process)
{
    if (request.queryValue("context") != process.contextID || request.queryValue("workspace") != process.workspaceID) {
        return HttpAnswer::htmlError(400, "context and workspace do not match background process " +
                                              std::to_string(process.id));
    }
    return std::nullopt;
}

}  // namespace

HttpAnswer answerExportStart(const HttpRequest& request, ServerState& state)
{
    const HeaderList fields = parseUrlEncoded(request.body);
    const std::string objectID = firstValue(fields, "assetID");
    const std::string contextID = firstValue(fields, "context");
    const std::string workspaceID = firstValue(fields, "workspace");
    if (objectID.empty()) {
        return HttpAnswer::htmlError(400, "The body needs assetID, context and workspace");
    }
    // Gathers what the start needs from one catalogue read, so the checks and the process rest on
    // the same state. The output is copied, so it does not depend on the catalogue once the read
    // ends.
    struct Found {
        bool object = false;
        bool context = false;
        bool workspace = false;
        int polls = 0;
        std::string output;
    };
    const Found found = state.catalogue.read([&](const Catalogue& c) {
        Found f;
        const CatalogueObject* object = c.findObject(objectID);
        f.object = object != nullptr;
        // An object without export text still starts a process, whose output is empty.
        if (object != nullptr && object->exportText) {
            f.output = *object->exportText;
        }
        for (const Context& context : c.contexts) {
            // Keeps an earlier hit, which a later context with another id would otherwise
            // overwrite.
            f.context = f.context || context.id == contextID;
        }
        for (const Workspace& workspace : c.workspaces) {
            f.workspace = f.workspace || workspace.id == workspaceID;
        }
        f.polls = c.server.exportPolls;
        return f;
    });
    if (!found.object) {
        return HttpAnswer::htmlError(404, "No object " + objectID);
    }
    if (!found.context || !found.workspace) {
        return HttpAnswer::htmlError(400, "Unknown context or workspace");
    }
    // Must come before startExport. The document download looks for a stored file by process
    // number first, so an export that reused such a number would be answered with the older file:
    // with files up to 41, the new export has to lie beyond 41.
    state.processes.startNumbersAfter(state.files.largestProcessNumber());
    const long long id = state.processes.startExport(objectID, contextID, workspaceID, found.polls, found.output);
    HttpAnswer answer = HttpAnswer::text(201, processLocation(id) + "\n");
    answer.headers.emplace_back("Location", processLocation(id));
    return answer;
}

HttpAnswer answerProcessStatus(const HttpRequest& request, ServerState& state, long long processId)
{
    std::optional<ExportProcess> process = state.processes.find(processId);
    if (!process) {
        return HttpAnswer::htmlError(404, "No background process " + std::to_string(processId));
    }
    if (auto refused = checkProcessQuery(request, *process)) {
        return *refused;
    }
    // Polls only after the query was accepted, so a refused request does not move the process on.
    // The result replaces the earlier copy, so the progress and Finished written below belong to
    // this poll.
    process = state.processes.poll(processId);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Process id=\"" + std::to_string(processId) +
                      "\" Progress=\"" + std::to_string(process->progress()) + "\"";
    // The attribute is left out, not set to false, while the process runs.
    if (process->finished()) {
        xml += " Finished=\"true\"";
    }
    xml += "/>\n";
    HttpAnswer answer = HttpAnswer::text(200, xml);
    // Replaces the type that the plain text answer came with, as the body is XML.
    answer.contentType = "text/xml; charset=utf-8";
    return answer;
}

HttpAnswer answerProcessOutput(const HttpRequest& request, ServerState& state, long long processId)
{
    std::optional<ExportProcess> process = state.processes.find(processId);
    if (!process) {
        return HttpAnswer::htmlError(404, "No background process " + std::to_string(processId));
    }
    if (auto refused = checkProcessQuery(request, *process)) {
        return *refused;
    }
    // 409 tells a client to ask again later, unlike the 404 for an unknown process. This request
    // does not poll, so repeating it alone brings the process no nearer to its end.
    if (!process->finished()) {
        return HttpAnswer::htmlError(409, "Background process " + std::to_string(processId) + " is not finished");
    }
    return HttpAnswer::text(200, process->output);
}

}  // namespace karnsim
