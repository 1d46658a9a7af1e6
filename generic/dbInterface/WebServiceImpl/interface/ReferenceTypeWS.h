// ReferenceTypeWS: the reference types of assets, products, classifications and entities.

//gsoap refType schema namespace: urn:ReferenceTypeWS
//gsoap refType schema form: unqualified
//gsoap refType service name: ReferenceTypeWS
//gsoap refType service style: document
//gsoap refType service encoding: literal
//gsoap refType service location: http://karn-server.invalid:80/IntegrationAPI/ReferenceTypeWS

class refType__ReferenceTypeDetail;

// This service takes the credentials as attributes of an element without content.
class refType__UserDetail
{ public:
    @std::string password 1;
    @std::string userName 1;
    struct soap *soap;
};

class refType__ReferenceTypeDetail
{ public:
    std::string id 1;
    std::string name 1;
    struct soap *soap;
};

class refType__ReferenceTypeDetailList
{ public:
    std::vector<refType__ReferenceTypeDetail*> referenceTypeDetails 0;
    struct soap *soap;
};

// Declared by the service but carried by no operation: the operations take the display context
// as plain text.
class refType__DisplayContext
{ public:
    @std::string displayContextID 1;
    struct soap *soap;
};

//gsoap refType service method-action: getAssetReferenceTypeDetailList ""
int refType__getAssetReferenceTypeDetailList(
    refType__UserDetail *userDetail,
    std::string displayContext,
    struct refType__getAssetReferenceTypeDetailListResponse { refType__ReferenceTypeDetailList *_result; } &response);

//gsoap refType service method-action: getProductReferenceTypeDetailList ""
int refType__getProductReferenceTypeDetailList(
    refType__UserDetail *userDetail,
    std::string displayContext,
    struct refType__getProductReferenceTypeDetailListResponse { refType__ReferenceTypeDetailList *_result; } &response);

//gsoap refType service method-action: getClassificationReferenceTypeDetailList ""
int refType__getClassificationReferenceTypeDetailList(
    refType__UserDetail *userDetail,
    std::string displayContext,
    struct refType__getClassificationReferenceTypeDetailListResponse { refType__ReferenceTypeDetailList *_result; } &response);

//gsoap refType service method-action: getEntityReferenceTypeDetailList ""
int refType__getEntityReferenceTypeDetailList(
    refType__UserDetail *userDetail,
    std::string displayContext,
    struct refType__getEntityReferenceTypeDetailListResponse { refType__ReferenceTypeDetailList *_result; } &response);
