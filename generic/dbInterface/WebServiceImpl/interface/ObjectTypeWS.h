// ObjectTypeWS: user types and their icons.

//gsoap objt schema namespace: urn:ObjectTypeWS
//gsoap objt schema form: unqualified
//gsoap objt service name: ObjectTypeWS
//gsoap objt service style: document
//gsoap objt service encoding: literal
//gsoap objt service location: http://karn-server.invalid:80/IntegrationAPI/ObjectTypeWS

class objt__ObjectUserTypeIcon;
class objt__UserTypeInfo;

class objt__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

// Attributes only; `icon` is the image as base64 text.
class objt__ObjectUserTypeIcon
{ public:
    @std::string *objectUserTypeID 0;
    @std::string *iconName 0;
    @std::string *icon 0;
    @std::string status 1;
    struct soap *soap;
};

class objt__ObjectUserTypeIconArray
{ public:
    std::vector<objt__ObjectUserTypeIcon*> value 0;
    struct soap *soap;
};

class objt__StringList
{ public:
    std::vector<std::string> value 0;
    struct soap *soap;
};

class objt__UserTypeInfo
{ public:
    @std::string *userTypeID 0;
    std::string name 1;
    struct soap *soap;
};

// The status travels as an attribute here.
class objt__UserTypeDetail
{ public:
    @std::string status 1;
    objt__UserTypeInfo *info nullptr 1;
    std::vector<objt__UserTypeInfo*> children 0;
    std::vector<std::string> validAttr 0;
    struct soap *soap;
};

//gsoap objt service method-action: getObjectUserTypeIcon ""
int objt__getObjectUserTypeIcon(
    objt__UserDetail *userDetail_USCORE1,
    objt__StringList *objectUserTypeList_USCORE2,
    bool getStandardIcons_USCORE3,
    struct objt__getObjectUserTypeIconResponse { objt__ObjectUserTypeIconArray *_result; } &response);

//gsoap objt service method-action: getUserTypeDetail ""
int objt__getUserTypeDetail(
    objt__UserDetail *userDetail_USCORE1,
    std::string contextID,
    std::string workspaceID,
    std::string userTypeID,
    struct objt__getUserTypeDetailResponse { objt__UserTypeDetail *_result; } &response);
