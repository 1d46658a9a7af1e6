// The frames that cells make themselves: asset frames per version layer, note frames on the
// note layer and text-marker frames, each the size of its cell or of a note.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemAssetNew.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextNew.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

// Gives a cell its own frames on the page and registers them with the document. The mount methods
// follow one course: choose a layer or a page template frame, make or copy the frames, fill them,
// then hand them together with the request to fDocument.markPlacedItems. Assets and newly made
// text markers take their size from the cell through createPageItem, notes have a fixed size, and
// copied markers come from the page template's document. The request is altered on the way, in its
// item list or its versionDetail, so a caller gets it back changed.
DTP_LOG_AS_PART_OF("dtpFlatPlanHandler.cpp");

namespace {

// Points each side of a note frame.
constexpr double kNoteSize = 150;
constexpr double kDoneNoteTint = 50;
constexpr double kOpenNoteTint = 100;
constexpr int kDonePlanNote = 2;
const dtpKARNPageItemDataHolder::AssetSizeOption kCellAssetSizeOption{4};

// Touching counts as overlapping.
bool overlaps(const dtpPageTemplateFrameData& frame, const dtpPlaceData& request) {
    // Both ends of each range are inclusive: a frame at x 10 with width 20 ends at 30 and still
    // meets a cell whose left edge is 30. Frame and cell must therefore be given in the same unit.
    return frame.x <= request.cellRight && frame.x + frame.width >= request.cellLeft && frame.y <= request.cellBottom &&
           frame.y + frame.height >= request.cellTop;
}

// The first frame of the page template of one of the types that overlaps the cell.
const dtpPageTemplateFrameData* overlappingFrame(const dtpPageTemplateFrameData& pageTemplate,
                                                 const dtpPlaceData& request, int type, int otherType) {
    for (const dtpPageTemplateFrameData& frame : pageTemplate.children) {
        // Where several frames match, the order of the children decides, not the size of the
        // overlap. The pointer leads into pageTemplate and is valid only as long as its children
        // stay unchanged.
        if ((frame.frameType == type || frame.frameType == otherType) && overlaps(frame, request)) return &frame;
    }
    return nullptr;
}

// The document layer of the version's first mapping that it owns itself; empty when none.
std::wstring firstOwnedLayer(const dtpVersionDetail& version) {
    for (const auto& [templateLayer, mapping] : version.layerMappings) {
        // A version can list mappings that belong to another version; these are passed over, so
        // that a version is only given a layer of its own.
        if (mapping.ownerVersionID == version.versionID) return mapping.documentLayer;
    }
    return L"";
}

std::wstring firstLayer(const dtpDocumentHelper* helper) {
    if (!helper) return L"";
    const std::set<std::wstring> layers = helper->getLayers(false);
    // The set is sorted by name, so the first layer is the lowest name and says nothing about
    // stacking: of "Text" and "Images" it is "Images".
    return layers.empty() ? L"" : *layers.begin();
}

// The frame's item data lists the request's versions.
void applyVersions(dtpPageItem& frame, const dtpPlaceData& request) {
    // The holder is a working copy of the item data; the frame sees the change only once it is
    // written back, which is done only when setAppliedVersionList reports success.
    dtpKARNPageItemDataHolder data(frame.getKARNPageItemData());
    if (dtpPageItem::setAppliedVersionList(data, request)) frame.setKARNPageItemData(data);
}

bool insertText(dtpPageItem& frame, const std::wstring& text) {
    // A frame that is not a text frame gives false here, just like a failed insertion.
    auto* textFrame = dynamic_cast<dtpPageItemText*>(&frame);
    return textFrame && textFrame->insertText(text, 0, 0);
}

}  // namespace

// Makes one frame for each layer the versions own and places the request in it. True means that
// every layer got its frame; after the call request.versionDetail still holds the owner of the
// last layer.
bool dtpFlatPlanHandler::mountAsset(const dtpVersionDetailList& versions, dtpPlaceData& request) {
    std::vector<std::wstring> layers = versions.getFirstOwnedLayers();
    if (layers.empty()) {
        // A substitute layer is looked for only when there is exactly one version, since with
        // several it would be open whose layer it is. The layer of an overlapping image or object
        // frame comes first, then the document's first layer.
        if (versions.size() != 1) return false;
        std::wstring layer;
        if (const dtpPageTemplateFrameData* frame =
                overlappingFrame(fPageTemplate, request, dtpKARNPageItemDataHolder::IMAGE_LOCATION,
                                 dtpKARNPageItemDataHolder::OBJECT_LOCATION)) {
            if (const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(frame->pageItem, 0))
                layer = item->getLayerName();
        }
        if (layer.empty()) layer = firstLayer(fDocumentHelper);
        if (layer.empty()) return false;
        layers.push_back(layer);
    }

    bool result = true;
    std::vector<std::unique_ptr<dtpPageItem>> placed;
    for (const std::wstring& layer : layers) {
        // Set anew for each layer before the frame is made, because place() below works from this
        // same request.
        request.versionDetail = versions.getDocumentLayerOwner(layer);
        std::unique_ptr<dtpPageItem> frame(createPageItem(request, true, layer));
        dtpKARNPageItemDataHolder data(frame->getKARNPageItemData());
        data.setAssetSizeOption(kCellAssetSizeOption, nullptr);
        frame->setKARNPageItemData(data);
        if (frame->place(request))
            placed.push_back(std::move(frame));
        else
            result = false;
    }
    // Marking is all or nothing: if one of three layers fails, none of the frames is marked. The
    // raw pointers are borrowed from placed, which has to outlive the call.
    if (result) {
        std::vector<dtpPageItem*> frames;
        for (const auto& frame : placed) frames.push_back(frame.get());
        fDocument.markPlacedItems(request, frames, versions);
    }
    return result;
}

void dtpFlatPlanHandler::mountNote(std::wstring text, dtpKARNObjectRef noteRef, dtpPlaceData& request,
                                   const dtpVersionDetailList& versions, const std::wstring& layer, int noteState,
                                   std::wstring cellID) {
    // Nothing is returned to the caller, so a layer that takes no new items simply yields no note,
    // and the request keeps its item list as it was.
    if (!fDocument.canCreateOnLayer(layer, true)) return;
    const std::unique_ptr<dtpPageItemTextNew> frame = dtpPageFactory::createTextPageItem();
    const dtpLocation& at = request.destLocation;
    frame->setDocument(fDocument);
    frame->setLayer(layer, true);
    // The corner is in points: a note at (100, 200) reaches to (250, 350).
    frame->setLocation(at, at.x + kNoteSize, at.y + kNoteSize);
    if (!frame->create()) return;

    frame->insertText(text, 0, 0);
    // State 2 gets tint 50; every other state, 0 included, gets 100.
    frame->setFillColour(fAppData->noteColour, noteState == kDonePlanNote ? kDoneNoteTint : kOpenNoteTint);
    request.appendItem(noteRef);
    fDocument.markPlacedItems(request, {frame.get()}, versions);

    // Read only after markPlacedItems, so that anything the marking stored in the item data is not
    // overwritten by an older copy further down.
    dtpKARNPageItemDataHolder data(frame->getKARNPageItemData());
    // State 0 leaves both the status and the note's ID unset.
    if (noteState != 0) {
        data.statusRecord = noteState;
        data.noteID = cellID;
    }
    data.fitHeightToContent = true;
    frame->setKARNPageItemData(data);

    if (dtpPageItemTextHelper* textHelper = frame->getPageItemTextHelper()) textHelper->setIgnoreTextWrap();
    dtpPagePlaceData model;
    // The column's bottom is the limit handed to adjust. Without column data the note stays on the
    // page unadjusted, and only the log tells.
    if (fDocument.getColumnData(model, at, false))
        frame->adjust(model.bottom, nullptr);
    else
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed to get page info for note location");
}

bool dtpFlatPlanHandler::mountTextMarker(std::wstring text, const dtpVersionDetailList& versions,
                                         dtpPlaceData& request) {
    // The page template's document alone decides. When copying finds no suitable frame the result
    // is false; new frames are not made instead.
    return fPageTemplateDocument ? copyTextMarkerFrame(text, versions, request) : makeTextMarkerFrames(text, versions, request);
}

bool dtpFlatPlanHandler::makeTextMarkerFrames(const std::wstring& text, const dtpVersionDetailList& versions,
                                              dtpPlaceData& request) {
    // Added once, ahead of the loop, so that the frames of all versions are marked with the same
    // single text item.
    request.appendItem(dtpKARNObjectRef::Factory::createCellTextObjectRef(text), dtpAttribID(),
                       dtpPlaceData::TEXT_MARKER_TEXT);
    bool result = false;
    for (const dtpVersionDetail& version : versions) {
        std::wstring layer = firstOwnedLayer(version);
        // Only a lone version may fall back to the document's first layer; among several, one
        // without a layer of its own is logged and skipped while the others go on.
        if (layer.empty() && versions.size() == 1) layer = firstLayer(fDocumentHelper);
        if (layer.empty() || !fDocument.canCreateOnLayer(layer, true)) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Cannot add text marker for version %ls, on layer %ls\n",
                                   version.versionID.c_str(), layer.c_str());
            continue;
        }
        const std::unique_ptr<dtpPageItem> frame(createPageItem(request, false, layer));
        // createPageItem returns its object whatever create() answered, so a frame with nothing
        // behind it in the layout is caught here.
        if (!frame->getPageItemHelper()) continue;
        applyVersions(*frame, request);
        result = insertText(*frame, text);
        fDocument.markPlacedItems(request, {frame.get()}, versions);
    }
    return result;
}

bool dtpFlatPlanHandler::copyTextMarkerFrame(const std::wstring& text, const dtpVersionDetailList& versions,
                                             dtpPlaceData& request) {
    const dtpPageTemplateFrameData* frame = overlappingFrame(
        fPageTemplate, request, dtpKARNPageItemDataHolder::TEXT_LOCATION, dtpKARNPageItemDataHolder::OBJECT_LOCATION);
    dtpDocumentHelper* templateHelper = fPageTemplateDocument->getDocumentHelper();
    if (!frame || !templateHelper) return false;
    std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(frame->pageItem, 0);
    if (!item || !item->getPageItemHelper()) return false;

    // The layer mapping comes from the request's own version IDs, not from the versions parameter,
    // which serves the marking only.
    const dtpVersionDetailList requested = dtpVersionInterface::it()->getMapping(request.versionObjectIDs);
    const auto layers = requested.getTemplateToDocLayerMapping({});
    dtpPagePlaceData model;
    fDocument.getColumnData(model, request.destLocation, false);
    dtpLocation templateLocation;
    templateHelper->getPageNCoordinates(templateHelper->getPageNumber(item->getPageItemHelper()->getPageIndex()),
                                        templateLocation);

    std::vector<dtpPageItem*> copies;
    // The shift is the distance between the two left edges: with model.left at 600 and the
    // template page starting at 0, the copy moves by 600.
    templateHelper->copyToDestination(model.pageIndex, 0, model.left - templateLocation.x, {item.get()},
                                      fDocumentHelper, layers, copies);
    // Takes over the copies, which are deleted on return; copies keeps plain pointers to them for
    // the loop and the marking.
    std::vector<std::unique_ptr<dtpPageItem>> owned(copies.begin(), copies.end());
    if (copies.empty()) return false;

    request.appendItem(dtpKARNObjectRef::Factory::createCellTextObjectRef(text), dtpAttribID(),
                       dtpPlaceData::TEXT_MARKER_TEXT);
    bool result = true;
    for (dtpPageItem* copy : copies) {
        // A copy that holds no text is left as it is and does not count against the result, but is
        // marked with the rest.
        if (!copy->getPageItemTextHelper()) continue;
        applyVersions(*copy, request);
        // insertText stands before the && so that later copies are still filled after one has
        // failed.
        result = insertText(*copy, text) && result;
    }
    fDocument.markPlacedItems(request, copies, versions);
    return result;
}

// The caller owns the returned frame. An empty layer name means that no layer is set on it.
dtpPageItem* dtpFlatPlanHandler::createPageItem(const dtpPlaceData& request, bool asset, const std::wstring& layer) {
    // Cell edges are in millimetres, locations in points: a cell 100 mm wide gives a frame of
    // about 283 points.
    const double width = fDocumentHelper ? fDocumentHelper->convertMillimetresToPoints(request.cellRight - request.cellLeft) : 0;
    const double height = fDocumentHelper ? fDocumentHelper->convertMillimetresToPoints(request.cellBottom - request.cellTop) : 0;
    const dtpLocation& at = request.destLocation;
    const auto make = [&](auto frame) -> dtpPageItem* {
        frame->setLocation(at, at.x + width, at.y + height);
        if (!layer.empty()) frame->setLayer(layer, true);
        frame->setDocument(fDocument);
        frame->create();
        return frame.release();
    };
    if (asset) return make(dtpPageFactory::createAssetPageItem());
    return make(dtpPageFactory::createTextPageItem());
}
