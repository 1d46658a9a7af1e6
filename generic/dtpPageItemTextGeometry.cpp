// The text frame's geometry: growing a frame to its content while the tags that did not fit
// go on placing, the split test and the split of a frame across columns or pages (a table
// paginated by a plug-in decides where a frame may be cut), the overset state, and the frames
// of the story before and after this one.

#include "generic/dtpPageItemText.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemTableHelper.h"
#include "generic/dtpRef.h"
#include "generic/dtpTableRef.h"
#include "generic/dbInterface/dtpTableMount.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

DTP_LOG_AS_PART_OF("dtpPageItemText.cpp");

namespace {

constexpr const char* kAdjustCategory = "dtpPageItemText::adjust";
constexpr const char* kSplitCategory = "dtpPageItemText::split";
constexpr const char* kTableCategory = "dtpTableRef";
// A bottom counts as moved beyond this.
constexpr double kMovedBottom = 0.001;
// The mount state with which a table tag learns that its frame was split.
constexpr dtpTableRef::MountState kSplitting = 2;

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

Box boxOf(const dtpPageItemHelper& helper) {
    Box box;
    helper.getLocation(box.left, box.top, box.right, box.bottom);
    return box;
}

// Every table piece anchored in the frame's own text, one entry per piece.
dtpPageItemFilter tablePiecesFilter() {
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeTables = true;
    return filter;
}

}  // namespace

bool dtpPageItemText::adjust(double limit, double* newBottom) {
    const bool result = dtpPageItem::adjust(limit, newBottom);
    dtpPageItemHelper* helper = getPageItemHelper();
    if (!fTextHelper || helper == nullptr || !fTextHelper->isSetHeightToContent()) return result;
    if (!canMove()) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "dtpPageItemText::adjust ignored - frame cannot move");
        return result;
    }

    const Box before = boxOf(*helper);
    const double oldBottom = before.bottom;
    if (!significantlyGreater(limit, before.top)) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAdjustCategory,
                             "Not adjusting t: %f, oldBottom: %f, pLimit %f\n", before.top, oldBottom, limit);
        return result;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAdjustCategory,
                         "setBottom to pLimit t: %f, oldBottom: %f, pLimit %f\n", before.top, oldBottom, limit);
    helper->setBottom(limit);

    if (fPendingTag) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAdjustCategory, "ref continuing to place\n");
        fAdjusting = true;
        if (!fPendingTag->continuePlace(this)) {
            // Still not placed: the frame keeps the room it was given for the next try.
            const double grownBottom = boxOf(*helper).bottom;
            fAdjusting = false;
            return result || std::fabs(grownBottom - oldBottom) > kMovedBottom;
        }
        fPendingTag.reset();
    }

    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAdjustCategory, "begin ref process loop fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));
    fAdjusting = true;
    if (std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator()) {
        iterator->startFrom(fProcessToIndex < 1 ? 0 : fProcessToIndex - 1);
        while (iterator->currentInFrame() && iterator->next() != dtpKARNTextIterator::NothingFound) {
            bool leftOut = false;
            std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
            if (!tag) continue;
            tag->process(iterator, this, true);
            fProcessToIndex = static_cast<long>(iterator->getEndLocation());
            if (!tag->isFullyPlaced()) {
                fPendingTag = std::move(tag);
                break;
            }
        }
    }
    fAdjusting = false;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAdjustCategory, "end ref process loop fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));

    long start = 0;
    long frameEnd = 0;
    long storyEnd = 0;
    fTextHelper->getTextRange(start, frameEnd, storyEnd);
    if (start < storyEnd) {
        fTextHelper->adjust(limit);
        if (getOversetState() != 0) {
            const double fittedBottom = boxOf(*helper).bottom;
            if (newBottom != nullptr) *newBottom = fittedBottom;
            return result || std::fabs(fittedBottom - oldBottom) > kMovedBottom;
        }
    }
    // Nothing to fit, or the host could not tell how the text fits: the frame stays as it was.
    helper->setBottom(oldBottom);
    return false;
}

int dtpPageItemText::getOversetState() const {
    return fTextHelper ? fTextHelper->getOversetState() : 0;
}

std::unique_ptr<dtpPageItemTable> dtpPageItemText::getLastVisiblePluginTableBelow(double limit, int& count) const {
    std::unique_ptr<dtpPageItemTable> result;
    double resultBottom = 0;
    count = 0;
    const dtpPageItemFilter filter = tablePiecesFilter();
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, this);
    while (children && children->hasNext()) {
        std::unique_ptr<dtpPageItem> child = children->get();
        auto* table = dynamic_cast<dtpPageItemTable*>(child.get());
        const dtpPageItemTableHelper* tableHelper = table != nullptr ? table->getPageItemTableHelper() : nullptr;
        if (tableHelper == nullptr) continue;
        const dtpTableRef tag(tableHelper->getXMLElement(), nullptr);
        if (!dtpTableRef::usesMountPlugin(tag)) continue;
        ++count;
        Box box;
        table->getLocation(box.left, box.top, box.right, box.bottom, true, false);
        // A piece of no size is what a table leaves in a frame it has flowed out of.
        const bool point = box.top == box.bottom && box.left == box.right;
        if (box.top < limit && !point && (!result || box.bottom > resultBottom)) {
            child.release();
            result.reset(table);
            resultBottom = box.bottom;
        }
    }
    return result;
}

bool dtpPageItemText::canSplit(double* splitPosition, bool upwards) {
    bool result = dtpPageItem::canSplit(splitPosition, upwards);
    dtpPageItemHelper* helper = getPageItemHelper();
    if (splitPosition == nullptr || !result || !upwards || !getKARNPageItemData().attribID.sourceRef.empty() ||
        helper == nullptr) {
        return result;
    }

    // The frame is cut at the candidate position for the test, and given its bottom back after.
    const double oldBottom = helper->setBottom(*splitPosition);
    int count = 0;
    const std::unique_ptr<dtpPageItemTable> table = getLastVisiblePluginTableBelow(*splitPosition, count);
    if (table) {
        Box piece;
        table->getLocation(piece.left, piece.top, piece.right, piece.bottom, true, false);
        dtpTableRef tag(table->getPageItemTableHelper()->getXMLElement(), nullptr);
        auto* pending = dynamic_cast<dtpTableRef*>(fPendingTag.get());
        const bool samePending = pending != nullptr && pending->getAttribID().attribIDCompare(tag.getAttribID()) == 0;
        // A piece that ends above the position matters only while its table is still placing.
        if (piece.bottom > *splitPosition || samePending) {
            unsigned long continueRow = 0;
            if (samePending) continueRow = pending->getMountedRowCount();
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTableCategory, "%ls vs %ls continueRow %d\n",
                                 tag.getAttribID().id.c_str(),
                                 pending != nullptr ? pending->getAttribID().id.c_str() : L"null",
                                 static_cast<int>(continueRow));
            // Only the plug-in's answer is wanted: the table it gives stays unused.
            tag.getTableAdaptedToMountPlugin(table.get(), samePending ? &continueRow : nullptr);
            const int state = tag.getLastAction();
            const bool continued = state == dtpTableMount::Response::TryThis ||
                                   state == dtpTableMount::Response::ContinueWithThis ||
                                   state == dtpTableMount::Response::ContinueInNewColumn;
            if (!continued && count == 1) {
                const Box frame = boxOf(*helper);
                if (piece.top > frame.top) {
                    *splitPosition = piece.top;
                } else {
                    result = false;
                }
            }
        }
        helper->setBottom(oldBottom);
        return result;
    }

    if (fTextHelper) {
        fTextHelper->createSplitPart(*splitPosition, oldBottom, true, &result);
    }
    helper->setBottom(oldBottom);
    return result;
}

std::unique_ptr<dtpPageItem> dtpPageItemText::split(double position) {
    if (!getKARNPageItemData().attribID.sourceRef.empty()) return dtpPageItem::split(position);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kSplitCategory, "splitting the text frame fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));
    dtpPageItemHelper* helper = getPageItemHelper();
    if (helper == nullptr || !fTextHelper) return nullptr;

    const double oldBottom = helper->setBottom(position);
    std::unique_ptr<dtpPageItem> part = fTextHelper->createSplitPart(position, oldBottom, false, nullptr);
    if (!part) {
        helper->setBottom(oldBottom);
        return nullptr;
    }
    part->setKARNPageItemData(getKARNPageItemData());

    if (auto* textPart = dynamic_cast<dtpPageItemText*>(part.get())) {
        if (fPendingTag) {
            // A paginated table learns of the new frame before its placing moves there.
            if (auto* table = dynamic_cast<dtpTableRef*>(fPendingTag.get())) {
                table->callMountPlugin(std::vector<dtpPageItemText*>{this, textPart}, 0, this, kSplitting);
            }
            textPart->fPendingTag = std::move(fPendingTag);
        }
        textPart->fProcessToIndex = fProcessToIndex;
        textPart->copyActionSettings(this);
        textPart->fForTemplateSection = fForTemplateSection;
        textPart->fAdjusting = fAdjusting;
    }
    return part;
}

std::unique_ptr<dtpPageItem> dtpPageItemText::resyncPageItem(dtpPageItem* item) {
    return fTextHelper ? fTextHelper->resyncPageItem(item) : nullptr;
}

double dtpPageItemText::getUsedWidth() const {
    return fTextHelper ? fTextHelper->getUsedWidth() : 0;
}

dtpPageItemIDData dtpPageItemText::getNextLinkedFrame() const {
    const std::vector<dtpPageItemIDData> parts = getPageItemDataList();
    const auto found = std::find(parts.begin(), parts.end(), dtpPageFactory::getPageItemIDData(*this));
    if (found == parts.end() || std::next(found) == parts.end()) return dtpPageItemIDData();
    return *std::next(found);
}

bool dtpPageItemText::isLastFrame() const {
    const std::vector<dtpPageItemIDData> parts = getPageItemDataList();
    const auto found = std::find(parts.begin(), parts.end(), dtpPageFactory::getPageItemIDData(*this));
    return found == parts.end() || std::next(found) == parts.end();
}
