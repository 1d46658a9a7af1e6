/*
 * Implements the behaviour that tags in a story's text share: finding the tags nested in a stretch
 * of text, running them, and taking an empty tag's surroundings out of the story and putting them
 * back later. Two loops do the finding: processRange runs each nested tag and may change text,
 * while moveToEnd hands nested tags up the parent chain to the top-level tag, which picks the
 * operation from the walk pointers set on it. A walk entry must therefore set its pointers before
 * moveToEnd and clear them after. Removed text is kept in the element's own keys, so
 * handleDeleteAction and replaceDeletedContent work as a pair across visits.
 */
#include "generic/dtpRef.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"

#include <algorithm>

// Tags in existing stories carry these key names, so a changed name would leave their stored
// values unread.
const std::wstring dtpRef::FAIL_KEY = L"TF";
const std::wstring dtpRef::DELETEBEFORE_KEY = L"DB";
const std::wstring dtpRef::DELETEAFTER_KEY = L"DA";
const std::wstring dtpRef::TEXTDELETED_KEY = L"DELT";

namespace {

const char* const kCategory = "dtpKARNLogic::dtpRef";

// An index into a text that the host may have given shorter than asked for.
std::size_t clampedIndex(long index, const std::wstring& text) {
    // Tested before the cast, because a negative long turned into size_t would become huge and
    // clamp to the end of the text instead of its start.
    if (index < 0) return 0;
    return std::min(static_cast<std::size_t>(index), text.size());
}

// A count typed into the tag text by hand may be anything: one below 0 would reach into the
// tag itself and leave part of the old element behind as stray text.
int deleteCount(const dtpXMLElement& element, const std::wstring& key) {
    // Starts at 0 so that a missing key counts as nothing to delete.
    int count = 0;
    element.getAttrValue(key, count);
    return std::max(count, 0);
}

}  // namespace

// The parent is a plain pointer that is neither owned nor checked, so it has to outlive this tag;
// the loops below pass `this` and drop the nested tag before the next round.
dtpRef::dtpRef(dtpRef* parent) : fParent(parent) {}

dtpRef::dtpRef(const dtpXMLElement& element, dtpRef* parent) : dtpXMLElement(element), fParent(parent) {}

dtpRef::dtpRef(const dtpPlaceData& place, dtpRef* parent) : fParent(parent) {
    setAttrValue(FAIL_KEY, place.getAttrDefaultText());
    setAttrValue(DELETEBEFORE_KEY, place.getDeleteBefore());
    setAttrValue(DELETEAFTER_KEY, place.getDeleteAfter());
}

dtpRef::~dtpRef() = default;

void dtpRef::handleEmbeddedRef(std::unique_ptr<dtpRef>& nested, TextIterator& iterator, dtpPageItemText* frame,
                               bool leftOut) {
    if (nested) {
        nested->process(iterator, frame, false);
        // The flag only ever goes from false to true here: one nested tag that produced text is
        // enough, and later empty ones do not undo it.
        fResolved = fResolved || nested->isResolved();
    } else {
        fResolved = fResolved || leftOut;
    }
}

// One pass with one character of memory: `pending` means the last character was a backslash not
// yet acted on. Typed as a, backslash, t, b, the text becomes a, tab, b. A lone backslash at the
// very end yields nothing, as no character follows to complete it.
std::wstring dtpRef::getConvertedRepeatText(const std::wstring& text) const {
    std::wstring converted;
    converted.reserve(text.size());
    bool pending = false;
    for (const wchar_t ch : text) {
        if (!pending) {
            if (ch == L'\\') {
                pending = true;
            } else {
                converted += ch;
            }
            continue;
        }
        pending = false;
        switch (ch) {
        case L'n':
        case L'r':
            converted += L'\r';
            break;
        case L't':
            converted += L'\t';
            break;
        default:
            converted += ch;
            break;
        }
    }
    return converted;
}

void dtpRef::moveThruChild(TextIterator& iterator, dtpPageItemText* frame, dtpRef& nested, long start, long end) {
    // Climbs to the top-level tag, since the walk pointers set there decide what happens; the
    // nested tag travels along unchanged.
    if (fParent != nullptr) {
        fParent->moveThruChild(iterator, frame, nested, start, end);
        return;
    }
    // This case must be tested first: getUpdateData sets both pointers, so asking for the query
    // holder alone first would turn an update walk into a query walk.
    if (fManipulator != nullptr && fQueryHolder != nullptr) {
        nested.getUpdateData(*fManipulator, *fQueryHolder, iterator, frame, start, fWriteBack);
    } else if (fQueryHolder != nullptr) {
        nested.addDBQueryTo(*fQueryHolder, iterator, frame, false);
    } else if (fPlacedObjects != nullptr) {
        nested.addPlacedObjects(*fPlacedObjects, iterator, frame);
    }
}

dtpPlaceData dtpRef::getAsDtpPlaceData() {
    dtpPlaceData place;
    place.init(getContextID());
    place.setAttrDefaultText(getFailText());
    place.setDeleteBefore(deleteBefore());
    place.setDeleteAfter(deleteAfter());
    return place;
}

std::wstring dtpRef::getTag() {
    return toString(EmptyElement);
}

dtpAttribID dtpRef::getAttribID() const {
    return dtpAttribID();
}

dtpContextID dtpRef::getContextID() const {
    return dtpContextID();
}

dtpContextID dtpRef::getVersionContextID() const {
    return dtpContextID();
}

bool dtpRef::setTemplateContextID(const dtpContextID&) {
    return false;
}

bool dtpRef::setVersionContextID(const dtpContextID&) {
    return false;
}

dtpWorkspaceID dtpRef::getWorkspaceID() const {
    return dtpWorkspaceID();
}

bool dtpRef::setWorkspaceID(const dtpWorkspaceID&) {
    return false;
}

bool dtpRef::setObjectInfo(const dtpKARNObjectRef&) {
    return false;
}

dtpKARNObjectRef dtpRef::getObjectRef() const {
    return dtpKARNObjectRef();
}

std::wstring dtpRef::getVersionObjectID() const {
    return std::wstring();
}

bool dtpRef::setVersionObjectID(const std::wstring&) {
    return false;
}

void dtpRef::process(TextIterator&, dtpPageItemText*, bool) {}

bool dtpRef::performAction(dtpPageItemText* frame, dtpRef* target, bool keepObject) {
    // The target stays the tag that asked, while the frame is called from the top of the parent
    // chain.
    if (fParent != nullptr) return fParent->performAction(frame, target, keepObject);
    if (frame == nullptr) return false;
    return frame->performAction(target, keepObject);
}

void dtpRef::moveToEnd(TextIterator& iterator, dtpPageItemText* frame) {
    if (!iterator || frame == nullptr) return;
    // The content positions count from the tag's own location: a tag at 100 with content 5 to 20
    // is searched from 105 to 120. Empty content ends the walk here.
    const long location = static_cast<long>(iterator->getLocation());
    const long start = location + static_cast<long>(contentStart);
    const long end = location + static_cast<long>(contentEnd);
    if (end <= start) return;

    // A separate iterator keeps the caller's position on this tag while its content is searched.
    TextIterator inner = frame->createTextIterator();
    if (!inner) return;
    inner->startFrom(start);
    inner->setEnd(end);
    while (inner->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        std::unique_ptr<dtpRef> nested = frame->getRefHandler(inner, leftOut, this);
        if (!nested) {
            // A tag that the frame left out gives no object to visit, but still counts as
            // resolved.
            fResolved = fResolved || leftOut;
            continue;
        }
        // The base moveThruChild reads the top-level tag's pointers; these copies let the nested
        // tag's own getters answer while its content is walked.
        nested->fQueryHolder = fQueryHolder;
        nested->fManipulator = fManipulator;
        nested->fWriteBack = fWriteBack;
        // Goes deeper first, so the tags inside the nested one are handed up before the nested one
        // itself.
        nested->moveToEnd(inner, frame);
        moveThruChild(inner, frame, *nested, static_cast<long>(inner->getLocation()),
                      static_cast<long>(inner->getEndLocation()));
    }
}

void dtpRef::addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame, bool) {
    // Set only for the length of the walk: the holder belongs to the caller, and a pointer left
    // behind would also steer the next walk into the wrong branch of moveThruChild.
    fQueryHolder = &holder;
    moveToEnd(iterator, frame);
    fQueryHolder = nullptr;
}

void dtpRef::addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator& iterator, dtpPageItemText* frame) {
    fPlacedObjects = &placed;
    moveToEnd(iterator, frame);
    fPlacedObjects = nullptr;
}

void dtpRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder,
                           TextIterator& iterator, dtpPageItemText* frame, long, bool writeBack) {
    // Both pointers are needed, as moveThruChild treats a holder without a manipulator as a query
    // walk.
    fQueryHolder = &holder;
    fManipulator = &manipulator;
    fWriteBack = writeBack;
    moveToEnd(iterator, frame);
    fQueryHolder = nullptr;
    fManipulator = nullptr;
}

bool dtpRef::canWriteback() const {
    return false;
}

std::vector<std::wstring> dtpRef::getValueArrayFromString(const std::wstring& text) {
    return {text};
}

bool dtpRef::willResolve(dtpPageItemText*) {
    return false;
}

bool dtpRef::isFullyPlaced() const {
    return true;
}

bool dtpRef::continuePlace(dtpPageItemText*) {
    // Asks the virtual isFullyPlaced, so a tag class that overrides only that one gets a matching
    // answer here.
    return isFullyPlaced();
}

std::wstring dtpRef::getPlacedValue() const {
    return std::wstring();
}

bool dtpRef::compareUpdateDataWithDB(const TextIterator&, const dtpPageItemText*, dtpFrameUpdateData::UpdateData&) {
    return false;
}

dtpKARNObjectRef dtpRef::getObjectRef(const std::wstring& idKey, const std::wstring& typeKey) const {
    return getKARNObjectRef(idKey, typeKey);
}

bool dtpRef::setObjectRef(const std::wstring& idKey, const std::wstring& typeKey, const dtpKARNObjectRef& object) {
    // An empty reference is refused, so this method cannot clear an object already stored. An
    // equal one reports false, which lets callers take true as a real change.
    if (object.empty() || object == getObjectRef(idKey, typeKey)) return false;
    setAttrValue(idKey, typeKey, object);
    return true;
}

std::wstring dtpRef::getFailText() const {
    return getAttrValue(FAIL_KEY);
}

std::wstring dtpRef::getTextDeleted() const {
    return getAttrValue(TEXTDELETED_KEY);
}

void dtpRef::setTextDeleted(const std::wstring& text) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Set text deleted to %ls\n", text.c_str());
    setAttrValue(TEXTDELETED_KEY, text);
}

bool dtpRef::processRange(long start, long end, dtpPageItemText* frame) {
    if (frame == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, "processRange", "dtpRef::processRange - invalid argument(s)\n");
        return false;
    }
    TextIterator iterator = frame->createTextIterator();
    // Without an iterator there is nothing to run, which counts as success; only a missing frame
    // is an error.
    if (!iterator) return true;
    iterator->startFrom(start);
    iterator->setEnd(end);
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        std::unique_ptr<dtpRef> nested = frame->getRefHandler(iterator, leftOut, this);
        handleEmbeddedRef(nested, iterator, frame, leftOut);
    }
    return true;
}

bool dtpRef::processNewElementContent(bool marked, long start, long end, dtpPageItemText* frame) {
    // Steps over one marker at each end: an element on [10, 20) has its content processed from 11
    // to 19.
    if (marked) return processRange(start + 1, end - 1, frame);
    return processRange(start, end, frame);
}

int dtpRef::deleteBefore() const {
    return deleteCount(*this, DELETEBEFORE_KEY);
}

int dtpRef::deleteAfter() const {
    return deleteCount(*this, DELETEAFTER_KEY);
}

// Only computes the range and leaves the story alone. With the tag on 50 to 60, "DB" 2, "DA" 3 and
// an iterator that allows 1 before and 3 after, the result is 49 to 63.
bool dtpRef::getDeleteRange(TextIterator& iterator, long& from, long& to) {
    if (!iterator) return false;
    long before = deleteBefore();
    const long after = deleteAfter();
    if (before == 0 && after == 0) return false;
    before = std::min(before, static_cast<long>(iterator->getMaxDeleteBefore()));

    const long location = static_cast<long>(iterator->getLocation());
    // Both positions are read before next() below moves the iterator off the tag.
    const long endLocation = static_cast<long>(iterator->getEndLocation());
    long afterCount = 0;
    if (after > 0) {
        iterator->next();
        afterCount = std::min(after, static_cast<long>(iterator->getMaxDeleteAfter()));
        // Puts the iterator at the tag's end again after the look ahead; without a count after the
        // tag it is never moved.
        iterator->setLocation(endLocation);
    }
    from = location - before;
    to = endLocation + afterCount;
    return to > from;
}

bool dtpRef::handleDeleteAction(long location, TextIterator& iterator, dtpPageItemTextHelper* helper) {
    // A tag that produced text, or has a fail text to show instead, keeps its surroundings.
    if (fResolved || !getFailText().empty() || helper == nullptr || !iterator) return false;
    // Text already kept means an earlier visit did the removal. Going on would overwrite that text
    // with what little is left around the tag now.
    if (!getTextDeleted().empty()) return true;

    long before = deleteBefore();
    const long after = deleteAfter();
    if (before == 0 && after == 0) return false;
    before = std::min(before, static_cast<long>(iterator->getMaxDeleteBefore()));
    const long from = location - before;

    const long endLocation = static_cast<long>(iterator->getEndLocation());
    long afterCount = 0;
    if (after > 0) {
        iterator->next();
        afterCount = std::min(after, static_cast<long>(iterator->getMaxDeleteAfter()));
    }
    const long to = endLocation + afterCount;
    iterator->setLocation(to);
    iterator->preChange();

    std::wstring kept = helper->getText(static_cast<int>(from), static_cast<int>(to), false);
    // The opening text goes where the tag began and the closing text is counted from the end, so
    // the first insertion does not shift the second. With 10 characters, 2 before, 1 after and a
    // 3-character opening text, they go in at 2 and, the text now being 13 long, at 12.
    kept.insert(clampedIndex(before, kept), getOpenTagText());
    kept.insert(clampedIndex(static_cast<long>(kept.size()) - afterCount, kept), getCloseTagText());
    // Has to come before the tag is handed to the helper below, so that the element passed on
    // already carries the removed text.
    setTextDeleted(kept);

    helper->beginInsertResolvedAttrib(from, *this);
    helper->deleteText(from, to);
    helper->insertResolvedAttrib(std::wstring(), *this, from);
    iterator->postChange(-1);
    return true;
}

bool dtpRef::replaceDeletedContent(long location, TextIterator& iterator, dtpPageItemText* frame,
                                   bool processNested) {
    const std::wstring kept = getTextDeleted();
    if (kept.empty()) return false;
    dtpPageItemTextHelper* helper = frame != nullptr ? frame->getPageItemTextHelper() : nullptr;
    if (helper == nullptr || !iterator) return false;

    const long endLocation = static_cast<long>(iterator->getEndLocation());
    iterator->preChange();
    helper->deleteText(location, endLocation);
    long first = 0;
    long last = 0;
    // The story's end is measured before and after the insertion, because the kept text holds tag
    // text and its length need not equal the length it takes up in the story.
    long storyEndBefore = 0;
    helper->getTextRange(first, last, storyEndBefore);
    helper->insertText(kept, location, false);
    long storyEndAfter = 0;
    helper->getTextRange(first, last, storyEndAfter);

    long resume = endLocation;
    if (processNested) {
        TextIterator inner = frame->createTextIterator();
        if (inner) {
            inner->startFrom(location);
            // The search covers just what was inserted: if the story's end moves from 200 to 230
            // and the location is 50, it stops at 80.
            inner->setEnd(location + storyEndAfter - storyEndBefore);
            int resolvedCount = 0;
            while (inner->next() != dtpKARNTextIterator::NothingFound) {
                bool leftOut = false;
                std::unique_ptr<dtpRef> nested = frame->getRefHandler(inner, leftOut, this);
                bool resolved = leftOut;
                if (nested) {
                    nested->process(inner, frame, false);
                    resolved = nested->isResolved();
                }
                if (resolved) ++resolvedCount;
            }
            resume = static_cast<long>(inner->getEndLocation());
            // Only raised, never lowered: if no restored tag produced text, the flag stays as it
            // was.
            if (resolvedCount > 0) fResolved = true;
        }
    }
    iterator->postChange(resume);
    // Once the text stands in the story again the key must go, or handleDeleteAction would take
    // the removal as already done and return early.
    eraseKey(TEXTDELETED_KEY);
    return true;
}

std::wstring dtpRef::getTextForDTP(const std::wstring& text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t ch : text) {
        // The backslash goes in front of the bracket, so a<b becomes a\<b. Backslashes already in
        // the text pass through unchanged, so escaping a text twice does not give the same result
        // as once.
        if (ch == L'<' || ch == L'>') escaped += L'\\';
        escaped += ch;
    }
    return escaped;
}
