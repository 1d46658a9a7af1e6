/*
 * Fetches the reference types of a context over SOAP and holds on to the last list.
 * getReferenceTypeList decides whether the held list can answer; if not, it makes a binding for
 * one call, lets the kind's performSoapCall run its operation through callOperation, and copies
 * the returned records with convert before the binding goes. A failed call passes through
 * reportFault and comes back as null. fList, fFill and fLastContext have to change together, or a
 * list could be handed out for the wrong context.
 */
#include "generic/dbInterface/ReferenceInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/ReferenceTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"

const std::vector<dtpAttributeDetail>& ReferenceInterface::getReferenceTypeList(const dtpContextID& context) {
    // A question for another context empties the list first: nothing of the former context may
    // be answered for it.
    if (context.id != fLastContext.id) {
        fFill.clear();
        fList.clear();
        fLastContext = context;
    }
    // Asks fFill rather than testing fList for emptiness, because a context may have no reference
    // types and that answer counts as read too. With context A held, a second question for A ends
    // here, while one for B has just cleared fFill and goes on to fetch.
    if (fFill.isRead()) return fList;

    const dtpUserDetail& user = dtpDBInterface::it()->getUserDetail();
    // Leaves before the fill starts, so a question asked without a complete login does not count
    // as a fetch.
    if (!user.isComplete()) return fList;

    fFill.fill([&] {
        fList.clear();
        // Lives for this one fill. The reply records are freed with it, so they are converted to
        // own values before the block ends.
        ReferenceTypeWSSoapBinding binding;
        if (binding.soap == nullptr) return false;
        dtpInterfaceUtils::configureSoap(&binding.endpoint, user, binding.soap, "getReferenceTypeList",
                                         std::wstring());
        SoapUserDetail<refType__UserDetail> record(user);
        const std::string displayContext = dtpKARNStringUtils::toUTF8(context.id);
        // Null stands for a failed call as well as for a reply without a list; either way fList
        // stays empty and the block still returns true.
        if (const refType__ReferenceTypeDetailList* list = performSoapCall(binding, &record.record, displayContext)) {
            fList.reserve(list->referenceTypeDetails.size());
            for (const refType__ReferenceTypeDetail* detail : list->referenceTypeDetails) {
                // Null entries are skipped: three records of which one is null give a list of two.
                if (detail != nullptr) fList.push_back(convert(detail));
            }
        }
        return true;
    });
    // A list that could not be fetched is not kept as the context's: the next reader asks again.
    if (!fFill.isRead()) fList.clear();
    return fList;
}

void ReferenceInterface::clearCache() {
    fFill.clear();
    fList.clear();
    fLastContext.clear();
}

dtpAttributeDetail ReferenceInterface::convert(const refType__ReferenceTypeDetail* record) {
    if (record == nullptr) return dtpAttributeDetail();
    return dtpAttributeDetail(dtpAttribID(dtpKARNStringUtils::fromUTF8(record->id)),
                              dtpKARNStringUtils::fromUTF8(record->name));
}

void ReferenceInterface::reportFault(ReferenceTypeWSSoapBinding& binding, const char* operationName) {
    // __FILE__ and __LINE__ name this spot for all kinds, so operationName is what tells the
    // failed calls apart. The fault is read from binding.soap, so the binding must still be alive.
    dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, operationName, binding.soap);
    dtpDBInterface::it()->noteFailedCall();
}

// Response is deduced from the member pointer, so each kind passes just its operation. The
// template is defined in this source file, where the performSoapCall overrides below instantiate
// it.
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

// As with the other kinds, the operation and its name are given separately and the compiler does
// not compare them, so change both together.
const refType__ReferenceTypeDetailList* EntityRefInterface::performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                                            refType__UserDetail* user,
                                                                            const std::string& displayContext) {
    return callOperation(binding, &ReferenceTypeWSSoapBinding::refType__getEntityReferenceTypeDetailList,
                         "getEntityReferenceTypeDetailList", user,
                         displayContext);
}
