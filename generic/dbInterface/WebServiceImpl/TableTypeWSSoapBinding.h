#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of TableTypeWS: table types. It owns one SOAP context for one call: make it, let
// the call set-up point `endpoint` at the server and configure `soap`, call one operation, copy
// the reply out and let the binding go, which frees the context with every reply record in it.
class TableTypeWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::tableTypeWS; must outlive the call

    TableTypeWSSoapBinding();
    TableTypeWSSoapBinding(const TableTypeWSSoapBinding&) = delete;
    TableTypeWSSoapBinding& operator=(const TableTypeWSSoapBinding&) = delete;
    virtual ~TableTypeWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int tableType__getList(tableType__UserDetail* userDetail, const std::string& parentID,
        const std::string& contextID, const std::string& workspaceID,
        tableType__getListResponse& response);
};
