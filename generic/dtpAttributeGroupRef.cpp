/*
 * Reads and reports one attribute group as a unit, after collecting from the tags nested in it the
 * attributes that the read must cover. addDBQueryTo applies the frame's settings, walks the nested
 * tags and then queues the group read. getUpdateData serves the comparison: it queues the same
 * read and adds the group's range with the attributes its parts show. moveThruChild fills the two
 * attribute sets that these paths use, so a walk has to come before the read is queued. Object,
 * group and separator are kept in the element's keys, not in fields.
 */
#include "generic/dtpAttributeGroupRef.h"

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpWorkingTextFrame.h"

const std::wstring dtpAttributeGroupRef::ELEMENTNAME = L"KARNGROUP";
const std::wstring dtpAttributeGroupRef::TAG_END = L"/>";
const std::wstring dtpAttributeGroupRef::OBJ_KEY = L"O";
const std::wstring dtpAttributeGroupRef::OBJTYPE_KEY = L"OT";
const std::wstring dtpAttributeGroupRef::GROUP_KEY = L"AG";
const std::wstring dtpAttributeGroupRef::REPEAT_SEP_KEY = L"RS";
const std::wstring dtpAttributeGroupRef::ATTRIB_KEY = L"A";

namespace {

// The object type of a tag bound to an attribute itself (its name, for example).
const std::wstring ATTRIBUTE_OBJECT_TYPE = L"Attribute";

}  // namespace

dtpAttributeGroupRef::dtpAttributeGroupRef(const dtpXMLElement& element, dtpRef* parent)
    : dtpVersionedRef(element, parent) {}

dtpAttributeGroupRef::dtpAttributeGroupRef(const dtpPlaceData& place, dtpRef* parent)
    : dtpVersionedRef(place, parent) {
    setElement(ELEMENTNAME, false);
    // Only the id of the requested group identifier is kept, and getAttribID builds the identifier
    // from this key alone, so qualifiers in the request do not survive.
    setAttrValue(GROUP_KEY, place.getAttribID().id);
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, place.getObjectRef());
    setAttrValue(REPEAT_SEP_KEY, place.getRepeatSeparator());
}

void dtpAttributeGroupRef::moveThruChild(TextIterator& iterator, dtpPageItemText* frame, dtpRef& nested, long start,
                                         long) {
    const dtpAttribID id = nested.getAttribID();
    if (!id.empty()) {
        fMetaAttributes.insert(id);
        // A tag whose object is an attribute shows something of the attribute itself, such as its
        // name. It widens the read but does not count as a shown value.
        if (nested.getObjectRef().objectTypeID != ATTRIBUTE_OBJECT_TYPE) fPlacedAttributes.insert(id);
    }
    dtpFrameUpdateDataManipulator* manipulator = getUpdateDataManipulator();
    dtpQueryHolder* holder = getQueryHolder();
    // Without both a manipulator and a holder the nested tags are only recorded, since their
    // values come with the group read.
    if (manipulator != nullptr && holder != nullptr) {
        nested.getUpdateData(*manipulator, *holder, iterator, frame, start, isWriteBack());
    }
}

dtpPlaceData dtpAttributeGroupRef::getAsDtpPlaceData() {
    dtpPlaceData place = dtpVersionedRef::getAsDtpPlaceData();
    // Counterpart of the constructor that takes a request: the object, group and separator stored
    // there are put back here, so a key added to one needs its match in the other.
    place.appendItem(getObjectRef(), getAttribID(), dtpPlaceData::ATTRIBUTE_GROUP_TEXT);
    place.setRepeatSeparator(getAttrValue(REPEAT_SEP_KEY));
    return place;
}

std::wstring dtpAttributeGroupRef::getTag() {
    return toString(OpenCloseTag);
}

dtpAttribID dtpAttributeGroupRef::getAttribID() const {
    return dtpAttribID(getAttrValue(GROUP_KEY));
}

bool dtpAttributeGroupRef::setObjectInfo(const dtpKARNObjectRef& object) {
    // The object already set is refused as well, so true means that the tag has changed.
    if (object.empty() || object == getObjectRef()) return false;
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, object);
    return true;
}

dtpKARNObjectRef dtpAttributeGroupRef::getObjectRef() const {
    return getKARNObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

bool dtpAttributeGroupRef::isValid() const {
    return !getAttribID().empty();
}

void dtpAttributeGroupRef::getValue(dtpAttributeGroupValue& value, dtpPageItemText*) const {
    if (getAttrValue(GROUP_KEY).empty()) return;
    const dtpAttribID group = getAttribID();
    if (group.empty()) return;
    // With a group but no object this still assigns: the caller's value is replaced by an empty
    // one, not left alone.
    value = getAttributeGroupValue(getContextID(), getWorkspaceID(), getObjectRef(), group, getVersionObjectID());
}

dtpAttributeGroupValue dtpAttributeGroupRef::getAttributeGroupValue(const dtpContextID& context,
                                                                    const dtpWorkspaceID& workspace,
                                                                    const dtpKARNObjectRef& object,
                                                                    const dtpAttribID& group,
                                                                    const std::wstring& versionObject) {
    if (object.empty() || group.empty()) return dtpAttributeGroupValue();
    return dtpObjectRetrievalInterface::it()->getAttributeGroupValue(context, workspace, object, group,
                                                                     versionObject);
}

void dtpAttributeGroupRef::readMetaAttributes(TextIterator& iterator, dtpPageItemText* frame) {
    if (frame == nullptr) return;
    dtpWorkingTextFrame working(*frame);
    // Starting afresh keeps attributes of tags that have left the group out of the next read.
    // Without a frame the method returns earlier and the set keeps its old content.
    fMetaAttributes.clear();
    // The walk reaches moveThruChild for the nested tags, which fills the set again.
    moveToEnd(iterator, &working.frame());
}

void dtpAttributeGroupRef::addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator&, dtpPageItemText*) {
    // The group answers with its own object only; the tags inside it are not visited.
    const dtpKARNObjectRef object = getObjectRef();
    if (!object.empty()) placed.insert(object);
}

void dtpAttributeGroupRef::addGroupRead(dtpQueryHolder& holder, const dtpPageItemText* frame) const {
    // Without a frame there is no planned page, and the read is queued with an empty plan.
    const std::wstring plan = frame != nullptr ? frame->getPlaceDataHolder().plannedPageID : std::wstring();
    holder.addAttribGroup(getAttribID(), getContextID(), getWorkspaceID(), getObjectRef(), getVersionObjectID(), plan,
                          fMetaAttributes);
}

void dtpAttributeGroupRef::addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame,
                                        bool) {
    // The order matters: the settings come first because addGroupRead takes object, context and
    // workspace from the tag as it then stands, and the walk comes before the read because the
    // read is handed fMetaAttributes.
    performAction(frame, this, false);
    readMetaAttributes(iterator, frame);
    addGroupRead(holder, frame);
}

void dtpAttributeGroupRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder,
                                         TextIterator& iterator, dtpPageItemText* frame, long location, bool skip) {
    // The range is taken before the base call, which receives the iterator by reference and may
    // move it. Without an iterator both ends are the location, so 40 gives the empty range 40 to
    // 40.
    const std::int64_t start = iterator ? iterator->getLocation() : location;
    const std::int64_t end = iterator ? iterator->getEndLocation() : location;
    dtpRef::getUpdateData(manipulator, holder, iterator, frame, location, skip);
    // The base call has run by now even when skipping; what is left out is the group's own read
    // and its entry.
    if (skip) return;
    addGroupRead(holder, frame);
    // The placed attributes are passed, not the meta attributes: a tag showing an attribute's name
    // adds to the read above but is not reported as a shown value.
    manipulator.add(getContextID(), getWorkspaceID(), getObjectRef(), fPlacedAttributes, getAttribID(), start, end);
}
