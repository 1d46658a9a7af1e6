/*
 * Registers what scripts may call on a document, then routes each call to its handler. A method
 * call enters HandleMethod, which picks the handler by the method's ID and passes its code through
 * methodResult; a property access enters AccessProperty. IDs that belong to neither go on to
 * CScriptProvider. The handlers begin with targetDocument, which turns the script target into the
 * one document to work on, and stop there when it fails. The record property is read straight from
 * the document's persistent data but written through the document helper.
 */
#include "indesign/logicCode/inKARNLogicDocScriptProvider.h"

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/script/IScript.h"
#include "host/script/IScriptRequestData.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptInfoManager.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicDocScriptIDs.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace ids = inKARNLogicDocScriptIDs;

// The keys are compared exactly with the element name of an XML request, so a name in other letter
// case goes to the general dispatcher instead. A new action needs an entry here and its own case
// in handleEvent_XMLAction: with the entry alone it would fall into that switch's default and run
// createFolio.
inKARNLogicDocScriptProvider::inKARNLogicDocScriptProvider(HostObject& owner)
    : CScriptProvider(owner),
      fActions{{L"getProof", GetProof}, {L"getDocInfo", GetDocInfo}, {L"savePDFToPath", SavePDFToPath},
               {L"createFolio", CreateFolio}} {}

inKARNLogicDocScriptProvider::~inKARNLogicDocScriptProvider() = default;

// Adds one property and nine methods, all for the document class and with this provider as the one
// that answers them. The order of the parameters here does not matter to the handlers, which fetch
// each one by its ID. A third value of true marks a parameter that may be left out.
void inKARNLogicDocScriptProvider::registerScriptInfo(ScriptInfoManager& table) {
    const ImplementationID provider = kinKARNLogicDocScriptProviderImpl;
    const ScriptID document = kDocumentScriptClass;
    // Takes the parameter list by value and moves it into the table entry, so the braced lists
    // below are built once and not copied again at that point.
    const auto method = [&](ScriptID id, const char* name, std::vector<ScriptParameterInfo> parameters) {
        table.AddElement({id, name, ScriptElementKind::Method, document, provider, std::move(parameters)});
    };
    table.AddElement({ids::kDocData, "karnDocData", ScriptElementKind::Property, document, provider, {}});
    method(ids::kSaveToDB, "saveToKARN",
           {{ids::kContextID, "contextID"},
            {ids::kObjectID, "objectID"},
            {ids::kObjectTypeID, "objectTypeID"},
            {ids::kDataChoice, "dataChoice"}});
    // Only the two object parameters at the end are optional; together they limit the update to
    // one object, and the handler ignores them unless it can read both.
    method(ids::kUpdate, "updateFromKARN",
           {{ids::kAllAttributes, "allAttributes"},
            {ids::kAllAssets, "allAssets"},
            {ids::kAllTables, "allTables"},
            {ids::kElements, "allElements"},
            {ids::kAttributeList, "attributeIDs"},
            {ids::kAssetList, "assetIDs"},
            {ids::kTableList, "tableIDs"},
            {ids::kForced, "forced"},
            {ids::kAttributeGroups, "attributeGroups"},
            {ids::kTemplateSection, "templateSections"},
            {ids::kRepeatArea, "repeatAreas"},
            {ids::kTryTableContent, "tryTableContent"},
            {ids::kObjectID, "objectID", true},
            {ids::kObjectTypeID, "objectTypeID", true}});
    method(ids::kLayerAction, "mapLayerToVersion",
           {{ids::kLayerName, "layerName"},
            {ids::kVersionID, "versionID"},
            {ids::kTryTableContent, "tryTableContent"},
            {ids::kContextOverride, "contextOverride"},
            {ids::kWorkspaceID, "workspaceID"}});
    // The last parameter reuses the ID that saveToKARN registers as dataChoice. There it is read
    // as a number, here as a boolean, so the ID alone does not tell the type.
    method(ids::kChangePlaced, "changePlacedItem",
           {{ids::kVersionID, "versionID"},
            {ids::kObjectID, "objectID"},
            {ids::kObjectTypeID, "objectTypeID"},
            {ids::kUseFreeSpace, "useFreeSpace"},
            {ids::kPlaceInGalley, "placeInGalley"},
            {ids::kTemplateName, "templateName"},
            {ids::kDataChoice, "templateSection"}});
    method(ids::kExportToJPEG, "exportPageToJPEG", {{ids::kPageIndex, "pageIndex"}});
    method(ids::kExportToPDF, "exportToPDF", {{ids::kPDFPreset, "preset"}, {ids::kServerPath, "serverPath", true}});
    method(ids::kMountPlannedPage, "mountPlannedPage",
           {{ids::kContextID, "contextID"},
            {ids::kWorkspaceID, "workspaceID"},
            {ids::kObjectID, "planID"},
            {ids::kObjectTypeID, "objectTypeID"},
            {ids::kVersionID, "versionID", true}});
    method(ids::kRelinkDocument, "relinkDocument",
           {{ids::kOldVersions, "oldVersionIDs"},
            {ids::kNewVersions, "newVersionIDs"},
            {ids::kOldPlans, "oldPlanIDs"},
            {ids::kNewPlans, "newPlanIDs"}});
    method(ids::kXMLAction, "xmlAction", {{ids::kXMLText, "xml"}});
}

// Runs one scripted method from start to end. The two local guards are destroyed in reverse order
// after methodResult has worked out the return value: first failures, then timing, so the measured
// time includes the telling of failures. An early return from a handler still passes through
// methodResult, because the handlers return to this function and not to the host.
ErrorCode inKARNLogicDocScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) {
    const dtpPerformance::Item timing(dtpPerformance::ScriptAction, inKARNLogicScriptUtils::getScriptMethodName(data, method),
                                      std::wstring());
    ErrorCode result = kinKARNScriptNotDone;
    // The method tells what it met once, when it ends.
    const inKARNLogicScriptUtils::MethodFailures failures;
    // Must be read before the handler runs; taken later, the number would already include the
    // errors told by this call.
    const unsigned long errorsBefore = inKARNLogicScriptUtils::errorsTold();
    if (method == ids::kSaveToDB)
        result = handleEvent_SaveToDB(data, target, method);
    else if (method == ids::kUpdate)
        result = handleEvent_Update(data, target, method);
    else if (method == ids::kLayerAction)
        result = handleEvent_LayerAction(data, target, method);
    else if (method == ids::kChangePlaced)
        result = handleEvent_ChangePlaced(data, target, method);
    else if (method == ids::kExportToJPEG)
        result = handleEvent_ExportToJPEG(data, target, method);
    else if (method == ids::kExportToPDF)
        result = handleEvent_ExportToPDF(data, target, method);
    else if (method == ids::kMountPlannedPage)
        result = handleEvent_MountPlannedPage(data, target, method);
    else if (method == ids::kRelinkDocument)
        result = handleEvent_RelinkDocument(data, target, method);
    else if (method == ids::kXMLAction)
        result = handleEvent_XMLAction(data, target, method);
    else
        result = CScriptProvider::HandleMethod(method, data, target);
    return inKARNLogicScriptUtils::methodResult(result, data, target, method, errorsBefore);
}

// Only the record property is answered here; the base class decides about every other ID.
ErrorCode inKARNLogicDocScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) {
    if (property == ids::kDocData) return handleProperty_DocData(data, target, property);
    return CScriptProvider::AccessProperty(property, data, target);
}

// Tests the request before the target, so a call with neither gives kinKARNScriptFailure and not
// the parameter error. A target that stands for no object or for two gives the same failure and
// leaves the document argument untouched. Callers may use that argument only after kSuccess, since
// a null reference may have been written to it on the last failure.
ErrorCode inKARNLogicDocScriptProvider::targetDocument(const IScriptRequestData* data, const IScript* target,
                                                       UIDRef& document) {
    if (data == nullptr) return kinKARNScriptFailure;
    if (target == nullptr) return kinKARNScriptParameterError;
    const std::vector<UIDRef> objects = target->GetObjectList();
    if (objects.size() != 1) return kinKARNScriptFailure;
    // The target object need not be the document itself: its reference is turned into that of its
    // document.
    document = inKARNLogicUtils::getDocumentUIDRef(objects.front());
    return document.IsNull() ? kinKARNScriptFailure : kSuccess;
}

// Serves get and put of the record. Unlike the methods, it folds each failure into
// kinKARNScriptFailure, also that of a missing target.
ErrorCode inKARNLogicDocScriptProvider::handleProperty_DocData(IScriptRequestData* data, IScript* target,
                                                               ScriptID property) {
    UIDRef document;
    if (data == nullptr || target == nullptr || targetDocument(data, target, document) != kSuccess)
        return kinKARNScriptFailure;
    if (data->IsPropertyGet()) {
        InterfacePtr<IinKARNLogicDocPersistData> persist(document, IID_IINKARNLOGICDOCPERSISTDATA);
        if (!persist) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
            return kinKARNScriptFailure;
        }
        ScriptData value;
        value.SetPMString(inKARNStringUtils::toPMString(persist->getData().toString()));
        inKARNLogicScriptUtils::setReturnValue(data, target, property, value);
        return kSuccess;
    }
    // An access that is neither get nor put changes nothing and counts as success.
    if (!data->IsPropertyPut()) return kSuccess;
    std::wstring text;
    // Needed only because the reader wants a place for its code; the value is dropped.
    ErrorCode ignored = kinKARNScriptFailure;
    if (!inKARNLogicScriptUtils::get(text, property, data, ignored)) return kinKARNScriptFailure;
    // Only asked whether it is there: a document without the record's interface fails here, before
    // the text is examined. The write itself does not go through this pointer.
    InterfacePtr<IinKARNLogicDocPersistData> persist(document, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!persist) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
        return kinKARNScriptFailure;
    }
    // Through the set-data command, like every other change of the record: the put can be
    // undone and the document's observers hear of it.
    std::wstring record;
    // Comes before the command, so a text that readRecord refuses leaves the stored record as it
    // was. What is stored is the record it hands back, not the raw text of the script.
    if (!inKARNLogicScriptUtils::readRecord(text, "KARNDOCDATA", "karnDocData", record)) return kinKARNScriptFailure;
    inKARNDocumentHelper(document).setKARNDocData(dtpKARNDocDataHolder(record));
    return kSuccess;
}
