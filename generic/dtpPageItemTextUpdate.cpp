// The text frame in a document update and in the tag walks of placing: the reads its tags add
// to a batch, the rewrite of its tags from the fetched data (last tag first, so that the
// positions still to come stay valid), the items anchored in its text, and the objects it
// shows.

#include "generic/dtpPageItemText.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpRef.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetailList.h"

#include <utility>
#include <vector>

namespace {

// The table tag's element name; a walk may be told to stop only at tables.
const std::wstring kTableTagName = L"KARNTABLE";

bool hasOpenRange(const dtpUpdateOptions& options) {
    return options.fRangeStart == -1 || options.fRangeEnd == -1;
}

bool touchesAssets(const dtpUpdateOptions& options) {
    return options.fAllAsset || !options.fAssets.empty();
}

// The graphics anchored in a frame's text.
dtpPageItemFilter anchoredGraphicsFilter() {
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeGraphics = true;
    filter.oneEntryPerTable = true;
    return filter;
}

// Keeps the frame's text range for the walk over its tags, which edits the frame's own text
// only, so that the host need not compose the story again after every edit.
class KeptFrameTextRangeScope {
public:
    explicit KeptFrameTextRangeScope(dtpPageItemTextHelper* helper) : fHelper(helper) {
        if (fHelper != nullptr) fHelper->keepTextRange(true);
    }
    ~KeptFrameTextRangeScope() {
        if (fHelper != nullptr) fHelper->keepTextRange(false);
    }
    KeptFrameTextRangeScope(const KeptFrameTextRangeScope&) = delete;
    KeptFrameTextRangeScope& operator=(const KeptFrameTextRangeScope&) = delete;

private:
    dtpPageItemTextHelper* fHelper;
};

}  // namespace

void dtpPageItemText::getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options,
                                     bool forTemplateSection) {
    fUpdateOptions = &options;
    fForTemplateSection = forTemplateSection;
    if (hasOpenRange(options)) {
        addDBQueryTo(holder, options.fObjectFilter);
    } else if (fTextHelper) {
        std::unique_ptr<dtpKARNTextIterator> iterator;
        if (std::unique_ptr<dtpRef> tag = tagHoldingRange(options, iterator)) tag->addDBQueryTo(holder, iterator, this, false);
    }
    fUpdateOptions = nullptr;

    if (!touchesAssets(options)) return;
    const dtpPageItemFilter filter = anchoredGraphicsFilter();
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, this);
    while (children && children->hasNext()) {
        if (const std::unique_ptr<dtpPageItem> child = children->get()) {
            child->getUpdateQuery(holder, options, forTemplateSection);
        }
    }
}

void dtpPageItemText::addDBQueryTo(dtpQueryHolder& holder) {
    dtpPageItem::addDBQueryTo(holder);
    addDBQueryTo(holder, dtpKARNObjectRef());
}

void dtpPageItemText::addDBQueryTo(dtpQueryHolder& holder, const dtpKARNObjectRef& objectFilter) {
    const dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    const std::wstring masterVersion = data.getMasterVersionObjectID();
    fActionFlags = 0;
    if (!data.getContextID().empty()) {
        fActionFlags |= kApplyContext | kOverride;
        fContext = data.getContextID();
    }
    if (!masterVersion.empty()) {
        fActionFlags |= kApplyVersionObject | kOverride;
        fVersionObject = masterVersion;
        if (!data.workspace.empty()) {
            fActionFlags |= kApplyWorkspace;
            fWorkspace = data.workspace;
        }
    }

    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    while (iterator && iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        if (!tag) continue;
        if (!objectFilter.empty() && tag->getObjectRef() != objectFilter) continue;
        tag->addDBQueryTo(holder, iterator, this, false);
    }
    fActionFlags = 0;
}

void dtpPageItemText::addDBQueryTo(dtpQueryHolder& holder, const dtpVersionDetailList& versions,
                                   const dtpKARNObjectRef& object, long start, long end) {
    const std::wstring layer = getLayerName();
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    if (!iterator) {
        dtpLogMessage::error(__FILE__, __LINE__, "addDBQueryTo", "createKARNTextIterator failed\n");
        return;
    }
    if (start >= 0) iterator->startFrom(start);
    if (end >= 0) iterator->setEnd(end);

    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        if (!tag) continue;
        // One set of reads per version that maps the item's layer, each in its owner's terms.
        for (const dtpVersionDetail& version : versions) {
            const auto mapping = version.layerMappings.find(layer);
            if (mapping == version.layerMappings.end()) continue;
            const dtpVersionDetail::Mapping& owner = mapping->second;
            fActionFlags = kApplyObject;
            fObject = object;
            if (!owner.ownerContextID.empty()) {
                fActionFlags |= kApplyContext | kOverride;
                fContext = owner.ownerContextID;
            }
            if (!owner.ownerVersionID.empty()) {
                const dtpVersionDetail detail = dtpVersionInterface::it()->getVersionDetail(owner.ownerVersionID);
                fActionFlags |= kApplyVersionObject | kOverride;
                fVersionObject = owner.ownerVersionID;
                if (!detail.workspace.empty()) {
                    fActionFlags |= kApplyWorkspace;
                    fWorkspace = detail.workspace;
                }
            }
            tag->addDBQueryTo(holder, iterator, this, false);
        }
    }
    fActionFlags = 0;
}

std::unique_ptr<dtpRef> dtpPageItemText::tagHoldingRange(const dtpUpdateOptions& options,
                                                         std::unique_ptr<dtpKARNTextIterator>& iterator) {
    iterator = iterToRange(createTextIterator(), static_cast<long>(options.fRangeStart),
                           static_cast<long>(options.fRangeEnd));
    bool leftOut = false;
    return getRefHandler(iterator, leftOut, nullptr);
}

bool dtpPageItemText::update(const dtpUpdateOptions& options) {
    const bool baseResult = dtpPageItem::update(options);
    dtpPageItemHelper* helper = getPageItemHelper();
    if (helper == nullptr || !helper->existsInDatabase()) return baseResult;

    fActionFlags = 0;
    fUpdateOptions = &options;
    setActionStateForUpdate();
    const dtpPageItemFilter filter = dtpDocument::getUpdateFilter(options, true);
    std::unique_ptr<dtpPageItemIterator> children;
    {
        // After the walk over all its tags, the items anchored in the frame may be looked up in
        // its share as the walk's edits left it: the share the walk kept, moved by the walk's
        // growth. Asking the host instead would compose the story after every frame's edits.
        const KeptFrameTextRangeScope keptRange(hasOpenRange(options) ? fTextHelper.get() : nullptr);
        if (hasOpenRange(options)) {
            processInReverse();
        } else if (fTextHelper) {
            std::unique_ptr<dtpKARNTextIterator> iterator;
            if (std::unique_ptr<dtpRef> tag = tagHoldingRange(options, iterator)) tag->process(iterator, this, false);
        }
        fUpdateOptions = nullptr;
        children = dtpPageFactory::createChildIterator(filter, this);
    }
    if (!children) return true;
    return dtpDocument::updateIteratorItems(*children, options);
}

void dtpPageItemText::setActionStateForUpdate() {
    if (fUpdateOptions == nullptr) return;
    const dtpUpdateOptions& options = *fUpdateOptions;
    if (options.fVersionChange != 0) {
        const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
        const std::wstring masterVersion = data.getMasterVersionObjectID();
        // The frame is brought to its master version: its context and workspace replace the
        // tags' own.
        if (!masterVersion.empty()) {
            fActionFlags = kApplyVersionObject | kOverride;
            fVersionObject = masterVersion;
            if (!data.getContextID().empty()) {
                fActionFlags |= kApplyContext;
                fContext = data.getContextID();
            }
            if (!data.workspace.empty()) {
                fActionFlags |= kApplyWorkspace;
                fWorkspace = data.workspace;
            }
        }
    }
    if ((options.fAllTable || !options.fTables.empty()) && !options.fTryTableContent) {
        fActionFlags |= kUpdateTableMarkings;
    }
    if (options.fDontUpdateValue) fActionFlags |= kDontUpdateValue;
}

void dtpPageItemText::processInReverse() {
    const KeptFrameTextRangeScope keptRange(fTextHelper.get());
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    if (!iterator) return;
    // Each tag with where the scan that found it began: the end of whatever the walk found
    // before it (-1 for the frame's start), so that the tag is found again by a scan of the
    // same text rather than by a walk from the frame's start.
    struct NotedTag {
        long scanStart;
        long start;
        long end;
    };
    std::vector<NotedTag> tags;
    long scanStart = -1;
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const long start = static_cast<long>(iterator->getLocation());
        const long end = static_cast<long>(iterator->getEndLocation());
        if (getRefHandler(iterator, leftOut, nullptr)) tags.push_back({scanStart, start, end});
        scanStart = end;
    }

    for (auto noted = tags.rbegin(); noted != tags.rend(); ++noted) {
        const auto [from, start, end] = *noted;
        std::unique_ptr<dtpKARNTextIterator> scan = createTextIterator();
        if (scan && from >= 0) scan->startFrom(from);
        std::unique_ptr<dtpKARNTextIterator> found = iterToRange(std::move(scan), start, end);
        if (!found) {
            dtpLogMessage::error(__FILE__, __LINE__, "processInReverse", "Failed to iterate to range %d, %d\n",
                                 static_cast<int>(start), static_cast<int>(end));
            continue;
        }
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = getRefHandler(found, leftOut, nullptr);
        if (!tag) {
            dtpLogMessage::error(__FILE__, __LINE__, "processInReverse", "Failed to get ref handler for range %d, %d\n",
                                 static_cast<int>(start), static_cast<int>(end));
            continue;
        }
        tag->process(found, this, false);
    }
}

int dtpPageItemText::processText(ProcessControl control) {
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    if (!iterator) return 0;
    if (fProcessToIndex > 0) iterator->startFrom(fProcessToIndex);
    long lastEnd = 0;
    long stop = -1;
    int count = 0;
    // A tag ends the walk only beyond the frame's visible text of an overset frame; the
    // overset state is asked last, as it may have to recompose the story.
    const auto beyondFrame = [&] { return !iterator->currentInFrame() && getOversetState() != 0; };

    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        const bool subject =
            control == kAllTagsStop || (control == kTableTagsStop && tag && tag->name == kTableTagName);
        if (tag && subject && beyondFrame()) {
            if (stop == -1) stop = static_cast<long>(iterator->getLocation());
            if (tag->willResolve(this)) ++count;
            if (count > 0) break;
            continue;
        }
        if (tag) {
            tag->process(iterator, this, subject);
            if (tag->isResolved()) ++count;
            if (!tag->isFullyPlaced() && getOversetState() != 0) {
                fPendingTag = std::move(tag);
                break;
            }
            lastEnd = static_cast<long>(iterator->getEndLocation());
        } else if (leftOut) {
            ++count;
            const auto [from, to] = contentRange(*iterator);
            if (to > from) count += processTextRange(from, to);
        }
        if (count > 0 && subject && beyondFrame()) {
            fProcessToIndex = stop >= 0 ? stop : lastEnd;
            break;
        }
    }

    if (stop >= 0) {
        fProcessToIndex = stop;
        return count;
    }
    long frameStart = 0;
    long frameEnd = 0;
    long storyEnd = 0;
    if (fTextHelper) fTextHelper->getTextRange(frameStart, frameEnd, storyEnd);
    if (storyEnd > frameEnd && lastEnd > 0) {
        fProcessToIndex = lastEnd;
    } else if (iterator->getState() == dtpKARNTextIterator::NothingFound) {
        fProcessToIndex = static_cast<long>(iterator->getEndLocation());
    }
    return count;
}

int dtpPageItemText::processTextRange(long start, long end) {
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    if (!iterator) return 0;
    iterator->startFrom(start);
    iterator->setEnd(end);
    int count = 0;
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        if (const std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr)) {
            tag->process(iterator, this, false);
            if (tag->isResolved()) ++count;
        } else if (leftOut) {
            ++count;
            const auto [from, to] = contentRange(*iterator);
            if (to > from) count += processTextRange(from, to);
        }
    }
    return count;
}

void dtpPageItemText::addPlacedObjects(std::set<dtpKARNObjectRef>& placed) const {
    if (!fTextHelper) return;
    // The tags' walk only reads the story, but the tag objects take the frame as it is.
    auto* self = const_cast<dtpPageItemText*>(this);
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    if (!iterator) return;
    long frameStart = 0;
    long frameEnd = 0;
    long storyEnd = 0;
    fTextHelper->getTextRange(frameStart, frameEnd, storyEnd);
    iterator->startFrom(0);
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        const auto location = iterator->getLocation();
        const auto endLocation = iterator->getEndLocation();
        if (location < frameEnd && endLocation > frameStart) {
            bool leftOut = false;
            if (const std::unique_ptr<dtpRef> tag = self->getRefHandler(iterator, leftOut, nullptr)) {
                tag->addPlacedObjects(placed, iterator, self);
            }
        }
        if (endLocation > frameEnd) break;
    }

    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeGraphics = true;
    filter.includeTables = true;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, this);
    while (children && children->hasNext()) {
        if (const std::unique_ptr<dtpPageItem> child = children->get()) child->addPlacedObjects(placed);
    }
    for (const dtpReference& origin : getTableCellOrigins()) {
        if (!origin.objectRef.empty()) placed.insert(origin.objectRef);
    }
}
