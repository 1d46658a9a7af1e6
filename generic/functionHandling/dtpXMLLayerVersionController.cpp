/*
 * Runs one layer mapping action: the requested versions are compared with the rows of the layer
 * version model, the differences go to the document in a single layer action, and the rows are
 * written out as the answer. The document is held in fDocument while this happens, which is what
 * lets canUpdateLayer and getLayerMap answer from it. The model is shared and reached through its
 * own it(), so initModel() has to run before the rows are compared, and again once the layers have
 * changed.
 */
#include "generic/functionHandling/dtpXMLLayerVersionController.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpLayerVersionModel.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/dtpXMLElement.h"

namespace {

// Clears the document pointer however perform leaves.
class HeldDocument {
public:
    // The slot is the controller's own pointer, taken by reference. It goes back to null and not
    // to an earlier value, so holds must not be nested.
    HeldDocument(dtpDocument*& slot, dtpDocument& document) : fSlot(slot) { fSlot = &document; }
    ~HeldDocument() { fSlot = nullptr; }
    HeldDocument(const HeldDocument&) = delete;
    HeldDocument& operator=(const HeldDocument&) = delete;

private:
    dtpDocument*& fSlot;
};

// Starts from false, so a flag that getAttrValue does not set reads as false.
bool readFlag(const dtpXMLElement& element, const wchar_t* key) {
    bool value = false;
    element.getAttrValue(key, value);
    return value;
}

}  // namespace

dtpXMLLayerVersionController* dtpXMLLayerVersionController::it() {
    return &dtpProcessSingleton<dtpXMLLayerVersionController>::get();
}

bool dtpXMLLayerVersionController::canUpdateLayer(const std::wstring& layerName) {
    return fDocument != nullptr && fDocument->canCreateOnLayer(layerName, false);
}

dtpLayerMap dtpXMLLayerVersionController::getLayerMap() {
    return fDocument != nullptr ? fDocument->getMountedLayerVersionData() : dtpLayerMap();
}

std::vector<std::vector<dtpObjectDetail>> dtpXMLLayerVersionController::getPathsToPubObject(
    const dtpContextID& context, const dtpKARNObjectRef& object) {
    return dtpObjectRetrievalInterface::it()->getPathsToObject(
        dtpObjectDetailRequest(dtpDBInterface::getMainWorkspaceID(), context, object, context, L"", L""));
}

dtpVersionDetail dtpXMLLayerVersionController::getVersionDetail(const std::wstring& versionID) {
    return dtpVersionInterface::it()->getVersionDetail(versionID);
}

std::wstring dtpXMLLayerVersionController::perform(dtpDocument& document, const std::wstring& action) {
    {
        // The inner block ends the hold before the reply is built, which needs only the model.
        const HeldDocument held(fDocument, document);
        initModel();
        dtpXMLElement element;
        element.setString(action);
        if (readFlag(element, L"apply")) apply(action, element);
    }
    return reply();
}

// Collects the differences of all children before touching the document. A child is skipped on its
// own when its layer is not in the model, it gives no version or the version is not found; the
// others still apply. Needs fDocument to be set, so it may run only inside the hold in perform.
void dtpXMLLayerVersionController::apply(const std::wstring& action, const dtpXMLElement& element) {
    const dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    dtpLayerMap changes;
    // An offset into the action text, so the element must have been read from that same text.
    std::size_t position = static_cast<std::size_t>(element.contentStart);
    for (std::wstring text = dtpXMLElement::getChildElement(action, position); !text.empty();
         position += text.size(), text = dtpXMLElement::getChildElement(action, position)) {
        dtpXMLElement child;
        child.setString(text);
        const std::wstring& layerName = child.getAttrValue(L"name");
        unsigned long row = 0;
        while (row < model->size() && model->getLayerName(row) != layerName) ++row;
        // The search ran past the last row: the model has no layer of that name.
        if (row == model->size()) continue;

        const std::wstring& versionID = child.getAttrValue(L"versionID");
        if (versionID.empty()) continue;
        const dtpVersionDetail version = getVersionDetail(versionID);
        // A detail without an ID means the version was not found.
        if (version.versionID.empty()) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "Problem with versionID %ls", versionID.c_str());
            continue;
        }

        // Begins with what the layer uses now, so that only real differences count as a change.
        LayerVersionDetails change(model->getUsedVersionID(row).objectID, model->getUsedContextID(row),
                                   model->getUsedWorkspaceID(row));
        bool changed = false;
        // A new version brings its own context and workspace along.
        if (versionID != change.versionID) {
            change.versionID = versionID;
            change.context = version.context;
            change.workspace = version.workspace;
            changed = true;
        }
        // Compared after the version was taken over, so an explicit workspace wins: a layer moved
        // to version 7 of workspace B with "workspaceID" C ends with version 7, its context and
        // workspace C. Naming B would add no change.
        const dtpWorkspaceID workspace = child.getWorkspaceID(L"workspaceID");
        if (!workspace.empty() && workspace.compare(change.workspace) != 0) {
            change.workspace = workspace;
            changed = true;
        }
        // Counts only for a row that has a context override, and is then enough by itself to send
        // the layer to the document.
        if (readFlag(child, L"contextOverride") && model->getHasContextOverride(row)) {
            change.contextOverride = true;
            changed = true;
        }
        // When two children name the same layer, the later one that holds a change replaces the
        // earlier.
        if (changed) changes.insert_or_assign(layerName, change);
    }
    if (changes.empty()) return;

    // Only a present "updatePlacedValues" can turn the update of placed values off.
    bool updatePlacedValues = true;
    if (element.hasAttrKey(L"updatePlacedValues")) updatePlacedValues = readFlag(element, L"updatePlacedValues");
    // "keepMatching" matters only while values are updated: with "updatePlacedValues" false and
    // "keepMatching" true the rule is still kDontUpdateValues.
    dtpPageItem::DataUpdateRule rule = dtpPageItem::kUpdateValues;
    if (!updatePlacedValues) {
        rule = dtpPageItem::kDontUpdateValues;
    } else if (readFlag(element, L"keepMatching")) {
        rule = dtpPageItem::kKeepMatchingValues;
    }
    fDocument->layerAction(changes, readFlag(element, L"tryTable"), rule, false);
    // Reads the model again after the layer action, because reply takes the layers' state from it.
    initModel();
}

std::wstring dtpXMLLayerVersionController::reply() {
    const dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    dtpXMLElement mapping;
    mapping.setElement(getElementName(), true);
    mapping.setAttrValue(L"publicationName", model->getUsedPublicationName());
    std::wstring text = mapping.toString(dtpXMLElement::OpenTag);
    for (unsigned long row = 0; row < model->size(); ++row) {
        dtpXMLElement layer;
        layer.setElement(L"layer", true);
        layer.setAttrValue(L"name", model->getLayerName(row));
        layer.setAttrValue(L"versionID", model->getUsedVersionID(row).objectID);
        layer.setAttrValue(L"contextID", model->getUsedContextID(row));
        layer.setAttrValue(L"workspaceID", model->getUsedWorkspaceID(row));
        layer.setAttrValue(L"contextOverride", model->getHasContextOverride(row), false);
        layer.setAttrValue(L"locked", model->isLayerLocked(row), false);
        text += layer.toString(dtpXMLElement::EmptyElement) + L"\n";
    }
    return text + mapping.toString(dtpXMLElement::CloseTag);
}
