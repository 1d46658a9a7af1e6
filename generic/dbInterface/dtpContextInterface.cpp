/*
 * Fetches the context list in one SOAP call and turns the reply into details. The binding is set
 * up with address and credentials before the call, and the UTF-8 texts of the reply become wide
 * strings owned by the details, so the result outlives the binding and response.
 */
#include "generic/dbInterface/dtpContextInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/ContextWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"

std::vector<dtpContextDetail> dtpContextInterface::getContextList(const dtpUserDetail& credentials) {
    std::vector<dtpContextDetail> contexts;
    ContextWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "getContextList", std::wstring());
    SoapUserDetail<context__UserDetail> user(credentials);
    context__getContextListResponse response;
    if (binding.context__getContextList(&user.record, response) != SOAP_OK) {
        dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, "getContextList", binding.soap);
        // The empty list alone cannot tell a failure from a server without contexts, so the
        // failure is also noted with the facade.
        dtpDBInterface::it()->noteFailedCall();
        return contexts;
    }
    // An answered call without a result is not counted as failed.
    if (response._result == nullptr) return contexts;
    contexts.reserve(response._result->value.size());
    for (const context__ContextDetail* entry : response._result->value) {
        if (entry == nullptr) continue;
        contexts.emplace_back(dtpKARNStringUtils::fromUTF8(entry->status),
                              dtpContextID(dtpKARNStringUtils::fromUTF8(entry->id)),
                              dtpKARNStringUtils::fromUTF8(entry->name));
    }
    return contexts;
}
