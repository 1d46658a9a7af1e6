#include "indesign/dnd/inKARNTreeDDLayoutFlavHlpr.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IDocumentLayer.h"
#include "host/session/Session.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/UIIDs.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <algorithm>

namespace {
// The host's priority of the scheduled place command.
constexpr CommandPriority kPlacePriority = 4;
// A drop is undone under the name of the logic plug-in's placement.
constexpr const char* kDropStepKey = "0xa7a00kinKARNLogicStringKeyDragDropCommand";
// The asset size option whose value is the asset's scale.
constexpr int kScaleOption = 5;

// The active layer of the front layout view; null, logged under the caller's name, when there
// is none.
InterfacePtr<IDocumentLayer> queryActiveLayer(const char* function) {
    IActiveContext* context = GetActiveContext();
    IControlView* view = context ? context->GetContextView() : nullptr;
    InterfacePtr<ILayoutControlData> layout(view, IID_ILAYOUTCONTROLDATA);
    if (!layout) {
        dtpAssert::method(__FILE__, __LINE__, function, "lcd");
        return InterfacePtr<IDocumentLayer>();
    }
    if (layout->GetActiveLayer() == UID()) {
        dtpAssert::method(__FILE__, __LINE__, function, "activeLayer");
        return InterfacePtr<IDocumentLayer>();
    }
    InterfacePtr<IDocumentLayer> layer(UIDRef(layout->GetDocument().GetDataBase(), layout->GetActiveLayer()),
                                       IID_IDOCUMENTLAYER);
    if (!layer) dtpAssert::method(__FILE__, __LINE__, function, "activeSpreadLayer");
    return layer;
}

// The name of the active layer of the front layout view; empty when there is none.
std::wstring getActiveLayerName() {
    InterfacePtr<IDocumentLayer> layer = queryActiveLayer("getActiveLayerName");
    return layer ? dtpKARNStringUtils::fromUTF16(layer->GetName().GetUTF16()) : std::wstring();
}

// Each identifier once, in the order given.
std::vector<std::wstring> withoutRepeats(const std::vector<std::wstring>& ids) {
    std::vector<std::wstring> once;
    for (const std::wstring& id : ids)
        if (std::find(once.begin(), once.end(), id) == once.end()) once.push_back(id);
    return once;
}

// The request's versions become the document's drop versions.
void rememberVersions(const std::vector<std::wstring>& versions) {
    dtpKARNDocDataHolder document;
    if (!dtpKARNUtils::getKARNDocDataHolder(document)) return;
    if (document.dropVersions == versions) return;
    document.dropVersions = versions;
    inKARNUIUtils::setKARNDocData(document);
}
}  // namespace

DragDrop::TargetResponse inKARNTreeDDLayoutFlavHlpr::CouldAcceptTypes(IDragDropTarget*, IDataObjectIterator* data,
                                                                      const IDragDropSource*,
                                                                      IDragDropController*) const {
    if (!data) return DragDrop::kWontAcceptTargetResponse;
    const DataExchangeResponse response = data->FlavorExistsWithPriorityInAllObjects(kinKARNDragFlavor);
    if (!response.CanDo()) return DragDrop::kWontAcceptTargetResponse;
    DragDrop::TargetResponse accepted;
    accepted.accepted = true;
    accepted.response = response;
    accepted.copy = true;
    return accepted;
}

ErrorCode inKARNTreeDDLayoutFlavHlpr::ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                                             int32_t) {
    // One drop, one alert at most: a failure on the way is taken back when its own request was
    // asked again and answered (the log keeps it); one that stands is told.
    dtpUIDBInterface::FailureScope failures(nullptr);
    const ErrorCode result = drop(target, controller, failures);
    if (result == kSuccess && !failures.failedSoFar()) failures.completed();
    return result;
}

ErrorCode inKARNTreeDDLayoutFlavHlpr::drop(IDragDropTarget* target, IDragDropController* controller,
                                          const dtpUIDBInterface::FailureScope& failures) {
    if (!controller || controller->InternalizeDrag(kinKARNDragFlavor, kinKARNDragFlavor) != kSuccess) return 1;
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    if (!handler) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "handler");
        return 1;
    }
    InterfacePtr<IinKARNPlaceData> data(handler, IID_IINKARNPLACEDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "data");
        return 1;
    }
    dtpPlaceData& request = data->getData();

    // Where the drop lands is known before anything is asked or remembered: a drop beside the
    // pages places nothing and leaves the document as it was.
    InterfacePtr<IControlView> view(target, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return 1;
    }
    InterfacePtr<ILayoutControlData> layout(view, IID_ILAYOUTCONTROLDATA);
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> utils(
        static_cast<ILayoutUIUtils*>(session ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    if (!layout || !utils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layoutUIUtils");
        return 1;
    }
    UID page;
    const PMPoint point = utils->ViewToDocument(layout, controller->GetDragMouseLocation(), &page);
    if (page == UID()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIDropOutsidePageKey", dtpLog::Error);
        return 1;
    }
    const dtpLocation destination{point.X(), point.Y()};
    // A locked layer takes no new items: the drop is refused before anything is settled.
    if (InterfacePtr<IDocumentLayer> active = queryActiveLayer(__func__); active && active->IsLocked()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIDropOnLockedLayerKey", dtpLog::Error);
        return 1;
    }

    // An asset at a scale of 0 or below (or not a number) would be a frame without its image.
    const bool asset = std::any_of(request.items.begin(), request.items.end(), [](const dtpPlaceData::VectorData& item) {
        return item.textType == dtpPlaceData::ASSET_TEXT || item.objectRef.objectTypeID == L"Asset";
    });
    if (asset && request.assetSizeOption == kScaleOption && !(request.assetSizeValue > 0)) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIAssetScaleNotPositiveKey",
                             dtpLog::Error);
        return 1;
    }

    std::vector<std::wstring> toRemember;
    if (!openChooseMountDialogIfRequired(request, &toRemember)) return kSuccess;

    request.variants.clear();
    request.variantCursor = 0;
    request.setDestLocation(destination);

    int textType = request.getTextType();
    if (request.mountType == dtpPlaceData::NO_TEMPLATE && request.getObjectRef().objectTypeID == L"Asset")
        textType = dtpPlaceData::ASSET_TEXT;
    const bool askForVariants = textType == 1 || textType == 2 || textType == 3 || textType == 7;
    dtpUIDTPAdaptor::Variants chosen;
    if (askForVariants && !dtpUIDTPAdaptor::openChooseMountVariantDialog(destination, chosen)) return kSuccess;

    const bool structureHidden = inKARNUIUtils::structureViewShown();
    if (structureHidden) inKARNUIUtils::toggleStructureView();

    request.setDestLocation(destination);
    request.layer.clear();
    const std::wstring activeLayer = getActiveLayerName();
    if (chosen.empty()) {
        request.layer = activeLayer;
    } else {
        // A variant that names no mount layer goes on the active layer.
        for (const dtpPagePlan::Variant& variant : chosen)
            request.addVariant(variant.mountLayers.empty() ? activeLayer : variant.mountLayers.front(),
                               variant.versionObjectID, variant.context);
    }
    // A deferred request is placed by a scheduled command, which runs as soon as a command
    // sequence ends: the versions are remembered before it is scheduled. Any other request
    // remembers them once it is placed, so that a drop that placed nothing leaves the
    // document as it was.
    const bool deferred = request.placeExportConfiguration;
    ErrorCode result = kSuccess;
    if (deferred) {
        if (!toRemember.empty()) rememberVersions(toRemember);
        result = place(request);
    } else {
        // The placement and the versions it remembers are one step of the user's: one Undo
        // takes both back. A placement that went through with a failure of the drop standing (a
        // call not asked again and answered) is undone whole, as one that failed.
        CmdUtils::AbortableSequenceHolder sequence;
        sequence.Begin(inKARNUIUtils::undoStepName(kDropStepKey));
        result = place(request);
        if (result == kSuccess && failures.failedSoFar()) result = 1;
        if (result == kSuccess && !toRemember.empty()) rememberVersions(toRemember);
        if (result == kSuccess)
            sequence.Keep();
        else
            sequence.Abort();
    }

    if (structureHidden) inKARNUIUtils::toggleStructureView();
    return result;
}

bool inKARNTreeDDLayoutFlavHlpr::openChooseMountDialogIfRequired(dtpPlaceData& request,
                                                                 std::vector<std::wstring>* toRemember) {
    dtpKARNDocDataHolder document;
    if (!dtpKARNUtils::getKARNDocDataHolder(document) || request.itemCursor >= request.items.size()) return false;
    const int textType = request.getTextType();
    const dtpKARNObjectRef object = request.getObjectRef();

    if (!object.empty()) {
        bool fromLayer = false;
        if (textType >= 1 && textType <= 3) {
            const dtpLayerMap layers = dtpUIDTPAdaptor::getLayerMap();
            const auto mapped = layers.empty() ? layers.end() : layers.find(getActiveLayerName());
            if (mapped != layers.end()) {
                const dtpVersionDetail version = dtpUIDBInterface::getVersionDetail(mapped->second.versionID);
                if (!version.versionID.empty()) {
                    request.versionObjectIDs.clear();
                    request.clearVersionDetail();
                    request.addVersionObjectID(version.versionID);
                    request.setVersionDetail(version);
                    request.layerMissmatchState = dtpPlaceData::LAYERS_MATCH;
                    fromLayer = true;
                }
            }
        }
        if (!fromLayer && document.dropVersions.empty()) {
            const dtpVersionDetail& current = dtpUIDBFacade::it()->getCurrentVersion();
            const std::wstring& attributeType =
                dtpKARNObjectRef::Factory::createAttributeObjectRef(dtpAttribID()).objectTypeID;
            if (!current.versionID.empty() && object.objectTypeID != attributeType) {
                request.versionObjectIDs.clear();
                request.clearVersionDetail();
                request.addVersionObjectID(current.versionID);
                request.setVersionDetail(current);
            }
        } else if (!fromLayer) {
            request.versionObjectIDs.clear();
            request.clearVersionDetail();
            for (const std::wstring& version : withoutRepeats(document.dropVersions))
                request.addVersionObjectID(version);
            if (!request.versionObjectIDs.empty())
                request.setVersionDetail(dtpUIDBInterface::getVersionDetail(request.versionObjectIDs.front()));
        }
    }

    if (textType > 3 || object.empty()) return true;
    const bool prompt =
        dtpKARNUtils::getKARNAppDataHolder(false).promptForVersion || dtpUIDTPAdaptor::isShiftKeyPressed();
    if (!request.versionObjectIDs.empty() && !prompt) {
        if (toRemember) {
            *toRemember = request.versionObjectIDs;
        } else {
            document.dropVersions = request.versionObjectIDs;
            inKARNUIUtils::setKARNDocData(document);
        }
        return true;
    }
    std::vector<dtpIntPath> paths;
    for (const std::wstring& version : request.versionObjectIDs) {
        dtpIntPath path = dtpUIDTPAdaptor::getPathToVersion(version);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return dtpUIDTPAdaptor::openChooseMountVersionDialog(request, paths);
}

ErrorCode inKARNTreeDDLayoutFlavHlpr::place(dtpPlaceData& request) {
    if (request.placeExportConfiguration) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNUIPlaceCmdBoss));
        if (!command) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "placeCmd");
            return 1;
        }
        InterfacePtr<IinKARNPlaceData> copy(command, IID_IINKARNPLACEDATA);
        if (!copy) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "inKARNPlaceData");
            return 1;
        }
        copy->getData() = dtpPlaceData(request);
        // Assignment keeps the target's item limit: the copy places as the request would.
        copy->getData().itemLimit = request.itemLimit;
        return CmdUtils::ScheduleCommand(command, kPlacePriority) == kSuccess ? kSuccess : 1;
    }
    InterfacePtr<IinKARNLogicDocCmd> document(inKARNUIUtils::queryDocCommand());
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return 1;
    }
    return document->place(request) ? kSuccess : 1;
}
