// TableTypeWS: the table types below one parent (the top ones for an empty parent).

#include "tools/karn-sim/CatalogueQueries.h"
#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvTableTypeWSService.h"

#include <algorithm>

namespace karnsim {

namespace {

using namespace karnsrv;

class TableTypeService : public TableTypeWSService {
public:
    TableTypeService(struct soap* context, const SoapCall& call)
        : TableTypeWSService(context), fRequest(call)
    {
    }

    int getList(tableType__UserDetail*, const std::string& parentID, const std::string& contextID,
                const std::string& workspaceID, tableType__getListResponse& response) override
    {
        response._result = soap_new_tableType__TableTypeDetailArray(soap);
        // The answer is built inside the callback, where the catalogue is at hand. The outcome
        // travels in the status text, so the callback's 0 says nothing about success.
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            // An empty text means that the context and workspace raise no problem; any other text
            // goes to the client as the status, with no types listed.
            response._result->status = scopeProblem(catalogue, contextID, workspaceID);
            if (!response._result->status.empty()) {
                return 0;
            }
            // The parent is looked up apart from its children, so that a known type with none
            // below it gives "OK" and an empty list, while an unknown one gives an error text.
            const bool knownParent =
                parentID.empty() || std::any_of(catalogue.tableTypes.begin(), catalogue.tableTypes.end(),
                                                [&](const TableType& type) { return type.id == parentID; });
            if (!knownParent) {
                response._result->status = "Unknown table type " + parentID;
                return 0;
            }
            for (const TableType& type : catalogue.tableTypes) {
                if (type.parent == parentID) {
                    // Allocated in the soap context, which frees it with the rest of the reply, so
                    // nothing is deleted here.
                    auto* detail = soap_new_tableType__TableTypeDetail(soap);
                    detail->id = type.id;
                    detail->name = type.name;
                    detail->isGroup = type.isGroup;
                    response._result->value.push_back(detail);
                }
            }
            response._result->status = "OK";
            return 0;
        });
        // Problems too are sent as a normal reply and not as a SOAP fault.
        return SOAP_OK;
    }

private:
    ServiceRequest fRequest;
};

}  // namespace

SoapReply serveTableTypeService(const SoapCall& call) { return serveGenerated<TableTypeService>(call); }

}  // namespace karnsim
