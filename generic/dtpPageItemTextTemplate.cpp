// The text frame in templates: filling the frames of a copied template's story with a place
// request (one pass over the whole story, every frame's result kept in the application's
// cache), and turning the plain text of a frame into value tags of an object's attributes.

#include "generic/dtpPageItemText.h"

#include "generic/AttributeTextRanges.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpTextRef.h"

#include <cwctype>
#include <memory>
#include <string>
#include <vector>

DTP_LOG_AS_PART_OF("dtpPageItemText.cpp");

namespace {

// The graphics and tables anchored in the frame's own text.
dtpPageItemFilter anchoredGraphicsAndTablesFilter() {
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeGraphics = true;
    filter.includeTables = true;
    filter.oneEntryPerTable = true;
    return filter;
}

// A cursor equal to the item count means no current item: with 3 items, 0 to 2 pass and 3 fails,
// as does any cursor on an empty request.
bool hasCurrentItem(const dtpPlaceData& placeData) {
    return placeData.itemCursor < placeData.items.size();
}

}  // namespace

// Result 1 means the frame stays and 2 that it goes; 0 is left when the story pass gives this
// frame no result. The first call on a story decides all its frames and fills the cache, and later
// calls on the other frames read their entry there. In the story pass count receives this frame's
// changes only; a cached answer leaves it untouched.
int dtpPageItemText::applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache,
                                     std::uint64_t* count, dtpTemplateItem* templateItem) {
    int result = 0;
    const dtpPageItemIDData ownIdentity = dtpPageFactory::getPageItemIDData(*this);
    const auto own = cache.find(ownIdentity);
    if (sectionStart && !getKARNPageItemData().attribID.sourceRef.empty()) {
        dtpPageItem::applyToTemplate(placeData, true, cache, count, templateItem);
        result = processTemplateSection(placeData, cache, count, templateItem);
    } else if (own != cache.end() && !own->second.needsResult) {
        result = own->second.result;
    } else {
        // The whole story at once: a frame's result depends on whether the frames before it
        // stay, and a tag's walk goes on where the previous frame's ended.
        bool previousKept = true;
        // Story index where the walk of the last frame kept for its content ended. A removed frame
        // does not move it, so the next frame starts from the same place.
        long savedIndex = 0;
        const std::vector<dtpPageItemIDData> parts = getPageItemDataList();
        for (std::size_t index = 0; index < parts.size(); ++index) {
            const dtpPageItemIDData& part = parts[index];
            const auto entry = cache.find(part);
            if (entry != cache.end() && !entry->second.needsResult) {
                dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                     "Should not be possible for this item to need a result.");
                continue;
            }

            dtpPageItemText* frame = nullptr;
            std::unique_ptr<dtpPageItem> owned;
            // This object serves for its own part, so that the walk's state lands in it. For other
            // parts a cached page item is borrowed; if there is none or it is no text frame, the
            // factory supplies one that lives for this round only.
            if (part == ownIdentity) {
                frame = this;
            } else if (entry != cache.end()) {
                frame = dynamic_cast<dtpPageItemText*>(entry->second.pageItem);
            }
            if (frame == nullptr) {
                owned = dtpPageFactory::getPageItem(part, -1);
                frame = dynamic_cast<dtpPageItemText*>(owned.get());
                if (frame == nullptr) continue;
            }

            frame->storePlaceInfo(placeData);
            dtpKARNPageItemDataHolder data(frame->getKARNPageItemData());
            // The object and context are written to the record before setActionStates, which takes
            // the context from that record.
            if (data.frameType == dtpKARNPageItemDataHolder::KEY_LETTER && hasCurrentItem(placeData)) {
                data.object = placeData.getObjectRef();
                data.setTemplateContextID(placeData.context);
                frame->setKARNPageItemData(data);
            }
            frame->setActionStates(placeData);

            std::uint64_t changes = 0;
            const dtpPageItemFilter filter = anchoredGraphicsAndTablesFilter();
            const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, frame);
            while (children && children->hasNext()) {
                const std::unique_ptr<dtpPageItem> child = children->get();
                if (!child) continue;
                std::uint64_t childChanges = 0;
                // Changes in an anchored item count only if it stays: children with 3 and 2
                // changes, the second removed, add 3. They can keep a frame whose own text changed
                // nothing.
                if (child->applyToTemplate(placeData, false, cache, &childChanges, nullptr) == 1)
                    changes += childChanges;
            }

            frame->fProcessToIndex = savedIndex;
            const bool lastFrame = index + 1 == parts.size();
            // Only the last frame looks at fitHeightToContent; each frame before it gets
            // kAllTagsStop. In a story of three frames, index 2 is the last.
            const ProcessControl control =
                lastFrame ? (data.fitHeightToContent ? kTableTagsStop : kNoTagStops) : kAllTagsStop;
            changes += static_cast<std::uint64_t>(frame->processText(control));
            // The flags from setActionStates hold for this walk only and must not reach later work
            // on the frame.
            frame->setActionFlags(0);

            int frameResult = 1;
            if (changes != 0 || !data.deleteWhenNoContent) {
                savedIndex = frame->fProcessToIndex;
                previousKept = true;
            } else {
                long start = 0;
                long end = 0;
                long storyEnd = 0;
                // Without a text adapter all positions stay 0 and the frame goes. A frame from 40
                // to 90 stays if the one before it stayed; one from 40 to 40 goes.
                if (frame->fTextHelper) frame->fTextHelper->getTextRange(start, end, storyEnd);
                // The first frame, an empty one, or one after a removed frame goes; its text
                // stays for the next frame's walk.
                if (!(start > 0 && end > start && previousKept)) {
                    frameResult = 2;
                    previousKept = false;
                }
            }

            if (entry == cache.end()) {
                // No pointer is cached, because a frame fetched from the factory is released at
                // the end of this round.
                cache.emplace(part, CachedApplyToTemplateData{false, frameResult, nullptr});
            } else {
                entry->second.result = frameResult;
                entry->second.needsResult = false;
            }
            if (part == ownIdentity) {
                // The frame's own walk may have run further; if it was removed, this puts the
                // index back to where the last saved walk ended.
                fProcessToIndex = savedIndex;
                if (count != nullptr) *count = changes;
                result = frameResult;
            }
        }
    }

    // Only this frame is destroyed here; another frame with result 2 goes when it is called itself
    // and finds that result. The host object is destroyed while its adapter still exists, then
    // both adapters are dropped.
    if (result == 2) {
        if (dtpPageItemHelper* helper = getPageItemHelper()) helper->destroy();
        replacePageItemHelper(nullptr);
        fTextHelper.reset();
    }
    return result;
}

void dtpPageItemText::applyToTemplateSection(dtpTemplateItem* templateItem, const dtpPlaceData& placeData,
                                             TemplateCache& cache) {
    if (templateItem != nullptr) templateItem->applyToTemplate(placeData, false, cache);
}

// The three counters are added to, not reset, so a caller can sum over frames. False means that an
// insert or delete failed midway, with earlier conversions left in place; a frame where nothing
// matched still answers true.
bool dtpPageItemText::convertToTemplate(const dtpObjectDetail& object, const std::wstring& colour, int& linksCreated,
                                        int& framesNotConverted, int& charsNotConverted) {
    bool converted = false;
    if (fTextHelper) {
        long storyStart = 0;
        long frameEnd = 0;
        long storyEnd = 0;
        fTextHelper->getTextRange(storyStart, frameEnd, storyEnd);
        std::wstring text = fTextHelper->getRawText(static_cast<int>(storyStart), static_cast<int>(storyEnd));
        // One character replaces one character, so offsets into this copy still fit the story.
        for (wchar_t& character : text) {
            if (character == L'\r') character = L'\n';
        }

        AttributeTextRanges ranges(text);
        for (const dtpAttributeValue& value : object.attributeValues) {
            // Values are tried in the object's order until findAttributeValue answers true.
            if (ranges.findAttributeValue(value.getValueString(L", "), value.attribID)) break;
        }

        // Later ranges first, so that the offsets of the earlier ones stay valid.
        const std::vector<AttributeTextRanges::Range> found = ranges.getTextRanges();
        for (auto range = found.rbegin(); range != found.rend(); ++range) {
            // Text that matched no attribute stays as it is, and only its visible characters are
            // counted: "5 kg" adds 3.
            if (range->attribID.empty()) {
                for (const wchar_t character : range->text) {
                    if (!std::iswspace(static_cast<wint_t>(character))) ++charsNotConverted;
                }
                continue;
            }
            dtpPlaceData request;
            // The object reference is left empty, so the tag names the attribute without tying it
            // to this object.
            request.appendItem(dtpKARNObjectRef(), range->attribID, dtpPlaceData::ATTRIBUTE_TEXT);
            dtpTextRef tag(request, nullptr);
            if (!tag.isValid()) continue;

            // The ranges are offsets into the text read from the frame's start on.
            const long start = storyStart + range->start;
            // With the story text read from 100, a range of 5 to 9 becomes 105 to 109.
            const long end = storyStart + range->end;
            const std::wstring tagText = tag.getTag();
            // storyEnd dates from before the edits, as do the range offsets, so the two stay
            // comparable however much later text has changed.
            if (end > storyEnd) {
                dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                       "Text range end (%d) is beyond story end (%d). Ignoring text \"%ls\".\n",
                                       static_cast<int>(end), static_cast<int>(storyEnd), range->text.c_str());
                continue;
            }
            long ignoredStart = 0;
            long ignoredEnd = 0;
            long endBefore = 0;
            fTextHelper->getTextRange(ignoredStart, ignoredEnd, endBefore);
            // Inserting before deleting keeps the value text in the story if the insert fails.
            if (!fTextHelper->insertText(tagText, start, true)) {
                dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Failed to insert text \"%ls\" at position %d.\n",
                                       tagText.c_str(), static_cast<int>(start));
                return false;
            }
            // The value text now follows the tag, moved by what the insert added to the story
            // (the host may store the tag text other than as it was written).
            long endAfter = 0;
            fTextHelper->getTextRange(ignoredStart, ignoredEnd, endAfter);
            const long inserted = endAfter - endBefore;
            // If the insert added 20 characters, the value once at 105 to 109 is deleted at 125 to
            // 129.
            if (!fTextHelper->deleteText(start + inserted, end + inserted)) return false;
            ++linksCreated;
            converted = true;
        }
    }
    if (converted) return true;

    // Reached without a text adapter or when no tag was placed; the fill colour marks the frame.
    ++framesNotConverted;
    if (dtpPageItemHelper* helper = getPageItemHelper()) helper->setFillColour(colour, 100.0);
    return true;
}
