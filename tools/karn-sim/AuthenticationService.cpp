// AuthenticationWS: the login reply (interface version, build, default asset path and every
// configuration value) and single configuration values.

#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvAuthenticationWSService.h"

namespace karnsim {

namespace {

using namespace karnsrv;

// Both operations ignore the user detail they are given and answer from the catalogue within one
// read call. The reply records belong to the gSOAP context, so they are not deleted here.
class AuthenticationService : public AuthenticationWSService {
public:
    AuthenticationService(struct soap* context, const SoapCall& call)
        : AuthenticationWSService(context), fRequest(call)
    {
    }

    // The server accepted the credentials before the request came here, so the login succeeds.
    int authenticate(auth__UserDetail*, auth__authenticateResponse& response) override
    {
        response._result = soap_new_auth__AuthReply(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            response._result->status = "OK";
            response._result->version = catalogue.server.version;
            response._result->build = catalogue.server.build;
            response._result->defaultAssetPath = catalogue.server.defaultAssetPath;
            // The settings go out in catalogue order, and repeated names are all sent.
            for (const ConfigValue& config : catalogue.configValues) {
                auto* value = soap_new_auth__ConfigValue(soap);
                value->name = config.name;
                value->value = config.value;
                response._result->configValues.push_back(value);
            }
            return 0;
        });
        return SOAP_OK;
    }

    // Names are compared exactly, with case, and the first entry with the name wins, even where
    // authenticate would send several.
    int getConfigSetting(auth__UserDetail*, const std::string& configName,
                         auth__getConfigSettingResponse& response) override
    {
        response._result = soap_new_auth__GetConfigResponse(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            for (const ConfigValue& config : catalogue.configValues) {
                if (config.name == configName) {
                    response._result->status = "OK";
                    response._result->value = config.value;
                    // This leaves the callback, not the method. It has to come before the loop
                    // ends, or the "Unknown" status below would overwrite "OK".
                    return 0;
                }
            }
            // The value stays unset, so the status is what tells an unknown setting from one whose
            // value is empty.
            response._result->status = "Unknown configuration setting " + configName;
            return 0;
        });
        // An unknown setting is no SOAP fault either; the call itself succeeds.
        return SOAP_OK;
    }

private:
    ServiceRequest fRequest;
};

}  // namespace

SoapReply serveAuthenticationService(const SoapCall& call) { return serveGenerated<AuthenticationService>(call); }

}  // namespace karnsim
