// ReferenceTypeWS: the reference types of one kind (asset, product, classification, entity).
// Names are the catalogue's in every display context.

#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvReferenceTypeWSService.h"

namespace karnsim {

namespace {

using namespace karnsrv;

// The four operations differ only in the kind they pass to listOfKind(). The user record and the
// string argument are ignored, so the answer does not depend on them.
class ReferenceTypeService : public ReferenceTypeWSService {
public:
    ReferenceTypeService(struct soap* context, const SoapCall& call)
        : ReferenceTypeWSService(context), fRequest(call)
    {
    }

    int getAssetReferenceTypeDetailList(refType__UserDetail*, const std::string&,
                                        refType__getAssetReferenceTypeDetailListResponse& response) override
    {
        response._result = listOfKind("asset");
        return SOAP_OK;
    }

    int getProductReferenceTypeDetailList(refType__UserDetail*, const std::string&,
                                          refType__getProductReferenceTypeDetailListResponse& response) override
    {
        response._result = listOfKind("product");
        return SOAP_OK;
    }

    int getClassificationReferenceTypeDetailList(
        refType__UserDetail*, const std::string&,
        refType__getClassificationReferenceTypeDetailListResponse& response) override
    {
        response._result = listOfKind("classification");
        return SOAP_OK;
    }

    int getEntityReferenceTypeDetailList(refType__UserDetail*, const std::string&,
                                         refType__getEntityReferenceTypeDetailListResponse& response) override
    {
        response._result = listOfKind("entity");
        return SOAP_OK;
    }

private:
    // Matches the kind by exact, case-sensitive comparison and keeps the catalogue's order. A kind
    // without types gives an empty list, not a null one.
    refType__ReferenceTypeDetailList* listOfKind(const std::string& kind)
    {
        // gSOAP's soap_new functions tie the object to the soap context, which frees it on
        // cleanup. It must not be deleted here, and it stays valid while the answer is written.
        auto* list = soap_new_refType__ReferenceTypeDetailList(soap);
        // Ids and names are copied into the records while read access lasts, so the answer does
        // not depend on later changes to the catalogue.
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            for (const ReferenceType& type : catalogue.referenceTypes) {
                if (type.kind == kind) {
                    auto* detail = soap_new_refType__ReferenceTypeDetail(soap);
                    detail->id = type.id;
                    detail->name = type.name;
                    list->referenceTypeDetails.push_back(detail);
                }
            }
            // read() passes on what its function returns; the value is not used here, as the list
            // is filled through the captured pointer.
            return 0;
        });
        return list;
    }

    ServiceRequest fRequest;
};

}  // namespace

// The way in for other files, as the class itself is local to this one.
SoapReply serveReferenceTypeService(const SoapCall& call) { return serveGenerated<ReferenceTypeService>(call); }

}  // namespace karnsim
