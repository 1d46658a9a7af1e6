#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of ObjectRetrievalWS: object details, assets, tables, page plans, mounting and
// searches. It owns one SOAP context for one call: make it, let the call set-up point `endpoint`
// at the server and configure `soap`, call one operation, copy the reply out and let the binding
// go, which frees the context with every reply record in it.
class ObjectRetrievalWSBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::objectRetrievalWS; must outlive the call

    ObjectRetrievalWSBinding();
    ObjectRetrievalWSBinding(const ObjectRetrievalWSBinding&) = delete;
    ObjectRetrievalWSBinding& operator=(const ObjectRetrievalWSBinding&) = delete;
    virtual ~ObjectRetrievalWSBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent. A null
    // record leaves its element out of the request.
    virtual int obj__getObjectList(obj__UserDetail* UserDetail_1,
        obj__ObjectDetailRetrieverArray* arrayOfObjectDetailRetriever_2,
        obj__AssetDetailArray* arrayOfAssetDetail_3, obj__getObjectListResponse& response);
    // The two halves of obj__getObjectList, so that a caller can free its request records
    // once they are sent, before the reply's records are read.
    virtual int send_obj__getObjectList(obj__UserDetail* UserDetail_1,
        obj__ObjectDetailRetrieverArray* arrayOfObjectDetailRetriever_2,
        obj__AssetDetailArray* arrayOfAssetDetail_3);
    virtual int recv_obj__getObjectList(obj__getObjectListResponse& response);
    virtual int obj__getPathsToObject(obj__UserDetail* UserDetail_1,
        obj__ObjectDetailRetriever* ObjectDetailRetriever_2,
        obj__getPathsToObjectResponse& response);
    virtual int obj__search(obj__UserDetail* UserDetail_1,
        obj__SearchParameters* SearchParameters_2, obj__searchResponse& response);
    virtual int obj__getMountSettings(obj__UserDetail* userDetail, obj__MountRequest* mountRequest,
        obj__AssetDetailArray* arrayOfAssetDetail, obj__getMountSettingsResponse& response);
    virtual int obj__tableMount(obj__UserDetail* userDetail, obj__ObjectDetailRetriever* objectDetail,
        obj__TableMounted* tableMounted, obj__tableMountResponse& response);
    virtual int obj__checkPlansForPublication(obj__UserDetail* userDetail,
        const std::string& publicationID, obj__PagePlanStateList* planList,
        obj__checkPlansForPublicationResponse& response);
    virtual int obj__getPlanState(obj__UserDetail* userDetail, const std::string& documentID,
        const std::string& sectionID, obj__PagePlanStateList* planList,
        obj__getPlanStateResponse& response);
    virtual int obj__getNodeFilters(obj__UserDetail* userDetail,
        obj__getNodeFiltersResponse& response);
    virtual int obj__typeAheadSearch(obj__UserDetail* userDetail_1,
        obj__TypeAheadParams* typeAheadParams_2, obj__typeAheadSearchResponse& response);
};
