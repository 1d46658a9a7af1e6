#include "generic/dbInterface/ReferenceInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/ReferenceTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"

const std::vector<dtpAttributeDetail>& ReferenceInterface::getReferenceTypeList(const dtpContextID& context) {
    if (!fStale && context.id == fLastContext.id) return fList;

    // From here on the list is the asked context's, whatever the call brings; nothing of the
    // former context may be answered for it.
    fStale = false;
    fLastContext = context;
    fList.clear();

    const dtpUserDetail& user = dtpDBInterface::it()->getUserDetail();
    if (!user.isComplete()) return fList;

    ReferenceTypeWSSoapBinding binding;
    if (binding.soap == nullptr) return fList;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, user, binding.soap, "getReferenceTypeList", std::wstring());
    SoapUserDetail<refType__UserDetail> record(user);
    const std::string displayContext = dtpKARNStringUtils::toUTF8(context.id);
    const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
    if (const refType__ReferenceTypeDetailList* list = performSoapCall(binding, &record.record, displayContext)) {
        fList.reserve(list->referenceTypeDetails.size());
        for (const refType__ReferenceTypeDetail* detail : list->referenceTypeDetails) {
            if (detail != nullptr) fList.push_back(convert(detail));
        }
    }
    // A list that could not be fetched is not kept as the context's: the next request asks again.
    if (dtpDBInterface::it()->failedCalls() != failedBefore) fStale = true;
    return fList;
}

void ReferenceInterface::clearCache() {
    fStale = true;
    fList.clear();
    fLastContext.clear();
}

dtpAttributeDetail ReferenceInterface::convert(const refType__ReferenceTypeDetail* record) {
    if (record == nullptr) return dtpAttributeDetail();
    return dtpAttributeDetail(dtpAttribID(dtpKARNStringUtils::fromUTF8(record->id)),
                              dtpKARNStringUtils::fromUTF8(record->name));
}

void ReferenceInterface::reportFault(ReferenceTypeWSSoapBinding& binding, const char* operationName) {
    dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, operationName, binding.soap);
    dtpDBInterface::it()->noteFailedCall();
}

template <class Response>
const refType__ReferenceTypeDetailList* ReferenceInterface::callOperation(
    ReferenceTypeWSSoapBinding& binding,
    int (ReferenceTypeWSSoapBinding::*operation)(refType__UserDetail*, const std::string&, Response&),
    const char* operationName, refType__UserDetail* user, const std::string& displayContext) {
    Response response;
    if ((binding.*operation)(user, displayContext, response) != SOAP_OK) {
        reportFault(binding, operationName);
        return nullptr;
    }
    // Owned by the binding's context, which outlives the caller's use of it.
    return response._result;
}

std::wstring AssetRefInterface::getSnoopMethodName() const {
    return L"getAssetReferenceTypeList: ";
}

const refType__ReferenceTypeDetailList* AssetRefInterface::performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                                           refType__UserDetail* user,
                                                                           const std::string& displayContext) {
    return callOperation(binding, &ReferenceTypeWSSoapBinding::refType__getAssetReferenceTypeDetailList,
                         "getAssetReferenceTypeDetailList", user,
                         displayContext);
}

std::wstring ProductRefInterface::getSnoopMethodName() const {
    return L"getProductReferenceTypeList: ";
}

const refType__ReferenceTypeDetailList* ProductRefInterface::performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                                             refType__UserDetail* user,
                                                                             const std::string& displayContext) {
    return callOperation(binding, &ReferenceTypeWSSoapBinding::refType__getProductReferenceTypeDetailList,
                         "getProductReferenceTypeDetailList", user,
                         displayContext);
}

std::wstring ClassificationRefInterface::getSnoopMethodName() const {
    return L"getClassificationReferenceTypeList: ";
}

const refType__ReferenceTypeDetailList* ClassificationRefInterface::performSoapCall(
    ReferenceTypeWSSoapBinding& binding, refType__UserDetail* user, const std::string& displayContext) {
    return callOperation(binding, &ReferenceTypeWSSoapBinding::refType__getClassificationReferenceTypeDetailList,
                         "getClassificationReferenceTypeDetailList", user,
                         displayContext);
}

std::wstring EntityRefInterface::getSnoopMethodName() const {
    return L"getEntityReferenceTypeList: ";
}

const refType__ReferenceTypeDetailList* EntityRefInterface::performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                                            refType__UserDetail* user,
                                                                            const std::string& displayContext) {
    return callOperation(binding, &ReferenceTypeWSSoapBinding::refType__getEntityReferenceTypeDetailList,
                         "getEntityReferenceTypeDetailList", user,
                         displayContext);
}
