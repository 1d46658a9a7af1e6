/*
 * Carries out the calls of the object retrieval web service and turns the replies into the
 * program's own types. An operation takes the credentials, configures a binding, builds request
 * records that must live until they are sent, makes the call and converts the reply while the
 * binding still holds it. Without a complete login it gives an empty result and counts no failure;
 * a failed call also gives an empty result but is reported and counted in dtpDBInterface, so
 * callers tell the two apart by comparing failedCalls() before and after. Object lists are sent
 * and received in separate steps, and their records are freed during conversion to keep memory
 * low.
 */
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpObjDetailSoapAdaptor.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dbInterface/dtpRetrievalSoapAdaptors.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"

#include "generic/dbInterface/WebServiceImpl/ObjectRetrievalWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"

#include <exception>
#include "generic/dtpProcessSingleton.h"

namespace {

// The credentials of a complete login, else null.
const dtpUserDetail* credentials() {
    // The pointer leads to the user detail held by dtpDBInterface and is not owned by the caller.
    // An incomplete login counts as none, so that no call goes out with half the credentials.
    const dtpDBInterface* facade = dtpDBInterface::it();
    if (facade == nullptr || !facade->userDetail || !facade->userDetail->isComplete()) return nullptr;
    return facade->userDetail.get();
}

// The server's text is printed as it is, "%" included.
void reportFault(ObjectRetrievalWSBinding& binding, const char* operation) {
    // The fault is read from the binding's context, so this has to run before the binding goes out
    // of scope. The count is raised as well because the operations hand back just an empty result.
    dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, operation, binding.soap);
    dtpObjectRetrievalInterface::noteFailedCall();
}

// The generated array types hold pointers to records that are not const, hence the cast. The
// pointers lead into the given vector, so its holder must stay alive and unchanged until the
// request has been sent.
template <class Record>
std::vector<Record*> addressesOf(const std::vector<Record>& records) {
    std::vector<Record*> result;
    result.reserve(records.size());
    for (const Record& record : records) result.push_back(const_cast<Record*>(&record));
    return result;
}

// Gives one state per element, in the order of the reply. A missing reply counts as an empty list.
std::vector<dtpPagePlanState> convertStates(const obj__GetPlanStateResponse* reply) {
    std::vector<dtpPagePlanState> states;
    if (reply == nullptr) return states;
    states.reserve(reply->elements.size());
    for (const obj__PagePlanState* state : reply->elements) states.push_back(dtpObjectDetailAdaptor::convert(state));
    return states;
}

// The conversion's result, or the operation's empty result when the conversion throws (a
// reply nested deeper than is followed, a reply larger than memory holds): the failure is
// reported like a failed call, and nothing of it reaches the host.
template <class Convert>
auto convertedOrEmpty(const char* operation, Convert&& convert) -> decltype(convert()) {
    try {
        return convert();
    } catch (const std::exception& failure) {
        dtpReportError::method(__FILE__, __LINE__, operation, "%s", failure.what());
        dtpObjectRetrievalInterface::noteFailedCall();
    }
    // The empty value depends on the conversion: an empty list, a default response, or false for
    // the conversion in fetchObjectDetails(), which is how that method learns of the failure.
    return {};
}

// Gives one detail per record, in order; a null record is passed to the converter as well and so
// keeps its place. The records stay with the context.
std::vector<dtpObjectDetail> convertDetails(const std::vector<obj__ObjectDetail*>& records) {
    std::vector<dtpObjectDetail> details;
    details.reserve(records.size());
    for (const obj__ObjectDetail* record : records) details.push_back(dtpObjectDetailAdaptor::convert(record));
    return details;
}

// Turns the context's list of the instances it made round, oldest first. The context deletes
// whatever is left on it at its end, in any order.
void reverseList(struct soap* context) {
    struct soap_clist* reversed = nullptr;
    for (struct soap_clist* node = context->clist; node != nullptr;) {
        // The next node is noted before the link is rewritten; afterwards it could no longer be
        // reached. A list c, b, a becomes a, b, c.
        struct soap_clist* const older = node->next;
        node->next = reversed;
        reversed = node;
        node = older;
    }
    context->clist = reversed;
}

// Turns the context's list of the instances it made round, oldest first, when the list, newest
// first, holds the records in reverse order: the runtime reads depth first, so then everything
// listed after a record and before the record that follows it is that record's own subtree.
// Otherwise the list is left as it was and the answer is false. The list is long (every text
// of the reply is on it) and scattered in memory: it is checked while it is turned, in one walk.
bool listOldestFirstInReplyOrder(struct soap* context, const std::vector<obj__ObjectDetail*>& records) {
    // Counts the records not met yet, from the last one back, since the list starts with the
    // newest. For records A and B made as A, a1, B, b1 the list reads b1, B, a1, A: the count
    // falls from 2 to 1 at B and to 0 at A, and the order is confirmed. Had B been made before A,
    // A would pass unmatched and the count would stop at 1.
    std::size_t pending = records.size();
    struct soap_clist* reversed = nullptr;
    for (struct soap_clist* node = context->clist; node != nullptr;) {
        while (pending > 0 && records[pending - 1] == nullptr) --pending;
        // Null records have no node and are skipped before the comparison. A node can match one
        // record at most, so a record that stands twice in the reply leaves the count above zero;
        // it would otherwise be deleted while its second place still needs it.
        if (pending > 0 && node->ptr == records[pending - 1]) --pending;
        struct soap_clist* const older = node->next;
        node->next = reversed;
        reversed = node;
        node = older;
    }
    // The turned list is put in place before the verdict, since the context must hold a complete
    // list either way.
    context->clist = reversed;
    while (pending > 0 && records[pending - 1] == nullptr) --pending;
    if (pending == 0) return true;
    // Turning the list a second time restores its first order.
    reverseList(context);
    return false;
}

// The reply of a long list converted in reply order, each record deleted with its subtree once
// converted and each detail handed on at once, so that the records and the converted details
// are never held in full together. When the context's list is not in the order this relies on,
// the records stay with the context.
// Each record is handed to the converter with the number of records (a null record too).
template <class Convert>
void convertReleasingRecords(struct soap* context, std::vector<obj__ObjectDetail*>& records, const Convert& convert) {
    // The number is taken once and stays true: entries are set to null below, but the vector keeps
    // its size.
    const std::size_t count = records.size();
    if (!listOldestFirstInReplyOrder(context, records)) {
        // Nothing can be deleted early here, because the nodes of one record cannot be told from
        // those of another. The result is the same, at the cost of more memory.
        for (const obj__ObjectDetail* record : records) convert(record, count);
        return;
    }
    // Oldest first, a record is followed by its own subtree up to the next record; what was
    // made before the first record (the list that holds them) stays.
    struct soap_clist* node = context->clist;
    // Index of the next record that is not null; it only moves forward. For records A, null, C it
    // is 2 while A is handled, so A's subtree ends at C, and the null between them is merely
    // converted.
    std::size_t next = 0;
    for (std::size_t position = 0; position < count; ++position) {
        obj__ObjectDetail* record = records[position];
        // Conversion comes before the deletion because the record's texts and children are part of
        // the subtree that is freed. If it throws, this record and those after it are still on the
        // context's list and go with the context.
        convert(record, count);
        if (record != nullptr) {
            if (next <= position) next = position + 1;
            while (next < count && records[next] == nullptr) ++next;
            // The address of the next record marks where this subtree ends. For the last record
            // there is none, and the deletion runs to the end of the list.
            const void* const following = next < count ? records[next] : nullptr;
            while (node != nullptr && node->ptr != record) node = node->next;
            // The nodes before this one are the list's own or gone, so each delete finds its
            // node near the head.
            while (node != nullptr && (following == nullptr || node->ptr != following)) {
                // soap_delete() takes the node off the list and frees it, so its successor has to
                // be read first.
                struct soap_clist* const after = node->next;
                soap_delete(context, node->ptr);
                node = after;
            }
            // The record is gone; the null keeps the reply from pointing at freed memory.
            records[position] = nullptr;
        }
    }
}

// The type-ahead request record with the texts it points to. The search-below object is always
// written, empty when there is none.
class TypeAheadParamsRecord {
public:
    // The two texts of the search-below object are members because the record refers to them by
    // pointer; the other texts are stored in the record itself.
    explicit TypeAheadParamsRecord(const dtpTypeAheadSearchParams& parameters)
        : fUnderObjectID(dtpKARNStringUtils::toUTF8(parameters.searchBelow.objectID)),
          fUnderObjectTypeID(dtpKARNStringUtils::toUTF8(parameters.searchBelow.objectTypeID)) {
        fRecord.searchUnderObjectTypeID = &fUnderObjectTypeID;
        fRecord.contextID = dtpKARNStringUtils::toUTF8(parameters.context.id);
        fRecord.workspaceID = dtpKARNStringUtils::toUTF8(parameters.workspace.id);
        fRecord.searchString = dtpKARNStringUtils::toUTF8(parameters.searchText);
        fRecord.resultLimit = parameters.resultLimit;
        fRecord.product = parameters.product;
        fRecord.asset = parameters.asset;
        fRecord.classification = parameters.classification;
        fRecord.entity = parameters.entity;
        fRecord.publishing = parameters.publishing;
        fRecord.attrGroup = parameters.attributeGroup;
        fRecord.attribute = parameters.attribute;
        fRecord.reference = parameters.reference;
        fRecord.tableType = parameters.tableType;
        fRecord.commercial = parameters.commercial;
        fRecord.searchUnderObjectID = &fUnderObjectID;
    }
    // A copied record would still point to the texts of the object it was copied from, so copying
    // is ruled out.
    TypeAheadParamsRecord(const TypeAheadParamsRecord&) = delete;
    TypeAheadParamsRecord& operator=(const TypeAheadParamsRecord&) = delete;

    // The pointer is good for as long as this object, which must therefore outlive the call it is
    // passed to.
    obj__TypeAheadParams* getData() { return &fRecord; }

private:
    std::string fUnderObjectID;
    std::string fUnderObjectTypeID;
    obj__TypeAheadParams fRecord;
};

}  // namespace

// One instance serves the whole process, so its caches, the members that hold the last miss and
// fUseFormat are shared by its callers.
dtpObjectRetrievalInterface* dtpObjectRetrievalInterface::it() {
    return &dtpProcessSingleton<dtpObjectRetrievalInterface>::get();
}

// The attribute IDs for name and ID are made once here, since the getters compare against them on
// many reads. Registering with dtpDBInterface needs that object to be available at this point.
dtpObjectRetrievalInterface::dtpObjectRetrievalInterface()
    : fObjectNameAttribID(dtpAttribID::Factory::createObjectName()),
      fObjectIDAttribID(dtpAttribID::Factory::createObjectID()) {
    addSubject(dtpDBInterface::it());
}

dtpObjectRetrievalInterface::~dtpObjectRetrievalInterface() = default;

// Notices from the observed subject are accepted but change nothing; in particular they do not
// empty the caches.
void dtpObjectRetrievalInterface::update(Subject*) {}

// The count is kept by dtpDBInterface, not by this class. Its absolute value says little; callers
// note it before a call and compare afterwards, as missCall() does.
unsigned long dtpObjectRetrievalInterface::failedCalls() {
    return dtpDBInterface::it()->failedCalls();
}

void dtpObjectRetrievalInterface::noteFailedCall() {
    dtpDBInterface::it()->noteFailedCall();
}

// Details converted before a failure are thrown away, so a caller gets the complete list or an
// empty one and not a part of it.
std::vector<dtpObjectDetail> dtpObjectRetrievalInterface::getObjectDetail(
    const std::vector<dtpObjectDetailRequest>& requests, const std::vector<dtpAssetDetail>& assets) {
    std::vector<dtpObjectDetail> result;
    if (!fetchObjectDetails(requests, assets, nullptr, &result)) result.clear();
    return result;
}

// Hands the details to the taker one by one in reply order, so that a long list need not be held
// as a whole. What was handed over before a failure is not taken back: the taker's results can be
// relied on only if this returns true.
bool dtpObjectRetrievalInterface::fetchObjectDetails(const std::vector<dtpObjectDetailRequest>& requests,
                                                     const std::vector<dtpAssetDetail>& assets,
                                                     const ReplyTaker& take) {
    return fetchObjectDetails(requests, assets, &take, nullptr);
}

// The shared core of both forms. Either the taker or the target list must be given: the taker is
// used when there is no list. The list should be empty on entry, as its first growth is sized by
// the reply. False means the call failed or the reply is incomplete.
bool dtpObjectRetrievalInterface::fetchObjectDetails(const std::vector<dtpObjectDetailRequest>& requests,
                                                     const std::vector<dtpAssetDetail>& assets,
                                                     const ReplyTaker* take, std::vector<dtpObjectDetail>* into) {
    dtpPerformance::Item timing(dtpPerformance::AppserverCall, "getObjectDetail", L"");
    for (const dtpObjectDetailRequest& request : requests) timing.addInfo(request.objectRef.toString());

    const dtpUserDetail* user = credentials();
    // Having no login is not a failure: nothing is delivered and nothing counted.
    if (user == nullptr) return true;

    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "getObjectDetail", L"");
    {
        // A long list's request records weigh more than its reply: they go once sent.
        SoapUserDetail<obj__UserDetail> userRecord(*user);
        ObjDetailSoapArrayHolder requestRecords(requests, fUseFormat);
        AssetDetailArrayHolder assetRecords(assets);
        obj__ObjectDetailRetrieverArray requestArray;
        // The arrays hold only pointers into the two holders, so holders and arrays have to stay
        // in the same block as the sending.
        requestArray.value = addressesOf(requestRecords.getVector());
        obj__AssetDetailArray assetArray;
        assetArray.value = addressesOf(assetRecords.getVector());
        // Sending and receiving are separate calls so that the block can end, and the request
        // records be freed, before the reply is read into memory.
        if (binding.send_obj__getObjectList(&userRecord.record, &requestArray, &assetArray) != SOAP_OK) {
            reportFault(binding, "getObjectList");
            return false;
        }
    }
    obj__getObjectListResponse response;
    // Set to null beforehand, so that a reply without an object list is recognised below.
    response._result = nullptr;
    if (binding.recv_obj__getObjectList(response) != SOAP_OK) {
        reportFault(binding, "getObjectList");
        return false;
    }
    if (response._result == nullptr) {
        // With no requests there was nothing to list, so a missing list is accepted. For real
        // requests it is reported and counted here, because the call itself ended without a fault.
        if (requests.empty()) return true;
        dtpReportError::method(__FILE__, __LINE__, "getObjectDetail", "The server's reply holds no object list");
        noteFailedCall();
        return false;
    }
    // Notes the failure count before the conversion starts, for isReplyLost(). The conversion can
    // fetch assets, and their failures raise the count without throwing.
    fConvertedReplyMark = failedCalls();
    const bool converted = convertedOrEmpty("getObjectDetail", [&] {
        // A reply kept whole is converted where it stays: a detail is too large to be made
        // and then moved.
        convertReleasingRecords(binding.soap, response._result->value,
                                [take, into](const obj__ObjectDetail* record, std::size_t count) {
                                    // Without a target list each detail exists only while the
                                    // taker runs, and its record is deleted right afterwards.
                                    if (into == nullptr) {
                                        (*take)(dtpObjectDetailAdaptor::convert(record), count);
                                        return;
                                    }
                                    // The first record reserves room for the whole reply: with 500
                                    // records, 500 places. The list then does not grow again, and
                                    // no finished detail has to be moved.
                                    if (into->empty()) into->reserve(count);
                                    // A null record leaves an empty detail in its place, so
                                    // positions in the result still match those in the reply.
                                    dtpObjectDetail& detail = into->emplace_back();
                                    if (record != nullptr) dtpObjectDetailAdaptor::convertInto(*record, detail);
                                });
        // Tells a finished conversion from one that threw, which gives false.
        return true;
    });
    // An asset of the reply that could not be downloaded leaves the reply incomplete.
    const bool whole = converted && !isReplyLost();
    // Reached after a thrown conversion too, because convertedOrEmpty() has caught it; the mark
    // does not carry over into the next reply.
    fConvertedReplyMark.reset();
    return whole;
}

std::vector<dtpObjectDetail> dtpObjectRetrievalInterface::getObjectDetail(
    const std::vector<dtpObjectDetailRequest>& requests) {
    return getObjectDetail(requests, std::vector<dtpAssetDetail>());
}

dtpObjectDetail dtpObjectRetrievalInterface::getObjectDetail(const dtpObjectDetailRequest& request, bool useFormat) {
    return getObjectDetail(request, std::vector<dtpAssetDetail>(), useFormat);
}

// Unlike the list forms, this one can turn formatting off. Failure, no login and an unexpected
// number of replies all end as an empty detail.
dtpObjectDetail dtpObjectRetrievalInterface::getObjectDetail(const dtpObjectDetailRequest& request,
                                                             const std::vector<dtpAssetDetail>& assets,
                                                             bool useFormat) {
    // The flag is read when the request records are built, so it must be set before the call.
    // Afterwards it goes back to true, the value the other calls expect.
    fUseFormat = useFormat;
    const std::vector<dtpObjectDetail> details = getObjectDetail(std::vector<dtpObjectDetailRequest>{request}, assets);
    fUseFormat = true;
    // Several objects for one request are as unusable as none.
    return details.size() == 1 ? details.front() : dtpObjectDetail();
}

// An empty response stands for no login, a failed call, a reply without content or a failed
// conversion; just the failures raise the count.
dtpMount::Response dtpObjectRetrievalInterface::getMountSettings(const dtpMount::Request& request,
                                                                 const std::vector<dtpAssetDetail>& assets,
                                                                 bool noContentDownload) {
    dtpMount::Response result;
    const dtpUserDetail* user = credentials();
    if (user == nullptr) return result;

    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "getMountSettings", request.toString());
    // These holders own what the call's arguments point to and so are kept to the end of the
    // method, after the call is over.
    SoapUserDetail<obj__UserDetail> userRecord(*user);
    MountRequestSoapDataAdaptor mountRecord(request);
    AssetDetailArrayHolder assetRecords(assets);
    obj__AssetDetailArray assetArray;
    assetArray.value = addressesOf(assetRecords.getVector());
    obj__getMountSettingsResponse response;
    response._result = nullptr;
    if (binding.obj__getMountSettings(&userRecord.record, mountRecord.getData(), &assetArray, response) != SOAP_OK) {
        reportFault(binding, "getMountSettings");
        return result;
    }
    // The request's version says in which context and workspace the mount assets are read.
    if (response._result != nullptr) {
        // The reply is converted while the binding is in scope, since its records belong to the
        // binding's context. If the conversion throws, the default response is returned, not a
        // half-filled one.
        result = convertedOrEmpty("getMountSettings", [&] {
            return dtpObjectDetailAdaptor::convert(response._result, request.version.context,
                                                   request.version.workspace, noContentDownload);
        });
    }
    return result;
}

// Gives one result per match in the server's order. The limit on their number is part of the
// request and is not applied again here.
std::vector<dtpTypeAheadSearchResult> dtpObjectRetrievalInterface::typeAheadSearch(
    const dtpTypeAheadSearchParams& parameters) {
    const dtpUserDetail* user = credentials();
    if (user == nullptr) return {};

    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "typeAheadSearch", L"");
    SoapUserDetail<obj__UserDetail> userRecord(*user);
    TypeAheadParamsRecord request(parameters);
    obj__typeAheadSearchResponse response;
    response._result = nullptr;
    if (binding.obj__typeAheadSearch(&userRecord.record, request.getData(), response) != SOAP_OK) {
        reportFault(binding, "typeAheadSearch");
        return {};
    }
    std::vector<dtpTypeAheadSearchResult> matches;
    if (response._result == nullptr) return matches;
    // The size is known from the reply, so the list is given its room once.
    matches.reserve(response._result->matches.size());
    for (const obj__TypeAheadMatch* match : response._result->matches) {
        matches.push_back(dtpObjectDetailAdaptor::convert(match));
    }
    return matches;
}

// Tells the server of a mounted table and converts its answer. Object, context and workspace come
// from the detail request, the particulars of the mount from the second argument.
dtpTableMount::Response dtpObjectRetrievalInterface::tableMounted(const dtpObjectDetailRequest& request,
                                                                  const dtpTableMount::Request& mount) {
    dtpTableMount::Response result;
    const dtpUserDetail* user = credentials();
    if (user == nullptr) return result;

    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "tableMounted", request.objectRef.toString());
    SoapUserDetail<obj__UserDetail> userRecord(*user);
    // The object goes out as a detail request and so follows fUseFormat, as in
    // fetchObjectDetails().
    ObjDetailSoapDataAdaptor retriever(request, fUseFormat);
    TableMountRequestSoapDataAdaptor mountRecord(mount);
    obj__tableMountResponse response;
    response._result = nullptr;
    if (binding.obj__tableMount(&userRecord.record, retriever.getData(), mountRecord.getData(), response) != SOAP_OK) {
        reportFault(binding, "tableMount");
        return result;
    }
    if (response._result != nullptr) {
        result = convertedOrEmpty("tableMounted", [&] {
            return dtpObjectDetailAdaptor::convert(response._result, request.context, request.workspace);
        });
    }
    return result;
}

// Sends the known states along with the document and section, and gives back the states from the
// reply. The two lists need not have the same length or order, so results should not be matched to
// the input by position.
std::vector<dtpPagePlanState> dtpObjectRetrievalInterface::getPagePlanState(const dtpKARNObjectRef& section,
                                                                            const std::wstring& documentID,
                                                                            const std::vector<dtpPagePlanState>& states) {
    const dtpUserDetail* user = credentials();
    if (user == nullptr) return {};

    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "getPagePlanState", section.toString());
    SoapUserDetail<obj__UserDetail> userRecord(*user);
    PagePlanStateArrayHolder stateRecords(states);
    obj__PagePlanStateList planList;
    // The list sent to the server points into stateRecords, which must therefore be declared
    // before the call and outlive it.
    planList.elements = addressesOf(stateRecords.getVector());
    obj__getPlanStateResponse response;
    response._result = nullptr;
    if (binding.obj__getPlanState(&userRecord.record, dtpKARNStringUtils::toUTF8(documentID),
                                  dtpKARNStringUtils::toUTF8(section.objectID), &planList, response) != SOAP_OK) {
        reportFault(binding, "getPlanState");
        return {};
    }
    return convertStates(response._result);
}

// Uses the same record type as getPagePlanState(), but the caller has only plan IDs.
std::vector<dtpPagePlanState> dtpObjectRetrievalInterface::checkPlansForPublication(
    const dtpKARNObjectRef& publication, const std::vector<std::wstring>& planIDs) {
    const dtpUserDetail* user = credentials();
    if (user == nullptr) return {};

    // One state is made per plan ID, with just the ID filled in; the other fields keep their
    // defaults. Two IDs give two states in the same order, and an empty list is still sent.
    std::vector<dtpPagePlanState> states(planIDs.size());
    for (std::size_t i = 0; i < planIDs.size(); ++i) states[i].planID = planIDs[i];
    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "checkPlansForPublication",
                                     publication.toString());
    SoapUserDetail<obj__UserDetail> userRecord(*user);
    PagePlanStateArrayHolder stateRecords(states);
    obj__PagePlanStateList planList;
    planList.elements = addressesOf(stateRecords.getVector());
    obj__checkPlansForPublicationResponse response;
    response._result = nullptr;
    if (binding.obj__checkPlansForPublication(&userRecord.record, dtpKARNStringUtils::toUTF8(publication.objectID),
                                              &planList, response) != SOAP_OK) {
        reportFault(binding, "checkPlansForPublication");
        return {};
    }
    return convertStates(response._result);
}

// An empty list can mean that there are no filters, that there is no login or that the call
// failed; a change in failedCalls() shows the last case.
std::vector<std::wstring> dtpObjectRetrievalInterface::getNodeFilters() {
    const dtpUserDetail* user = credentials();
    if (user == nullptr) return {};

    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "getNodeFilters", L"");
    SoapUserDetail<obj__UserDetail> userRecord(*user);
    obj__getNodeFiltersResponse response;
    response._result = nullptr;
    if (binding.obj__getNodeFilters(&userRecord.record, response) != SOAP_OK) {
        reportFault(binding, "getNodeFilters");
        return {};
    }
    if (response._result == nullptr) return {};
    return dtpObjectDetailAdaptor::convertTextList(response._result->filterIDs);
}

// Found objects are converted as a whole list, unlike those of fetchObjectDetails(): records and
// details exist side by side until the method ends.
std::vector<dtpObjectDetail> dtpObjectRetrievalInterface::search(const dtpSearchParameters& parameters) {
    const dtpUserDetail* user = credentials();
    if (user == nullptr) return {};

    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "search", L"");
    SoapUserDetail<obj__UserDetail> userRecord(*user);
    SearchSoapDataAdaptor request(parameters);
    obj__searchResponse response;
    response._result = nullptr;
    if (binding.obj__search(&userRecord.record, request.getData(), response) != SOAP_OK) {
        reportFault(binding, "search");
        return {};
    }
    if (response._result == nullptr) return {};
    // One object that cannot be converted empties the whole result, so a search does not come back
    // silently shortened.
    return convertedOrEmpty("search", [&] { return convertDetails(response._result->objects); });
}

// The outer list holds one entry per path, the inner one the objects of that path in the order of
// the reply.
std::vector<std::vector<dtpObjectDetail>> dtpObjectRetrievalInterface::getPathsToObject(
    const dtpObjectDetailRequest& request) {
    const dtpUserDetail* user = credentials();
    if (user == nullptr) return {};

    ObjectRetrievalWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, "getPathsToObject",
                                     request.objectRef.toString());
    SoapUserDetail<obj__UserDetail> userRecord(*user);
    ObjDetailSoapDataAdaptor retriever(request, fUseFormat);
    obj__getPathsToObjectResponse response;
    response._result = nullptr;
    if (binding.obj__getPathsToObject(&userRecord.record, retriever.getData(), response) != SOAP_OK) {
        reportFault(binding, "getPathsToObject");
        return {};
    }
    if (response._result == nullptr) return {};
    // The guard spans all paths: if converting one of them throws, those already finished are
    // dropped as well.
    return convertedOrEmpty("getPathsToObject", [&] {
        std::vector<std::vector<dtpObjectDetail>> paths;
        paths.reserve(response._result->value.size());
        for (const obj__ObjectPath* path : response._result->value) {
            // A null path becomes an empty one and is not left out, so the number and positions of
            // the paths stay as the server sent them.
            paths.push_back(path != nullptr ? convertDetails(path->objects) : std::vector<dtpObjectDetail>());
        }
        return paths;
    });
}
