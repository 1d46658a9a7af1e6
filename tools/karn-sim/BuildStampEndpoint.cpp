#include "tools/karn-sim/HttpEndpoints.h"
#include "tools/karn-sim/ServerState.h"

namespace karnsim {

HttpAnswer answerBuildStamp(const HttpRequest& request, ServerState& state)
{
    // The client asks for the stamp of its own package: the desktop client's disk image or,
    // when it runs as a server, the server package.
    static const std::string folder = "/dtp/plugins/timestamp/indesign/";
    const std::string package = request.path.substr(folder.size());
    if (package != "karn-n-layout.osx.client.cc11.dmg" && package != "karn-n-layout.osx.server.cc11.zip") {
        return HttpAnswer::htmlError(404, "No build stamp for " + package);
    }
    return HttpAnswer::text(200, state.catalogue.read([](const Catalogue& c) { return c.server.buildStamp; }));
}

}  // namespace karnsim
