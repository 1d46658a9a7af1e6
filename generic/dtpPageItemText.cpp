/*
 * Walks the reference tags in a text frame's story, builds tag objects from them and pushes
 * pending action settings into such objects. The text helper is the gate to the story: the walks
 * and lookups here give null, false or an empty list without it. getRefHandler turns the element
 * under an iterator into a tag, filtered by the update options, and performAction writes context,
 * workspace, version and object into a tag as fActionFlags directs. mutateToTextRange can exchange
 * both helpers for those of a table cell, so a helper pointer fetched before it may no longer be
 * the frame's.
 */
#include "generic/dtpPageItemText.h"

#include "generic/dtpAttributeGroupAttributeRef.h"
#include "generic/dtpAttributeGroupRef.h"
#include "generic/dtpCondRef.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpRef.h"
#include "generic/dtpRepeatObjectRef.h"
#include "generic/dtpRepeatRef.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"

#include <algorithm>

dtpPageItemText::dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper,
                                 std::unique_ptr<dtpPageItemTextHelper> textHelper, const dtpUpdateOptions* options)
    : dtpPageItem(std::move(helper)), fUpdateOptions(options), fTextHelper(std::move(textHelper)) {}

// Starts without helpers or options; replacePageItemTextHelper can supply the text helper later.
dtpPageItemText::dtpPageItemText() = default;

// The pending tag goes before the text helper, which goes before the base's page-item helper.
dtpPageItemText::~dtpPageItemText() {
    // The explicit resets are what keeps this order: fTextHelper is declared last, so the implicit
    // member destruction would delete it before the pending tag.
    fPendingTag.reset();
    fTextHelper.reset();
}

std::unique_ptr<dtpKARNTextIterator> dtpPageItemText::createTextIterator() const {
    if (!fTextHelper) return nullptr;
    return dtpPageFactory::createKARNTextIterator(fTextHelper.get());
}

// For the range 10 to 20, a tag at 5 to 10 is skipped, one at 5 to 12 is visited although it
// starts earlier, and one starting at 20 ends the walk.
bool dtpPageItemText::forEachTagInRange(long from, long iteratorStart, long to, const TagVisit& visit) const {
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    if (!iterator) return false;
    if (iterator->getLocation() != iteratorStart) iterator->startFrom(iteratorStart);
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        const auto tagStart = static_cast<long>(iterator->getLocation());
        const auto tagEnd = static_cast<long>(iterator->getEndLocation());
        // Tags come in story order: none after this one reaches into the range. The range is
        // half open: a tag that ends at its start lies before it.
        if (tagStart >= to) break;
        if (tagEnd <= from) continue;
        // The visitor gets the walk's own iterator by reference, and the loop goes on from
        // wherever the visitor leaves it, so it must not leave it null.
        visit(iterator, tagStart, tagEnd);
    }
    return true;
}

void dtpPageItemText::setPageItemIDData(const dtpPageItemIDData& identity) {
    dtpPageItem::setPageItemIDData(identity);
    if (fTextHelper) fTextHelper->setPageItemIDData(identity);
}

void dtpPageItemText::resetPageItemTableModelIDData(const dtpPageItemIDData& identity) {
    // The text helper must be re-pointed first, because the table identity read from it below
    // decides what the base is given.
    if (fTextHelper) fTextHelper->resetPageItemTableModelIDData(identity);
    // A table part is known by the frame that shows its anchor; the item over a table's own text
    // follows the table its text helper is now bound to, not that frame.
    const dtpPageItemIDData table = fTextHelper ? fTextHelper->getTableModelIDData() : dtpPageItemIDData();
    // The qualified call matters: this class's own setPageItemIDData would also hand the identity
    // to the text helper. The frame's identity is used when there is no text helper or it names no
    // table.
    dtpPageItem::setPageItemIDData(table.isEmpty() ? identity : table);
}

std::vector<dtpPageItemIDData> dtpPageItemText::getPageItemDataList() const {
    if (!fTextHelper) return {};
    return fTextHelper->getParts();
}

bool dtpPageItemText::insertText(const std::wstring& text, double x, double y) {
    if (!fTextHelper) return false;
    return fTextHelper->insertText(text, fTextHelper->getInsertPos(x, y), false);
}

std::vector<dtpReference> dtpPageItemText::getTableCellOrigins() const {
    if (!fTextHelper) return {};
    return fTextHelper->getTableCellOrigins();
}

bool dtpPageItemText::mutateToTextRange(long start, long end) {
    if (!fTextHelper) return false;
    long frameStart = 0;
    long frameEnd = 0;
    long storyEnd = 0;
    fTextHelper->getTextRange(frameStart, frameEnd, storyEnd);
    // The test runs to the story's end, not the frame's: with a frame from 100 to 200 in a story
    // ending at 500, the range 450 to 460 passes, while 20 to 80 goes on to the tables.
    if (start < storyEnd && frameStart < end) return true;
    // A range of -1 to -1 fails the test above when the frame starts at 0 or later, so it is
    // accepted separately.
    if (start < 0 && end < 0) return true;

    // A range beyond the story lies in the cell of a table anchored in it: the table that
    // holds it hands this frame the cell's adapters. Every kind of anchored item is asked, in
    // groups too (the default filter).
    const dtpPageItemFilter filter;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, this);
    while (children && children->hasNext()) {
        const std::unique_ptr<dtpPageItem> child = children->get();
        // The child is destroyed at the end of each pass, so the cell's adapters have to move into
        // this frame's own holders. The first child that accepts the range ends the search.
        if (child && child->mutateToTextRangeInline(start, end, ownedPageItemHelper(), fTextHelper)) return true;
    }
    return false;
}

double dtpPageItemText::getMinHeight() const {
    double height = 0.5;
    // The items anchored in the text, as mutateToTextRange asks them.
    const dtpPageItemFilter filter;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, this);
    while (children && children->hasNext()) {
        const std::unique_ptr<dtpPageItem> child = children->get();
        // Anchored items of 12 and 30 give 30; a single one of 0.2 leaves the floor of 0.5.
        if (child) height = std::max(height, child->getMinHeight());
    }
    return height;
}

// Descends one nesting level per call. For the range 30 to 40, a tag at 10 to 60 with another at
// 25 to 45 in its content yields the inner one. The iterator is advanced before the first test, so
// it must be passed in standing ahead of the tags to be searched.
std::unique_ptr<dtpKARNTextIterator> dtpPageItemText::iterToRange(std::unique_ptr<dtpKARNTextIterator> iterator,
                                                                  long start, long end) const {
    if (!iterator) return nullptr;
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        // Shared borders count as holding: for an empty range at 30 between tags at 10 to 30 and
        // 30 to 50, the first one wins.
        if (iterator->getLocation() > start || iterator->getEndLocation() < end) continue;
        const auto [from, to] = contentRange(*iterator);
        std::unique_ptr<dtpKARNTextIterator> inner = createTextIterator();
        // A tag without content cannot hold another one and is itself the answer.
        if (inner && to > from) {
            inner->startFrom(from);
            inner->setEnd(to);
            if (std::unique_ptr<dtpKARNTextIterator> deeper = iterToRange(std::move(inner), start, end)) return deeper;
        }
        return iterator;
    }
    return nullptr;
}

// A tag at 100 with content offsets 12 and 40 gives 112 to 140. An element at 100 ending at 140
// whose content is given as 100 to 140 is returned unchanged; adding its start would give 200 to
// 240.
std::pair<long, long> dtpPageItemText::contentRange(const dtpKARNTextIterator& iterator) {
    const auto location = iterator.getLocation();
    // The frame's own element (a cell's) spans exactly its content, which the iterator gives
    // as story positions; any other tag's content lies relative to the tag's start.
    if (iterator.contentStart == location && iterator.contentEnd == iterator.getEndLocation()) {
        return {static_cast<long>(iterator.contentStart), static_cast<long>(iterator.contentEnd)};
    }
    return {static_cast<long>(location + iterator.contentStart), static_cast<long>(location + iterator.contentEnd)};
}

// Only the tags that an update includes come out of the walk; the other tag kinds are chosen
// here by element name as their classes join the frame.
std::unique_ptr<dtpRef> dtpPageItemText::getRefHandler(std::unique_ptr<dtpKARNTextIterator>& iterator,
                                                       bool& leftOut, dtpRef* parent) {
    // A null result means either an unknown name or a tag the options exclude. leftOut is only
    // ever set to true here, so the caller must clear it before the call.
    if (!iterator) return nullptr;
    const std::wstring& name = iterator->name;
    if (name == dtpTextRef::getRefElementName()) {
        auto tag = std::make_unique<dtpTextRef>(*iterator, parent);
        // The tag is built before the filter runs because its attribute ID is needed. The object
        // tested is the one in the frame's place data, not the tag's own.
        if (fUpdateOptions != nullptr &&
            (!fUpdateOptions->isAttrIncluded(tag->getAttribID()) ||
             !fUpdateOptions->isObjectIncluded(getPlaceDataHolder().object))) {
            // An element's content is still walked by the caller; tag text is passed over.
            if (iterator->getState() == 1) leftOut = true;
            return nullptr;
        }
        return tag;
    }
    // Conditions are not filtered here, so they come out even when the options exclude the frame's
    // object.
    if (name == dtpCondRef::getRefElementName()) return std::make_unique<dtpCondRef>(*iterator, parent);
    if (name == dtpRepeatRef::getRefElementName()) {
        if (fUpdateOptions != nullptr && !fUpdateOptions->isObjectIncluded(getPlaceDataHolder().object)) {
            if (iterator->getState() == 1) leftOut = true;
            return nullptr;
        }
        return std::make_unique<dtpRepeatRef>(*iterator, parent);
    }
    if (name == dtpRepeatObjectRef::getRefElementName()) return std::make_unique<dtpRepeatObjectRef>(*iterator, parent);
    if (name == dtpTableRef::getRefElementName()) {
        if (fUpdateOptions != nullptr && !fUpdateOptions->isObjectIncluded(getPlaceDataHolder().object)) {
            if (iterator->getState() == 1) leftOut = true;
            return nullptr;
        }
        return std::make_unique<dtpTableRef>(*iterator, parent);
    }
    if (name == dtpAttributeGroupRef::getRefElementName()) {
        // Under active options, a group needs both the attribute group flag and an included
        // object.
        if (fUpdateOptions != nullptr &&
            (!fUpdateOptions->fAttributeGroup || !fUpdateOptions->isObjectIncluded(getPlaceDataHolder().object))) {
            if (iterator->getState() == 1) leftOut = true;
            return nullptr;
        }
        return std::make_unique<dtpAttributeGroupRef>(*iterator, parent);
    }
    if (name == dtpAttributeGroupAttributeRef::getRefElementName()) {
        return std::make_unique<dtpAttributeGroupAttributeRef>(*iterator, parent);
    }
    return nullptr;
}

// Reports true once any step changes the tag. Without kOverride, context and workspace only fill
// gaps: a tag that already has a context keeps it.
bool dtpPageItemText::performAction(dtpRef* tag, bool keepObject) {
    if (tag == nullptr) return false;
    bool changed = false;
    if ((fActionFlags & kClearTemplateContext) != 0 && tag->hasAttrKey(dtpVersionedRef::TEMPLATECNTEXT_KEY)) {
        tag->eraseKey(dtpVersionedRef::TEMPLATECNTEXT_KEY);
        changed = true;
    }
    const bool override = (fActionFlags & kOverride) != 0;
    if ((fActionFlags & kApplyContext) != 0 && (override || tag->getContextID().empty())) {
        // The setter stands left of the "or" so that it runs even when an earlier step has already
        // set changed.
        changed = tag->setVersionContextID(fContext) || changed;
    }
    if ((fActionFlags & kApplyWorkspace) != 0 && (override || tag->getWorkspaceID().empty())) {
        changed = tag->setWorkspaceID(fWorkspace) || changed;
    }
    // Unlike context and workspace, the version object replaces an existing one without kOverride.
    if ((fActionFlags & kApplyVersionObject) != 0) changed = tag->setVersionObjectID(fVersionObject) || changed;
    if (!keepObject && (fActionFlags & kApplyObject) != 0) {
        if ((fActionFlags & kForced) != 0) {
            // Forced, the object is written even when it is empty or equal to the tag's; otherwise
            // an empty object never wipes the tag's reference.
            changed = tag->setObjectInfo(fObject) || changed;
        } else if (!fObject.empty() && fObject != tag->getObjectRef()) {
            changed = tag->setObjectInfo(fObject) || changed;
        }
    }
    // Clearing comes last, so with both version flags set the tag ends without the version key.
    // The log line precedes the erase and still shows the old version.
    if ((fActionFlags & kClearVersionObject) != 0 && tag->hasAttrKey(dtpVersionedRef::VERSIONOBJ_KEY)) {
        dtpLogMessage::info(__FILE__, __LINE__, "performAction", "Version cleared from reference %ls\n",
                            tag->toString(dtpXMLElement::EmptyElement).c_str());
        tag->eraseKey(dtpVersionedRef::VERSIONOBJ_KEY);
        return true;
    }
    return changed;
}

// The options pointer is shared, not copied. The pending tag and the resume position stay with
// their own frame.
void dtpPageItemText::copyActionSettings(const dtpPageItemText* other) {
    if (other == nullptr) return;
    fActionFlags = other->fActionFlags;
    fContext = other->fContext;
    fWorkspace = other->fWorkspace;
    fObject = other->fObject;
    fVersionObject = other->fVersionObject;
    fUpdateOptions = other->fUpdateOptions;
}

// Storing values changes no tag by itself; performAction uses each one only when its apply flag is
// set.
void dtpPageItemText::setActionValues(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                      const dtpKARNObjectRef& object, const std::wstring& versionObject) {
    fContext = context;
    fWorkspace = workspace;
    fObject = object;
    fVersionObject = versionObject;
}

// Active options decide alone: a kForced flag on the frame does not count when their fForced is
// false. performAction reads the kForced flag directly instead of asking here.
bool dtpPageItemText::isForcedUpdate() const {
    return fUpdateOptions != nullptr ? fUpdateOptions->fForced : (fActionFlags & kForced) != 0;
}

bool dtpPageItemText::isRepeatAreaUpdate() const {
    return fUpdateOptions != nullptr ? fUpdateOptions->fRepeatArea : (fActionFlags & kRepeatAreaUpdate) != 0;
}

// No action flag exists for attribute groups, so without options kForced stands in.
bool dtpPageItemText::isAttributeGroupUpdate() const {
    return fUpdateOptions != nullptr ? fUpdateOptions->fAttributeGroup : (fActionFlags & kForced) != 0;
}
