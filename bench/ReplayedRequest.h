#pragma once

// Sends a request karn-sim captured once more, as it went over the wire, to measure the bytes of
// the server's reply; the client's own decoding never shows them.

#include <optional>
#include <string>

namespace karnsim {
class Server;
struct CapturedRequest;
}  // namespace karnsim

namespace benchreplay {

// The reply's body; nothing when the server could not be reached or did not answer 200.
std::optional<std::string> replyTo(const karnsim::Server& server, const karnsim::CapturedRequest& call);

}  // namespace benchreplay
