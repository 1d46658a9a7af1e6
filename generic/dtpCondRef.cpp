/*
 * Runs a condition over its stretch of a story and afterwards answers for what it has hidden.
 * process() handles the nested tags first, and handleEmbeddedRef() turns any failure among them
 * into the condition's own unresolved state. That state then decides between hide(), which moves
 * the text into the element's attribute, and turning typed tag text into a story element.
 * getUpdateData() and compareUpdateDataWithDB() parse the hidden text again to find its tags,
 * since these are no longer in the story. Story edits are bracketed by the iterator's preChange()
 * and postChange(), and offsets are read outside that bracket.
 */
#include "generic/dtpCondRef.h"

#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpStoryTagText.h"
#include "generic/dtpTextRef.h"

const std::wstring dtpCondRef::ELEMENTNAME = L"KARNCOND";
const std::wstring dtpCondRef::REQUIRE_ALL_KEY = L"RA";

dtpCondRef::dtpCondRef(const dtpXMLElement& element, dtpRef* parent) : dtpRef(element, parent) {}

dtpCondRef::dtpCondRef(const dtpPlaceData& place) : dtpRef(place, nullptr) {
    name = ELEMENTNAME;
    // getAsDtpPlaceData() hands the flag back, so a condition built from a request returns the
    // same require-all setting.
    setAttrValue(REQUIRE_ALL_KEY, place.getRequireAll(), false);
}

bool dtpCondRef::isRequireAll() const {
    // Starts as false, so a lookup that leaves the variable alone counts as not requiring all.
    bool requireAll = false;
    getAttrValue(REQUIRE_ALL_KEY, requireAll);
    return requireAll;
}

void dtpCondRef::handleEmbeddedRef(std::unique_ptr<dtpRef>& nested, TextIterator& iterator, dtpPageItemText* frame,
                                   bool leftOut) {
    if (!isRequireAll()) {
        dtpRef::handleEmbeddedRef(nested, iterator, frame, leftOut);
        return;
    }
    // The nested tag has to be processed before its state is asked for. Its failure only ever
    // clears the condition's state, so a later tag that resolves cannot undo it.
    if (nested) {
        nested->process(iterator, frame, false);
        if (!nested->isResolved()) setResolved(false);
    } else if (!leftOut) {
        // No tag object could be made and the tag was not marked as left out: that counts as
        // unresolved. One that was left out does not make the condition fail.
        setResolved(false);
    }
}

std::wstring dtpCondRef::getOpenTagText() {
    // Depends on the form process() last met; before any run the flag is false and the tag is
    // given.
    return fTextualForm ? std::wstring() : getTag();
}

std::wstring dtpCondRef::getCloseTagText() {
    return fTextualForm ? std::wstring() : toString(CloseTag);
}

dtpPlaceData dtpCondRef::getAsDtpPlaceData() {
    dtpPlaceData place = dtpRef::getAsDtpPlaceData();
    place.setRequireAll(isRequireAll());
    place.tagType = dtpPlaceData::CONDITION_TAG;
    return place;
}

std::wstring dtpCondRef::getTag() {
    return toString(OpenTag);
}

bool dtpCondRef::isValid() const {
    return true;
}

void dtpCondRef::process(TextIterator& iterator, dtpPageItemText* frame, bool) {
    if (!iterator || frame == nullptr) return;
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (helper == nullptr || frame->isSuppressAttributeResolve()) return;

    fTextualForm = iterator->getState() == dtpKARNTextIterator::TextTagFound;
    const long location = static_cast<long>(iterator->getLocation());
    const long endLocation = static_cast<long>(iterator->getEndLocation());
    // contentStart and contentEnd count from the start of the tag, so both need the location added
    // to become story offsets.
    const long start = location + static_cast<long>(contentStart);
    // A condition typed as an empty element has no content and no close tag.
    const bool selfClosing = fTextualForm && contentEnd < contentStart;
    const long end = selfClosing ? endLocation : location + static_cast<long>(contentEnd);
    // A condition that is already a story element may hold its text in the attribute. When this
    // call returns true the run ends here, and the offsets taken above are not used.
    if (!fTextualForm && replaceDeletedContent(location, iterator, frame, true)) return;

    iterator->preChange();
    // Must precede processRange(): handleEmbeddedRef() only clears the state, so one left from an
    // earlier run would otherwise stick.
    setResolved(true);
    processRange(start, end, frame);
    iterator->postChange(-1);

    if (!isResolved()) {
        hide(iterator, *frame, location, start);
        return;
    }
    if (!fTextualForm) return;
    // The condition holds: its tag text becomes a story element around the content.
    const long newEnd = static_cast<long>(iterator->getEndLocation()) + (end - endLocation);
    iterator->preChange();
    // Works from back to front: the close tag goes first and the open tag last, so that start and
    // newEnd still fit when the range is marked.
    if (!selfClosing) helper->deleteText(newEnd, newEnd + static_cast<long>(toString(CloseTag).size()));
    helper->markRange(*this, start, newEnd);
    helper->deleteText(location, start);
    iterator->postChange(-1);
}

void dtpCondRef::hide(TextIterator& iterator, dtpPageItemText& frame, long location, long contentStart) {
    dtpPageItemTextHelper& helper = *frame.getPageItemTextHelper();

    // The nested tags' own hidden texts come back first, so that the condition keeps them.
    // The host's iterator lets go of the story while it changes: its end is taken before.
    const long tagEnd = static_cast<long>(iterator->getEndLocation());
    iterator->preChange();
    if (TextIterator nested = frame.createTextIterator()) {
        nested->startFrom(contentStart);
        nested->setEnd(tagEnd);
        while (nested->next() != dtpKARNTextIterator::NothingFound) {
            bool leftOut = false;
            std::unique_ptr<dtpRef> tag = frame.getRefHandler(nested, leftOut, this);
            if (tag) tag->replaceDeletedContent(static_cast<long>(nested->getLocation()), nested, &frame, false);
        }
    }
    iterator->postChange(-1);
    // Read again, because the texts just put back may have moved the end.
    const long end = static_cast<long>(iterator->getEndLocation());

    // The open tag is written into the hidden text below; an older hidden text still on it would
    // be nested inside the new one.
    eraseKey(TEXTDELETED_KEY);
    const std::wstring closeTag = toString(CloseTag);
    const long contentEnd = end - (fTextualForm ? static_cast<long>(closeTag.size()) : 1);
    // Nested elements are written as tag text: plain text would keep only their values.
    const std::wstring content = getTextWithTags(frame, contentStart, contentEnd);

    long first = 0;
    long last = 0;
    // The surroundings are hidden along with the tag. With a range of 5 to 53 around a tag from 10
    // to 50, the kept text is 5 to 10, the tag, then 50 to 53, and the iterator is moved by 3. No
    // fail text is shown in this case.
    if (getDeleteRange(iterator, first, last)) {
        std::wstring kept;
        if (first < location) kept += helper.getText(static_cast<int>(first), static_cast<int>(location), false);
        kept += getTag() + content + closeTag;
        if (end < last) {
            kept += helper.getText(static_cast<int>(end), static_cast<int>(last), false);
            iterator->adjustPosition(static_cast<int>(last - end));
        }
        setTextDeleted(kept);
        iterator->preChange();
        helper.beginInsertResolvedAttrib(first, *this);
        helper.deleteText(first, last);
        helper.insertResolvedAttrib(std::wstring(), *this, first);
        iterator->postChange(-1);
        return;
    }

    // Set before the story is changed, since the element written below is made from this object.
    setTextDeleted(getTag() + content + closeTag);
    iterator->preChange();
    // Tag text has no story element yet, so one is inserted in its place; an existing element is
    // modified where it stands.
    if (fTextualForm) {
        helper.beginInsertResolvedAttrib(location, *this);
        helper.deleteText(location, end);
        helper.insertResolvedAttrib(getFailText(), *this, location);
    } else {
        helper.modifyResolvedAttrib(getFailText(), *this, location, end);
    }
    iterator->postChange(-1);
}

void dtpCondRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder,
                               TextIterator& iterator, dtpPageItemText* frame, long location, bool skip) {
    const std::wstring deleted = getTextDeleted();
    if (deleted.empty()) {
        if (frame != nullptr) dtpRef::getUpdateData(manipulator, holder, iterator, frame, location, skip);
        return;
    }
    if (frame == nullptr) return;

    dtpKARNTextIterator scan(deleted);
    while (scan.next() != dtpKARNTextIterator::NothingFound) {
        dtpContextID context;
        dtpWorkspaceID workspace;
        dtpKARNObjectRef object;
        std::wstring version;
        bool firstTag = true;

        const std::int64_t tagLocation = scan.getLocation();
        TextIterator inner = std::make_unique<dtpKARNTextIterator>(deleted);
        // The hidden text may begin with surroundings, so the content offsets are added to where
        // the tag was found: a tag at 5 with contentStart 20 is read from 25.
        inner->setLocation(tagLocation + scan.contentStart);
        inner->setEnd(tagLocation + scan.contentEnd);
        while (inner->next() != dtpKARNTextIterator::NothingFound) {
            bool leftOut = false;
            std::unique_ptr<dtpRef> tag = frame->getRefHandler(inner, leftOut, this);
            if (!tag) continue;
            tag->addDBQueryTo(holder, inner, frame, false);
            if (firstTag) {
                context = tag->getContextID();
                workspace = tag->getWorkspaceID();
                object = tag->getObjectRef();
                version = tag->getVersionObjectID();
                firstTag = false;
                continue;
            }
            // Tags of different objects leave the key without the parts they disagree on.
            if (context.compare(tag->getContextID()) != 0) context = dtpContextID();
            if (workspace.compare(tag->getWorkspaceID()) != 0) workspace = dtpWorkspaceID();
            if (object != tag->getObjectRef()) object = dtpKARNObjectRef();
            if (version != tag->getVersionObjectID()) version.clear();
        }
        // The hidden tags have no place of their own in the story, so the range of the condition's
        // element stands for them, or an empty range at the given location without an iterator.
        const std::int64_t start = iterator ? iterator->getLocation() : location;
        const std::int64_t end = iterator ? iterator->getEndLocation() : location;
        manipulator.add(context, workspace, object, start, end);
    }
}

bool dtpCondRef::compareUpdateDataWithDB(const TextIterator& iterator, const dtpPageItemText* frame,
                                         dtpFrameUpdateData::UpdateData& data) {
    if (!iterator || frame == nullptr) return true;
    const std::wstring deleted = iterator->getAttrValue(TEXTDELETED_KEY);
    dtpKARNTextIterator scan(deleted);
    // Nothing hidden means nothing to compare, which counts as unchanged.
    if (scan.next() == dtpKARNTextIterator::NothingFound) return true;

    TextIterator inner = std::make_unique<dtpKARNTextIterator>(deleted);
    inner->setLocation(scan.getLocation() + scan.contentStart);
    inner->setEnd(scan.getLocation() + scan.contentEnd);
    const std::wstring plan = frame->getPlaceDataHolder().plannedPageID;
    // The tag factory makes tag objects only; the frame itself is not changed.
    auto* factory = const_cast<dtpPageItemText*>(frame);
    bool result = true;
    while (inner->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = factory->getRefHandler(inner, leftOut, this);
        if (!tag) continue;
        const dtpAttribID attribID = tag->getAttribID();
        const std::wstring text =
            dtpTextRef::getValue(tag->getContextID(), tag->getWorkspaceID(), tag->getObjectRef(), attribID,
                                 tag->getVersionObjectID(), std::wstring(), std::wstring(), plan);
        // Noted whether or not the value is empty, and the loop goes on after the first value
        // found, so that the attributes of the remaining tags are collected too.
        data.fAttribChanges.insert(attribID);
        if (!text.empty()) result = false;
    }
    return result;
}
