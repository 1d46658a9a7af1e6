// The text frame in a document update and in the tag walks of placing: the reads its tags add
// to a batch, the rewrite of its tags from the fetched data (last tag first, so that the
// positions still to come stay valid), the items anchored in its text, and the objects it
// shows.

#include "generic/dtpPageItemText.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpColumnData.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetailList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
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
    // As the placement will bind them (setActionStates), so the prefetch asks for their data.
    if (!holder.getPlacedObject().empty()) {
        fActionFlags |= kApplyObject;
        fObject = holder.getPlacedObject();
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

namespace {

// Every change the update has counted so far, of any kind.
std::int32_t countedChanges() {
    const dtpUpdateCounts& counts = *dtpUpdateCounts::it();
    std::int32_t sum = 0;
    for (const auto type : {dtpUpdateCounts::Text, dtpUpdateCounts::Assets, dtpUpdateCounts::Tables,
                            dtpUpdateCounts::TemplateSections, dtpUpdateCounts::RepeatAreas,
                            dtpUpdateCounts::AttributeGroups}) {
        sum += counts.getCount(type);
    }
    return sum;
}

// The lowest bottom the frame may reach below itself: the bottom margin of the columns it lies
// in, or the top of the first item below it there, whichever is higher. The frame's own
// bottom when its page cannot be read.
double freeBottomBelow(const dtpPageItemText& frame, double left, double right, double bottom) {
    const dtpPageItemHelper* item = frame.getPageItemHelper();
    const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(&frame);
    const dtpDocumentHelper* pages = document ? document->getDocumentHelper() : nullptr;
    if (item == nullptr || pages == nullptr) return bottom;
    dtpPagePlaceData page;
    const std::vector<dtpPageItem*> excluded{const_cast<dtpPageItemText*>(&frame)};
    if (!pages->getColumnData(page, item->getPageIndex(), true, excluded)) return bottom;
    double limit = -1;
    for (const dtpColumnData& column : page.columns) {
        if (column.right <= left || column.left >= right) continue;
        double columnLimit = column.bottom;
        for (const dtpColumnData::UsedRange& used : column.usedRanges) {
            if (used.top >= bottom - 1e-6) columnLimit = std::min(columnLimit, used.top);
        }
        limit = limit < 0 ? columnLimit : std::min(limit, columnLimit);
    }
    return limit < 0 ? bottom : limit;
}

}  // namespace

bool dtpPageItemText::update(const dtpUpdateOptions& options) {
    const bool baseResult = dtpPageItem::update(options);
    dtpPageItemHelper* helper = getPageItemHelper();
    if (helper == nullptr || !helper->existsInDatabase()) return baseResult;

    fActionFlags = 0;
    fUpdateOptions = &options;
    setActionStateForUpdate();
    const std::int32_t changesBefore = countedChanges();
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
    // A frame placed for a server object whose text changed may have run out of room; an
    // unchanged story, and the text of frames bound to nothing, are not composed again.
    if (countedChanges() != changesBefore && !getKARNPageItemData().object.empty()) reportOverset();
    if (!children) return true;
    return dtpDocument::updateIteratorItems(*children, options);
}

void dtpPageItemText::reportOverset() const {
    // Only the story's last frame can hold text that shows nowhere.
    if (!fTextHelper || !isLastFrame() || getOversetState() != 1) return;
    // A frame that fits its height to its content grows into the free space below it first.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    const dtpPageItemHelper* item = getPageItemHelper();
    if (fTextHelper->isSetHeightToContent() && item != nullptr && item->getLocation(left, top, right, bottom)) {
        const double limit = freeBottomBelow(*this, left, right, bottom);
        if (limit > bottom + 1e-6) fTextHelper->adjust(limit);
        if (getOversetState() != 1) return;
    }
    const dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(*this);
    dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                           "Text of frame %ls (object %ls) does not fit its frame after the update\n",
                           identity.toString().c_str(), getKARNPageItemData().object.objectID.c_str());
    dtpUpdateCounts::it()->addOversetFrame(identity);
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
