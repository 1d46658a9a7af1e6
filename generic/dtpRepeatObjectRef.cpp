/*
 * Binds one copy of a repeat's text to an object held in two attributes, the object under "O" and
 * its type under "OT". The object is written on construction or rebinding, and performAction
 * passes it on to a tag inside the copy. When the copy is applied to a frame, process first turns
 * literal tag text into an element if needed, then has the content processed.
 */
#include "generic/dtpRepeatObjectRef.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"

const std::wstring dtpRepeatObjectRef::ELEMENTNAME = L"KARNOBJ";
const std::wstring dtpRepeatObjectRef::TAG_START = L"<KARNOBJ ";
const std::wstring dtpRepeatObjectRef::TAG_END = L"</KARNOBJ>";
const std::wstring dtpRepeatObjectRef::OBJ_KEY = L"O";
const std::wstring dtpRepeatObjectRef::OBJTYPE_KEY = L"OT";

dtpRepeatObjectRef::dtpRepeatObjectRef(const dtpXMLElement& element, dtpRef* parent)
    : dtpListPartRef(element, parent) {}

dtpRepeatObjectRef::dtpRepeatObjectRef(const std::wstring&, const std::wstring&, const dtpKARNObjectRef& object,
                                       dtpRef* parent)
    : dtpListPartRef(parent) {
    // This base constructor receives only the parent and no element to read a name from, so the
    // name is set here.
    name = ELEMENTNAME;
    setObjectInfo(object);
}

bool dtpRepeatObjectRef::setObjectInfo(const dtpKARNObjectRef& object) {
    return setObjectRef(OBJ_KEY, OBJTYPE_KEY, object);
}

dtpKARNObjectRef dtpRepeatObjectRef::getObjectRef() const {
    return dtpRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

bool dtpRepeatObjectRef::performAction(dtpPageItemText* frame, dtpRef* target, bool force) {
    bool changed = dtpRef::performAction(frame, target, true);
    // The setter stands left of the || so that it still runs when the parent chain has already
    // reported a change.
    if (!force && target != nullptr) changed = target->setObjectInfo(getObjectRef()) || changed;
    return changed;
}

void dtpRepeatObjectRef::process(TextIterator& iterator, dtpPageItemText* frame, bool) {
    if (!iterator || frame == nullptr) return;
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (helper == nullptr) return;

    fTextualForm = iterator->getState() == dtpKARNTextIterator::TextTagFound;
    const long location = static_cast<long>(iterator->getLocation());
    const long endLocation = static_cast<long>(iterator->getEndLocation());
    long start = location + static_cast<long>(contentStart);
    // A copy typed as an empty element has neither content nor close tag.
    const bool selfClosing = fTextualForm && contentEnd < contentStart;
    // Content offsets count from the tag's start: with location 100, contentStart 20 and
    // contentEnd 50, the content starts at 120 and is 30 long.
    const long contentLength = selfClosing ? 0 : static_cast<long>(contentEnd - contentStart);

    if (fTextualForm) {
        dtpReportError::method(__FILE__, __LINE__, "process", "dtpRepeatObjectRef should be in ref form\n");
    }
    if (selfClosing) {
        helper->deleteText(location, endLocation);
        // With the tag text gone, the element is marked around an empty range, and the content
        // position moves one past its start.
        helper->markRange(*this, location, location);
        start = location + 1;
    } else if (fTextualForm) {
        start = makeElement(*helper, location, endLocation, TAG_END.size());
    }
    processContent(iterator, frame, location, start, contentLength);
}
