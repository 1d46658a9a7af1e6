/*
 * Binds the tags inside one part of an attribute group to the part's object and attribute, and
 * brings a part found in text form into element form when it is processed. process applies the
 * frame's settings to the part itself, converts the text if needed and hands the content range to
 * processContent. performAction gives a tag inside the part its binding, so the part's own keys
 * must be set before its tags are acted on.
 */
#include "generic/dtpAttributeGroupAttributeRef.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"

const std::wstring dtpAttributeGroupAttributeRef::ELEMENTNAME = L"KARNAGOBJ";
const std::wstring dtpAttributeGroupAttributeRef::TAG_START = L"<KARNAGOBJ ";
const std::wstring dtpAttributeGroupAttributeRef::TAG_END = L"</KARNAGOBJ>";
const std::wstring dtpAttributeGroupAttributeRef::OBJ_KEY = L"O";
const std::wstring dtpAttributeGroupAttributeRef::OBJTYPE_KEY = L"OT";
const std::wstring dtpAttributeGroupAttributeRef::ATTRIBUTE_KEY = L"A";

namespace {

const std::wstring ATTRIBUTE_OBJECT_TYPE = L"Attribute";

}  // namespace

dtpAttributeGroupAttributeRef::dtpAttributeGroupAttributeRef(const dtpXMLElement& element, dtpRef* parent)
    : dtpListPartRef(element, parent) {}

dtpAttributeGroupAttributeRef::dtpAttributeGroupAttributeRef(const dtpKARNObjectRef& object,
                                                             const dtpAttribID& attribute, dtpRef* parent)
    : dtpListPartRef(parent) {
    setElement(ELEMENTNAME, true);
    setObjectInfo(object);
    setObjectInfo(attribute);
}

dtpAttribID dtpAttributeGroupAttributeRef::getAttribID() const {
    return dtpXMLElement::getAttribID(ATTRIBUTE_KEY);
}

bool dtpAttributeGroupAttributeRef::setObjectInfo(const dtpKARNObjectRef& object) {
    if (getAttrValue(OBJTYPE_KEY) == ATTRIBUTE_OBJECT_TYPE) return false;
    return setObjectRef(OBJ_KEY, OBJTYPE_KEY, object);
}

bool dtpAttributeGroupAttributeRef::setObjectInfo(const dtpAttribID& attribute) {
    if (attribute.empty()) return false;
    // Only the id is stored; price number, term property and the other qualifiers are dropped.
    setAttrValue(ATTRIBUTE_KEY, attribute.id);
    return true;
}

dtpKARNObjectRef dtpAttributeGroupAttributeRef::getObjectRef() const {
    return dtpRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

bool dtpAttributeGroupAttributeRef::performAction(dtpPageItemText* frame, dtpRef* target, bool keepObject) {
    // Without a frame, or with one that is not being updated, the base call is told to keep the
    // object even if the caller passed false.
    const bool outsideUpdate = frame == nullptr || !frame->isUpdateActive();
    bool result = dtpRef::performAction(frame, target, keepObject || outsideUpdate);
    // The part itself only takes the frame's settings; binding it to its own attribute as an
    // object would make it refuse the group's object from then on.
    if (target == nullptr || target == this) return result;

    // Read after the base call, so the choice below rests on what that call left in the target.
    const dtpAttribID mine = getAttribID();
    const dtpAttribID theirs = target->getAttribID();
    const dtpKARNObjectRef object = target->getObjectRef();
    // A tag without an object also counts as bound to the attribute when it names anything but the
    // attribute-value pseudo id. A tag that has no object and carries that pseudo id goes to the
    // second branch, where this part's id replaces it.
    const bool boundToAttribute =
        object.objectTypeID == ATTRIBUTE_OBJECT_TYPE ||
        (object.empty() && !theirs.empty() && theirs.id != dtpAttribID::Factory::createAttrValue().id);
    if (boundToAttribute) {
        // The tag's attribute id is not rewritten here, since it says what to show of the
        // attribute; only the object changes.
        result = target->setObjectInfo(dtpKARNObjectRef::Factory::createAttributeObjectRef(mine));
    } else if (!mine.empty() && mine.id != theirs.id) {
        // The id has changed at this point, so the result is true whatever setObjectInfo answers.
        target->setAttrValue(ATTRIBUTE_KEY, mine.id);
        target->setObjectInfo(getObjectRef());
        result = true;
    }
    return result;
}

void dtpAttributeGroupAttributeRef::process(TextIterator& iterator, dtpPageItemText* frame, bool) {
    if (!iterator || frame == nullptr) return;
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (helper == nullptr) return;

    fTextualForm = iterator->getState() == dtpKARNTextIterator::TextTagFound;
    const long location = static_cast<long>(iterator->getLocation());
    // The content offsets count from the tag's start: location 100 with offsets 30 and 50 gives
    // start 130 and length 20.
    long start = location + static_cast<long>(contentStart);
    const long contentLength = static_cast<long>(contentEnd - contentStart);
    performAction(frame, this, false);

    if (fTextualForm) {
        dtpReportError::method(__FILE__, __LINE__, "process", "dtpAttributeGroupAttributeRef should be in ref form\n");
        // An empty tag has no close tag to take away: the text stays as it is.
        if (contentEnd < contentStart) return;
        // The start worked out above holds for the text form only, so it is replaced; the length
        // was measured between the tags and is used unchanged.
        start = makeElement(*helper, location, static_cast<long>(iterator->getEndLocation()), TAG_END.size());
    }
    processContent(iterator, frame, location, start, contentLength);
}
