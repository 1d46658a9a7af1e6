// AuthenticationWS: the login and the server's configuration values.

//gsoap auth schema namespace: urn:AuthenticationWS
//gsoap auth schema form: unqualified
//gsoap auth service name: AuthenticationWS
//gsoap auth service style: document
//gsoap auth service encoding: literal
//gsoap auth service location: http://karn-server.invalid:80/IntegrationAPI/AuthenticationWS

class auth__ConfigValue;

class auth__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class auth__AuthReply
{ public:
    std::string status 1;
    std::string version 1;
    std::string build 1;
    std::string defaultAssetPath 1;
    std::vector<auth__ConfigValue*> configValues 0;
    struct soap *soap;
};

class auth__ConfigValue
{ public:
    std::string name 1;
    std::string value 1;
    struct soap *soap;
};

class auth__GetConfigResponse
{ public:
    std::string status 1;
    std::string value 1;
    struct soap *soap;
};

//gsoap auth service method-action: authenticate ""
int auth__authenticate(
    auth__UserDetail *in0,
    struct auth__authenticateResponse { auth__AuthReply *_result; } &response);

//gsoap auth service method-action: getConfigSetting ""
int auth__getConfigSetting(
    auth__UserDetail *userDetail,
    std::string configName,
    struct auth__getConfigSettingResponse { auth__GetConfigResponse *_result; } &response);
