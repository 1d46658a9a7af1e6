#pragma once

// The client bindings pointed at a karn-sim server, as the client's call set-up points them:
// the service's path on the server, keep-alive and UTF-8 strings. Credential records are built
// as the client builds them: the user name and the base64 text of the password.

#include "tools/karn-sim/Server.h"

#include "generic/dbInterface/WebServiceImpl/AttributeGroupWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/AuthenticationWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ContextWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ConversionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectRetrievalWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectWriteWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/ReferenceTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/TableTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/VersionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WfmWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"

#include "HttpTestClient.h"

#include <string>

namespace karnsim::test {

template <class Binding>
class SoapClient {
public:
    SoapClient(const Server& server, const std::string& service)
        : fEndpoint(server.url() + "/IntegrationAPI/" + service)
    {
        fBinding.endpoint = fEndpoint.c_str();
        soap_set_mode(fBinding.soap, SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE);
    }

    Binding* operator->() { return &fBinding; }
    struct soap* soap() const { return fBinding.soap; }

    // The fault text of the last failed call; "" when there is none.
    std::string fault() const
    {
        const char* text = *soap_faultstring(fBinding.soap);
        return text != nullptr ? text : "";
    }

private:
    std::string fEndpoint;
    Binding fBinding;
};

template <class Record>
Record userDetail(const std::string& user, const std::string& password)
{
    Record record;
    record.userName = user;
    record.password = base64(password);
    return record;
}

// The record of a new document saved below a section, as the client's save sends it.
inline objw__ObjectWriteDetail newDocumentDetail(std::string& section, std::string& sectionType)
{
    objw__ObjectWriteDetail detail;
    detail.contextID = "EN";
    detail.objectType = "DTPDocument";
    detail.name = "2 Footwear.indd";
    detail.parentObjectID = &section;
    detail.parentObjectType = &sectionType;
    detail.workspaceID = "Main";
    return detail;
}

}  // namespace karnsim::test
