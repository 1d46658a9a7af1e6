// ContextWS: the server's contexts.

//gsoap context schema namespace: urn:ContextWS
//gsoap context schema form: unqualified
//gsoap context service name: ContextWS
//gsoap context service style: document
//gsoap context service encoding: literal
//gsoap context service location: http://karn-server.invalid:80/IntegrationAPI/ContextWS

class context__ContextDetail;

class context__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class context__ContextDetail
{ public:
    std::string id 1;
    std::string name 1;
    std::string status 1;
    std::string locale 1;
    struct soap *soap;
};

class context__ContextDetailArray
{ public:
    std::vector<context__ContextDetail*> value 0;
    struct soap *soap;
};

//gsoap context service method-action: getContextList ""
int context__getContextList(
    context__UserDetail *in0,
    struct context__getContextListResponse { context__ContextDetailArray *_result; } &response);
