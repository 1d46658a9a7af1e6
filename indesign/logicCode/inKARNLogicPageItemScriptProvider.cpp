/*
 * Gives page items script methods that place server content into them, either from separate
 * parameters or from an XML request. HandleMethod dispatches to two handlers, which both narrow
 * the target to one item, read their parameters and build a dtpPlaceData, and placeIntoItem then
 * runs it inside a command sequence. A placement that fails is told in the return value, as false
 * or "failed", while the handler still returns kSuccess. Its error codes are kept for a bad
 * target, a parameter that could not be read or an item that could not be created.
 */
#include "indesign/logicCode/inKARNLogicPageItemScriptProvider.h"

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpXMLElement.h"
#include "host/script/IScript.h"
#include "host/script/IScriptRequestData.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptInfoManager.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNCommandSequence.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicScriptUtils_Factory.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <memory>
#include <optional>

namespace inKARNPageItemScriptMembers {

// The same IDs serve the registration table, the dispatch in HandleMethod and the reading of
// parameters, so each must stay distinct from the others.
constexpr ScriptID kPlaceAttribute = FourCharCode("iSpa");
constexpr ScriptID kPlaceAsset = FourCharCode("iSpg");
constexpr ScriptID kPlaceTable = FourCharCode("iSpt");
constexpr ScriptID kXMLAction = FourCharCode("iSaq");
constexpr ScriptID kObjectID = FourCharCode("iSoD");
constexpr ScriptID kObjectTypeID = FourCharCode("iSot");
constexpr ScriptID kAttributeID = FourCharCode("iSaD");
constexpr ScriptID kX = FourCharCode("iSxc");
constexpr ScriptID kY = FourCharCode("iSyc");
constexpr ScriptID kVersionID = FourCharCode("iSvD");
constexpr ScriptID kXMLText = FourCharCode("iSxs");

constexpr std::string_view kPageItemPlaceSequenceKey = "0xa7a00kinKARNLogicStringKeyDragDropCommand";

// The one page item the target stands for; none when it stands for none or several.
UIDRef singlePageItemOf(const IScript* target) {
    const std::vector<UIDRef> objects = target != nullptr ? target->GetObjectList() : std::vector<UIDRef>();
    // The empty reference has no database, which is what both handlers test for before they go on.
    return objects.size() == 1 ? objects.front() : UIDRef();
}

// Places the request into the item inside an abortable sequence: kept when placed, undone
// when not.
bool placeIntoItem(dtpPageItem& item, dtpPlaceData& request) {
    inKARNCommandSequence sequence(PMString(kPageItemPlaceSequenceKey, true), true);
    const bool placed = item.place(request);
    // Must come before the sequence goes out of scope, and only after a successful place: a
    // sequence left without it is rolled back, including whatever a failed place had already
    // changed.
    if (placed) sequence.normalEnd();
    return placed;
}

}  // namespace inKARNPageItemScriptMembers

void inKARNLogicPageItemScriptProvider::registerScriptInfo(ScriptInfoManager& table) {
    namespace m = inKARNPageItemScriptMembers;
    const ImplementationID provider = kinKARNLogicPageItemScriptProviderImpl;
    // One list for the three placing methods, since they share HandleEvent_PropertyPlace; a
    // parameter added here has to be read there as well.
    const std::vector<ScriptParameterInfo> placeParameters{{m::kObjectID, "objectID", false},
                                                           {m::kObjectTypeID, "objectTypeID", false},
                                                           {m::kAttributeID, "attributeID", false},
                                                           {m::kX, "x", false},
                                                           {m::kY, "y", false},
                                                           {m::kVersionID, "versionID", false}};
    table.AddElement({m::kPlaceAttribute, "placeAttribute", ScriptElementKind::Method, kPageItemScriptClass, provider,
                      placeParameters});
    table.AddElement(
        {m::kPlaceAsset, "placeAsset", ScriptElementKind::Method, kPageItemScriptClass, provider, placeParameters});
    table.AddElement(
        {m::kPlaceTable, "placeTable", ScriptElementKind::Method, kPageItemScriptClass, provider, placeParameters});
    table.AddElement({m::kXMLAction, "xmlAction", ScriptElementKind::Method, kPageItemScriptClass, provider,
                      {{m::kXMLText, "xml", false}}});
}

ErrorCode inKARNLogicPageItemScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) {
    namespace m = inKARNPageItemScriptMembers;
    // Declared first and so destroyed last: the timing spans the whole method, including the end
    // of the failure collection below.
    const dtpPerformance::Item timing(dtpPerformance::ScriptAction,
                                      inKARNLogicScriptUtils::getScriptMethodName(data, method), std::wstring());
    ErrorCode result = kinKARNScriptNotDone;
    // The method tells what it met once, when it ends.
    const inKARNLogicScriptUtils::MethodFailures failures;
    // Taken before the dispatch, so that methodResult can tell errors met by this method from
    // those counted earlier.
    const unsigned long errorsBefore = inKARNLogicScriptUtils::errorsTold();
    if (method == m::kPlaceAttribute)
        result = HandleEvent_PropertyPlace(data, target, method, dtpPlaceData::ATTRIBUTE_TEXT);
    else if (method == m::kPlaceAsset)
        result = HandleEvent_PropertyPlace(data, target, method, dtpPlaceData::ASSET_TEXT);
    else if (method == m::kPlaceTable)
        result = HandleEvent_PropertyPlace(data, target, method, dtpPlaceData::TABLE_TEXT);
    else if (method == m::kXMLAction)
        result = HandleEvent_XMLAction(data, target, method);
    else
        result = CScriptProvider::HandleMethod(method, data, target);
    // Each branch, the base class's included, ends here. The handlers return kSuccess even when
    // nothing was placed, so the error count from before the call goes along with the result.
    return inKARNLogicScriptUtils::methodResult(result, data, target, method, errorsBefore);
}

// Serves the three placing methods, which differ only in the text type handed in. All parameters
// are read before the item is created or the server is asked, so a call with an unreadable one
// changes nothing.
ErrorCode inKARNLogicPageItemScriptProvider::HandleEvent_PropertyPlace(IScriptRequestData* data, IScript* target,
                                                                       ScriptID method,
                                                                       dtpPlaceData::TextType textType) {
    namespace m = inKARNPageItemScriptMembers;
    // Starts as not done, so a parameter read that fails without setting a code of its own is
    // still not reported as success.
    ErrorCode result = kinKARNScriptNotDone;
    const UIDRef itemRef = m::singlePageItemOf(target);
    if (data == nullptr || itemRef.GetDataBase() == nullptr) return kinKARNScriptFailure;

    std::wstring objectID;
    std::wstring objectTypeID;
    std::wstring attributeID;
    double x = 0;
    double y = 0;
    std::wstring versionID;
    if (!inKARNLogicScriptUtils::get(objectID, m::kObjectID, data, result) ||
        !inKARNLogicScriptUtils::get(objectTypeID, m::kObjectTypeID, data, result) ||
        !inKARNLogicScriptUtils::get(attributeID, m::kAttributeID, data, result) ||
        !inKARNLogicScriptUtils::get(x, m::kX, data, result) || !inKARNLogicScriptUtils::get(y, m::kY, data, result) ||
        !inKARNLogicScriptUtils::get(versionID, m::kVersionID, data, result))
        return result;

    // The wrapper belongs to this call and goes with it. Null means that none could be made for
    // the reference, which is logged and returned as not done.
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(itemRef);
    if (item == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "item not found for property place");
        return kinKARNScriptNotDone;
    }

    ScriptData answer;
    // A version the server did not answer for is not placed as none (told once).
    const std::optional<dtpVersionDetail> version = dtpVersionInterface::it()->readVersionDetail(versionID);
    if (!version) {
        // An answer, not an error code: the script gets false, and no command sequence has been
        // opened.
        answer.SetBoolean(false);
        inKARNLogicScriptUtils::setReturnValue(data, target, method, answer);
        return kSuccess;
    }
    dtpPlaceData request;
    request.init(*version);
    // The request holds a single object and attribute. With the same parameters, placeAsset and
    // placeTable build requests that differ only in ASSET_TEXT and TABLE_TEXT.
    request.appendItem(inKARNLogicScriptUtils_Factory::createKARNObjectRef(objectID, objectTypeID),
                       inKARNLogicScriptUtils_Factory::createAttribID(attributeID), textType);
    // The location is the item's business: no page offset is added.
    request.setDestLocation(dtpLocation{x, y});

    answer.SetBoolean(m::placeIntoItem(*item, request));
    inKARNLogicScriptUtils::setReturnValue(data, target, method, answer);
    return kSuccess;
}

// Takes three paths by what the text holds: an unreadable request answers "failed", a root element
// with the place data holder's tag asks for the item's present data, and any other root is taken
// as a placement.
ErrorCode inKARNLogicPageItemScriptProvider::HandleEvent_XMLAction(IScriptRequestData* data, IScript* target,
                                                                   ScriptID method) {
    namespace m = inKARNPageItemScriptMembers;
    ErrorCode result = kinKARNScriptNotDone;
    const UIDRef itemRef = m::singlePageItemOf(target);
    if (data == nullptr || itemRef.GetDataBase() == nullptr) return kinKARNScriptFailure;

    std::wstring xml;
    if (!inKARNLogicScriptUtils::get(xml, m::kXMLText, data, result)) return result;

    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(itemRef);
    if (item == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "item not found for xml action");
        return kinKARNScriptNotDone;
    }

    // Read as the page reads its requests: one that is not well-formed places nothing.
    dtpXMLElement root;
    std::wstring read;
    std::wstring refusal;
    std::wstring answer;
    if (!inKARNLogicScriptUtils::readRequest(xml, "The placement request", root, read, refusal)) {
        answer = L"failed";
    } else if (root.name == dtpKARNPlaceDataHolder::getTagName()) {
        // A question, not an order: whatever else the element holds, nothing is changed.
        answer = item->getPlaceDataHolder().toString();
    } else {
        dtpPlaceData request(root);
        // A version the server did not answer for is not placed as none (told once).
        std::optional<dtpVersionDetail> version = dtpVersionDetail();
        // Only a request that names exactly one version has its detail looked up. With none, or
        // with two, the default detail set above stays in place, so the test below passes and the
        // request is placed as it was read.
        if (request.versionObjectIDs.size() == 1) {
            version = dtpVersionInterface::it()->readVersionDetail(request.versionObjectIDs.front());
            if (version) request.setVersionDetail(*version);
        }
        // An empty version here means the lookup was not answered; the && then stops before
        // placeIntoItem, so no sequence is opened and the item stays as it was.
        answer = version && m::placeIntoItem(*item, request) ? L"OK" : L"failed";
    }
    // All three paths meet here with their answer as text, so a script tells a refused placement
    // from a completed one by comparing the string.
    ScriptData value;
    value.SetPMString(inKARNStringUtils::toPMString(answer));
    inKARNLogicScriptUtils::setReturnValue(data, target, method, value);
    return kSuccess;
}
