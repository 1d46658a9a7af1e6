#include "tools/karn-sim/HttpEndpoints.h"
#include "tools/karn-sim/SafePath.h"
#include "tools/karn-sim/ServerState.h"

namespace karnsim {

HttpAnswer answerFileUpload(const HttpRequest& request, ServerState& state)
{
    const FormField* path = request.field("path");
    const FormField* data = request.field("data");
    if (path == nullptr || data == nullptr) {
        return HttpAnswer::htmlError(400, "The form needs the fields path and data");
    }
    std::string error;
    if (!FileStore::normalise(path->value)) {
        return HttpAnswer::htmlError(400, "Not a valid server path: " + path->value);
    }
    if (!state.files.put(path->value, data->value, error)) {
        return HttpAnswer::htmlError(500, error);
    }
    return HttpAnswer::text(200, "OK");
}

HttpAnswer answerDocumentUpload(const HttpRequest& request, ServerState& state)
{
    const FormField* name = request.field("name");
    const FormField* data = request.field("data");
    if (name == nullptr || data == nullptr) {
        return HttpAnswer::htmlError(400, "The form needs the fields name and data");
    }
    if (!isSafeName(name->value)) {
        return HttpAnswer::htmlError(400, "Not a valid document name: " + name->value);
    }
    // Each upload gets a folder of its own, named like a background process, so the document
    // download finds it by that number; numbers that file uploads took are never handed out.
    state.processes.startNumbersAfter(state.files.largestProcessNumber());
    const std::string path = "/" + std::to_string(state.processes.nextNumber()) + "/" + name->value;
    std::string error;
    if (!state.files.put(path, data->value, error)) {
        return HttpAnswer::htmlError(500, error);
    }
    return HttpAnswer::text(200, path + "\r\n");
}

}  // namespace karnsim
