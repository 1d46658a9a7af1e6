/*
 * Keeps the data attached to a page item and turns it into one XML element and back. Single values
 * become attributes of that element, while versions and cell references become child elements.
 * toString and fromString must stay in step: a field handled in one but not the other is lost on a
 * round trip. The getters settle fallbacks when asked, for context, workspace, master version and
 * scale, so the stored fields can differ from what they return. The version setters keep the
 * master version object and the version set together.
 */
#include "generic/dtpKARNPageItemDataHolder.h"

#include "generic/dtpKARNHolderChildren.h"
#include "generic/dtpKARNLogicCmdUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"

namespace {

// These names are the stored format. Changing one means that text written before no longer yields
// the value kept under the old name.
const std::wstring KARNPAGEDATA = L"KARNPAGEDATA";
const std::wstring VERSION = L"VERS";
const std::wstring CELLREFELEMENT = L"CELLREF";
const std::wstring REFTYPE_KEY = L"RT";

const std::wstring TEMPLATE_CONTEXT_MARKER = L"C";
const std::wstring WORKSPACE_MARKER = L"W";
const std::wstring OVERRIDEWORKSPACE_MARKER = L"OW";
// Used at three levels: for the object on the main element, for the id on each version child, and
// for the object on each cell reference child.
const std::wstring OBJ_MARKER = L"O";
const std::wstring OBJTYPE_MARKER = L"OT";
const std::wstring ATTRIB_MARKER = L"A";
const std::wstring NTH_MARKER = L"Nth";
const std::wstring DATASOURCE_MARKER = L"DS";
const std::wstring NODEFILTER_MARKER = L"NF";
const std::wstring TRANSFORMATION_MARKER = L"TFM";
const std::wstring CS_MARKER = L"CS";
const std::wstring KEEP_WITH_NEXT_MARKER = L"KWN";
const std::wstring D_MARKER = L"D";
const std::wstring FH_MARKER = L"FH";
const std::wstring ASO_MARKER = L"ASO";
const std::wstring AS_MARKER = L"AS";
const std::wstring AMS_MARKER = L"AMS";
const std::wstring MULTIACROSS_MARKER = L"MAA";
const std::wstring GA_MARKER = L"GA";
const std::wstring ROBJ_MARKER = L"RO";
const std::wstring ROBJTYPE_MARKER = L"ROT";
const std::wstring RVERSION_MARKER = L"RV";
const std::wstring MASTERVEROBJ_MARKER = L"MO";
const std::wstring MASTERVERCTX_MARKER = L"MC";
const std::wstring FRAMETYPE_MARKER = L"FT";
const std::wstring FRAMEORDER_MARKER = L"FO";
const std::wstring STATUSRECORD_MARKER = L"SR";
const std::wstring NOTEID_MARKER = L"NID";
const std::wstring MAXDIST_MARKER = L"MAX";
const std::wstring GAP_MARKER = L"GAP";
const std::wstring SECTIONID_MARKER = L"SID";
const std::wstring PARENT_OBJ_MARKER = L"PO";
const std::wstring PARENT_OBJTYPE_MARKER = L"POT";
const std::wstring FRAMEID_MARKER = L"FID";
const std::wstring ISLOCKED_MARKER = L"IL";
const std::wstring IMAGE_ALIGNMENT_MARKER = L"IA";
const std::wstring ALIGN_MOUNT_BOTTOM = L"AMB";
const std::wstring RIGHT_TO_LEFT = L"RTL";

// The options that place an asset at the fixed scale.
bool usesFixedScale(std::int32_t option) {
    return option == 5 || option == 9;
}

// Both limits are inside the range. A value that is not a number fails both comparisons and so
// counts as outside.
bool inScaleRange(double value) {
    return value >= dtpKARNPageItemDataHolder::MIN_SCALE && value <= dtpKARNPageItemDataHolder::MAX_SCALE;
}

int readInt(const dtpXMLElement& element, const std::wstring& key) {
    // Starts at 0 so that the result is defined even if the call stores nothing; readBool and
    // readDouble do the same with false and 0.
    int value = 0;
    element.getAttrValue(key, value);
    return value;
}

bool readBool(const dtpXMLElement& element, const std::wstring& key) {
    bool value = false;
    element.getAttrValue(key, value);
    return value;
}

double readDouble(const dtpXMLElement& element, const std::wstring& key) {
    double value = 0;
    element.getAttrValue(key, value);
    return value;
}

// Counterpart of readCellReference: the reference type, object and attribute id written here are
// the parts read there, so a change to one needs the same change in the other.
dtpXMLElement cellReferenceElement(const dtpReference& reference) {
    dtpXMLElement element;
    element.setElement(CELLREFELEMENT, true);
    element.setAttrValue(REFTYPE_KEY, reference.refType);
    element.setAttrValue(OBJ_MARKER, OBJTYPE_MARKER, reference.objectRef);
    reference.attribID.setXMLAttr(element);
    return element;
}

dtpReference readCellReference(const dtpXMLElement& element) {
    dtpReference reference;
    reference.refType = readInt(element, REFTYPE_KEY);
    reference.objectRef = element.getKARNObjectRef(OBJ_MARKER, OBJTYPE_MARKER);
    reference.attribID = dtpAttribID(element);
    return reference;
}

}  // namespace

// Parsing fills the holder on top of the default member values.
dtpKARNPageItemDataHolder::dtpKARNPageItemDataHolder(const std::wstring& text) {
    fromString(text);
}

// Compares the stored fields, not what the getters make of them. With a fixed-scale option, a
// scale below MIN_SCALE and a scale of 100 make two holders unequal although getAssetScale gives
// 100 for both. Contexts and workspaces count by their id alone. A new field has to be added here
// as well, or a change to it goes unnoticed.
bool dtpKARNPageItemDataHolder::operator==(const dtpKARNPageItemDataHolder& other) const {
    return versionSet == other.versionSet && object == other.object &&
           attribID.attribIDCompare(other.attribID) == 0 && referenceObject == other.referenceObject &&
           referenceVersion == other.referenceVersion && parentObject == other.parentObject &&
           keepWithNext == other.keepWithNext && deleteWhenNoContent == other.deleteWhenNoContent &&
           fitHeightToContent == other.fitHeightToContent && tileAcross == other.tileAcross &&
           maxDistance == other.maxDistance && gap == other.gap && sectionID == other.sectionID &&
           groupAlignment == other.groupAlignment && frameType == other.frameType &&
           frameOrder == other.frameOrder && statusRecord == other.statusRecord && noteID == other.noteID &&
           frameID == other.frameID && imageAlignment == other.imageAlignment &&
           alignMountBottom == other.alignMountBottom && rightToLeft == other.rightToLeft &&
           templateContext.id == other.templateContext.id &&
           masterVersionContext.id == other.masterVersionContext.id && workspace.id == other.workspace.id &&
           overrideWorkspace.id == other.overrideWorkspace.id && cellReferences == other.cellReferences &&
           masterVersionObjectID == other.masterVersionObjectID && locked == other.locked &&
           canSplit == other.canSplit && assetSizeOption == other.assetSizeOption &&
           assetScale == other.assetScale && assetMaxScale == other.assetMaxScale;
}

// Writes the main element with its attributes, then the versions, then the cell references.
std::wstring dtpKARNPageItemDataHolder::toString() const {
    // The term property and, below, the value mode have no attribute in the text, so a holder
    // carrying either would not get it back from fromString.
    if (attribID.termProperty != 0) {
        dtpAssert::method(__FILE__, __LINE__, __func__,
                          "dtpKARNPageItemDataHolder::toString() termproperty should be empty.");
    }
    if (attribID.valueMode != 0) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dtpKARNPageItemDataHolder::toString() mode should be empty.");
    }

    dtpXMLElement element;
    element.setElement(KARNPAGEDATA, true);
    element.setAttrValue(TEMPLATE_CONTEXT_MARKER, templateContext);
    element.setAttrValue(WORKSPACE_MARKER, workspace);
    element.setAttrValue(OVERRIDEWORKSPACE_MARKER, overrideWorkspace);
    element.setAttrValue(OBJ_MARKER, OBJTYPE_MARKER, object);
    element.setAttrValue(ATTRIB_MARKER, attribID.id);
    // The attribute id is taken apart into five attributes of the element; fromString hands the
    // same five names to one call to put it together again.
    element.setAttrValue(NTH_MARKER, attribID.priceNumber);
    element.setAttrValue(DATASOURCE_MARKER, attribID.sourceRef.id);
    element.setAttrValue(NODEFILTER_MARKER, attribID.sourceRef.nodeFilter);
    element.setAttrValue(TRANSFORMATION_MARKER, attribID.transformation.id);
    // The numeric options are written as plain numbers, so renumbering their values would change
    // the meaning of stored text.
    element.setAttrValue(CS_MARKER, static_cast<int>(canSplit));
    element.setAttrValue(KEEP_WITH_NEXT_MARKER, keepWithNext, false);
    element.setAttrValue(D_MARKER, deleteWhenNoContent, false);
    element.setAttrValue(FH_MARKER, fitHeightToContent, false);
    element.setAttrValue(ASO_MARKER, static_cast<int>(assetSizeOption));
    element.setAttrValue(AS_MARKER, assetScale);
    element.setAttrValue(AMS_MARKER, assetMaxScale);
    element.setAttrValue(MULTIACROSS_MARKER, tileAcross, false);
    element.setAttrValue(GA_MARKER, static_cast<int>(groupAlignment));
    element.setAttrValue(ROBJ_MARKER, ROBJTYPE_MARKER, referenceObject);
    element.setAttrValue(RVERSION_MARKER, referenceVersion);
    element.setAttrValue(MASTERVEROBJ_MARKER, masterVersionObjectID);
    element.setAttrValue(MASTERVERCTX_MARKER, masterVersionContext);
    element.setAttrValue(FRAMETYPE_MARKER, static_cast<int>(frameType));
    element.setAttrValue(FRAMEORDER_MARKER, static_cast<int>(frameOrder));
    element.setAttrValue(STATUSRECORD_MARKER, static_cast<int>(statusRecord));
    element.setAttrValue(NOTEID_MARKER, noteID);
    element.setAttrValue(MAXDIST_MARKER, maxDistance);
    element.setAttrValue(GAP_MARKER, gap);
    // Written as a long, the type fromString reads it with.
    element.setAttrValue(SECTIONID_MARKER, static_cast<long>(sectionID));
    element.setAttrValue(PARENT_OBJ_MARKER, PARENT_OBJTYPE_MARKER, parentObject);
    element.setAttrValue(FRAMEID_MARKER, frameID);
    element.setAttrValue(ISLOCKED_MARKER, locked, false);
    element.setAttrValue(IMAGE_ALIGNMENT_MARKER, static_cast<int>(imageAlignment));
    element.setAttrValue(ALIGN_MOUNT_BOTTOM, alignMountBottom, false);
    element.setAttrValue(RIGHT_TO_LEFT, rightToLeft, false);

    // Without children a single self-closing element is enough; otherwise the same element
    // supplies both the opening and the closing tag around them.
    if (versionSet.empty() && cellReferences.empty()) return element.toString(dtpXMLElement::EmptyElement);

    std::wstring text = element.toString(dtpXMLElement::OpenTag);
    // Each version gets a child of its own, which allows any number of them.
    for (const std::wstring& version : versionSet) {
        dtpXMLElement versionElement;
        versionElement.setElement(VERSION, true);
        versionElement.setAttrValue(OBJ_MARKER, version);
        text += versionElement.toString(dtpXMLElement::EmptyElement);
    }
    // The list is written in its own order, and fromString appends in the order read.
    for (const dtpReference& reference : cellReferences) {
        text += cellReferenceElement(reference).toString(dtpXMLElement::EmptyElement);
    }
    text += element.toString(dtpXMLElement::CloseTag);
    return text;
}

// Reads the attributes first and the children after them. Switches and numbers start from false or
// 0 on each call, so they do not keep a value from an earlier text.
void dtpKARNPageItemDataHolder::fromString(const std::wstring& text) {
    dtpXMLElement element;
    element.setString(text);

    element.getContextID(TEMPLATE_CONTEXT_MARKER, templateContext);
    element.getWorkspaceID(WORKSPACE_MARKER, workspace);
    element.getOverrideWorkspaceID(OVERRIDEWORKSPACE_MARKER, overrideWorkspace);
    element.getKARNObjectRef(OBJ_MARKER, OBJTYPE_MARKER, object);
    attribID = element.getPageItemDataHolderAttribID(ATTRIB_MARKER, NTH_MARKER, TRANSFORMATION_MARKER,
                                                     DATASOURCE_MARKER, NODEFILTER_MARKER);
    // Goes through the setter, so a stored number outside 0 to 2 becomes 0.
    setCanSplit(readInt(element, CS_MARKER));
    keepWithNext = readBool(element, KEEP_WITH_NEXT_MARKER);
    deleteWhenNoContent = readBool(element, D_MARKER);
    fitHeightToContent = readBool(element, FH_MARKER);
    // Option and scales are taken over as read, without the range check of setAssetSizeOption;
    // getAssetScale still replaces a fixed scale that is too small.
    assetSizeOption = AssetSizeOption{readInt(element, ASO_MARKER)};
    assetScale = readDouble(element, AS_MARKER);
    assetMaxScale = readDouble(element, AMS_MARKER);
    tileAcross = readBool(element, MULTIACROSS_MARKER);
    groupAlignment = readInt(element, GA_MARKER);
    element.getKARNObjectRef(ROBJ_MARKER, ROBJTYPE_MARKER, referenceObject);
    element.getAttrValue(RVERSION_MARKER, referenceVersion);
    element.getAttrValue(MASTERVEROBJ_MARKER, masterVersionObjectID);
    element.getContextID(MASTERVERCTX_MARKER, masterVersionContext);
    frameType = FrameType{readInt(element, FRAMETYPE_MARKER)};
    frameOrder = readInt(element, FRAMEORDER_MARKER);
    statusRecord = readInt(element, STATUSRECORD_MARKER);
    element.getAttrValue(NOTEID_MARKER, noteID);
    maxDistance = readDouble(element, MAXDIST_MARKER);
    gap = readDouble(element, GAP_MARKER);
    // The value is read into a long and then converted to the type of the field.
    long section = 0;
    element.getAttrValue(SECTIONID_MARKER, section);
    sectionID = section;
    element.getKARNObjectRef(PARENT_OBJ_MARKER, PARENT_OBJTYPE_MARKER, parentObject);
    element.getAttrValue(FRAMEID_MARKER, frameID);
    locked = readBool(element, ISLOCKED_MARKER);
    imageAlignment = readInt(element, IMAGE_ALIGNMENT_MARKER);
    alignMountBottom = readBool(element, ALIGN_MOUNT_BOTTOM);
    rightToLeft = readBool(element, RIGHT_TO_LEFT);

    // Both collections are only added to below, so without clearing them a second call would mix
    // the old entries with the new.
    versionSet.clear();
    cellReferences.clear();
    // Children with other names are passed over without an error.
    for (const dtpXMLElement& child : dtpKARNHolderChildren::read(text, element)) {
        if (child.name == VERSION) {
            const std::wstring& version = child.getAttrValue(OBJ_MARKER);
            // A version child without an id is dropped, so it cannot put an empty entry into the
            // set.
            if (!version.empty()) versionSet.insert(version);
        } else if (child.name == CELLREFELEMENT) {
            cellReferences.push_back(readCellReference(child));
        }
    }
}

// The whole value is stored even if the result is false, because only the ids are compared. The
// three setters that follow work in the same way.
bool dtpKARNPageItemDataHolder::setTemplateContextID(const dtpContextID& contextID) {
    const bool changed = templateContext.id != contextID.id;
    templateContext = contextID;
    return changed;
}

bool dtpKARNPageItemDataHolder::setMasterVersionContextID(const dtpContextID& contextID) {
    const bool changed = masterVersionContext.id != contextID.id;
    masterVersionContext = contextID;
    return changed;
}

bool dtpKARNPageItemDataHolder::setWorkspaceID(const dtpWorkspaceID& workspaceID) {
    const bool changed = workspace.id != workspaceID.id;
    workspace = workspaceID;
    return changed;
}

bool dtpKARNPageItemDataHolder::setOverrideWorkspaceID(const dtpWorkspaceID& workspaceID) {
    const bool changed = overrideWorkspace.id != workspaceID.id;
    overrideWorkspace = workspaceID;
    return changed;
}

const dtpContextID& dtpKARNPageItemDataHolder::getContextID() const {
    // The template's context wins if it is set. The result refers to a member, so it must not
    // outlive the holder and follows later changes to that member; it may be empty when neither
    // context is set.
    return templateContext.empty() ? masterVersionContext : templateContext;
}

// The override comes first, then the item's own workspace, then the main workspace. With override
// "B" and workspace "A" the result is "B"; clearing the override brings back "A".
dtpWorkspaceID dtpKARNPageItemDataHolder::getWorkspaceID() const {
    if (!overrideWorkspace.empty()) return overrideWorkspace;
    if (!workspace.empty()) return workspace;
    return dtpKARNLogicCmdUtils::getMainWorkspaceID();
}

// Stores all four parts and tells whether something changed, the version set included.
bool dtpKARNPageItemDataHolder::setVersionInformation(const std::wstring& masterVersionObject,
                                                      const dtpContextID& masterVersionContextID,
                                                      const dtpWorkspaceID& workspaceID,
                                                      const dtpContextID& templateContextID) {
    bool changed = masterVersionObjectID != masterVersionObject;
    masterVersionObjectID = masterVersionObject;
    // The setter stands before the "or" on purpose: with changed first, a true value would skip
    // the call and the new context would not be stored. The same holds for the next two lines.
    changed = setMasterVersionContextID(masterVersionContextID) || changed;
    changed = setWorkspaceID(workspaceID) || changed;
    changed = setTemplateContextID(templateContextID) || changed;
    // A set that already holds the master version is kept whole. With versions A and B, master A
    // leaves both in place, while master C replaces them with C alone and counts as a change.
    if (versionSet.contains(masterVersionObject)) return changed;
    versionSet.clear();
    versionSet.insert(masterVersionObject);
    return true;
}

void dtpKARNPageItemDataHolder::setVersionInformation(const dtpKARNPageItemDataHolder& other) {
    masterVersionContext = other.masterVersionContext;
    // Copies the workspace that is in effect for the other holder, so its override or the main
    // workspace may become the plain workspace here. This holder's own override is left alone and,
    // if set, still wins in getWorkspaceID.
    workspace = other.getWorkspaceID();
    templateContext = other.templateContext;
    if (&other != this) versionSet = other.versionSet;
    masterVersionObjectID = other.masterVersionObjectID;
}

// Clears the master version and the set together, as getMasterVersionObjectID would otherwise fall
// back to a version left in the set. Contexts and workspaces stay. The result is false if there
// was nothing to clear.
bool dtpKARNPageItemDataHolder::eraseVersionInformation() {
    const bool wasSet = !masterVersionObjectID.empty() || !versionSet.empty();
    masterVersionObjectID.clear();
    versionSet.clear();
    return wasSet;
}

void dtpKARNPageItemDataHolder::setCellOrigins(const dtpTable::Row::Cell& cell) {
    // Replaces the earlier references; a cell without references leaves the list empty.
    cellReferences = cell.references;
}

std::wstring dtpKARNPageItemDataHolder::getMasterVersionObjectID() const {
    if (!masterVersionObjectID.empty()) return masterVersionObjectID;
    // A lone version can stand in for a missing master version. With two or more there is no
    // telling which one is meant, so the result is empty.
    if (versionSet.size() == 1) return *versionSet.begin();
    return {};
}

void dtpKARNPageItemDataHolder::setCanSplit(int value) {
    // Accepts 0, 1 and 2; for example, 3 and -1 both become 0.
    canSplit = value >= 0 && value <= 2 ? value : 0;
}

// The option decides which of the two scales the value goes to, and the other scale keeps its old
// number. A null value changes the option alone.
void dtpKARNPageItemDataHolder::setAssetSizeOption(AssetSizeOption option, const double* value) {
    assetSizeOption = option;
    if (value == nullptr) return;
    if (usesFixedScale(option)) {
        // A value out of range is replaced, not moved to the nearest limit: a fixed scale above
        // MAX_SCALE becomes 100.
        assetScale = inScaleRange(*value) ? *value : 100.0;
    } else {
        // Here a value out of range is stored as 0, not as 100.
        assetMaxScale = inScaleRange(*value) ? *value : 0.0;
    }
}

double dtpKARNPageItemDataHolder::getAssetScale() const {
    // A fixed scale below the minimum, such as one read from stored text, counts as 100. For other
    // options the maximum scale is returned just as stored, so it can be 0.
    if (usesFixedScale(assetSizeOption)) return assetScale < MIN_SCALE ? 100.0 : assetScale;
    return assetMaxScale;
}
