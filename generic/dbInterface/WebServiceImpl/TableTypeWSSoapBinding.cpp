/*
 * Sends the table type list request over a context owned by the binding, once the context is known
 * to exist and the request is not refused.
 */
#include "generic/dbInterface/WebServiceImpl/TableTypeWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

TableTypeWSSoapBinding::TableTypeWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::tableTypeWS)
{
}

TableTypeWSSoapBinding::~TableTypeWSSoapBinding()
{
    karnWSContext::release(soap);
}

int TableTypeWSSoapBinding::tableType__getList(tableType__UserDetail* userDetail,
    const std::string& parentID, const std::string& contextID, const std::string& workspaceID,
    tableType__getListResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // Three strings in a row: the compiler would not notice parentID, contextID and workspaceID
    // changing places.
    return soap_call_tableType__getList(soap, endpoint, nullptr, userDetail, parentID, contextID,
        workspaceID, response);
}
