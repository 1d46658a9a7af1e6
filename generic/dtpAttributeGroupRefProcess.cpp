// The apply walk of an attribute-group tag. A group typed or placed as text is expanded: its
// template is copied once per attribute of the group, each copy becomes a part, and the parts
// become the group's element. A group already in the story matches its parts to the group's
// current attributes: parts of attributes that are gone are reused for new ones or deleted,
// and further attributes get copies of the first part. A group without attributes is hidden
// with its surroundings or goes back to text.

#include "generic/dtpAttributeGroupRef.h"

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dtpAttributeGroupAttributeRef.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPartState.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpWorkingTextFrame.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace {

// A paragraph return in the tagged-text notation.
const std::wstring PARAGRAPH_RETURN = L"<0x000D>";

void countGroupChange(dtpUpdateCounts::UpdateType type = dtpUpdateCounts::AttributeGroups) {
    dtpUpdateCounts::it()->incrementCount(type);
}

// The story text of [from, to) as it is kept in "DELT", with or without its leading
// paragraph style.
std::wstring keptText(dtpPageItemTextHelper& helper, long from, long to, bool strip) {
    std::wstring text = helper.getText(static_cast<int>(from), static_cast<int>(to), true);
    helper.removeUnwantedFormatting(text, strip);
    return text;
}

}  // namespace

void dtpAttributeGroupRef::process(TextIterator& iterator, dtpPageItemText* frame, bool) {
    if (!iterator || frame == nullptr) return;
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (helper == nullptr) return;

    const bool isTagText = iterator->getState() == dtpKARNTextIterator::TextTagFound;
    const long location = static_cast<long>(iterator->getLocation());
    const long contentStartAt = location + static_cast<long>(contentStart);
    // A template written as an empty tag has no content: its end is its start.
    long contentEndAt = std::max(location + static_cast<long>(contentEnd), contentStartAt);
    const long endLocation = static_cast<long>(iterator->getEndLocation());
    const bool changed = performAction(frame, this, false);

    dtpAttributeGroupValue value;
    getValue(value, frame);
    setResolved(!value.values.empty());
    if (value.values.empty()) {
        handleUnresolved(iterator, frame, location, endLocation, changed, dtpUpdateCounts::AttributeGroups);
        return;
    }

    if (!isTagText) {
        if (replaceDeletedContent(location, iterator, frame, true)) return;
        iterator->preChange();
        if (changed) helper->updateTagging(*this, location);
        if (frame->isAttributeGroupUpdate()) {
            matchParts(value, *frame, contentStartAt, contentEndAt);
        } else {
            processRange(contentStartAt, contentEndAt, frame);
        }
        iterator->postChange(-1);
        return;
    }

    // A freshly placed template: one part per attribute, inserted behind a paragraph return
    // after the template, all at one position from the last attribute to the first.
    readMetaAttributes(iterator, frame);
    const std::wstring separator = getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY));
    long insertAt = endLocation;
    const long before = storyLength(*helper);
    helper->insertText(PARAGRAPH_RETURN, insertAt, true);
    if (fMetaAttributes.empty()) {
        dtpTextRef valueTag;
        valueTag.setAttribID(dtpAttribID::Factory::createAttrValue());
        const std::wstring tag = valueTag.getTag();
        helper->insertText(tag, contentStartAt, false);
        contentEndAt += static_cast<long>(tag.size());
    }
    insertAt += storyLength(*helper) - before;
    const long tail = before - endLocation;
    const long partLength = contentEndAt - contentStartAt;
    const dtpKARNObjectRef object = getObjectRef();
    for (auto attribute = value.values.rbegin(); attribute != value.values.rend(); ++attribute) {
        dtpAttributeGroupAttributeRef part(object, attribute->attribID, this);
        long shift = 0;
        if (std::next(attribute) != value.values.rend()) {
            const long grown = storyLength(*helper);
            helper->insertText(separator, insertAt, false);
            shift = storyLength(*helper) - grown;
        }
        helper->duplicateText(contentStartAt, contentEndAt, insertAt + shift);
        helper->markRange(part, insertAt + shift, insertAt + shift + partLength);
    }

    iterator->preChange();
    const bool marked = helper->markRange(*this, insertAt, storyLength(*helper) - tail);
    const long groupEnd = storyLength(*helper) - tail;
    // The parts are processed, not the new group element around them: that would process the
    // group a second time, and an update forcing every part spare would rebind them all.
    processNewElementContent(marked, insertAt, groupEnd, frame);
    helper->deleteText(location, insertAt);
    iterator->postChange(-1);
}

void dtpAttributeGroupRef::matchParts(const dtpAttributeGroupValue& value, dtpPageItemText& frame, long contentStartAt,
                                      long contentEndAt) {
    dtpWorkingTextFrame working(frame);
    dtpPageItemTextHelper* helper = working.textHelper();
    if (helper == nullptr) return;
    TextIterator parts = working.frame().createTextIterator();
    if (!parts) return;
    parts->startFrom(contentStartAt);
    parts->setEnd(contentEndAt);

    std::set<std::wstring> wanted;
    for (const dtpAttributeValue& attribute : value.values) wanted.insert(attribute.attribID.id);
    const long base = storyLength(*helper);
    const bool forced = working.frame().isForcedUpdate();

    std::vector<PartState> states;
    while (parts->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        std::unique_ptr<dtpRef> part = working.frame().getRefHandler(parts, leftOut, this);
        if (!part) {
            setResolved(isResolved() || leftOut);
            continue;
        }
        bool spare = true;
        const auto found = forced ? wanted.end() : wanted.find(part->getAttribID().id);
        if (found != wanted.end()) {
            part->process(parts, &working.frame(), false);
            setResolved(isResolved() || part->isResolved());
            wanted.erase(found);
            spare = false;
        }
        states.push_back({parts->getLocation(), parts->getEndLocation(), spare});
    }

    std::vector<dtpAttribID> missing;
    for (const dtpAttributeValue& attribute : value.values) {
        if (wanted.count(attribute.attribID.id) != 0) missing.push_back(attribute.attribID);
    }

    // The iterator learns of the deletions, so that the story end it follows stays true.
    parts->preChange();
    std::vector<unsigned long> reuse =
        trimSpareParts(states, missing.size(), *helper, dtpUpdateCounts::AttributeGroups);
    parts->postChange(-1);

    // The reused parts take the first missing attributes in server order; the first part is the
    // template of the parts appended for the rest.
    bindMissingParts(states, reuse, missing.size(), *parts, *helper,
                     getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY)), contentEndAt - base,
                     dtpUpdateCounts::AttributeGroups,
                     [&](long start, long end, std::size_t entry) {
                         setAttribOnRange(parts, start, end, working.frame(), missing[entry].id);
                     });
}

void dtpAttributeGroupRef::setAttribOnRange(TextIterator& iterator, long start, long end, dtpPageItemText& frame,
                                            const std::wstring& attribute) {
    rebindPartTags(*this, iterator, start, end, frame, [&](dtpRef& tag) { tag.setAttrValue(ATTRIB_KEY, attribute); });
}

std::wstring dtpAttributeGroupRef::keptGroupText(dtpPageItemText& frame, long location, long endLocation) {
    dtpPageItemTextHelper& helper = *frame.getPageItemTextHelper();
    std::wstring kept;
    helper.appendFormattedTag(kept, getTextForDTP(toString(OpenTag)), static_cast<int>(location),
                              static_cast<int>(endLocation));
    TextIterator parts = frame.createTextIterator();
    if (parts) {
        parts->startFrom(location + static_cast<long>(contentStart));
        parts->setEnd(location + static_cast<long>(contentEnd));
    }
    // The template comes back: of the first part its text and its value tags. The other parts
    // are copies of it, which a template holding them all would show again for every attribute;
    // part tags and separators go.
    bool partKept = false;
    while (!partKept && parts && parts->next() != dtpKARNTextIterator::NothingFound) {
        if (parts->name != dtpAttributeGroupAttributeRef::ELEMENTNAME) continue;
        partKept = true;
        const long partStart = static_cast<long>(parts->getLocation() + parts->contentStart);
        const long partEnd = static_cast<long>(parts->getLocation() + parts->contentEnd);
        long at = partStart;
        TextIterator values = frame.createTextIterator();
        if (values) {
            values->startFrom(partStart);
            values->setEnd(partEnd);
        }
        while (values && values->next() != dtpKARNTextIterator::NothingFound) {
            if (values->name != dtpTextRef::ELEMENTNAME) continue;
            const long tagStart = static_cast<long>(values->getLocation());
            helper.appendFormattedTag(kept, helper.getText(static_cast<int>(at), static_cast<int>(tagStart), false),
                                      static_cast<int>(at), static_cast<int>(tagStart));
            kept += getTextForDTP(dtpTextRef(*values).getTag());
            at = static_cast<long>(values->getEndLocation());
        }
        helper.appendFormattedTag(kept, helper.getText(static_cast<int>(at), static_cast<int>(partEnd), false),
                                  static_cast<int>(at), static_cast<int>(partEnd));
    }
    kept += getTextForDTP(toString(CloseTag));
    return kept;
}

void dtpAttributeGroupRef::handleUnresolved(TextIterator& iterator, dtpPageItemText* frame, long location,
                                            long endLocation, bool changed, dtpUpdateCounts::UpdateType type) {
    if (!iterator || frame == nullptr) return;
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (helper == nullptr) return;
    const bool isElement = iterator->getState() == dtpKARNTextIterator::MarkerFound;
    const bool hasContent = contentEnd > contentStart;

    // Removes [from, to) but an empty element of the group, which keeps the text in "DELT".
    auto hide = [&](const std::wstring& kept, long from, long to, long end) {
        setTextDeleted(kept);
        iterator->preChange();
        helper->beginInsertResolvedAttrib(from, *this);
        helper->deleteText(from, to);
        helper->insertResolvedAttrib(std::wstring(), *this, from);
        if (to == end) {
            iterator->postChange(-1);
        } else {
            iterator->postChangeAdjusted(static_cast<int>(to - end), -1);
        }
    };

    long deleteStart = 0;
    long deleteEnd = 0;
    if (isElement) {
        // Already hidden: the text kept earlier stays as it is, surroundings included.
        if (!getTextDeleted().empty()) {
            if (!changed) return;
            iterator->preChange();
            helper->updateTagging(*this, location);
            iterator->postChange(-1);
            return;
        }
        if (getDeleteRange(iterator, deleteStart, deleteEnd)) {
            std::wstring kept;
            if (deleteStart < location) kept += keptText(*helper, deleteStart, location, false);
            if (hasContent) {
                kept += keptGroupText(*frame, location, endLocation);
            } else {
                helper->appendFormattedTag(kept, getTextForDTP(getTag()), static_cast<int>(location),
                                           static_cast<int>(endLocation));
            }
            if (endLocation < deleteEnd) kept += keptText(*helper, endLocation, deleteEnd, true);
            hide(kept, deleteStart, deleteEnd, endLocation);
            countGroupChange();
            return;
        }
        // The template goes back as the hidden group keeps it: the story's own text of the
        // content would carry neither the value tags nor the tag's escapes.
        std::wstring text = hasContent ? keptGroupText(*frame, location, endLocation) : getTag();
        iterator->preChange();
        helper->deleteText(location, endLocation);
        helper->insertText(text, location, false);
        iterator->postChange(-1);
        countGroupChange();
        return;
    }

    bool counted = false;
    if (changed) {
        iterator->preChange();
        helper->deleteText(location, hasContent ? location + static_cast<long>(contentStart) : endLocation);
        helper->insertText(hasContent ? toString(OpenTag) : getTag(), location, true);
        iterator->postChange(-1);
        countGroupChange(type);
        counted = true;
    }
    const long end = static_cast<long>(iterator->getEndLocation());
    if (getDeleteRange(iterator, deleteStart, deleteEnd)) {
        hide(keptText(*helper, deleteStart, deleteEnd, false), deleteStart, deleteEnd, end);
        if (!counted) countGroupChange(type);
    }
}
