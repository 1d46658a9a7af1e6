/*
 * Serves what scripts ask of a page: its place data as a property, and two methods that place on
 * it. registerScriptInfo enters the members under four-character IDs, and HandleMethod and
 * AccessProperty dispatch on those same IDs, passing the rest to CScriptProvider. Each handler
 * works on exactly one page. Both placements build a dtpPlaceData in pasteboard coordinates and
 * hand it to the facade of the page's document. The facade may change that request, so the answer
 * to the script is taken from it after the call.
 */
#include "indesign/logicCode/inKARNLogicPageScriptProvider.h"

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/db/UIDList.h"
#include "host/doc/IPageList.h"
#include "host/doc/DocQuery.h"
#include "host/script/IScript.h"
#include "host/script/IScriptRequestData.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptInfoManager.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicScriptUtils_Factory.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <optional>
#include <set>

namespace inKARNPageScriptMembers {

// These IDs tie the registration to the dispatch and to the parameter reads: a parameter is
// registered and fetched under the same constant, so a new one has to be added in both places. The
// property and the two methods are told apart by comparing IDs.
constexpr ScriptID kPlaceDataProperty = FourCharCode("iSpd");
constexpr ScriptID kPlaceObject = FourCharCode("iStp");
constexpr ScriptID kXMLAction = FourCharCode("iSaq");
constexpr ScriptID kContextID = FourCharCode("iScD");
constexpr ScriptID kWorkspaceID = FourCharCode("iSwD");
constexpr ScriptID kObjectID = FourCharCode("iSoD");
constexpr ScriptID kObjectTypeID = FourCharCode("iSot");
constexpr ScriptID kUseFreeSpace = FourCharCode("iSfo");
constexpr ScriptID kPlaceInGalley = FourCharCode("iSpG");
constexpr ScriptID kTemplateName = FourCharCode("iStn");
constexpr ScriptID kServerDocument = FourCharCode("iSst");
constexpr ScriptID kX = FourCharCode("iSxc");
constexpr ScriptID kY = FourCharCode("iSyc");
constexpr ScriptID kVersionID = FourCharCode("iSvD");
constexpr ScriptID kXMLText = FourCharCode("iSxs");

// A null target, an empty list and a list of two or more objects all give a default UIDRef, which
// the handlers refuse through their GetDataBase() test. A call on several pages at once therefore
// fails instead of working on the first of them.
UIDRef singlePageOf(const IScript* target) {
    const std::vector<UIDRef> objects = target != nullptr ? target->GetObjectList() : std::vector<UIDRef>();
    return objects.size() == 1 ? objects.front() : UIDRef();
}

// The top-left corner of the page's margins in pasteboard coordinates; false, with the
// missing host object asserted, when the page's list or geometry is missing.
bool marginCornerOf(const UIDRef& page, dtpLocation& corner) {
    const UIDRef document = inKARNLogicUtils::getDocumentUIDRef(page);
    InterfacePtr<IPageList> pages = Query<IPageList>(document);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    double top = 0;
    double left = 0;
    double right = 0;
    double bottom = 0;
    const inKARNDocumentHelper helper(document);
    // The helper finds a page by its index in the document, so the UID goes through the page list
    // first. It fills top before left, while the location takes x first, hence the swapped order
    // below. On failure the caller's corner keeps its value.
    if (!helper.getPageDimensions(top, left, right, bottom, pages->GetPageIndex(page.GetUID()))) return false;
    corner = dtpLocation{left, top};
    return true;
}

// The facade sits on the document, so the page is first traced to the document that holds it. A
// missing facade is asserted here, and callers only test the pointer and return.
InterfacePtr<IinKARNLogicDocCmd> queryDocumentFacade(const UIDRef& page) {
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNLogicUtils::getDocumentUIDRef(page), IID_IINKARNLOGICDOCCMD);
    if (!facade) dtpAssert::method(__FILE__, __LINE__, __func__, "inKARNLogicDocCmd");
    return facade;
}

// Changes the page's place data by a command instead of writing to the page's own interface. The
// command carries the new value in a holder of its own, and its item list names the page. A
// command that cannot be made, lacks the holder or fails in processing gives kinKARNScriptFailure.
ErrorCode writePagePlaceData(const UIDRef& page, const dtpKARNPlaceDataHolder& holder) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNLogicSetPlaceDataHolderCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return kinKARNScriptFailure;
    }
    InterfacePtr<IinKARNLogicPlaceDataHolder> commandData(command, IID_IINKARNLOGICPLACEDATAHOLDER);
    if (!commandData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return kinKARNScriptFailure;
    }
    // Value and target page must both be on the command before it is processed.
    commandData->setData(holder);
    command->SetItemList(UIDList(page));
    return inKARNLogicUtils::processCommand(command) ? kSuccess : kinKARNScriptFailure;
}

// Answers under the ID of the property or method being handled. The XML action passes an empty
// text when nothing was placed, so a script can tell that case from a placement, which is answered
// with an XML element.
void returnText(IScriptRequestData* data, IScript* target, ScriptID id, const std::wstring& text) {
    ScriptData value;
    value.SetPMString(inKARNStringUtils::toPMString(text));
    inKARNLogicScriptUtils::setReturnValue(data, target, id, value);
}

}  // namespace inKARNPageScriptMembers

// The entries name their provider only by implementation ID, so this must be the ID under which
// the factory of this class is registered with the object model.
void inKARNLogicPageScriptProvider::registerScriptInfo(ScriptInfoManager& table) {
    namespace m = inKARNPageScriptMembers;
    const ImplementationID provider = kinKARNLogicPageScriptProviderImpl;
    table.AddElement(
        {m::kPlaceDataProperty, "placeData", ScriptElementKind::Property, kPageScriptClass, provider, {}});
    // The eleven parameters correspond one to one to the reads in handleEvent_ObjectPlace.
    table.AddElement({m::kPlaceObject,
                      "placeObject",
                      ScriptElementKind::Method,
                      kPageScriptClass,
                      provider,
                      {{m::kContextID, "contextID", false},
                       {m::kWorkspaceID, "workspaceID", false},
                       {m::kObjectID, "objectID", false},
                       {m::kObjectTypeID, "objectTypeID", false},
                       {m::kUseFreeSpace, "useFreeSpace", false},
                       {m::kPlaceInGalley, "placeInGalley", false},
                       {m::kTemplateName, "templateName", false},
                       {m::kServerDocument, "serverDocument", false},
                       {m::kX, "x", false},
                       {m::kY, "y", false},
                       {m::kVersionID, "versionID", false}}});
    table.AddElement({m::kXMLAction, "xmlAction", ScriptElementKind::Method, kPageScriptClass, provider,
                      {{m::kXMLText, "xml", false}}});
}

ErrorCode inKARNLogicPageScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) {
    namespace m = inKARNPageScriptMembers;
    // Lives until the method returns, so the measured span covers the handler and methodResult as
    // well. Locals are destroyed in reverse order: the failures object below ends before the
    // timing does, and after the return value has been worked out.
    const dtpPerformance::Item timing(dtpPerformance::ScriptAction,
                                      inKARNLogicScriptUtils::getScriptMethodName(data, method), std::wstring());
    ErrorCode result = kinKARNScriptNotDone;
    // The method tells what it met once, when it ends.
    const inKARNLogicScriptUtils::MethodFailures failures;
    // Has to be read before the handler runs, because methodResult receives it as the state in
    // which this call began.
    const unsigned long errorsBefore = inKARNLogicScriptUtils::errorsTold();
    if (method == m::kPlaceObject)
        result = handleEvent_ObjectPlace(data, target, method);
    else if (method == m::kXMLAction)
        result = handleEvent_XMLAction(data, target, method);
    else
        result = CScriptProvider::HandleMethod(method, data, target);
    return inKARNLogicScriptUtils::methodResult(result, data, target, method, errorsBefore);
}

// Property access goes straight to its handler, without the timing, the failures object and the
// methodResult step that HandleMethod puts around a method.
ErrorCode inKARNLogicPageScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* data,
                                                        IScript* target) {
    if (property == inKARNPageScriptMembers::kPlaceDataProperty)
        return handleProperty_PlaceData(data, target, property);
    return CScriptProvider::AccessProperty(property, data, target);
}

// A read turns the page's holder into text. A write takes the opposite way, from the script's text
// through readRecord to a new holder, which the command then sets. A request that is neither is
// answered with kSuccess and changes nothing.
ErrorCode inKARNLogicPageScriptProvider::handleProperty_PlaceData(IScriptRequestData* data, IScript* target,
                                                                  ScriptID property) {
    namespace m = inKARNPageScriptMembers;
    const UIDRef page = m::singlePageOf(target);
    if (data == nullptr || page.GetDataBase() == nullptr) return kinKARNScriptFailure;

    if (data->IsPropertyGet()) {
        // Reading needs no command and goes directly to the interface on the page.
        InterfacePtr<IinKARNLogicPlaceDataHolder> placeData(page, IID_IINKARNLOGICPLACEDATAHOLDER);
        if (!placeData) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
            return kinKARNScriptFailure;
        }
        m::returnText(data, target, property, placeData->getData().toString());
        return kSuccess;
    }
    if (!data->IsPropertyPut()) return kSuccess;

    // Preset to failure, since this value is returned as it stands when the read below refuses.
    ErrorCode result = kinKARNScriptFailure;
    std::wstring text;
    if (!inKARNLogicScriptUtils::get(text, property, data, result)) return result;
    std::wstring record;
    // The text is checked before a command exists, so a text that readRecord refuses leaves the
    // page's data as it was.
    if (!inKARNLogicScriptUtils::readRecord(text, "KARNPLACE", "placeData", record)) return kinKARNScriptFailure;
    // A page without the interface makes the command fail; that is the answer.
    return m::writePagePlaceData(page, dtpKARNPlaceDataHolder(record));
}

// Builds a place request from single parameters and answers the y at which the placement ended.
// Missing page, geometry or facade is a failure, but a version that cannot be read or a placement
// that places nothing still ends in kSuccess, with the destination's y as the answer.
ErrorCode inKARNLogicPageScriptProvider::handleEvent_ObjectPlace(IScriptRequestData* data, IScript* target,
                                                                 ScriptID method) {
    namespace m = inKARNPageScriptMembers;
    inKARNLogicScriptUtils::serverLog(L"Enter place object", false);
    const UIDRef page = m::singlePageOf(target);
    if (data == nullptr || page.GetDataBase() == nullptr) return kinKARNScriptFailure;

    // The reads below are joined with ||, so the first one refused ends the chain and its code
    // comes back in result. At that point neither the page nor the server has been asked for
    // anything.
    ErrorCode result = kinKARNScriptNotDone;
    std::wstring contextID;
    std::wstring workspaceID;
    std::wstring objectID;
    std::wstring objectTypeID;
    bool useFreeSpace = false;
    bool placeInGalley = false;
    std::wstring templateName;
    bool serverDocument = false;
    double x = 0;
    double y = 0;
    std::wstring versionID;
    // The context is asked for but not used: the version decides it.
    if (!inKARNLogicScriptUtils::get(contextID, m::kContextID, data, result) ||
        !inKARNLogicScriptUtils::get(workspaceID, m::kWorkspaceID, data, result) ||
        !inKARNLogicScriptUtils::get(objectID, m::kObjectID, data, result) ||
        !inKARNLogicScriptUtils::get(objectTypeID, m::kObjectTypeID, data, result) ||
        !inKARNLogicScriptUtils::get(useFreeSpace, m::kUseFreeSpace, data, result) ||
        !inKARNLogicScriptUtils::get(placeInGalley, m::kPlaceInGalley, data, result) ||
        !inKARNLogicScriptUtils::get(templateName, m::kTemplateName, data, result) ||
        !inKARNLogicScriptUtils::get(serverDocument, m::kServerDocument, data, result) ||
        !inKARNLogicScriptUtils::get(x, m::kX, data, result) || !inKARNLogicScriptUtils::get(y, m::kY, data, result) ||
        !inKARNLogicScriptUtils::get(versionID, m::kVersionID, data, result)) {
        inKARNLogicScriptUtils::serverLog(L"Done place object", false);
        return result;
    }

    // Corner and facade are settled before the version is read, so a page that cannot be placed on
    // fails without a question to the server.
    dtpLocation corner;
    if (!m::marginCornerOf(page, corner)) return kinKARNScriptFailure;
    InterfacePtr<IinKARNLogicDocCmd> facade = m::queryDocumentFacade(page);
    if (!facade) return kinKARNScriptFailure;

    dtpPlaceData request;
    // With an empty template name the request keeps its default template, and serverDocument has
    // no effect.
    if (!templateName.empty()) {
        request.overrideDefaultTemplate = true;
        request.mountSource = templateName;
        request.mountType = serverDocument ? dtpPlaceData::SERVER_DOCUMENT : dtpPlaceData::SERVER_LAYOUT;
    }
    // A version the server did not answer for is not placed as none (told once): nothing is
    // placed, and the caller continues where it asked to place.
    const std::optional<dtpVersionDetail> version = dtpVersionInterface::it()->readVersionDetail(versionID);
    // Runs before the item, location and flags are set, so that nothing it fills in from the
    // version can overwrite them. Without a version the request is still completed, because its
    // destination supplies the answer.
    if (version) request.init(*version);
    request.appendItem(inKARNLogicScriptUtils_Factory::createKARNObjectRef(objectID, objectTypeID));
    // Parameters count from the margin corner, the request from the pasteboard: with the corner at
    // (36, 48), x = 10 and y = 20 give (46, 68).
    request.setDestLocation(dtpLocation{corner.x + x, corner.y + y});
    request.placeInGalley = placeInGalley;
    request.useFreeSpace = useFreeSpace;
    const dtpWorkspaceID workspace = inKARNLogicScriptUtils_Factory::createWorkspaceID(workspaceID);
    // The request gets a workspace of its own only when the script's differs from the version's.
    // The comparison reads the detail that init filled, so it has to come after it.
    if (workspace.compare(request.versionDetail.workspace) != 0) request.workspace = workspace;

    // A placement that placed nothing leaves the page as it was (no frame listing the log's
    // errors): what went wrong was told where it was found.
    if (version) (void)facade->place(request);
    // The handler may have moved the destination while it placed: the caller continues there.
    ScriptData answer;
    // This y is in pasteboard coordinates and includes the corner: 68 in the example above if the
    // placement did not move it.
    answer.SetReal(request.destLocation.y);
    inKARNLogicScriptUtils::setReturnValue(data, target, method, answer);
    inKARNLogicScriptUtils::serverLog(L"Done place object", false);
    return kSuccess;
}

// Places a request given as XML and answers with the request as it stands afterwards. An
// unreadable text, an unanswered version and a placement that places nothing all give an empty
// text with kSuccess; failure codes are left for a missing page, geometry or facade and for a
// refused parameter.
ErrorCode inKARNLogicPageScriptProvider::handleEvent_XMLAction(IScriptRequestData* data, IScript* target,
                                                               ScriptID method) {
    namespace m = inKARNPageScriptMembers;
    const UIDRef page = m::singlePageOf(target);
    if (data == nullptr || page.GetDataBase() == nullptr) return kinKARNScriptFailure;
    ErrorCode result = kinKARNScriptNotDone;
    std::wstring xml;
    if (!inKARNLogicScriptUtils::get(xml, m::kXMLText, data, result)) return result;

    // A request the XML reader cannot read is not guessed at: it places nothing, and says why.
    dtpXMLElement root;
    std::wstring read;
    std::wstring refusal;
    if (!inKARNLogicScriptUtils::readRequest(xml, "The placement request", root, read, refusal)) {
        m::returnText(data, target, method, std::wstring());
        return kSuccess;
    }
    dtpPlaceData request(root);
    bool pasteboardLocation = false;
    root.getAttrValue(L"isPasteboardLocation", pasteboardLocation);
    if (!pasteboardLocation) {
        dtpLocation corner;
        if (!m::marginCornerOf(page, corner)) return kinKARNScriptFailure;
        // With the corner at (36, 48), a location of (10, 20) becomes (46, 68). The answer below
        // carries isPasteboardLocation, so a request that is sent back is not shifted a second
        // time.
        request.destLocation.x += corner.x;
        request.destLocation.y += corner.y;
    }
    // Only a request with exactly one version has its detail read; with none or several it goes on
    // as the XML gave it.
    if (request.versionObjectIDs.size() == 1) {
        // A version the server did not answer for is not placed as none (told once).
        const std::optional<dtpVersionDetail> version =
            dtpVersionInterface::it()->readVersionDetail(request.versionObjectIDs.front());
        if (!version) {
            m::returnText(data, target, method, std::wstring());
            return kSuccess;
        }
        request.setVersionDetail(*version);
    }
    // Added after the size test above, so extra versions do not keep a request with one version
    // from getting its detail. The set drops duplicates and orders the IDs as strings: children
    // with 7, 3 and 7 add 3 and then 7.
    std::set<std::wstring> extraVersions;
    for (const dtpXMLElement& child : root.children)
        if (child.name == L"multiversionid") extraVersions.insert(child.getAttrValue(L"versionid"));
    for (const std::wstring& version : extraVersions) request.addVersionObjectID(version);

    // Queried last, so an unreadable request or an unanswered version is answered with empty text
    // before the facade matters.
    InterfacePtr<IinKARNLogicDocCmd> facade = m::queryDocumentFacade(page);
    if (!facade) return kinKARNScriptFailure;
    if (facade->place(request)) {
        // The answer can be given back unchanged for the next placement: its location is where
        // this one ended, in pasteboard coordinates.
        dtpXMLElement placed = request.toXMLElement();
        placed.setAttrValue(L"isPasteboardLocation", true, true);
        m::returnText(data, target, method, placed.toString(dtpXMLElement::EmptyElement));
    } else {
        // Nothing placed, the page as it was: what went wrong was told where it was found.
        m::returnText(data, target, method, std::wstring());
    }
    return kSuccess;
}
