#include "generic/dtpPlaceData.h"

#include "generic/PlacePositionData.h"

#include <algorithm>

namespace {

// The attribute-reference text that marks a template section's pseudo reference.
constexpr const wchar_t* kTemplateSectionReference = L"varel.pseudoTemplateSectionReference";

// How far above the page bottom a destination clamped to the page stops.
constexpr double kBottomClearance = 0.001;

// The value of the per-item getters past the last item; made on first use.
const dtpKARNObjectRef& emptyObjectRef() {
    static const dtpKARNObjectRef empty;
    return empty;
}

const dtpAttribID& emptyAttribID() {
    static const dtpAttribID empty;
    return empty;
}

const dtpPlaceData::VariantData& emptyVariant() {
    static const dtpPlaceData::VariantData empty;
    return empty;
}

bool sameItem(const dtpPlaceData::VectorData& a, const dtpPlaceData::VectorData& b) {
    return a.objectRef == b.objectRef && a.attribID.attribIDCompare(b.attribID) == 0 && a.textType == b.textType;
}

}  // namespace

bool dtpPlaceData::ColumnBalancingData::operator==(const ColumnBalancingData& other) const {
    return previousColumnHandlingModel == other.previousColumnHandlingModel &&
           columnHandlingModel == other.columnHandlingModel && balanceGapMillimetres == other.balanceGapMillimetres &&
           balanceGapPoints == other.balanceGapPoints && balanceStartY == other.balanceStartY &&
           balancingOn == other.balancingOn && firstMountObject == other.firstMountObject &&
           firstSectionObjectID == other.firstSectionObjectID && outOfSpace == other.outOfSpace;
}

void dtpPlaceData::ColumnBalancingData::resetSettings() {
    previousColumnHandlingModel = 0;
    columnHandlingModel = 0;
    balanceGapMillimetres = 0;
    balanceGapPoints = 0;
    balanceStartY = 0;
    firstMountObject = dtpKARNObjectRef();
    firstSectionObjectID.clear();
    balancingOn = false;
    outOfSpace = false;
}

void dtpPlaceData::ColumnBalancingData::copySettings(const ColumnBalancingData& other) {
    previousColumnHandlingModel = other.previousColumnHandlingModel;
    columnHandlingModel = other.columnHandlingModel;
    balanceGapMillimetres = other.balanceGapMillimetres;
    balanceGapPoints = other.balanceGapPoints;
    balanceStartY = other.balanceStartY;
    firstMountObject = other.firstMountObject;
    firstSectionObjectID = other.firstSectionObjectID;
    balancingOn = other.balancingOn;
    outOfSpace = other.outOfSpace;
}

dtpPlaceData::dtpPlaceData() {
    init();
}

dtpPlaceData::dtpPlaceData(const dtpPlaceData& other) = default;

dtpPlaceData::~dtpPlaceData() = default;

dtpPlaceData::dtpPlaceData(const std::wstring& text) {
    init();
    dtpXMLElement element;
    element.parseHierarchy(text);
    *this = dtpPlaceData(element);
}

dtpPlaceData& dtpPlaceData::operator=(const dtpPlaceData& other) {
    if (this == &other) return *this;
    snapToColumn = other.snapToColumn;
    placeInGalley = other.placeInGalley;
    useFreeSpace = other.useFreeSpace;
    overrideDefaultTemplate = other.overrideDefaultTemplate;
    placeExportConfiguration = other.placeExportConfiguration;
    multiPlaceGap = other.multiPlaceGap;
    preMountGapAdjust = other.preMountGapAdjust;
    context = other.context;
    versionObjectIDs = other.versionObjectIDs;
    destLocation = other.destLocation;
    items = other.items;
    mountSource = other.mountSource;
    mountType = other.mountType;
    forceUpdate = other.forceUpdate;
    dontUpdateValue = other.dontUpdateValue;
    plannedPage = other.plannedPage;
    cellLeft = other.cellLeft;
    cellTop = other.cellTop;
    cellRight = other.cellRight;
    cellBottom = other.cellBottom;
    cellID = other.cellID;
    defaultText = other.defaultText;
    deleteBefore = other.deleteBefore;
    deleteAfter = other.deleteAfter;
    repeatSeparator = other.repeatSeparator;
    assetSizeOption = other.assetSizeOption;
    assetSizeValue = other.assetSizeValue;
    itemCursor = other.itemCursor;
    sectionObjectID = other.sectionObjectID;
    sectionIndex = other.sectionIndex;
    autopageMountObject = other.autopageMountObject;
    continuationNotesDocument = other.continuationNotesDocument;
    continuationNotesSpreadNo = other.continuationNotesSpreadNo;
    continuationNotesPosition = other.continuationNotesPosition;
    fixedPosition = other.fixedPosition;
    layer = other.layer;
    workspace = other.workspace;
    layerMissmatchState = other.layerMissmatchState;
    requireAll = other.requireAll;
    tagType = other.tagType;
    versionDetail = other.versionDetail;
    repeatOptions = other.repeatOptions;
    columnBalancing.copySettings(other.columnBalancing);
    versionList = other.versionList;
    variantCursor = other.variantCursor;
    variants = other.variants;
    return *this;
}

bool dtpPlaceData::operator==(const dtpPlaceData& other) const {
    return snapToColumn == other.snapToColumn && placeInGalley == other.placeInGalley &&
           overrideDefaultTemplate == other.overrideDefaultTemplate && useFreeSpace == other.useFreeSpace &&
           placeExportConfiguration == other.placeExportConfiguration && multiPlaceGap == other.multiPlaceGap &&
           preMountGapAdjust == other.preMountGapAdjust && context.id == other.context.id &&
           versionObjectIDs == other.versionObjectIDs && destLocation.x == other.destLocation.x &&
           destLocation.y == other.destLocation.y && mountSource == other.mountSource &&
           plannedPage == other.plannedPage && cellLeft == other.cellLeft && cellTop == other.cellTop &&
           cellRight == other.cellRight && cellBottom == other.cellBottom && cellID == other.cellID &&
           defaultText == other.defaultText && deleteBefore == other.deleteBefore &&
           deleteAfter == other.deleteAfter && repeatSeparator == other.repeatSeparator &&
           assetSizeOption == other.assetSizeOption && assetSizeValue == other.assetSizeValue &&
           itemCursor == other.itemCursor && sectionObjectID == other.sectionObjectID &&
           sectionIndex == other.sectionIndex && autopageMountObject == other.autopageMountObject &&
           fixedPosition == other.fixedPosition && workspace.id == other.workspace.id &&
           layerMissmatchState == other.layerMissmatchState && requireAll == other.requireAll &&
           tagType == other.tagType && repeatOptions == other.repeatOptions &&
           std::equal(items.begin(), items.end(), other.items.begin(), other.items.end(), sameItem) &&
           columnBalancing == other.columnBalancing;
}

void dtpPlaceData::init() {
    snapToColumn = false;
    placeInGalley = false;
    useFreeSpace = false;
    overrideDefaultTemplate = false;
    multiPlaceGap = 0;
    preMountGapAdjust = 0;
    forceUpdate = false;
    dontUpdateValue = false;
    fixedPosition = false;
    layerMissmatchState = LAYERS_NOT_TESTED;
    itemLimit = 0;
    placeExportConfiguration = false;
    variantCursor = 0;
    mountType = NO_TEMPLATE;
    continuationNotesDocument = nullptr;
    continuationNotesSpreadNo = 1;
    continuationNotesPosition = 0;
    deleteBefore = 0;
    deleteAfter = 0;
    requireAll = false;
    tagType = NO_TAG;
    assetSizeOption = 4;
    assetSizeValue = 0;
    sectionIndex = 0;
    columnBalancing.resetSettings();
    itemCursor = 0;
    pagePlaceData = dtpPagePlaceData();
}

void dtpPlaceData::init(const dtpContextID& contextID) {
    items.clear();
    versionObjectIDs.clear();
    itemCursor = 0;
    layerMissmatchState = LAYERS_NOT_TESTED;
    itemLimit = 0;
    context = contextID;
}

void dtpPlaceData::init(const dtpVersionDetail& version) {
    items.clear();
    versionObjectIDs.clear();
    itemCursor = 0;
    layerMissmatchState = LAYERS_NOT_TESTED;
    versionDetail = version;
    if (!version.versionID.empty()) versionObjectIDs.push_back(version.versionID);
}

void dtpPlaceData::appendItem(const dtpKARNObjectRef& object) {
    items.emplace_back(object, dtpAttribID(), dtpAttribID(), OBJECT_TEXT);
}

void dtpPlaceData::appendItem(const dtpKARNObjectRef& object, const dtpAttribID& attribute, TextType type) {
    items.emplace_back(object, attribute, dtpAttribID(), type);
}

void dtpPlaceData::appendItem(const dtpKARNObjectRef& object, const dtpAttribID& attribute, TextType type,
                              const dtpAttribID& reference) {
    items.emplace_back(object, attribute, reference, type);
}

void dtpPlaceData::clearItemList() {
    items.clear();
    itemCursor = 0;
}

dtpPlaceData::VectorData* dtpPlaceData::currentItem() {
    return itemCursor < items.size() ? &items[itemCursor] : nullptr;
}

const dtpPlaceData::VectorData* dtpPlaceData::currentItem() const {
    return itemCursor < items.size() ? &items[itemCursor] : nullptr;
}

const dtpKARNObjectRef& dtpPlaceData::getObjectRef() const {
    const VectorData* item = currentItem();
    return item != nullptr ? item->objectRef : emptyObjectRef();
}

dtpPlaceData::TextType dtpPlaceData::getTextType() const {
    const VectorData* item = currentItem();
    return item != nullptr ? item->textType : OBJECT_TEXT;
}

const dtpAttribID& dtpPlaceData::getAttribID() const {
    const VectorData* item = currentItem();
    return item != nullptr ? item->attribID : emptyAttribID();
}

const dtpAttribID& dtpPlaceData::getReferenceID() const {
    const VectorData* item = currentItem();
    return item != nullptr ? item->referenceID : emptyAttribID();
}

void dtpPlaceData::attribIsTemplate() {
    VectorData* item = currentItem();
    if (item != nullptr && item->textType == ATTRIBUTE_TEXT) item->textType = ATTRIBUTE_AS_TEMPLATE_TEXT;
}

void dtpPlaceData::setPriceNumber(int priceNumber) {
    if (VectorData* item = currentItem()) item->attribID.setPriceNumber(priceNumber);
}

void dtpPlaceData::setTransformationID(const dtpTransformation::ID& transformationID) {
    if (VectorData* item = currentItem()) item->attribID.setTransformationID(transformationID);
}

void dtpPlaceData::setReferenceSource(const std::wstring& source) {
    VectorData* item = currentItem();
    if (item == nullptr) return;
    if (source == kTemplateSectionReference) {
        item->attribID.setAttributeRef(source);
    } else {
        item->attribID.setSourceRef(source, L"");
    }
}

void dtpPlaceData::addVersionObjectID(const std::wstring& versionObjectID) {
    layerMissmatchState = LAYERS_NOT_TESTED;
    if (!versionObjectID.empty()) versionObjectIDs.push_back(versionObjectID);
}

void dtpPlaceData::addVariant(const std::wstring& variantLayer, const std::wstring& versionID,
                              const dtpContextID& variantContext) {
    variants.push_back(VariantData{variantLayer, versionID, variantContext});
}

const dtpPlaceData::VariantData& dtpPlaceData::getFirstVariant() {
    if (variants.empty()) return emptyVariant();
    variantCursor = 0;
    return variants.front();
}

const dtpPlaceData::VariantData& dtpPlaceData::getNextVariant() {
    ++variantCursor;
    return variantCursor < variants.size() ? variants[variantCursor] : emptyVariant();
}

void dtpPlaceData::setMountOptions(bool snap, bool galley, bool freeSpace, double gap) {
    snapToColumn = snap;
    placeInGalley = galley;
    useFreeSpace = freeSpace;
    multiPlaceGap = gap;
}

double dtpPlaceData::increaseDestLocationByGap(const dtpPagePlaceData& page, double gap) {
    destLocation.y += gap;
    if (!(destLocation.y > page.bottom)) return gap;
    const double unclamped = destLocation.y;
    destLocation.y = page.bottom - kBottomClearance;
    return gap - (unclamped - destLocation.y);
}

void dtpPlaceData::decreaseDestLocationByGap(const dtpPagePlaceData& page, double gap) {
    destLocation.y -= gap;
    if (page.top > destLocation.y) destLocation.y = page.top;
}

void dtpPlaceData::setSectionInfo(const dtpKARNObjectRef& section, unsigned long index) {
    sectionObjectID = section.objectID;
    sectionIndex = index;
}

void dtpPlaceData::useContinuationNotes(dtpDocumentHelper* document, int spreadNo,
                                        dtpMount::ContinuationNotesPosition position) {
    continuationNotesDocument = document;
    continuationNotesSpreadNo = spreadNo;
    continuationNotesPosition = position;
}
