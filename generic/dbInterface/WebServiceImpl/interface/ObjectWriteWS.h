// ObjectWriteWS: writing values, pages and documents back to the server.
//
// objw__ObjectWriteDetail travels both ways: write, preDocumentWrite and documentWrite send it,
// write and preDocumentWrite answer with one. Every other record is a part of it.

//gsoap objw schema namespace: urn:ObjectWriteWS
//gsoap objw schema form: unqualified
//gsoap objw service name: ObjectWriteWS
//gsoap objw service style: document
//gsoap objw service encoding: literal
//gsoap objw service location: http://karn-server.invalid:80/IntegrationAPI/ObjectWriteWS

class objw__PageDetail;
class objw__AdditionalWrites;
class objw__PlacedItem;
class objw__AutopageSection;
class objw__ObjectRef;
class objw__AttributeWriteValue;
class objw__NoteSetting;

class objw__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

// `objectID` is left out for a new object (a reference without identifier); `filePath` only
// travels with document bytes; `status` only comes back. The further writes come last, under a
// name that begins with a capital letter.
class objw__ObjectWriteDetail
{ public:
    @std::string *beforePageInternalID 0;
    @bool *canWriteInheritedAttribute 0;
    std::vector<objw__AttributeWriteValue*> attributes 0;
    std::vector<objw__PageDetail*> pages 0;
    std::string contextID 1;
    std::string *objectID 0;
    std::string objectType 1;
    std::string name 1;
    std::string *parentObjectID 0;
    std::string *parentObjectType 0;
    std::string workspaceID 1;
    std::string *filePath 0;
    bool renameExisting 1;
    std::string *status 0;
    std::string currentRevision 1;
    std::vector<objw__AdditionalWrites*> AdditionalWrites 0;
    struct soap *soap;
};

// `content` is the page's bytes as base64 text in a plain string element.
class objw__PageDetail
{ public:
    std::vector<objw__AttributeWriteValue*> attributes 0;
    std::string *content 0;
    std::vector<objw__PlacedItem*> placedItems 0;
    std::string *versionObjectID 0;
    std::string *plannedPageObjectID 0;
    std::vector<objw__NoteSetting*> noteSettings 0;
    struct soap *soap;
};

// `objectRef` is always written, as a nil element when unset.
class objw__AdditionalWrites
{ public:
    std::vector<objw__AttributeWriteValue*> attributes 0;
    objw__ObjectRef *objectRef nullptr 1;
    struct soap *soap;
};

// `item` is always written, as a nil element when unset.
class objw__PlacedItem
{ public:
    objw__ObjectRef *item nullptr 1;
    std::vector<objw__AutopageSection*> autopageSections 0;
    struct soap *soap;
};

class objw__AutopageSection
{ public:
    @int nthInSection 1;
    std::string sectionID 1;
    struct soap *soap;
};

class objw__ObjectRef
{ public:
    @std::string objectTypeID 1;
    std::string objectID 1;
    struct soap *soap;
};

// `result` only comes back: the server's result for this value.
class objw__AttributeWriteValue
{ public:
    @int *result 0;
    std::string attribID 1;
    std::string referenceID 1;
    std::vector<std::string> attribValue 0;
    struct soap *soap;
};

// The bounds travel in the runtime's double format, "%.17lG": up to 17 significant digits, so a
// bound reads back as the same double.
class objw__NoteSetting
{ public:
    @double l 1;
    @double t 1;
    @double r 1;
    @double b 1;
    @bool *status 0;
    @std::string noteID 1;
    std::string *newText 0;
    struct soap *soap;
};

//gsoap objw service method-action: write ""
int objw__write(
    objw__UserDetail *UserDetail_USCORE1,
    objw__ObjectWriteDetail *ObjectDetail_USCORE2,
    struct objw__writeResponse { objw__ObjectWriteDetail *_result; } &response);

//gsoap objw service method-action: preDocumentWrite ""
int objw__preDocumentWrite(
    objw__UserDetail *UserDetail_USCORE1,
    objw__ObjectWriteDetail *ObjectDetail_USCORE2,
    std::string newObjectUserType_USCORE3,
    struct objw__preDocumentWriteResponse { objw__ObjectWriteDetail *_result; } &response);

// The reply is a plain text, empty when the reply element holds none.
//gsoap objw service method-action: documentWrite ""
int objw__documentWrite(
    objw__UserDetail *UserDetail_USCORE1,
    objw__ObjectWriteDetail *ObjectDetail_USCORE2,
    struct objw__documentWriteResponse { std::string _result; } &response);
