/*
 * Keeps the settings of a repeat tag as attributes, converts them from and to place data, and
 * takes the repeat through the query walk and the update-data walk. In both, the base class walks
 * the content and moveThruChild receives the nested tags, choosing the walk by whether an update
 * manipulator is set beside the query holder. The object list, the line styles and the node filter
 * are all derived from the same attributes.
 */
#include "generic/dtpRepeatRef.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"

#include <set>

const std::wstring dtpRepeatRef::ELEMENTNAME = L"KARNREPEAT";
const std::wstring dtpRepeatRef::OBJ_KEY = L"O";
const std::wstring dtpRepeatRef::OBJTYPE_KEY = L"OT";
const std::wstring dtpRepeatRef::NODE_FILTER_KEY = L"NF";
const std::wstring dtpRepeatRef::REPEAT_SEP_KEY = L"RS";
const std::wstring dtpRepeatRef::LINE1_KEY = L"L1S";
const std::wstring dtpRepeatRef::ODDLINE_KEY = L"OLS";
const std::wstring dtpRepeatRef::EVENLINE_KEY = L"ELS";
const std::wstring dtpRepeatRef::OLASTLINE_KEY = L"LLOS";
const std::wstring dtpRepeatRef::ELASTLINE_KEY = L"LLES";

dtpRepeatRef::dtpRepeatRef(const dtpXMLElement& element, dtpRef* parent) : dtpVersionedRef(element, parent) {}

dtpRepeatRef::dtpRepeatRef(const dtpPlaceData& place, dtpRef* parent) : dtpVersionedRef(place, parent) {
    name = ELEMENTNAME;
    const dtpRepeatOptionsData& options = place.repeatOptions;
    setAttrValue(REPEAT_SEP_KEY, place.getRepeatSeparator());
    setAttrValue(LINE1_KEY, options.getFirstLineStyle());
    setAttrValue(EVENLINE_KEY, options.getEvenLineStyle());
    setAttrValue(ODDLINE_KEY, options.getOddLineStyle());
    setAttrValue(OLASTLINE_KEY, options.getLastOddLineStyle());
    setAttrValue(ELASTLINE_KEY, options.getLastEvenLineStyle());
    setAttrValue(NODE_FILTER_KEY, options.getNodeFilter());
    // The values were all written above; those that read back empty are removed again, so the tag
    // shows only options that are in use.
    for (const std::wstring* key : {&REPEAT_SEP_KEY, &LINE1_KEY, &EVENLINE_KEY, &ODDLINE_KEY, &OLASTLINE_KEY,
                                    &ELASTLINE_KEY, &NODE_FILTER_KEY}) {
        if (getAttrValue(*key).empty()) eraseKey(*key);
    }
}

void dtpRepeatRef::moveThruChild(TextIterator& iterator, dtpPageItemText* frame, dtpRef& nested, long start, long) {
    // The set exists only while getUpdateData is collecting. Tags without an object are passed
    // over, and several tags of one object leave a single entry.
    if (std::set<dtpKARNObjectRef>* placed = getPlacedObjects(); placed != nullptr) {
        const dtpKARNObjectRef object = nested.getObjectRef();
        if (!object.empty()) placed->insert(object);
    }
    dtpQueryHolder* holder = getQueryHolder();
    dtpFrameUpdateDataManipulator* manipulator = getUpdateDataManipulator();
    // The manipulator is tested first because the update-data walk has a query holder too; a
    // holder alone means the query walk.
    if (manipulator != nullptr && holder != nullptr) {
        nested.getUpdateData(*manipulator, *holder, iterator, frame, start, isWriteBack());
    } else if (holder != nullptr) {
        // The server answers the nested reads for every object of the list, so they go below
        // the repeat's read without an object of their own.
        nested.performAction(frame, &nested, false);
        // The object is erased after performAction, which may itself bind the tag to an object; in
        // the reverse order the read could carry one again.
        nested.eraseKey(OBJ_KEY);
        nested.eraseKey(OBJTYPE_KEY);
        nested.addDBQueryTo(*holder, iterator, frame, true);
    }
}

dtpPlaceData dtpRepeatRef::getAsDtpPlaceData() {
    dtpPlaceData place = dtpVersionedRef::getAsDtpPlaceData();
    // Set after the base class has filled the place data, so that the result is marked as a repeat
    // whatever the base put there.
    place.tagType = dtpPlaceData::REPEAT_TAG;
    place.setRepeatSeparator(getAttrValue(REPEAT_SEP_KEY));
    dtpRepeatOptionsData& options = place.repeatOptions;
    options.setFirstLineStyle(getAttrValue(LINE1_KEY));
    options.setEvenLineStyle(getAttrValue(EVENLINE_KEY));
    options.setOddLineStyle(getAttrValue(ODDLINE_KEY));
    options.setLastOddLineStyle(getAttrValue(OLASTLINE_KEY));
    options.setLastEvenLineStyle(getAttrValue(ELASTLINE_KEY));
    options.setNodeFilter(getNodeFilter());
    return place;
}

std::wstring dtpRepeatRef::getTag() {
    return toString(OpenTag);
}

std::wstring dtpRepeatRef::getTagEnd() const {
    return toString(CloseTag);
}

bool dtpRepeatRef::setObjectInfo(const dtpKARNObjectRef& object) {
    return setObjectRef(OBJ_KEY, OBJTYPE_KEY, object);
}

dtpKARNObjectRef dtpRepeatRef::getObjectRef() const {
    return dtpRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

void dtpRepeatRef::addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame,
                                bool nested) {
    // Runs before the attributes are read below, since the actions may change the object the query
    // is built from.
    performAction(frame, this, false);
    // A repeat inside another repeat passes an empty object, as its list is read for each object
    // of the outer one.
    holder.addObject(getContextID(), getWorkspaceID(), nested ? dtpKARNObjectRef() : getObjectRef(),
                     getVersionObjectID(), getPlan(frame));
    // The reads added by the base walk must fall between enterRepeat and leaveRepeat to be placed
    // below this list read.
    holder.enterRepeat(getNodeFilter());
    dtpRef::addDBQueryTo(holder, iterator, frame, nested);
    holder.leaveRepeat();
}

void dtpRepeatRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder,
                                 TextIterator& iterator, dtpPageItemText* frame, long location, bool skip) {
    // Without an iterator the range shrinks to the given location, with start and end equal.
    const std::int64_t start = iterator ? iterator->getLocation() : location;
    const std::int64_t end = iterator ? iterator->getEndLocation() : location;
    std::set<dtpKARNObjectRef> placed;
    // The walk fills this local set through the shared pointer, so the pointer is reset before the
    // method returns and the set goes away.
    if (!skip) setPlacedObjects(&placed);
    dtpRef::getUpdateData(manipulator, holder, iterator, frame, location, skip);
    // This comes after the content walk, when the placed objects are complete. The list read is
    // entered and left with nothing between, so it carries no nested reads here. With skip set,
    // the content is still walked but the repeat adds no record of its own.
    if (!skip) {
        const std::wstring nodeFilter = getNodeFilter();
        holder.addObject(getContextID(), getWorkspaceID(), getObjectRef(), getVersionObjectID(), getPlan(frame));
        holder.enterRepeat(nodeFilter);
        holder.leaveRepeat();
        manipulator.add(getContextID(), getWorkspaceID(), getObjectRef(), placed,
                        dtpAttribID::Factory::createChildrenSource(nodeFilter).sourceRef, false, start, end);
    }
    setPlacedObjects(nullptr);
}

bool dtpRepeatRef::isValid() const {
    // A repeat without an object counts as valid too; getObjectList then gives it an empty list.
    return true;
}

const std::wstring& dtpRepeatRef::getStyleForRow(unsigned long row, unsigned long lastRow) const {
    // Rows count from zero but lines from one, so row 0 is an odd line. With three copies (lastRow
    // 2), row 0 takes L1S, row 1 takes ELS and row 2 takes LLOS, or OLS when LLOS is empty. A
    // single copy is first and last at once, and L1S wins if it is set.
    if (row == 0 && !getAttrValue(LINE1_KEY).empty()) return getAttrValue(LINE1_KEY);
    const bool oddLine = (row + 1) % 2 == 1;
    const std::wstring& lastStyle = getAttrValue(oddLine ? OLASTLINE_KEY : ELASTLINE_KEY);
    if (row == lastRow && !lastStyle.empty()) return lastStyle;
    return getAttrValue(oddLine ? ODDLINE_KEY : EVENLINE_KEY);
}

std::wstring dtpRepeatRef::getNodeFilter() const {
    std::wstring nodeFilter;
    getNodeFilterAttrValue(NODE_FILTER_KEY, nodeFilter);
    return nodeFilter;
}

void dtpRepeatRef::getObjectList(const std::wstring& plannedPageId) {
    const dtpKARNObjectRef object = getObjectRef();
    if (object.empty()) {
        // Clearing keeps the objects of an earlier call from being taken for the current list.
        fObjects.clear();
        return;
    }
    fObjects = dtpObjectRetrievalInterface::it()->getRefObjects(getContextID(), getWorkspaceID(), object,
                                                               getVersionObjectID(), getNodeFilter(), plannedPageId);
}

std::wstring dtpRepeatRef::getPlan(const dtpPageItemText* frame) {
    // Without a frame the plan is an empty string, and the queries are still added with it.
    return frame != nullptr ? frame->getPlaceDataHolder().plannedPageID : std::wstring();
}
