// VersionWS: versions with their layer mappings, in the order asked for.

#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvVersionWSService.h"

namespace karnsim {

namespace {

using namespace karnsrv;

// Answers one call: the reply is allocated from the soap context handed to the base class, and
// fRequest leads to the catalogue, which is read here but not changed.
class VersionService : public VersionWSService {
public:
    VersionService(struct soap* context, const SoapCall& call)
        : VersionWSService(context), fRequest(call)
    {
    }

    // Every known version is answered; an unknown one makes the status name it.
    int getMapping(version__UserDetail*, version__VersionObjectArray* versionObjectArray,
                   version__getMappingResponse& response) override
    {
        // Set before the null check, so that a request without an id array still gets a complete
        // reply: status OK and an empty list.
        response._result = soap_new_version__VersionDetailArray(soap);
        response._result->status = "OK";
        if (versionObjectArray == nullptr) {
            return SOAP_OK;
        }
        // The whole reply is built inside one read call, so the pointers findVersion returns are
        // not used after it ends.
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            for (const std::string& id : versionObjectArray->versionObjectID) {
                const Version* version = catalogue.findVersion(id);
                if (version == nullptr) {
                    // The status keeps the first unknown id. Asked for A, X, B, Y with X and Y
                    // unknown, the reply lists A and B in that order and says "Unknown version X".
                    if (response._result->status == "OK") {
                        response._result->status = "Unknown version " + id;
                    }
                    continue;
                }
                // An id asked for twice gets two details.
                auto* detail = soap_new_version__VersionDetail(soap);
                detail->versionID = version->id;
                detail->contextID = version->contextID;
                detail->workspaceID = version->workspaceID;
                for (const LayerMapping& mapping : version->mappings) {
                    auto* record = soap_new_version__LayerMapping(soap);
                    record->templateLayer = mapping.templateLayer;
                    record->documentLayer = mapping.documentLayer;
                    record->ownerVersionID = mapping.ownerVersionID;
                    record->ownerContextID = mapping.ownerContextID;
                    record->ownerWorkspaceID = mapping.ownerWorkspaceID;
                    detail->mappingList.push_back(record);
                }
                response._result->value.push_back(detail);
            }
            // The value is not used: unknown ids are reported in the status, and the call itself
            // succeeds.
            return 0;
        });
        return SOAP_OK;
    }

private:
    ServiceRequest fRequest;
};

}  // namespace

SoapReply serveVersionService(const SoapCall& call) { return serveGenerated<VersionService>(call); }

}  // namespace karnsim
