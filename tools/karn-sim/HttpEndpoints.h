#pragma once

// The plain HTTP resources of the server, answered from the server state. The caller has
// already accepted the request's credentials.
//
//   GET  /dtp/plugins/timestamp/indesign/karn-n-layout.osx.{client.cc11.dmg|server.cc11.zip}
//   POST /IntegrationAPI/documentdownload   form: bgProcessID
//   POST /IntegrationAPI/assetdownload      form: nodeID, nodeType, contextID, workspaceID
//   POST /IntegrationAPI/fileupload         form: path, data
//   POST /IntegrationAPI/documentupload     form: name, data  -> the stored server path
//   POST /restapi/backgroundprocesses/Exporter   body: assetID=..&context=..&workspace=..
//   GET  /restapi/bgpinstance/<id>/status?context=..&workspace=..
//   GET  /restapi/bgpinstance/<id>/attachment/OUTPUTFILE?context=..&workspace=..
//   GET  /restapi/objects/<id>             the object's record as XML
//   GET  /restapi/objects/<id>/content     the object's content file

#include "tools/karn-sim/HttpExchange.h"

#include <optional>

namespace karnsim {

struct ServerState;

// The answer of the endpoint at the request's path; none when no endpoint lives there.
std::optional<HttpAnswer> answerHttpEndpoint(const HttpRequest& request, ServerState& state);

HttpAnswer answerBuildStamp(const HttpRequest& request, ServerState& state);
HttpAnswer answerDocumentDownload(const HttpRequest& request, ServerState& state);
HttpAnswer answerAssetDownload(const HttpRequest& request, ServerState& state);
HttpAnswer answerFileUpload(const HttpRequest& request, ServerState& state);
HttpAnswer answerDocumentUpload(const HttpRequest& request, ServerState& state);
HttpAnswer answerExportStart(const HttpRequest& request, ServerState& state);
HttpAnswer answerProcessStatus(const HttpRequest& request, ServerState& state, long long processId);
HttpAnswer answerProcessOutput(const HttpRequest& request, ServerState& state, long long processId);
HttpAnswer answerObjectRecord(const HttpRequest& request, ServerState& state, const std::string& objectId);
HttpAnswer answerObjectContent(const HttpRequest& request, ServerState& state, const std::string& objectId);

// The content type a file name suggests.
std::string contentTypeFor(const std::string& fileName);

}  // namespace karnsim
