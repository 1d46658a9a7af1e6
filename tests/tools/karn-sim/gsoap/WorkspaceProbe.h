// A one-operation stand-in of the WorkspaceWS interface, compiled into the probe only: it shows
// that generated gSOAP server code answers through the server's in-memory exchange, and that a
// generated client reads what comes back over HTTP.

//gsoap workspace service name: WorkspaceWS
//gsoap workspace service namespace: urn:WorkspaceWS
//gsoap workspace service style: document
//gsoap workspace service encoding: literal
//gsoap workspace schema form: unqualified

#import "stlvector.h"

class workspace__UserDetail {
public:
    std::string password;
    std::string userName;
};

class workspace__WorkspaceDetail {
public:
    @bool terminated;
    std::string workspaceID;
    std::string name;
    std::string status;
};

class workspace__WorkspaceDetailArray {
public:
    std::vector<workspace__WorkspaceDetail*> value;
};

struct workspace__getWorkspaceListResponse {
    workspace__WorkspaceDetailArray* result;
};

int workspace__getWorkspaceList(workspace__UserDetail* in0, struct workspace__getWorkspaceListResponse& response);
