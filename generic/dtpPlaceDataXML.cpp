// The text form of the place request: the element "placedata" with one "objectplace" or
// "attribplace" child per item, each holding the item's object as an "objectref" child.

#include "generic/PlacePositionData.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"

DTP_LOG_AS_PART_OF("dtpPlaceData.cpp");

namespace {

// The writer and the constructor below share these names, so both directions stay in step.
// Changing a string cuts off texts already written: the constructor gives up on a root with
// another name and skips such children without a message.
const std::wstring PLACEDATA_ELEMENT = L"placedata";
const std::wstring OBJECTPLACE_ELEMENT = L"objectplace";
const std::wstring ATTRIBPLACE_ELEMENT = L"attribplace";
const std::wstring OBJECTREF_ELEMENT = L"objectref";

// Spelling and letter case are part of the text format, mixed as they are: preMountGapAdjust
// beside multiplacegap. A key renamed here reads as absent in texts written before.
const std::wstring SNAPTOCOL_KEY = L"snaptocol";
const std::wstring PLACEINGALLEY_KEY = L"placeingalley";
const std::wstring USEFREESPACE_KEY = L"usefreespace";
const std::wstring MULTIPLACEGAP_KEY = L"multiplacegap";
const std::wstring PREMOUNTGAPADJUST_KEY = L"preMountGapAdjust";
const std::wstring DELETEBEFORE_KEY = L"deletebefore";
const std::wstring DEFAULTTEXT_KEY = L"defaulttext";
const std::wstring DELETEAFTER_KEY = L"deleteafter";
const std::wstring REPEATSEPARATOR_KEY = L"repeatseparator";
const std::wstring OVERRIDEDEFAULTTEMPLATE_KEY = L"overridedefaulttemplate";
const std::wstring ASSETSIZEOPTION_KEY = L"assetsizeoption";
const std::wstring ASSETSIZEVALUE_KEY = L"assetsizevalue";
const std::wstring FORCEUPDATE_KEY = L"forceupdate";
const std::wstring VERSIONID_KEY = L"versionid";
const std::wstring X_KEY = L"x";
const std::wstring Y_KEY = L"y";
const std::wstring MOUNTSOURCE_KEY = L"mountSource";
const std::wstring MOUNTTYPE_KEY = L"mountType";
const std::wstring SECTIONOBJECTID_KEY = L"sectionObjectID";
const std::wstring SECTIONNTH_KEY = L"sectionNth";
const std::wstring CONTINUATIONNOTESSPREADNO_KEY = L"continuationNotesSpreadNo";
const std::wstring CONTINUATIONNOTESPOSITION_KEY = L"continuationNotesPosition";
const std::wstring LAYER_KEY = L"layer";
const std::wstring AUTOPAGEMOUNTOBJECT_KEY = L"autopageMountObject";
const std::wstring AUTOPAGEMOUNTOBJECTTYPE_KEY = L"autopageMountObjectType";

// Item keys.
const std::wstring TEXTTYPE_KEY = L"texttype";
const std::wstring ATTRIBUTE_KEY = L"A";
const std::wstring PRICENUMBER_KEY = L"PN";
const std::wstring TRANSFORMATION_KEY = L"TN";
const std::wstring SOURCEREF_KEY = L"SR";
const std::wstring TERMPROPERTY_KEY = L"TP";
const std::wstring VALUEMODE_KEY = L"VM";
const std::wstring OBJECT_KEY = L"O";
const std::wstring OBJECTTYPE_KEY = L"OT";

dtpXMLElement objectRefElement(const dtpKARNObjectRef& object) {
    dtpXMLElement element;
    element.setElement(OBJECTREF_ELEMENT, true);
    element.setAttrValue(OBJECT_KEY, OBJECTTYPE_KEY, object);
    return element;
}

// The text type decides the element: OBJECT_TEXT gives objectplace, which carries nothing but its
// object, and other types give attribplace with the text type and the fields of the attribute id.
// Both end up with exactly one child, which the constructor insists on.
dtpXMLElement itemElement(const dtpPlaceData::VectorData& item) {
    dtpXMLElement element;
    if (item.textType == dtpPlaceData::OBJECT_TEXT) {
        element.setElement(OBJECTPLACE_ELEMENT, true);
    } else {
        element.setElement(ATTRIBPLACE_ELEMENT, true);
        // Stored as the enum's number, so reordering or inserting TextType values changes what
        // older texts mean.
        element.setAttrValue(TEXTTYPE_KEY, static_cast<int>(item.textType));
        element.setAttrValue(ATTRIBUTE_KEY, item.attribID.id);
        element.setAttrValue(PRICENUMBER_KEY, item.attribID.priceNumber);
        element.setAttrValue(TRANSFORMATION_KEY, item.attribID.transformation.id);
        element.setAttrValue(SOURCEREF_KEY, item.attribID.sourceRef.id);
        element.setAttrValue(TERMPROPERTY_KEY, item.attribID.termProperty);
        element.setAttrValue(VALUEMODE_KEY, item.attribID.valueMode);
    }
    element.addChild(objectRefElement(item.objectRef));
    return element;
}

}  // namespace

// Writes the settings as attributes of the root, then one child per item in the order of the
// items. A place holding both objects and attributes is written in full, but the constructor would
// keep only the kind that comes first.
dtpXMLElement dtpPlaceData::toXMLElement() const {
    dtpXMLElement element;
    element.setElement(PLACEDATA_ELEMENT, true);
    element.setAttrValue(SNAPTOCOL_KEY, snapToColumn, false);
    element.setAttrValue(PLACEINGALLEY_KEY, placeInGalley, false);
    element.setAttrValue(USEFREESPACE_KEY, useFreeSpace, false);
    element.setAttrValue(MULTIPLACEGAP_KEY, multiPlaceGap);
    element.setAttrValue(PREMOUNTGAPADJUST_KEY, preMountGapAdjust);
    element.setAttrValue(DELETEBEFORE_KEY, deleteBefore);
    element.setAttrValue(DEFAULTTEXT_KEY, defaultText);
    element.setAttrValue(DELETEAFTER_KEY, deleteAfter);
    element.setAttrValue(REPEATSEPARATOR_KEY, repeatSeparator);
    element.setAttrValue(OVERRIDEDEFAULTTEMPLATE_KEY, overrideDefaultTemplate, false);
    element.setAttrValue(ASSETSIZEOPTION_KEY, assetSizeOption);
    element.setAttrValue(ASSETSIZEVALUE_KEY, assetSizeValue);
    element.setAttrValue(FORCEUPDATE_KEY, forceUpdate, false);
    // Only the last version id travels. A list of v1 and v2 writes v2, and the constructor
    // rebuilds a list holding v2 alone; with no versions the key is left out.
    if (!versionObjectIDs.empty()) element.setAttrValue(VERSIONID_KEY, versionObjectIDs.back());
    element.setAttrValue(X_KEY, destLocation.x);
    element.setAttrValue(Y_KEY, destLocation.y);
    element.setAttrValue(MOUNTSOURCE_KEY, mountSource);
    element.setAttrValue(MOUNTTYPE_KEY, static_cast<int>(mountType));
    element.setAttrValue(SECTIONOBJECTID_KEY, sectionObjectID);
    // Readers of the text take the index as a 32-bit number.
    element.setAttrValue(SECTIONNTH_KEY, static_cast<int>(sectionIndex));
    element.setAttrValue(CONTINUATIONNOTESSPREADNO_KEY, continuationNotesSpreadNo);
    element.setAttrValue(CONTINUATIONNOTESPOSITION_KEY, continuationNotesPosition);
    element.setAttrValue(LAYER_KEY, layer);
    for (const VectorData& item : items) element.addChild(itemElement(item));
    return element;
}

// Starts from the default constructor, so an element with another name yields a plain default
// place, with no message logged here. Otherwise the attributes are read first and the items last,
// added one by one through appendItem.
dtpPlaceData::dtpPlaceData(const dtpXMLElement& element) : dtpPlaceData() {
    if (element.name != PLACEDATA_ELEMENT) return;

    // Absent keys read as 0, false or empty, over the initial values.
    element.getAttrValue(SNAPTOCOL_KEY, snapToColumn);
    element.getAttrValue(PLACEINGALLEY_KEY, placeInGalley);
    element.getAttrValue(USEFREESPACE_KEY, useFreeSpace);
    element.getAttrValue(MULTIPLACEGAP_KEY, multiPlaceGap);
    element.getAttrValue(PREMOUNTGAPADJUST_KEY, preMountGapAdjust);
    element.getAttrValue(DELETEBEFORE_KEY, deleteBefore);
    element.getAttrValue(DELETEAFTER_KEY, deleteAfter);
    element.getAttrValue(DEFAULTTEXT_KEY, defaultText);
    element.getAttrValue(REPEATSEPARATOR_KEY, repeatSeparator);
    element.getAttrValue(OVERRIDEDEFAULTTEMPLATE_KEY, overrideDefaultTemplate);
    element.getAttrValue(ASSETSIZEOPTION_KEY, assetSizeOption);
    element.getAttrValue(ASSETSIZEVALUE_KEY, assetSizeValue);
    element.getAttrValue(FORCEUPDATE_KEY, forceUpdate);
    // Held back in a local so that a missing or empty version adds no entry to versionObjectIDs;
    // toXMLElement then leaves the key out again.
    const std::wstring versionID = element.getAttrValue(VERSIONID_KEY);
    element.getAttrValue(X_KEY, destLocation.x);
    element.getAttrValue(Y_KEY, destLocation.y);
    // The mount source and type are asked for first, unlike the settings above: a text without the
    // key keeps the value of the default constructor instead of having it overwritten with 0 or
    // empty.
    if (element.hasAttrKey(MOUNTSOURCE_KEY)) element.getAttrValue(MOUNTSOURCE_KEY, mountSource);
    if (element.hasAttrKey(MOUNTTYPE_KEY)) {
        int type = 0;
        element.getAttrValue(MOUNTTYPE_KEY, type);
        mountType = static_cast<MountType>(type);
    }
    // The text carries no document, so a rebuilt place starts with none.
    continuationNotesDocument = nullptr;
    continuationNotesSpreadNo = 1;
    element.getAttrValue(SECTIONOBJECTID_KEY, sectionObjectID);
    element.getAttrValue(SECTIONNTH_KEY, sectionIndex);
    element.getAttrValue(CONTINUATIONNOTESSPREADNO_KEY, continuationNotesSpreadNo);
    element.getAttrValue(CONTINUATIONNOTESPOSITION_KEY, continuationNotesPosition);
    element.getAttrValue(LAYER_KEY, layer);
    element.getKARNObjectRef(AUTOPAGEMOUNTOBJECT_KEY, AUTOPAGEMOUNTOBJECTTYPE_KEY, autopageMountObject);

    itemCursor = 0;
    if (!versionID.empty()) versionObjectIDs.push_back(versionID);

    // The items are all objects or all attributes: the first kind met decides, children of
    // the other kind are skipped.
    enum class ItemKind { Unset, Attribute, Object };
    // With children objectplace, attribplace, objectplace, the first sets Object, the second
    // matches neither branch and is passed over silently, and the third is appended: two items
    // result. Children with other names are passed over too and leave the kind as it is.
    ItemKind kind = ItemKind::Unset;
    for (const dtpXMLElement& child : element.children) {
        if (child.name == ATTRIBPLACE_ELEMENT && kind != ItemKind::Object) {
            // The one child is the object reference. Without it front() would have nothing to
            // return, so an item with another count is logged and dropped while the loop goes on.
            if (child.children.size() == 1) {
                int type = 0;
                child.getAttrValue(TEXTTYPE_KEY, type);
                appendItem(dtpKARNObjectRef(child.children.front()), dtpAttribID(child), static_cast<TextType>(type));
            } else {
                dtpLogMessage::warning(__FILE__, __LINE__, __func__, "attribplace has wrong child element count %d\n",
                                       static_cast<int>(child.children.size()));
            }
            // Set even when the item was dropped, so a malformed attribplace at the front still
            // shuts out the objectplace children after it.
            kind = ItemKind::Attribute;
        } else if (child.name == OBJECTPLACE_ELEMENT && kind != ItemKind::Attribute) {
            if (child.children.size() == 1) {
                appendItem(dtpKARNObjectRef(child.children.front()));
            } else {
                dtpLogMessage::warning(__FILE__, __LINE__, __func__, "objectplace has wrong child element count %d\n",
                                       static_cast<int>(child.children.size()));
            }
            kind = ItemKind::Object;
        }
    }
}
