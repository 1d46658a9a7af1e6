// The document object's methods that hand their parameters to the document facade: save,
// update, layer action, change placed and relink.

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "host/script/ScriptData.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicDocScriptIDs.h"
#include "indesign/logicCode/inKARNLogicDocScriptProvider.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicScriptUtils_Factory.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace docScriptIDs = inKARNLogicDocScriptIDs;
using DocScriptFactory = inKARNLogicScriptUtils_Factory;
using DocScriptUtils = inKARNLogicScriptUtils;

// The facade of the document; null, with the assertion named as the caller names it.
InterfacePtr<IinKARNLogicDocCmd> queryDocScriptFacade(const UIDRef& document, const char* assertion) {
    // Callers must test the result before use, since a document without the interface gives a null
    // pointer. The assertion carries this function's place in the source, not the caller's, so the
    // text passed in is what the caller can add to it.
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    if (!facade) dtpAssert::method(__FILE__, __LINE__, __func__, assertion);
    return facade;
}

// Sets a yes or no answer under the method's ID. The handlers use it for the outcome of the work,
// while their result code tells whether the call could be carried out at all.
void returnDocScriptBoolean(IScriptRequestData* data, IScript* target, ScriptID method, bool value) {
    ScriptData answer;
    answer.SetBoolean(value);
    DocScriptUtils::setReturnValue(data, target, method, answer);
}

// Turns the texts of a script list into a set of IDs, so repeats collapse and the script's order
// is lost: the list 12, 7, 12 gives two IDs. An empty list gives an empty set.
std::set<dtpAttribID> docScriptAttribIDs(const std::vector<std::wstring>& texts) {
    std::set<dtpAttribID> out;
    for (const std::wstring& text : texts) out.insert(DocScriptFactory::createAttribID(text));
    return out;
}

}  // namespace

// Saves the document to the server under the given object and context. All four parameters are
// required and are read before the facade is asked for. A save that fails on the facade's side
// still returns kSuccess: the script learns of it from the boolean false.
ErrorCode inKARNLogicDocScriptProvider::handleEvent_SaveToDB(IScriptRequestData* data, IScript* target,
                                                             ScriptID method) {
    UIDRef document;
    if (const ErrorCode check = targetDocument(data, target, document); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    std::wstring contextID;
    std::wstring objectID;
    std::wstring objectTypeID;
    int32_t choice = 0;
    // The chain stops at the first parameter that cannot be read, and result then holds the code
    // the reader gave for that one.
    if (!DocScriptUtils::get(contextID, docScriptIDs::kContextID, data, result) ||
        !DocScriptUtils::get(objectID, docScriptIDs::kObjectID, data, result) ||
        !DocScriptUtils::get(objectTypeID, docScriptIDs::kObjectTypeID, data, result) ||
        !DocScriptUtils::get(choice, docScriptIDs::kDataChoice, data, result))
        return result;
    const InterfacePtr<IinKARNLogicDocCmd> facade = queryDocScriptFacade(document, "inKARNLogicCmd");
    if (!facade) return kinKARNScriptFailure;
    // The script's number is taken directly as the enumeration value, so renumbering DataChoice
    // would change what existing scripts save.
    const bool saved = facade->saveToKARNDB(static_cast<dtpKARNDocDataHolder::DataChoice>(choice),
                                            DocScriptFactory::createKARNObjectRef(objectID, objectTypeID),
                                            DocScriptFactory::createContextID(contextID), false, {});
    returnDocScriptBoolean(data, target, method, saved);
    return kSuccess;
}

// Collects the update choices of the script into one dtpUpdateOptions and lets the facade update
// the document with them. Nothing is touched until all required parameters have been read. The
// answer is the boolean that the facade's update returns.
ErrorCode inKARNLogicDocScriptProvider::handleEvent_Update(IScriptRequestData* data, IScript* target, ScriptID method) {
    UIDRef document;
    if (const ErrorCode check = targetDocument(data, target, document); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    bool allAttributes = false;
    bool allAssets = false;
    bool allTables = false;
    bool elements = false;
    std::vector<std::wstring> attributes;
    std::vector<std::wstring> assets;
    std::vector<std::wstring> tables;
    bool forced = false;
    bool attributeGroups = false;
    bool templateSection = false;
    bool repeatArea = false;
    bool tryTableContent = false;
    // Every one is required, even the elements flag that changes nothing; a missing one means
    // nothing was done, whatever the reader says.
    if (!DocScriptUtils::get(allAttributes, docScriptIDs::kAllAttributes, data, result) ||
        !DocScriptUtils::get(allAssets, docScriptIDs::kAllAssets, data, result) ||
        !DocScriptUtils::get(allTables, docScriptIDs::kAllTables, data, result) ||
        !DocScriptUtils::get(elements, docScriptIDs::kElements, data, result) ||
        !DocScriptUtils::get(attributes, docScriptIDs::kAttributeList, data, result) ||
        !DocScriptUtils::get(assets, docScriptIDs::kAssetList, data, result) ||
        !DocScriptUtils::get(tables, docScriptIDs::kTableList, data, result) ||
        !DocScriptUtils::get(forced, docScriptIDs::kForced, data, result) ||
        !DocScriptUtils::get(attributeGroups, docScriptIDs::kAttributeGroups, data, result) ||
        !DocScriptUtils::get(templateSection, docScriptIDs::kTemplateSection, data, result) ||
        !DocScriptUtils::get(repeatArea, docScriptIDs::kRepeatArea, data, result) ||
        !DocScriptUtils::get(tryTableContent, docScriptIDs::kTryTableContent, data, result))
        return kinKARNScriptNotDone;

    // The constructor takes the three flags for everything; the lists and the remaining switches
    // are set field by field below. Both kinds are passed on as the script gave them, so a list is
    // handed over even when its flag is set.
    dtpUpdateOptions options(allAttributes, allAssets, allTables, -1, -1);
    options.fAttributes = docScriptAttribIDs(attributes);
    options.fAssets = docScriptAttribIDs(assets);
    options.fTables = docScriptAttribIDs(tables);
    options.fForced = forced;
    options.fAttributeGroup = attributeGroups;
    options.fTemplateSection = templateSection;
    options.fRepeatArea = repeatArea;
    options.fTryTableContent = tryTableContent;
    std::wstring objectID;
    std::wstring objectTypeID;
    // A code of its own, because failing to read these two must not fail the method.
    ErrorCode optional = kSuccess;
    // The filter needs both halves of the reference. If the script gives an object ID but no type
    // ID, the condition is false and fObjectFilter keeps its initial value, just as when neither
    // is given.
    if (DocScriptUtils::get(objectID, docScriptIDs::kObjectID, data, optional) &&
        DocScriptUtils::get(objectTypeID, docScriptIDs::kObjectTypeID, data, optional))
        options.fObjectFilter = DocScriptFactory::createKARNObjectRef(objectID, objectTypeID);

    const InterfacePtr<IinKARNLogicDocCmd> facade = queryDocScriptFacade(document, "inKARNLogicCmd");
    if (!facade) return kinKARNScriptFailure;
    // The update gets a null reference as its second argument, as this method has no particular
    // place in the document to name.
    returnDocScriptBoolean(data, target, method, facade->update(options, UIDRef()));
    return kSuccess;
}

// Maps one layer to one version. The version's details are read from the server first, because
// they supply the context and, where the script names none, the workspace. The map passed to the
// facade then holds a single entry, from the layer name to these details.
ErrorCode inKARNLogicDocScriptProvider::handleEvent_LayerAction(IScriptRequestData* data, IScript* target,
                                                                ScriptID method) {
    UIDRef document;
    if (const ErrorCode check = targetDocument(data, target, document); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    std::wstring layerName;
    std::wstring versionID;
    bool tryTableContent = false;
    bool contextOverride = false;
    std::wstring workspaceID;
    if (!DocScriptUtils::get(layerName, docScriptIDs::kLayerName, data, result) ||
        !DocScriptUtils::get(versionID, docScriptIDs::kVersionID, data, result) ||
        !DocScriptUtils::get(tryTableContent, docScriptIDs::kTryTableContent, data, result) ||
        !DocScriptUtils::get(contextOverride, docScriptIDs::kContextOverride, data, result) ||
        !DocScriptUtils::get(workspaceID, docScriptIDs::kWorkspaceID, data, result))
        return result;
    // Asked for before the server is, so a document without the facade costs no server request.
    const InterfacePtr<IinKARNLogicDocCmd> facade = queryDocScriptFacade(document, "inKARNLogicCmd");
    if (!facade) return kinKARNScriptFailure;

    // A version the server did not answer for maps no layer (told once).
    const std::optional<dtpVersionDetail> version = dtpVersionInterface::it()->readVersionDetail(versionID);
    if (!version) {
        returnDocScriptBoolean(data, target, method, false);
        return kSuccess;
    }
    // The context comes from the version and cannot be chosen by the script. The workspace
    // parameter is required but may be empty: an empty text takes the version's own workspace, any
    // other text is turned into an ID and replaces it.
    LayerVersionDetails details(versionID, version->context,
                                workspaceID.empty() ? version->workspace : DocScriptFactory::createWorkspaceID(workspaceID));
    details.first = false;
    details.contextOverride = contextOverride;
    dtpLayerMap layers;
    layers[layerName] = details;
    // Rule 0: placed values are updated and matching is not kept, as the layer mapping action
    // does.
    facade->layerAction(layers, tryTableContent, static_cast<dtpPageItem::DataUpdateRule>(0), false);
    // True means that the version was found and layerAction was called; what the action did with
    // the layer is not part of the answer.
    returnDocScriptBoolean(data, target, method, true);
    return kSuccess;
}

// Replaces what is placed for one object, using the given version and template. It answers false
// when the version cannot be read and true once the facade has been called, with kSuccess in both
// cases.
ErrorCode inKARNLogicDocScriptProvider::handleEvent_ChangePlaced(IScriptRequestData* data, IScript* target,
                                                                 ScriptID method) {
    UIDRef document;
    if (const ErrorCode check = targetDocument(data, target, document); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    std::wstring versionID;
    std::wstring objectID;
    std::wstring objectTypeID;
    bool useFreeSpace = false;
    bool placeInGalley = false;
    std::wstring templateName;
    bool templateSection = false;
    // The last flag is required although nothing reads it.
    if (!DocScriptUtils::get(versionID, docScriptIDs::kVersionID, data, result) ||
        !DocScriptUtils::get(objectID, docScriptIDs::kObjectID, data, result) ||
        !DocScriptUtils::get(objectTypeID, docScriptIDs::kObjectTypeID, data, result) ||
        !DocScriptUtils::get(useFreeSpace, docScriptIDs::kUseFreeSpace, data, result) ||
        !DocScriptUtils::get(placeInGalley, docScriptIDs::kPlaceInGalley, data, result) ||
        !DocScriptUtils::get(templateName, docScriptIDs::kTemplateName, data, result) ||
        !DocScriptUtils::get(templateSection, docScriptIDs::kDataChoice, data, result))
        return result;
    const InterfacePtr<IinKARNLogicDocCmd> facade = queryDocScriptFacade(document, "inKARNLogicCmd");
    if (!facade) return kinKARNScriptFailure;
    // The facade works on a list of objects; a script call names one, so the list has one entry.
    const std::vector<dtpKARNObjectRef> objects{DocScriptFactory::createKARNObjectRef(objectID, objectTypeID)};
    // Read before any change is made, so an unknown version leaves the placed object as it is.
    const std::optional<dtpVersionDetail> version = dtpVersionInterface::it()->readVersionDetail(versionID);
    if (!version) {
        returnDocScriptBoolean(data, target, method, false);
        return kSuccess;
    }
    // The two flags go in the opposite order to the one they are read in: galley first, then free
    // space. Both are booleans, so the compiler would not notice them swapped.
    facade->changePlacedItem(objects, templateName, *version, placeInGalley, useFreeSpace);
    returnDocScriptBoolean(data, target, method, true);
    return kSuccess;
}

// Replaces version and plan IDs in the document by new ones, given as two pairs of parallel lists.
// It sets no return value, which is why the method ID is unused: the script gets the result code
// alone. Both pairs are read and checked before the facade is called, so a mistake in the plan
// lists also keeps the versions from being relinked.
ErrorCode inKARNLogicDocScriptProvider::handleEvent_RelinkDocument(IScriptRequestData* data, IScript* target,
                                                                   ScriptID /*method*/) {
    UIDRef document;
    if (const ErrorCode check = targetDocument(data, target, document); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    std::vector<std::wstring> oldVersions;
    std::vector<std::wstring> newVersions;
    if (!DocScriptUtils::get(oldVersions, docScriptIDs::kOldVersions, data, result) ||
        !DocScriptUtils::get(newVersions, docScriptIDs::kNewVersions, data, result))
        return result;
    // Entries belong together by position, so lists of unequal length cannot be paired: three old
    // IDs with two new ones end the method with nothing relinked. Two empty lists pass and give an
    // empty map, so a script can relink plans alone.
    if (oldVersions.size() != newVersions.size()) return kinKARNScriptNotDone;
    std::vector<std::wstring> oldPlans;
    std::vector<std::wstring> newPlans;
    if (!DocScriptUtils::get(oldPlans, docScriptIDs::kOldPlans, data, result) ||
        !DocScriptUtils::get(newPlans, docScriptIDs::kNewPlans, data, result))
        return result;
    if (oldPlans.size() != newPlans.size()) return kinKARNScriptNotDone;

    // In index order, so an old ID given twice keeps its last new ID.
    std::map<std::wstring, std::wstring> versions;
    // With the old IDs A, B, A and the new IDs 1, 2, 3, the map ends with A to 3 and B to 2. The
    // equal lengths checked above keep the index valid in both lists.
    for (std::size_t i = 0; i < oldVersions.size(); ++i) versions[oldVersions[i]] = newVersions[i];
    std::map<std::wstring, std::wstring> plans;
    for (std::size_t i = 0; i < oldPlans.size(); ++i) plans[oldPlans[i]] = newPlans[i];

    const InterfacePtr<IinKARNLogicDocCmd> facade = queryDocScriptFacade(document, "inKARNLogicDocCmd");
    if (!facade) return kinKARNScriptFailure;
    // Both maps go over in one call, and it is made even when both are empty.
    facade->relinkDocument(versions, plans);
    return kSuccess;
}
