// The entry of every placement: the current item of the request chooses between property
// placement into one frame and object placement through one handler per object item.

#include "generic/placeHandling/dtpPlaceHandler.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemAssetNew.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemTextNew.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "generic/placeHandling/dtpGalleyPlaceHandler.h"
#include "generic/placeHandling/dtpLayoutPlaceHandler.h"


DTP_LOG_AS_PART_OF("dtpPlaceHandler.cpp");

#include <cwctype>

namespace {

constexpr const char* kFlow = "dtpPlaceHandler";

// Whether two names of an object type name the same type: a script may write the server's
// "PublicationSection" as "Publication Section", or in another case.
bool sameTypeName(const std::wstring& one, const std::wstring& other) {
    const auto folded = [](const std::wstring& name) {
        std::wstring out;
        for (const wchar_t c : name)
            if (c != L' ') out += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        return out;
    };
    return folded(one) == folded(other);
}

// Whether the server has the object under another type than the one the request names: then it
// is not the object asked for.
bool namedUnderAnotherType(const dtpObjectDetail& known, const dtpKARNObjectRef& object) {
    return known.isOK() && !known.object.objectID.empty() && !object.objectTypeID.empty() &&
           !known.object.objectTypeID.empty() && !sameTypeName(known.object.objectTypeID, object.objectTypeID);
}

// Told as a plan the server does not give is told: the object named, with the server's reason
// when it gave one, or the type the server has it as.
void tellNotGiven(const dtpObjectDetail& known, const dtpKARNObjectRef& object) {
    dtpObjectDetail refused = known;
    refused.object = object;
    if (refused.isOK())
        refused.status = namedUnderAnotherType(known, object)
                             ? L"the server has " + object.objectID + L" as a " + known.object.objectTypeID
                             : std::wstring();
    dtpFlatPlanHandler::planGiven(refused);
}

// The side of a new property frame, points.
constexpr double kNewFrameSize = 100;

// What the size options of a new property frame mean.
enum AssetSizeOption : int {
    kWidthOption = 0,
    kHeightOption = 1,
    kColumnsOption = 3,
    kWidthOption2 = 6,
    kHeightOption2 = 7,
};

// The frames property placement fills: text or graphic frames, also inside groups and in the
// tables of text, never groups themselves, never on master spreads.
dtpPageItemFilter propertyFrameFilter(bool asAsset) {
    dtpPageItemFilter filter;
    filter.includeText = !asAsset;
    filter.includeGraphics = asAsset;
    filter.includeGroups = false;
    filter.includeTables = true;
    filter.descendGroups = true;
    filter.hostLayoutTest = true;
    filter.includeMasterSpreads = false;
    return filter;
}

// Makes the new frame of either kind; null when the host refuses it.
template <class NewFrame>
std::unique_ptr<dtpPageItem> createFrame(std::unique_ptr<NewFrame> frame, const dtpLocation& location, double right,
                                         double bottom, dtpDocument& destination, const std::wstring& layer) {
    frame->setLocation(location, right, bottom);
    frame->setDocument(destination);
    frame->setLayer(layer, false);
    if (!frame->create()) return nullptr;
    return frame;
}

// Only a publication template's layers follow the versions of its first placement: any other
// document needs no read of the versions' mapping, nor a refusal of one told. False when the
// mapping could not be read (told once): the template stays a template and nothing is placed.
bool followPublicationTemplate(dtpDocument& destination, const dtpPlaceData& request) {
    if (!dtpPlaceHandler::isPublicationTemplate(destination)) return true;
    const unsigned long failedBefore = dtpFailedRequests::it().failedCalls();
    const dtpVersionDetailList versions = dtpVersionInterface::it()->getMapping(request.versionObjectIDs);
    if (dtpFailedRequests::it().failedSince(failedBefore)) return false;
    dtpPlaceHandler::checkPublicationTemplate(destination, versions);
    return true;
}

}  // namespace

bool dtpPlaceHandler::place(dtpDocument& destination, dtpPlaceData& request, std::wstring layerName) {
    if (request.itemCursor >= request.items.size()) return false;
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);

    dtpPlaceData::TextType type = request.getTextType();
    if (type == dtpPlaceData::ASSET_TEXT) return placeProperty(destination, request, true, layerName);
    // An asset object dropped without template is placed as its image.
    if (request.mountType == dtpPlaceData::NO_TEMPLATE &&
        dtpDBInterface::it()->getObjectTypeKind(request.getObjectRef()) == dtpDBInterface::AssetKind)
        type = dtpPlaceData::ASSET_TEXT;

    switch (type) {
        case dtpPlaceData::ATTRIBUTE_TEXT:
        case dtpPlaceData::TABLE_TEXT:
        case dtpPlaceData::ATTRIBUTE_GROUP_TEXT:
        case dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT:
            return placeProperty(destination, request, false, layerName);
        case dtpPlaceData::ASSET_TEXT:
            return placeProperty(destination, request, true, layerName);
        default:
            return placeObject(destination, request);
    }
}

bool dtpPlaceHandler::placeProperty(dtpDocument& destination, dtpPlaceData& request, bool asAsset,
                                    const std::wstring& layerName) {
    const dtpPageItemFilter filter = propertyFrameFilter(asAsset);
    std::unique_ptr<dtpPageItem> frame =
        dtpPageFactory::findPageItemAt(destination, request.destLocation, filter, layerName);
    bool created = false;
    if (!frame) {
        if (!destination.canCreateOnLayer(request.layer, false)) return false;
        createPropertyPageItem(request, destination, asAsset, frame);
        if (!frame) return false;
        created = true;
    }

    // Objects, unlike attributes, are placed in a version.
    bool versionCheck = false;
    const dtpKARNObjectRef attributeRef = dtpKARNObjectRef::Factory::createAttributeObjectRef(dtpAttribID());
    if (request.itemCursor < request.items.size() && !request.getObjectRef().empty() &&
        request.getObjectRef().objectTypeID != attributeRef.objectTypeID) {
        if (!followPublicationTemplate(destination, request)) {
            if (created) frame->destroy();
            return false;
        }
        versionCheck = true;
    }

    const std::wstring layer = frame->getLayerName();
    const std::wstring& version = request.versionDetail.versionID;
    const dtpLayerMap mounted = destination.getMountedLayerVersionData();
    if (layerCarriesOtherVersion(mounted, layer, version)) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLayerMismatchKey", dtpLog::Error);
        if (created) frame->destroy();
        return false;
    }
    if (version.empty() && versionCheck)
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoVersionMountedKey", dtpLog::Error);

    dtpPlaceData placed(request);
    if (!frame->place(request)) return false;

    dtpDocumentHelper* helper = destination.getDocumentHelper();
    if (versionCheck && helper != nullptr) {
        // The frame joins the placement the object already has in the document.
        std::set<dtpPageItem*> earlier;
        helper->getMountedItems(earlier, placed.getObjectRef());
        if (!earlier.empty()) {
            const dtpKARNPlaceDataHolder record = (*earlier.begin())->getPlaceDataHolder();
            placed.destLocation = dtpLocation{record.x, record.y};
            releasePageItemSet(earlier);
        }
        helper->markPlacedItems(placed, {frame.get()}, {});
    }
    request.itemCursor = request.items.size();
    frame->resyncPageItem(nullptr);
    return true;
}

void dtpPlaceHandler::createPropertyPageItem(dtpPlaceData& request, dtpDocument& destination, bool asAsset,
                                             std::unique_ptr<dtpPageItem>& frame) {
    dtpPagePlaceData model;
    destination.getColumnData(model, request.destLocation, false);
    applyBalanceBottom(request, model);

    const dtpLocation& location = request.destLocation;
    double x = location.x;
    const std::size_t column = findColumnAt(model, x);
    if (column < model.columns.size() && request.snapToColumn) x = model.columns[column].left;
    double right = x + kNewFrameSize;
    double bottom = location.y + kNewFrameSize;

    const double value = request.assetSizeValue;
    switch (request.assetSizeOption) {
        case kWidthOption:
        case kWidthOption2:
            if (value > 0) right = x + value;
            break;
        case kHeightOption:
        case kHeightOption2:
            if (value > 0) bottom = location.y + value;
            break;
        case kColumnsOption: {
            // Whole columns up to the page's count; compared before converting, so that no value
            // read from a request can overflow the conversion.
            const double columns = static_cast<double>(model.columns.size());
            if (!model.columns.empty() && value > 0 && value < columns + 1) {
                // The frame spans the columns from its left edge; the option is used up.
                const std::size_t lastColumn = static_cast<std::size_t>(static_cast<long>(value - 1));
                right = x + (model.columns[lastColumn].right - model.columns.front().left);
                request.assetSizeOption = kWidthOption;
            }
            break;
        }
        default:
            break;
    }

    const dtpLocation topLeft{x, location.y};
    std::unique_ptr<dtpPageItem> made =
        asAsset ? createFrame(dtpPageFactory::createAssetPageItem(), topLeft, right, bottom, destination, request.layer)
                : createFrame(dtpPageFactory::createTextPageItem(), topLeft, right, bottom, destination, request.layer);
    if (made) frame = std::move(made);
}

bool dtpPlaceHandler::placeObject(dtpDocument& destination, dtpPlaceData& request) {
    const int limit = request.itemLimit;
    if (!followPublicationTemplate(destination, request)) return false;
    if (request.itemCursor >= request.items.size()) return true;

    bool ok = true;
    int count = 0;
    for (;;) {
        if (!ok) return false;
        if (limit != 0 && ++count > limit) return true;
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "Mount start\n");
        dtpKARNLogicEvent::it()->beforeMount(request, destination);

        std::unique_ptr<dtpCachedDoc> templateDoc;
        if (!openDocFromCache(request, templateDoc, destination)) return false;
        if (templateDoc->getDocumentHelper() == nullptr) return false;
        if (dtpDocumentHelper* helper = destination.getDocumentHelper()) helper->refreshAllLayers();

        std::unique_ptr<dtpPlaceHandler> handler = createHandler(*templateDoc, destination, request);
        const dtpKARNObjectRef& object = request.getObjectRef();
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "placing %ls-%ls at %f/%f\n",
                             object.objectID.c_str(), object.objectTypeID.c_str(), request.destLocation.x,
                             request.destLocation.y);
        dtpPagePlaceData pageModel;
        if (handler) {
            ok = handler->place();
            pageModel = handler->fPagePlaceData;
        } else {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "No handler for mount - next mount location may be wrong");
        }

        if (!request.placeInGalley) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "ended at %f/%f, increasing by %f\n",
                                 request.destLocation.x, request.destLocation.y, request.multiPlaceGap);
            request.increaseDestLocationByGap(pageModel, request.multiPlaceGap);
            if (dtpDocumentHelper* helper = destination.getDocumentHelper())
                request.columnBalancing.balanceGapPoints =
                    helper->convertMillimetresToPoints(request.columnBalancing.balanceGapMillimetres);
        }
        dtpKARNLogicEvent::it()->afterMount(request, destination, handler.get());
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "Mount done\n");
        handler.reset();
        templateDoc.reset();

        ++request.itemCursor;
        if (request.itemCursor >= request.items.size()) return ok;
    }
}

bool dtpPlaceHandler::openDocFromCache(dtpPlaceData& request, std::unique_ptr<dtpCachedDoc>& templateDoc,
                                       dtpDocument& destination) {
    const dtpObjectRetrievalInterface::FailureMark failures;
    templateDoc.reset(dtpCachedDoc::Factory::open(request, destination));
    if (templateDoc) return true;
    // Where the template was looked for is for the log; the alert says what happened in words.
    dtpLogMessage::info(__FILE__, __LINE__, __func__, "Template name: %ls Override default: %d Template path: %ls",
                        request.mountSource.c_str(), request.overrideDefaultTemplate ? 1 : 0,
                        dtpKARNUtils::getKARNAppDataHolder().templatePath.c_str());
    // A template the server did not send may well be there: the failed call was told where it
    // failed, and nothing is placed.
    if (failures.failedSince()) return false;
    // An object the server does not have (an unknown product, classification or type) finds no
    // template either: the server's own reason says why, not the template.
    const dtpKARNObjectRef object = request.getObjectRef();
    if (!object.objectID.empty()) {
        const dtpObjectDetail known =
            dtpObjectRetrievalInterface::it()->getObjectDetail(dtpObjectDetailRequest(request.versionDetail, object), false);
        if (failures.failedSince()) return false;
        if (!known.isOK() || known.object.objectID.empty() || namedUnderAnotherType(known, object)) {
            tellNotGiven(known, object);
            return false;
        }
    }
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoTemplateNotPlaced", dtpLog::Warning);
    return false;
}

bool dtpPlaceHandler::refusedAsAnotherType(const dtpObjectDetail& known, const dtpKARNObjectRef& object) {
    if (!namedUnderAnotherType(known, object)) return false;
    tellNotGiven(known, object);
    return true;
}

std::unique_ptr<dtpPlaceHandler> dtpPlaceHandler::createHandler(dtpDocument& templateDoc, dtpDocument& destination,
                                                                dtpPlaceData& request) {
    if (request.placeInGalley) return std::make_unique<dtpGalleyPlaceHandler>(templateDoc, destination, request);
    if (request.mountType == dtpPlaceData::SERVER_LAYOUT)
        return std::make_unique<dtpLayoutPlaceHandler>(templateDoc, destination, request, false);
    return std::make_unique<dtpModularPlaceHandler>(templateDoc, destination, request);
}
