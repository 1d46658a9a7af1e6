// WorkspaceWS: the server's workspaces.

//gsoap workspace schema namespace: urn:WorkspaceWS
//gsoap workspace schema form: unqualified
//gsoap workspace service name: WorkspaceWS
//gsoap workspace service style: document
//gsoap workspace service encoding: literal
//gsoap workspace service location: http://karn-server.invalid:80/IntegrationAPI/WorkspaceWS

class workspace__WorkspaceDetail;

class workspace__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class workspace__WorkspaceDetail
{ public:
    @bool terminated 1;
    std::string workspaceID 1;
    std::string name 1;
    std::string status 1;
    struct soap *soap;
};

class workspace__WorkspaceDetailArray
{ public:
    std::vector<workspace__WorkspaceDetail*> value 0;
    struct soap *soap;
};

//gsoap workspace service method-action: getWorkspaceList ""
int workspace__getWorkspaceList(
    workspace__UserDetail *in0,
    struct workspace__getWorkspaceListResponse { workspace__WorkspaceDetailArray *_result; } &response);
