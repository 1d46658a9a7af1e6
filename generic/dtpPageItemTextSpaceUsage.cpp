#include "generic/dtpPageItemText.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpRef.h"

#include <algorithm>

void dtpPageItemText::getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const {
    dtpPageItem::getSpaceUsage(info);
    if (!fTextHelper) return;
    const bool lastFrame = getNextLinkedFrame() == dtpPageItemIDData();
    long start = 0;
    long frameEnd = 0;
    long storyEnd = 0;
    long storyStart = 0;
    long visibleEnd = 0;
    fTextHelper->getTextRange(start, frameEnd, storyEnd, &storyStart, &visibleEnd);

    // Anchored items and markers break the text into runs; each run is walked for its tags.
    for (const auto& [from, to] : fTextHelper->getExportableRanges(start, visibleEnd)) {
        getSpaceUsage(info, from, storyStart, to, false, false);
    }

    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeGraphics = true;
    filter.includeTables = true;
    filter.allInlineItems = true;
    // An anchored item adds what it covers, but its own part of the record would relabel this
    // frame with the anchored item's role, layer and placement: the frame's stay.
    const int frameType = info.frameType;
    const std::wstring layer = info.layer;
    const dtpKARNPlaceDataHolder placement = info.placeDataHolder;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, this);
    while (children && children->hasNext()) {
        if (const std::unique_ptr<dtpPageItem> child = children->get()) child->getSpaceUsage(info);
    }
    info.frameType = frameType;
    info.layer = layer;
    info.placeDataHolder = placement;

    // Only the story's last frame owns what did not fit; a frame before it hands it on.
    if (visibleEnd < storyEnd && lastFrame) getSpaceUsage(info, visibleEnd, storyStart, storyEnd, true, false);
}

void dtpPageItemText::getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info, long from, long iteratorStart, long to,
                                    bool overset, bool tagsOnly) const {
    // The walk only reads the story, but the tag objects take the frame as it is.
    auto* self = const_cast<dtpPageItemText*>(this);
    long cursor = from;
    const bool walked = forEachTagInRange(from, iteratorStart, to, [&](std::unique_ptr<dtpKARNTextIterator>& iterator,
                                                                       long tagStart, long tagEnd) {
        if (cursor < tagStart && !tagsOnly) addUsageText(info, cursor, tagStart, overset);

        const long tagStop = std::min(tagEnd, to);
        bool leftOut = false;
        if (iterator->getState() == dtpKARNTextIterator::MarkerFound) {
            // The element's value is its content, without the marker before it.
            const long contentStart = contentRange(*iterator).first;
            if (const std::unique_ptr<dtpRef> tag = self->getRefHandler(iterator, leftOut, nullptr)) {
                addUsageAttrib(info, std::max(contentStart, from), tagStop, overset, tag.get());
                cursor = tagStop;
            }
            return;
        }
        // A tag written as text shows no value of its own: its record covers no text.
        if (const std::unique_ptr<dtpRef> tag = self->getRefHandler(iterator, leftOut, nullptr)) {
            addUsageAttrib(info, tagStart, tagStart, overset, tag.get());
        } else if (!tagsOnly) {
            addUsageText(info, tagStart, tagStop, overset);
        }
        cursor = tagStop;
    });
    if (!walked) {
        dtpLogMessage::error(__FILE__, __LINE__, "getSpaceUsage", "dtpPageItemText::getSpaceUsage can't get iter\n");
        return;
    }
    if (cursor < to && !tagsOnly) addUsageText(info, cursor, to, overset);
}

namespace {

// The plain text of the story range, as the server is to read it.
std::wstring usageText(dtpPageItemTextHelper& helper, long from, long to) {
    std::wstring text = helper.getText(static_cast<int>(from), static_cast<int>(to), false);
    helper.removeControlChars(text);
    return text;
}

}  // namespace

void dtpPageItemText::addUsageText(dtpSpaceUsageModel::FrameInfo& info, long from, long to, bool overset) const {
    if (!fTextHelper) return;
    std::wstring text = usageText(*fTextHelper, from, to);
    if (overset) {
        if (!text.empty()) info.oversets.emplace_back(dtpSpaceUsageModel::USAGE_TEXT, std::move(text));
        return;
    }
    info.usages.emplace_back(dtpSpaceUsageModel::USAGE_TEXT, fTextHelper->getSpaceUsage(from, to), std::move(text));
}

void dtpPageItemText::addUsageAttrib(dtpSpaceUsageModel::FrameInfo& info, long from, long to, bool overset,
                                     const dtpRef* tag) const {
    if (!fTextHelper || tag == nullptr) return;
    std::wstring text = usageText(*fTextHelper, from, to);
    if (overset) {
        dtpSpaceUsageModel::OversetInfo& record =
            info.oversets.emplace_back(dtpSpaceUsageModel::USAGE_ATTRIBUTE, std::move(text));
        record.attribute = tag->getAttribID();
        record.object = tag->getObjectRef();
        return;
    }
    dtpSpaceUsageModel::UsageInfo& record = info.usages.emplace_back(
        dtpSpaceUsageModel::USAGE_ATTRIBUTE, fTextHelper->getSpaceUsage(from, to), std::move(text));
    record.attribute = tag->getAttribID();
    record.object = tag->getObjectRef();
}
