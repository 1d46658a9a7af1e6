// ContextWS: the server's contexts.

#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvContextWSService.h"

namespace karnsim {

namespace {

using namespace karnsrv;

// Built around one SoapCall; the base class holds the soap context in which the answer's records
// are allocated.
class ContextService : public ContextWSService {
public:
    ContextService(struct soap* context, const SoapCall& call)
        : ContextWSService(context), fRequest(call)
    {
    }

    int getContextList(context__UserDetail*, context__getContextListResponse& response) override
    {
        // Allocated before the catalogue is read, so a catalogue without contexts gives an empty
        // array, not a null result.
        response._result = soap_new_context__ContextDetailArray(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            for (const Context& context : catalogue.contexts) {
                // The array holds bare pointers. The record belongs to the soap context, which
                // frees it along with the rest of the answer, so nothing is deleted here.
                auto* detail = soap_new_context__ContextDetail(soap);
                detail->id = context.id;
                detail->name = context.name;
                detail->status = context.status;
                detail->locale = context.locale;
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

SoapReply serveContextService(const SoapCall& call) { return serveGenerated<ContextService>(call); }

}  // namespace karnsim
