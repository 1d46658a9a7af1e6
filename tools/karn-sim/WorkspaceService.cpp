// WorkspaceWS: the server's workspaces.

#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvWorkspaceWSService.h"

namespace karnsim {

namespace {

using namespace karnsrv;

// Copies the catalogue's workspaces into a reply allocated from the soap context, within a single
// read call.
class WorkspaceService : public WorkspaceWSService {
public:
    WorkspaceService(struct soap* context, const SoapCall& call)
        : WorkspaceWSService(context), fRequest(call)
    {
    }

    // The user detail is not looked at, so the answer does not depend on who asks.
    int getWorkspaceList(workspace__UserDetail*, workspace__getWorkspaceListResponse& response) override
    {
        response._result = soap_new_workspace__WorkspaceDetailArray(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            // Terminated workspaces are listed too, marked by their flag, and the catalogue's
            // order is kept. With no workspaces the reply still carries an array, an empty one.
            for (const Workspace& workspace : catalogue.workspaces) {
                auto* detail = soap_new_workspace__WorkspaceDetail(soap);
                detail->terminated = workspace.terminated;
                detail->workspaceID = workspace.id;
                detail->name = workspace.name;
                detail->status = workspace.status;
                response._result->value.push_back(detail);
            }
            return 0;
        });
        return SOAP_OK;
    }

private:
    ServiceRequest fRequest;
};

}  // namespace

SoapReply serveWorkspaceService(const SoapCall& call) { return serveGenerated<WorkspaceService>(call); }

}  // namespace karnsim
