// ConvWS: the conversion table (names with start and stop texts).

//gsoap conv schema namespace: urn:ConvWS
//gsoap conv schema form: unqualified
//gsoap conv service name: ConvWS
//gsoap conv service style: document
//gsoap conv service encoding: literal
//gsoap conv service location: http://karn-server.invalid:80/IntegrationAPI/ConvWS

class conv__ConvDetail;

class conv__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class conv__ConvDetail
{ public:
    @bool *wrapInTags 0;
    @int pubID 1;
    @LONG64 convNo 1;
    std::string name 1;
    std::string *convStart 0;
    std::string *convStop 0;
    struct soap *soap;
};

class conv__ConvDetailArray
{ public:
    std::vector<conv__ConvDetail*> value 0;
    struct soap *soap;
};

//gsoap conv service method-action: getConvDetail ""
int conv__getConvDetail(
    conv__UserDetail *userDetail,
    std::string format,
    struct conv__getConvDetailResponse { conv__ConvDetailArray *_result; } &response);
