// ObjectRetrievalWS: object details, assets, tables, page plans, mounting and searches.
//
// Three records nest inside themselves: obj__ObjectSelector, obj__ObjectDetail and
// obj__PlanVariant. The generated writers mark such a record while its element is open and leave
// it out when it turns up again below itself, so a structure that contains itself is written as a
// finite tree; a record may still appear in several sibling branches.

//gsoap obj schema namespace: urn:ObjectRetrievalWS
//gsoap obj schema form: unqualified
//gsoap obj service name: ObjectRetrievalWS
//gsoap obj service style: document
//gsoap obj service encoding: literal
//gsoap obj service location: http://karn-server.invalid:80/IntegrationAPI/ObjectRetrievalWS

class obj__ObjectDetailRetriever;
class obj__AttributeGroupSelector;
class obj__ObjectSelector;
class obj__AttribSelector;
class obj__AssetSelector;
class obj__AttributeGroupValues;
class obj__ObjectDetail;
class obj__AutoPage;
class obj__AssetDetail;
class obj__AttributeValue;
class obj__TermValue;
class obj__Reference;
class obj__ComplexTable;
class obj__TableCell;
class obj__TableColumn;
class obj__TableRow;
class obj__TableDimension;
class obj__PlanVariant;
class obj__PagePlan;
class obj__CellMount;
class obj__PageCell;
class obj__ObjectRef;
class obj__ObjectPath;
class obj__MountRule;
class obj__MountInfo;
class obj__PagePlanState;
class obj__TypeAheadMatch;

class obj__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

// ---- Retrieval requests and their selector tree ----

// `format` is "InDesign" or empty; it is always written, also when empty.
class obj__ObjectDetailRetriever
{ public:
    @std::string format 1;
    @std::string *objectTypeID 0;
    std::string contextID 1;
    std::string *objectID 0;
    obj__ObjectSelector *selector 0;
    std::string workspaceID 1;
    std::string *versionObjectID 0;
    std::string *planID 0;
    std::string displayContextID 1;
    struct soap *soap;
};

class obj__AttributeGroupSelector
{ public:
    std::string attributeGroupID 1;
    std::vector<obj__AttribSelector*> attribSelectors 0;
    struct soap *soap;
};

// Child selectors (`objectSelector`) nest to any depth.
class obj__ObjectSelector
{ public:
    @int assetForm 1;
    @bool getAllAttr 1;
    @bool getAllAsset 1;
    @int tableForm 1;
    @bool getDefaultTemplate 1;
    @bool getPriceTemplate 1;
    @int *versionListRequest 0;
    std::vector<obj__AssetSelector*> assetRefTypes 0;
    std::vector<obj__AttribSelector*> attribSelectors 0;
    std::vector<obj__ObjectSelector*> objectSelector 0;
    std::vector<std::string> tableIDs 0;
    std::string *refTypeID 0;
    std::vector<obj__AttributeGroupSelector*> attributeGroups 0;
    std::string *nodeFilterID 0;
    struct soap *soap;
};

class obj__AttribSelector
{ public:
    @int *termItem 0;
    @int *valueMode 0;
    @std::string *refTargetObjectTypeID 0;
    std::string attribID 1;
    std::vector<int> priceNumber 0;
    std::string *transformation 0;
    std::string *refTypeID 0;
    std::string *referenceID 0;
    std::string *refTargetObjectID 0;
    struct soap *soap;
};

class obj__AssetSelector
{ public:
    @std::string *refObjectTypeID 0;
    @std::string *refObjectVersion 0;
    std::string referenceType 1;
    std::string *refObjectID 0;
    struct soap *soap;
};

// ---- Object details, assets and attribute values ----

class obj__AttributeGroupValues
{ public:
    std::string attributeID 1;
    std::vector<obj__AttributeValue*> attributes 0;
    struct soap *soap;
};

// Nested object details come in `objectDetail` and `refObjects`; each keeps document order.
// `defaultTemplate` is always written, as a nil element when there is none.
class obj__ObjectDetail
{ public:
    @std::string *objectType 0;
    @std::string *baseObjectType 0;
    @bool *isMarketPublication 0;
    @bool *isModule 0;
    std::string status 1;
    std::vector<obj__AssetDetail*> assets 0;
    std::vector<obj__AttributeValue*> attributes 0;
    std::vector<obj__ObjectDetail*> objectDetail 0;
    std::vector<obj__AttributeGroupValues*> attributeGroupValues 0;
    std::string *contextID 0;
    std::string *documentPrefix 0;
    std::string *name 0;
    std::string *nameParaStyleName 0;
    std::string *objectID 0;
    std::string *baseObjectID 0;
    std::vector<obj__ComplexTable*> tables 0;
    std::string *workspaceID 0;
    obj__AssetDetail *defaultTemplate nullptr 1;
    std::string *userTypeID 0;
    obj__PagePlan *pagePlan 0;
    std::vector<obj__ObjectDetail*> refObjects 0;
    std::string *refTypeID 0;
    obj__AutoPage *autoPage 0;
    std::string *versionObjectID 0;
    std::string *nodeFilter 0;
    struct soap *soap;
};

class obj__AutoPage
{ public:
    std::vector<obj__ObjectRef*> objects 0;
    struct soap *soap;
};

// `content` holds the asset's bytes in one or more pieces, each one base64 element; the pieces
// belong together in document order.
class obj__AssetDetail
{ public:
    @std::string refObjectTypeID 1;
    @std::string refObjectVersion 1;
    @std::string editDate 1;
    @double width 1;
    @double height 1;
    @bool *needsDownload 0;
    @int *size 0;
    @std::string *sizeString 0;
    @std::string *transformation 0;
    std::string name 1;
    std::string referenceType 1;
    std::string refObjectID 1;
    std::string *relativePath 0;
    std::vector<xsd__base64Binary> content 0;
    struct soap *soap;
};

class obj__AttributeValue
{ public:
    @int *termItem 0;
    @int *valueMode 0;
    @std::string *refTargetObjectTypeID 0;
    std::string attribID 1;
    std::vector<std::string> attribValue 0;
    std::vector<obj__TermValue*> termValues 0;
    std::vector<obj__AssetDetail*> assetReferences 0;
    std::string *transformation 0;
    std::string *refTypeID 0;
    std::string *paraStyleName 0;
    std::string *referenceID 0;
    std::string *refTargetObjectID 0;
    struct soap *soap;
};

class obj__TermValue
{ public:
    @int number 1;
    std::string value 1;
    obj__AssetDetail *asset 0;
    struct soap *soap;
};

// ---- Tables ----

// "endPos" travels before "startPos".
class obj__Reference
{ public:
    @int *refType 0;
    @std::string objectTypeID 1;
    @int endPos 1;
    @int startPos 1;
    @int *priceN 0;
    @int *termItem 0;
    @int *valueMode 0;
    @std::string *targetObjectTypeID 0;
    std::string *objectID 0;
    std::string *attribID 0;
    std::vector<obj__AssetDetail*> assetReferences 0;
    std::string *transformation 0;
    std::string *targetObjectID 0;
    std::string *referenceID 0;
    struct soap *soap;
};

class obj__ComplexTable
{ public:
    std::string tableType 1;
    obj__TableDimension *width 0;
    obj__TableDimension *height 0;
    std::vector<obj__TableColumn*> columns 0;
    std::vector<obj__TableRow*> rows 0;
    std::string *mountPlugin 0;
    std::string *mountPluginData 0;
    int strokeDrawingOrder 1;
    bool includeRulesInWidth 1;
    struct soap *soap;
};

// The spans are the only members of the service whose default is not zero: a new or reset cell
// spans one row and one column, and a cell read without them keeps those.
// ("backgroupColor" is the server's spelling.)
class obj__TableCell
{ public:
    @int rowSpan 1 = 1;
    @int colSpan 1 = 1;
    @int vjust 1;
    @int rotation 1;
    @int storyDirection 1;
    @int imageScale 1;
    std::string content 1;
    std::string *textStyle 0;
    std::string *backgroupColor 0;
    std::string *ruleAbove 0;
    std::string *ruleBelow 0;
    std::string *ruleLeft 0;
    std::string *ruleRight 0;
    std::vector<obj__Reference*> references 0;
    std::string *processingFlags 0;
    struct soap *soap;
};

class obj__TableColumn
{ public:
    obj__TableDimension *width 0;
    std::string *columnTypeID 0;
    struct soap *soap;
};

// `type`: 1 a header row, 99 a footer row; absent differs from 0.
class obj__TableRow
{ public:
    @bool keepWithNext 1;
    @int *type 0;
    obj__TableDimension *height 0;
    std::vector<obj__TableCell*> cells 0;
    std::string *rowTypeID 0;
    struct soap *soap;
};

// Attributes only: written as an element without content.
class obj__TableDimension
{ public:
    @double size 1;
    @int unit 1;
    @bool *noGrow 0;
    struct soap *soap;
};

// ---- Page plans ----

// Price variants nest to any depth.
class obj__PlanVariant
{ public:
    @bool *isDefault 0;
    std::string name 1;
    std::string versionObjectID 1;
    std::string contextID 1;
    std::vector<std::string> mountLayers 0;
    std::vector<obj__PlanVariant*> priceVariants 0;
    std::string info 1;
    struct soap *soap;
};

class obj__PagePlan
{ public:
    @double width 1;
    @double height 1;
    @int documentPageCount 1;
    @int pubTemplateSpreadIndexForLeftPage 1;
    @int pubTemplateSpreadIndexForRightPage 1;
    @bool *useMarkets 0;
    std::string status 1;
    std::vector<std::string> versionObjectIDList 0;
    std::vector<obj__PageCell*> cells 0;
    std::string *publicationTemplateObjectID 0;
    std::string *actualPageObjectID 0;
    std::string *pageTemplateObjectID 0;
    std::string *pickupPageID 0;
    std::string *pubPageID 0;
    std::string *pubPageVersionID 0;
    std::string *pubSectionObjectID 0;
    std::vector<obj__PlanVariant*> planVariants 0;
    struct soap *soap;
};

// `objectID` is always written, as a nil element when the mount holds no object.
class obj__CellMount
{ public:
    @std::string *placeVersion 0;
    @bool isTemplate 1;
    obj__ObjectRef *objectID nullptr 1;
    std::string *placeObjectID 0;
    std::vector<std::string> filterVersionObjectIDList 0;
    obj__ObjectRef *priceTemplate 0;
    struct soap *soap;
};

class obj__PageCell
{ public:
    @double l 1;
    @double t 1;
    @double r 1;
    @double b 1;
    @std::string *offer 0;
    @int mode 1;
    @bool *noteStatus 0;
    @std::string *cellId 0;
    @bool *cellPickup 0;
    std::string *text 0;
    std::vector<obj__CellMount*> mounts 0;
    struct soap *soap;
};

// ---- References, paths and searches ----

class obj__ObjectRef
{ public:
    @std::string objectTypeID 1;
    std::string objectID 1;
    struct soap *soap;
};

class obj__ObjectPath
{ public:
    std::string *status 0;
    std::vector<obj__ObjectDetail*> objects 0;
    struct soap *soap;
};

class obj__SearchParameters
{ public:
    @bool caseSensitive 1;
    @int firstResult 1;
    @int resultCount 1;
    @bool searchFreeText 1;
    std::string *contextID 0;
    std::string *searchString 0;
    std::string *workspaceID 0;
    obj__ObjectRef *searchUnder 0;
    std::vector<int> searchTypes 0;
    struct soap *soap;
};

class obj__SearchResult
{ public:
    std::string *status 0;
    std::vector<obj__ObjectDetail*> objects 0;
    struct soap *soap;
};

class obj__ObjectDetailRetrieverArray
{ public:
    std::vector<obj__ObjectDetailRetriever*> value 0;
    struct soap *soap;
};

class obj__ObjectDetailArray
{ public:
    std::vector<obj__ObjectDetail*> value 0;
    struct soap *soap;
};

class obj__AssetDetailArray
{ public:
    std::vector<obj__AssetDetail*> value 0;
    struct soap *soap;
};

class obj__ObjectPathArray
{ public:
    std::vector<obj__ObjectPath*> value 0;
    struct soap *soap;
};

// ---- Mounting ----

class obj__MountRequest
{ public:
    @std::string objectTypeID 1;
    @int pageNumber 1;
    @int nthOnPage 1;
    @int column 1;
    @int nthInColumn 1;
    @int nthInSection 1;
    @std::string *processInternalID 0;
    @std::string *previousRequestErrorMessages 0;
    std::string versionID 1;
    std::string objectID 1;
    std::string sectionID 1;
    struct soap *soap;
};

class obj__MountRule
{ public:
    std::string ruleName 1;
    std::string ruleAction 1;
    struct soap *soap;
};

// An absent gap or size is no value at all, which differs from 0.
class obj__MountInfo
{ public:
    @int mountOption 1;
    @int mountPosition 1;
    @double *mountGap 0;
    @int overrideGapCalcMethod 1;
    @double *overrideGap 0;
    @std::string objectTypeID 1;
    @int *columnHandlingModel 0;
    @double *balanceGap 0;
    @double *minFirstSplitSize 0;
    @double *minLastSplitSize 0;
    std::string *objectID 0;
    obj__AssetDetail *mountObject 0;
    std::vector<std::string> scriptEventHandler 0;
    std::vector<obj__MountRule*> objectRules 0;
    struct soap *soap;
};

// Every attribute is optional: an absent one is no value at all, which differs from 0.
class obj__MountResponse
{ public:
    @int *pubTemplateSpreadForLeftPage 0;
    @int *pubTemplateSpreadForRightPage 0;
    @int *continuationNotesSpread 0;
    @int *continuationNotesPosition 0;
    @int *minPages 0;
    @int *justifyOption 0;
    @std::string *docStoreSectionID 0;
    std::string *status 0;
    std::vector<obj__MountInfo*> value 0;
    std::vector<obj__MountRule*> sectionRules 0;
    struct soap *soap;
};

class obj__TableMounted
{ public:
    @double frameWidth 1;
    @double frameHeight 1;
    @double pageColumnHeight 1;
    @bool mountedOnLeftPage 1;
    @bool nextMountIsLeftPage 1;
    std::vector<double> colWidths 0;
    std::vector<double> rowHeights 0;
    std::string state 1;
    struct soap *soap;
};

class obj__TableMountedResponse
{ public:
    @int action 1;
    std::string state 1;
    obj__ComplexTable *table 0;
    struct soap *soap;
};

// ---- Plan states, node filters and type-ahead search ----

class obj__PagePlanState
{ public:
    @int *state 0;
    int pageNumber 1;
    std::string *planID 0;
    std::string *planPath 0;
    struct soap *soap;
};

class obj__PagePlanStateList
{ public:
    std::vector<obj__PagePlanState*> elements 0;
    struct soap *soap;
};

class obj__GetPlanStateResponse
{ public:
    std::string status 1;
    std::vector<obj__PagePlanState*> elements 0;
    struct soap *soap;
};

class obj__GetNodeFiltersResponse
{ public:
    std::string status 1;
    std::vector<std::string> filterIDs 0;
    struct soap *soap;
};

// The ten kind flags are always written; the object to search under only when set.
class obj__TypeAheadParams
{ public:
    @std::string *searchUnderObjectTypeID 0;
    @std::string contextID 1;
    @std::string workspaceID 1;
    @std::string searchString 1;
    @int resultLimit 1;
    @bool product 1;
    @bool asset 1;
    @bool classification 1;
    @bool entity 1;
    @bool publishing 1;
    @bool attrGroup 1;
    @bool attribute 1;
    @bool reference 1;
    @bool tableType 1;
    @bool commercial 1;
    std::string *searchUnderObjectID 0;
    struct soap *soap;
};

class obj__TypeAheadMatch
{ public:
    std::vector<obj__ObjectRef*> path 0;
    std::string name 1;
    std::string userType 1;
    struct soap *soap;
};

class obj__TypeAheadResponse
{ public:
    std::string status 1;
    std::vector<obj__TypeAheadMatch*> matches 0;
    struct soap *soap;
};

// ---- Operations ----

//gsoap obj service method-action: getObjectList ""
int obj__getObjectList(
    obj__UserDetail *UserDetail_USCORE1,
    obj__ObjectDetailRetrieverArray *arrayOfObjectDetailRetriever_USCORE2,
    obj__AssetDetailArray *arrayOfAssetDetail_USCORE3,
    struct obj__getObjectListResponse { obj__ObjectDetailArray *_result; } &response);

//gsoap obj service method-action: getPathsToObject ""
int obj__getPathsToObject(
    obj__UserDetail *UserDetail_USCORE1,
    obj__ObjectDetailRetriever *ObjectDetailRetriever_USCORE2,
    struct obj__getPathsToObjectResponse { obj__ObjectPathArray *_result; } &response);

//gsoap obj service method-action: search ""
int obj__search(
    obj__UserDetail *UserDetail_USCORE1,
    obj__SearchParameters *SearchParameters_USCORE2,
    struct obj__searchResponse { obj__SearchResult *_result; } &response);

//gsoap obj service method-action: getMountSettings ""
int obj__getMountSettings(
    obj__UserDetail *userDetail,
    obj__MountRequest *mountRequest,
    obj__AssetDetailArray *arrayOfAssetDetail,
    struct obj__getMountSettingsResponse { obj__MountResponse *_result; } &response);

//gsoap obj service method-action: tableMount ""
int obj__tableMount(
    obj__UserDetail *userDetail,
    obj__ObjectDetailRetriever *objectDetail,
    obj__TableMounted *tableMounted,
    struct obj__tableMountResponse { obj__TableMountedResponse *_result; } &response);

//gsoap obj service method-action: checkPlansForPublication ""
int obj__checkPlansForPublication(
    obj__UserDetail *userDetail,
    std::string publicationID,
    obj__PagePlanStateList *planList,
    struct obj__checkPlansForPublicationResponse { obj__GetPlanStateResponse *_result; } &response);

//gsoap obj service method-action: getPlanState ""
int obj__getPlanState(
    obj__UserDetail *userDetail,
    std::string documentID,
    std::string sectionID,
    obj__PagePlanStateList *planList,
    struct obj__getPlanStateResponse { obj__GetPlanStateResponse *_result; } &response);

//gsoap obj service method-action: getNodeFilters ""
int obj__getNodeFilters(
    obj__UserDetail *userDetail,
    struct obj__getNodeFiltersResponse { obj__GetNodeFiltersResponse *_result; } &response);

//gsoap obj service method-action: typeAheadSearch ""
int obj__typeAheadSearch(
    obj__UserDetail *userDetail_USCORE1,
    obj__TypeAheadParams *typeAheadParams_USCORE2,
    struct obj__typeAheadSearchResponse { obj__TypeAheadResponse *_result; } &response);
