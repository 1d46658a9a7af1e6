/*
 * Rebuilds the captured call as a plain HTTP POST on a new connection, carrying over its target,
 * body, SOAPAction and content type.
 */
#include "bench/ReplayedRequest.h"

#include "tools/karn-sim/RequestLog.h"
#include "tools/karn-sim/Server.h"

#include <httplib.h>

namespace benchreplay {

std::optional<std::string> replyTo(const karnsim::Server& server, const karnsim::CapturedRequest& call) {
    httplib::Client client(server.host(), server.port());
    // A read that waits longer than 300 seconds fails, and the caller then gets nothing.
    client.set_read_timeout(300, 0);
    httplib::Headers headers;
    const std::string action = call.header("SOAPAction");
    if (!action.empty()) headers.emplace("SOAPAction", action);
    std::string contentType = call.header("Content-Type");
    if (contentType.empty()) contentType = "text/xml; charset=utf-8";
    const httplib::Result answer = client.Post(call.target, headers, call.body, contentType.c_str());
    // Without a response the result is empty, so it is tested before its status is read.
    if (!answer || answer->status != 200) return std::nullopt;
    return answer->body;
}

}  // namespace benchreplay
