// The apply walk of a repeat: the literal template is expanded into one copy per object of
// the list; the copies of a placed repeat are matched to the list as it is now, in list order:
// copies of objects still listed are processed, spare copies are rebound to new objects or
// deleted, and objects still missing get copies of the first copy appended.

#include "generic/dtpRepeatRef.h"

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPartState.h"
#include "generic/dtpRepeatObjectRef.h"
#include "generic/dtpStoryTagText.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpWorkingTextFrame.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

void countRepeatArea() {
    dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::RepeatAreas);
}

// Whether any tag stands in the range.
bool holdsTag(const dtpPageItemText& frame, long start, long end) {
    if (end <= start) return false;
    std::unique_ptr<dtpKARNTextIterator> iterator = frame.createTextIterator();
    if (!iterator) return false;
    iterator->startFrom(start);
    iterator->setEnd(end);
    return iterator->next() != dtpKARNTextIterator::NothingFound;
}

}  // namespace

void dtpRepeatRef::process(TextIterator& iterator, dtpPageItemText* frame, bool) {
    if (!iterator || frame == nullptr) return;
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (helper == nullptr || frame->isSuppressAttributeResolve()) return;

    const long location = static_cast<long>(iterator->getLocation());
    long start = location + static_cast<long>(contentStart);
    long end = location + static_cast<long>(contentEnd);
    const bool changed = performAction(frame, this, false);

    if (iterator->getState() == dtpKARNTextIterator::TextTagFound) {
        expandTemplate(iterator, frame);
        return;
    }

    const bool matches = frame->isRepeatAreaUpdate() && !frame->isDontUpdateValue();
    if (matches && !getTextDeleted().empty() && !holdsTag(*frame, start, end)) {
        getObjectList(getPlan(frame));
        if (!fObjects.empty() && restoreTemplate(iterator, frame, location)) return;
    }

    iterator->preChange();
    if (changed) {
        const long shift = helper->updateTagging(*this, location);
        start += shift;
        end += shift;
    }
    if (matches) {
        matchCopies(location, start, end, frame);
    } else {
        processRange(start, end, frame);
    }
    iterator->postChange(-1);
}

void dtpRepeatRef::expandTemplate(TextIterator& iterator, dtpPageItemText* frame) {
    dtpPageItemTextHelper& helper = *frame->getPageItemTextHelper();
    const long location = static_cast<long>(iterator->getLocation());
    const long endLocation = static_cast<long>(iterator->getEndLocation());
    const long start = location + static_cast<long>(contentStart);
    // A repeat typed as an empty element ends before its content would start: there is no
    // template to copy, and the repeat becomes an empty element.
    const long end = std::max(start, location + static_cast<long>(contentEnd));

    moveToEnd(iterator, frame);
    const std::wstring separator = getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY));
    getObjectList(getPlan(frame));
    if (end == start) fObjects.clear();
    // Without objects there is no copy to take the template from later: the repeat keeps it.
    const std::wstring kept = fObjects.empty() ? getTextWithTags(*frame, start, end) : std::wstring();

    long insertAt = endLocation;
    const long before = storyLength(helper);
    helper.insertText(L"<0x000D>", insertAt, true);
    insertAt += storyLength(helper) - before;
    const long tail = before - endLocation;
    const long partLength = end - start;

    dtpDiagnosticInfo diagnostic(L"Process KARNREPEAT");
    const unsigned long count = static_cast<unsigned long>(fObjects.size());
    for (unsigned long i = count; i-- > 0;) {
        dtpRepeatObjectRef copy(std::wstring(), std::wstring(), fObjects[i].object, this);
        const std::wstring& style = getStyleForRow(i, count - 1);
        long shift = 0;
        if (i != 0) {
            const long beforeSeparator = storyLength(helper);
            helper.insertText(separator, insertAt, false);
            shift = storyLength(helper) - beforeSeparator;
        }
        const long copyStart = insertAt + shift;
        helper.duplicateText(start, end, copyStart);
        if (!style.empty()) helper.applyStyle(style, copyStart, copyStart + partLength);
        diagnostic.message(L"mark range %d-%d to object %ls", static_cast<int>(insertAt),
                           static_cast<int>(copyStart + partLength), copy.toString(EmptyElement).c_str());
        helper.markRange(copy, copyStart, copyStart + partLength);
    }

    if (start < 0) return;
    iterator->preChange();
    if (!kept.empty()) setTextDeleted(kept);
    const bool marked = helper.markRange(*this, insertAt, storyLength(helper) - tail);
    const long repeatEnd = storyLength(helper) - tail;
    // The copies are processed, not the new repeat element around them: that would read the
    // list again, and an update forcing every copy spare would rebind and count them all.
    processNewElementContent(marked, insertAt, repeatEnd, frame);
    helper.deleteText(location, insertAt);
    iterator->postChange(-1);
}

bool dtpRepeatRef::restoreTemplate(TextIterator& iterator, dtpPageItemText* frame, long location) {
    const std::wstring kept = getTextDeleted();
    dtpRepeatRef bare(*this);
    bare.eraseKey(TEXTDELETED_KEY);
    // The template goes back as the tag text of a repeat met for the first time, which the
    // nested processing expands.
    setTextDeleted(bare.getTag() + kept + bare.getTagEnd());
    if (!replaceDeletedContent(location, iterator, frame, true)) {
        setTextDeleted(kept);
        return false;
    }
    for (std::size_t i = 0; i < fObjects.size(); ++i) countRepeatArea();
    return true;
}

void dtpRepeatRef::matchCopies(long location, long start, long end, dtpPageItemText* frame) {
    dtpWorkingTextFrame working(*frame);
    // The copies still listed are processed as the frame's action flags say; only the
    // rebinding below includes everything.
    working.dropOptions();
    dtpPageItemTextHelper* workingHelper = working.textHelper();
    if (workingHelper == nullptr) return;

    getObjectList(getPlan(frame));
    std::set<dtpKARNObjectRef> wanted;
    for (const dtpObjectDetail& object : fObjects) wanted.insert(object.object);

    TextIterator parts = working.frame().createTextIterator();
    if (!parts) return;
    parts->startFrom(start);
    parts->setEnd(end);
    const long base = storyLength(*workingHelper);
    const bool forced = frame->isForcedUpdate();

    std::vector<PartState> states;
    long firstContentStart = 0;
    long firstContentEnd = 0;
    while (parts->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = working.frame().getRefHandler(parts, leftOut, this);
        if (!tag) {
            if (leftOut) setResolved(true);
            continue;
        }
        if (states.empty()) {
            firstContentStart = static_cast<long>(parts->getLocation() + tag->contentStart);
            firstContentEnd = static_cast<long>(parts->getLocation() + tag->contentEnd);
        }
        bool spare = true;
        if (!forced) {
            const auto found = wanted.find(tag->getObjectRef());
            if (found != wanted.end()) {
                tag->process(parts, &working.frame(), false);
                if (tag->isResolved()) setResolved(true);
                wanted.erase(found);
                spare = false;
            }
        }
        states.push_back({parts->getLocation(), parts->getEndLocation(), spare});
    }

    std::vector<dtpKARNObjectRef> missing;
    for (const dtpObjectDetail& object : fObjects) {
        if (wanted.count(object.object) != 0) missing.push_back(object.object);
    }

    // The last copy goes: its content, tags and all, stays with the repeat as the template of
    // the copies the list may have again.
    if (fObjects.empty() && !states.empty()) {
        setTextDeleted(getTextWithTags(working.frame(), firstContentStart, firstContentEnd));
        workingHelper->updateTagging(*this, location);
    }

    parts->preChange();
    std::vector<unsigned long> reuse =
        trimSpareParts(states, missing.size(), *workingHelper, dtpUpdateCounts::RepeatAreas);
    parts->postChange(-1);

    working.includeEverything(false);

    // The k-th reused copy takes the k-th missing object, which keeps the list order; the first
    // copy is the template of the copies appended for the rest. No line style on those.
    bindMissingParts(states, reuse, missing.size(), *parts, *workingHelper,
                     getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY)), end - base, dtpUpdateCounts::RepeatAreas,
                     [&](long from, long to, std::size_t entry) {
                         setObjectOnRange(parts, from, to, working.frame(), missing[entry]);
                     });
}

void dtpRepeatRef::setObjectOnRange(TextIterator& iterator, long start, long end, dtpPageItemText& frame,
                                    const dtpKARNObjectRef& object) {
    rebindPartTags(*this, iterator, start, end, frame, [&](dtpRef& tag) { tag.setObjectInfo(object); });
}
