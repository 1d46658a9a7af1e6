/*
 * Requests the conversion detail of a format through a SOAP context owned by the binding.
 */
#include "generic/dbInterface/WebServiceImpl/ConversionWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

ConversionWSSoapBinding::ConversionWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::convWS)
{
}

ConversionWSSoapBinding::~ConversionWSSoapBinding()
{
    karnWSContext::release(soap);
}

int ConversionWSSoapBinding::conv__getConvDetail(conv__UserDetail* userDetail,
    const std::string& format, conv__getConvDetailResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    // A refused context gives back its own error code, and neither the format nor the user detail
    // is sent.
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_conv__getConvDetail(soap, endpoint, nullptr, userDetail, format, response);
}
