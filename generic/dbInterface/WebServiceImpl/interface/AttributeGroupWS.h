// AttributeGroupWS: attribute groups, attribute details and transformations.

//gsoap attrib schema namespace: urn:AttributeGroupWS
//gsoap attrib schema form: unqualified
//gsoap attrib service name: AttributeGroupWS
//gsoap attrib service style: document
//gsoap attrib service encoding: literal
//gsoap attrib service location: http://karn-server.invalid:80/IntegrationAPI/AttributeGroupWS

class attrib__AttributeDetail;
class attrib__AttributeGroupDetail;
class attrib__Transformation;
class attrib__TransformationInfo;
class attrib__TransformationAppliesTo;

class attrib__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class attrib__AttributeDetail
{ public:
    std::string id 1;
    std::string name 1;
    std::string status 1;
    struct soap *soap;
};

// Subgroups nest to any depth; a subgroup that contains itself is written once and then left out.
class attrib__AttributeGroupDetail
{ public:
    std::vector<attrib__AttributeDetail*> attributeDetails 0;
    std::vector<attrib__AttributeGroupDetail*> attributeGroups 0;
    std::string id 1;
    std::string name 1;
    std::string status 1;
    struct soap *soap;
};

class attrib__AttributeList
{ public:
    std::vector<attrib__AttributeDetail*> attributeDetails 0;
    struct soap *soap;
};

class attrib__StringArray
{ public:
    std::vector<std::string> value 0;
    struct soap *soap;
};

// "Transforms" with a capital letter, unlike "transforms" of attrib__AllTransformList.
class attrib__TransformList
{ public:
    std::string status 1;
    std::vector<attrib__Transformation*> Transforms 0;
    struct soap *soap;
};

class attrib__Transformation
{ public:
    std::string id 1;
    std::string name 1;
    struct soap *soap;
};

class attrib__AllTransformList
{ public:
    std::string status 1;
    std::vector<attrib__TransformationInfo*> transforms 0;
    struct soap *soap;
};

class attrib__TransformationInfo
{ public:
    std::string transID 1;
    std::string transName 1;
    std::vector<attrib__TransformationAppliesTo*> appliesTo 0;
    struct soap *soap;
};

// "typeIsAttr" here, "typeIsAttrib" as the parameter of getTransformations.
class attrib__TransformationAppliesTo
{ public:
    @bool *typeIsAttr 0;
    std::string typeID 1;
    struct soap *soap;
};

//gsoap attrib service method-action: getAttributeGroup ""
int attrib__getAttributeGroup(
    attrib__UserDetail *userDetail_USCORE1,
    std::string groupID_USCORE2,
    std::string contextID_USCORE3,
    std::string workspaceID_USCORE4,
    bool recurse_USCORE5,
    struct attrib__getAttributeGroupResponse { attrib__AttributeGroupDetail *_result; } &response);

//gsoap attrib service method-action: getAttributeDetails ""
int attrib__getAttributeDetails(
    attrib__UserDetail *userDetail_USCORE1,
    std::string contextID_USCORE2,
    std::string workspaceID_USCORE3,
    attrib__StringArray *attribIDArray_USCORE4,
    struct attrib__getAttributeDetailsResponse { attrib__AttributeList *_result; } &response);

//gsoap attrib service method-action: getTransformations ""
int attrib__getTransformations(
    attrib__UserDetail *userDetail_USCORE1,
    std::string contextID_USCORE2,
    std::string workspaceID_USCORE3,
    std::string typeID_USCORE4,
    bool typeIsAttrib,
    struct attrib__getTransformationsResponse { attrib__TransformList *_result; } &response);

//gsoap attrib service method-action: getRefAttributes ""
int attrib__getRefAttributes(
    attrib__UserDetail *userDetail_USCORE1,
    std::string contextID_USCORE2,
    std::string workspaceID_USCORE3,
    std::string refTypeID_USCORE4,
    struct attrib__getRefAttributesResponse { attrib__AttributeList *_result; } &response);

//gsoap attrib service method-action: getAllTransformations ""
int attrib__getAllTransformations(
    attrib__UserDetail *userDetail_USCORE1,
    std::string contextID_USCORE2,
    std::string workspaceID_USCORE3,
    struct attrib__getAllTransformationsResponse { attrib__AllTransformList *_result; } &response);

//gsoap attrib service method-action: getPathToAttribute ""
int attrib__getPathToAttribute(
    attrib__UserDetail *userDetail_USCORE1,
    std::string contextID_USCORE2,
    std::string workspaceID_USCORE3,
    std::string searchID_USCORE4,
    struct attrib__getPathToAttributeResponse { attrib__AttributeGroupDetail *_result; } &response);

//gsoap attrib service method-action: getPathToAttributeGroup ""
int attrib__getPathToAttributeGroup(
    attrib__UserDetail *userDetail_USCORE1,
    std::string contextID_USCORE2,
    std::string workspaceID_USCORE3,
    std::string searchID_USCORE4,
    struct attrib__getPathToAttributeGroupResponse { attrib__AttributeGroupDetail *_result; } &response);
