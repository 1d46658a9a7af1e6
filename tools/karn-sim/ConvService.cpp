// ConvWS: the text conversion table of one retrieval format.

#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapRecords.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvConvWSService.h"

namespace karnsim {

namespace {

using namespace karnsrv;

// Serves a single call: the format asked for selects the conversions, and the records of the
// answer live in the soap context, which frees them.
class ConvService : public ConvWSService {
public:
    ConvService(struct soap* context, const SoapCall& call) : ConvWSService(context), fRequest(call) {}

    int getConvDetail(conv__UserDetail*, const std::string& format, conv__getConvDetailResponse& response) override
    {
        // Exists even when no conversion has the format, so an unknown format is answered with an
        // empty array and SOAP_OK.
        response._result = soap_new_conv__ConvDetailArray(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            for (const Conversion& conversion : catalogue.conversions) {
                // Compares the whole text. The loop does not stop at a match, since a format can
                // have several conversions: with formats A, B, A, a request for A returns the
                // first and third, in catalogue order.
                if (conversion.format != format) {
                    continue;
                }
                auto* detail = soap_new_conv__ConvDetail(soap);
                detail->wrapInTags = newBool(soap, conversion.wrapInTags);
                detail->pubID = conversion.pubID;
                detail->convNo = conversion.convNo;
                detail->name = conversion.name;
                detail->convStart = newText(soap, conversion.convStart);
                detail->convStop = newText(soap, conversion.convStop);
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

SoapReply serveConvService(const SoapCall& call) { return serveGenerated<ConvService>(call); }

}  // namespace karnsim
