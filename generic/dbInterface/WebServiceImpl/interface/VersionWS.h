// VersionWS: versions and their mappings of template layers to document layers.

//gsoap version schema namespace: urn:VersionWS
//gsoap version schema form: unqualified
//gsoap version service name: VersionWS
//gsoap version service style: document
//gsoap version service encoding: literal
//gsoap version service location: http://karn-server.invalid:80/IntegrationAPI/VersionWS

class version__LayerMapping;
class version__VersionDetail;

// This service takes the credentials as attributes of an element without content.
class version__UserDetail
{ public:
    @std::string password 1;
    @std::string userName 1;
    struct soap *soap;
};

class version__VersionDetail
{ public:
    std::string versionID 1;
    std::string contextID 1;
    std::string workspaceID 1;
    std::vector<version__LayerMapping*> mappingList 0;
    struct soap *soap;
};

class version__LayerMapping
{ public:
    std::string templateLayer 1;
    std::string documentLayer 1;
    std::string ownerVersionID 1;
    std::string ownerContextID 1;
    std::string ownerWorkspaceID 1;
    struct soap *soap;
};

// The status follows the items.
class version__VersionDetailArray
{ public:
    std::vector<version__VersionDetail*> value 0;
    std::string status 1;
    struct soap *soap;
};

class version__VersionObjectArray
{ public:
    std::vector<std::string> versionObjectID 1;
    struct soap *soap;
};

//gsoap version service method-action: getMapping ""
int version__getMapping(
    version__UserDetail *userDetail,
    version__VersionObjectArray *versionObjectArray,
    struct version__getMappingResponse { version__VersionDetailArray *_result; } &response);
