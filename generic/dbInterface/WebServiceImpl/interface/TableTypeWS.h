// TableTypeWS: table types and groups of table types.

//gsoap tableType schema namespace: urn:TableTypeWS
//gsoap tableType schema form: unqualified
//gsoap tableType service name: TableTypeWS
//gsoap tableType service style: document
//gsoap tableType service encoding: literal
//gsoap tableType service location: http://karn-server.invalid:80/IntegrationAPI/TableTypeWS

class tableType__TableTypeDetail;

class tableType__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class tableType__TableTypeDetail
{ public:
    std::string id 1;
    std::string name 1;
    bool isGroup 1;
    struct soap *soap;
};

// The status follows the items.
class tableType__TableTypeDetailArray
{ public:
    std::vector<tableType__TableTypeDetail*> value 0;
    std::string status 1;
    struct soap *soap;
};

//gsoap tableType service method-action: getList ""
int tableType__getList(
    tableType__UserDetail *userDetail,
    std::string parentID,
    std::string contextID,
    std::string workspaceID,
    struct tableType__getListResponse { tableType__TableTypeDetailArray *_result; } &response);
