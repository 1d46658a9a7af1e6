/*
 * Sends the object retrieval service's requests, from object lists and searches to mounts and page
 * plans, through one SOAP context owned by the binding. Most operations send and receive in a
 * single client call, after checking that the context exists and that karnWSContext does not
 * refuse it. The object list can also be fetched in two halves, send_obj__getObjectList and then
 * recv_obj__getObjectList, which must run in that order on the same binding because the context
 * carries the exchange between them.
 */
#include "generic/dbInterface/WebServiceImpl/ObjectRetrievalWSBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

ObjectRetrievalWSBinding::ObjectRetrievalWSBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::objectRetrievalWS)
{
}

ObjectRetrievalWSBinding::~ObjectRetrievalWSBinding()
{
    // Frees what the replies point to, so a caller copies the values it needs before the binding
    // goes.
    karnWSContext::release(soap);
}

int ObjectRetrievalWSBinding::obj__getObjectList(obj__UserDetail* UserDetail_1,
    obj__ObjectDetailRetrieverArray* arrayOfObjectDetailRetriever_2,
    obj__AssetDetailArray* arrayOfAssetDetail_3, obj__getObjectListResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__getObjectList(soap, endpoint, nullptr, UserDetail_1,
        arrayOfObjectDetailRetriever_2, arrayOfAssetDetail_3, response);
}

// The first half of obj__getObjectList: the request goes out and the method returns without
// reading a reply. A result of SOAP_OK says only that the sending worked, not that the server
// accepted the request.
int ObjectRetrievalWSBinding::send_obj__getObjectList(obj__UserDetail* UserDetail_1,
    obj__ObjectDetailRetrieverArray* arrayOfObjectDetailRetriever_2,
    obj__AssetDetailArray* arrayOfAssetDetail_3)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_send_obj__getObjectList(soap, endpoint, nullptr, UserDetail_1,
        arrayOfObjectDetailRetriever_2, arrayOfAssetDetail_3);
}

// The second half takes no endpoint, since it reads the reply to the request already sent on this
// context. Call it only after the send returned SOAP_OK.
int ObjectRetrievalWSBinding::recv_obj__getObjectList(obj__getObjectListResponse& response)
{
    // The null test is repeated because this is a separate call, but refusesRequest is left out:
    // no request is made here.
    if (!soap)
        return SOAP_EOM;
    return soap_recv_obj__getObjectList(soap, response);
}

// Takes a single retriever, where obj__getObjectList takes an array of them.
int ObjectRetrievalWSBinding::obj__getPathsToObject(obj__UserDetail* UserDetail_1,
    obj__ObjectDetailRetriever* ObjectDetailRetriever_2, obj__getPathsToObjectResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__getPathsToObject(soap, endpoint, nullptr, UserDetail_1,
        ObjectDetailRetriever_2, response);
}

int ObjectRetrievalWSBinding::obj__search(obj__UserDetail* UserDetail_1,
    obj__SearchParameters* SearchParameters_2, obj__searchResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__search(soap, endpoint, nullptr, UserDetail_1, SearchParameters_2, response);
}

int ObjectRetrievalWSBinding::obj__getMountSettings(obj__UserDetail* userDetail,
    obj__MountRequest* mountRequest, obj__AssetDetailArray* arrayOfAssetDetail,
    obj__getMountSettingsResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__getMountSettings(soap, endpoint, nullptr, userDetail, mountRequest,
        arrayOfAssetDetail, response);
}

// Both records are passed on by pointer and stay the caller's, so they must live until the call
// returns.
int ObjectRetrievalWSBinding::obj__tableMount(obj__UserDetail* userDetail,
    obj__ObjectDetailRetriever* objectDetail, obj__TableMounted* tableMounted,
    obj__tableMountResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__tableMount(soap, endpoint, nullptr, userDetail, objectDetail,
        tableMounted, response);
}

int ObjectRetrievalWSBinding::obj__checkPlansForPublication(obj__UserDetail* userDetail,
    const std::string& publicationID, obj__PagePlanStateList* planList,
    obj__checkPlansForPublicationResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__checkPlansForPublication(soap, endpoint, nullptr, userDetail,
        publicationID, planList, response);
}

// The document comes before the section; both are plain strings, so the compiler would not notice
// a swap.
int ObjectRetrievalWSBinding::obj__getPlanState(obj__UserDetail* userDetail,
    const std::string& documentID, const std::string& sectionID, obj__PagePlanStateList* planList,
    obj__getPlanStateResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__getPlanState(soap, endpoint, nullptr, userDetail, documentID, sectionID,
        planList, response);
}

int ObjectRetrievalWSBinding::obj__getNodeFilters(obj__UserDetail* userDetail,
    obj__getNodeFiltersResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__getNodeFilters(soap, endpoint, nullptr, userDetail, response);
}

// The parameters go out as a record of their own type, so those built for obj__search cannot be
// passed here.
int ObjectRetrievalWSBinding::obj__typeAheadSearch(obj__UserDetail* userDetail_1,
    obj__TypeAheadParams* typeAheadParams_2, obj__typeAheadSearchResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_obj__typeAheadSearch(soap, endpoint, nullptr, userDetail_1, typeAheadParams_2,
        response);
}
