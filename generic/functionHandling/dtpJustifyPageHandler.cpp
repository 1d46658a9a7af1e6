/*
 * Moves the mounted frames of a page up or down inside their columns, driven by an XML action. The
 * action is parsed, its page numbers become indexes, and for each index a Justify object is built
 * and one of its three justify methods run. Building it reads the column model, groups the page
 * items into blocks per column, sorts them and lets continuation notes narrow the columns; the
 * justify methods depend on that finished state. The blocks hold plain pointers to items that
 * Justify owns in fFrames. Placing a block returns its opposite edge, from which the position of
 * the next block follows.
 */
#include "generic/functionHandling/dtpJustifyPageHandler.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpXMLElement.h"

#include <algorithm>
#include <limits>

namespace {

// Both kinds are treated alike: such a frame joins a block like other frames and marks it, and
// processBeforeContinuationNotes decides later whether it stays there.
bool isBeforeNote(int frameType) {
    return frameType == dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT ||
           frameType == dtpKARNPageItemDataHolder::CONTINUATION_BEFORE_SPLIT;
}

// Frames of these two types never join a block; buildMountRanges uses them to move the start of
// the column down.
bool isAfterNote(int frameType) {
    return frameType == dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT ||
           frameType == dtpKARNPageItemDataHolder::CONTINUATION_AFTER_SPLIT;
}

struct Bounds {
    double left = 0, top = 0, right = 0, bottom = 0;
};

Bounds boundsOf(const dtpPageItem& item) {
    Bounds b;
    item.getLocation(b.left, b.top, b.right, b.bottom, false, false);
    return b;
}

}  // namespace

// A block starts with one frame, and the record of that frame is the one later frames are compared
// with. The frame is not owned here.
dtpJustifyPageHandler::MountObjectColumnFrames::MountObjectColumnFrames(const dtpKARNPlaceDataHolder& record,
                                                                        dtpPageItem* frame)
    : fRecord(record), fFrames{frame} {}

bool dtpJustifyPageHandler::MountObjectColumnFrames::addFrame(const dtpKARNPlaceDataHolder& record,
                                                              dtpPageItem* frame) {
    // All three values must agree, so one mount object placed twice in a section under different
    // indexes gives two blocks that move separately.
    if (record.mountObject != fRecord.mountObject || record.sectionID != fRecord.sectionID ||
        record.sectionIndex != fRecord.sectionIndex)
        return false;
    fFrames.push_back(frame);
    // The new frame may lie higher than the others, so the cached top no longer holds.
    fTopKnown = false;
    return true;
}

// The smallest top among the frames, since y grows down the page. It is cached because sorting
// asks for it repeatedly. Code that changes fFrames or moves a frame by another route than
// addFrame or move has to call dropTop, or a stale top is used for the next move.
double dtpJustifyPageHandler::MountObjectColumnFrames::getTop() {
    if (fTopKnown) return fTop;
    fTop = 0;
    bool first = true;
    for (const dtpPageItem* frame : fFrames) {
        const double top = boundsOf(*frame).top;
        if (first || top < fTop) fTop = top;
        first = false;
    }
    fTopKnown = true;
    return fTop;
}

// Unlike the top, the bottom is measured again on every call, so it needs no invalidation.
double dtpJustifyPageHandler::MountObjectColumnFrames::getBottom() const {
    double bottom = 0;
    bool first = true;
    for (const dtpPageItem* frame : fFrames) {
        const double b = boundsOf(*frame).bottom;
        if (first || b > bottom) bottom = b;
        first = false;
    }
    return bottom;
}

// Shifts the frames by one common delta, which keeps their distances within the block, and returns
// the edge the caller goes on from. With a delta of 0 nothing is touched and the current edge is
// returned.
double dtpJustifyPageHandler::MountObjectColumnFrames::move(double delta, bool answerBottom) {
    if (delta == 0 || fFrames.empty()) return answerBottom ? getBottom() : getTop();
    // The start value loses against any real coordinate, so the first frame measured sets the
    // answer.
    double answer = answerBottom ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    for (dtpPageItem* frame : fFrames) {
        if (frame->canMove()) {
            frame->move(0, delta);
        } else {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Item cannot be moved\n");
        }
        // Measured after the move and also for a frame that could not move, so the answer reflects
        // where the frames really are.
        const Bounds b = boundsOf(*frame);
        answer = answerBottom ? std::max(answer, b.bottom) : std::min(answer, b.top);
    }
    fTopKnown = false;
    return answer;
}

// With the top at 60 and the bottom at 100, setTop(50) moves by -10 and returns 90.
double dtpJustifyPageHandler::MountObjectColumnFrames::setTop(double y) { return move(y - getTop(), true); }

// With the top at 60 and the bottom at 100, setBottom(700) moves by 600 and returns 660.
double dtpJustifyPageHandler::MountObjectColumnFrames::setBottom(double y) { return move(y - getBottom(), false); }

// Without a document helper fColumnsValid stays false, and each justify method then returns false
// before it needs the helper. The order matters: the blocks need the columns, and the notes need
// sorted blocks because their mount requests carry positions counted from the top.
dtpJustifyPageHandler::Justify::Justify(dtpDocument* document, int pageIndex) : fDocument(document) {
    dtpDocumentHelper* helper = fDocument->getDocumentHelper();
    if (!helper) return;
    fPageNumber = helper->getPageNumber(pageIndex);
    fColumnsValid = helper->getBasicPagePlaceData(fColumns, pageIndex);
    fDefaultGap = dtpKARNUtils::getKARNAppDataHolder().multiGap;
    buildMountRanges();
    for (auto& [column, blocks] : fBlocks) std::sort(blocks.begin(), blocks.end(), MountObjectColumnFramesCompare());
    processBeforeContinuationNotes();
}

dtpJustifyPageHandler::Justify::~Justify() = default;

// Assigns each mounted item to a column by its left edge and then to the block with the same
// record. Items without a mount object and furniture are left out and therefore keep their place.
void dtpJustifyPageHandler::Justify::buildMountRanges() {
    if (!fColumnsValid) return;
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, false, false, false);
    std::unique_ptr<dtpPageItemIterator> items =
        fDocument->getDocumentHelper()->createPageItemIteratorForNthPage(filter, static_cast<int>(fColumns.pageIndex));
    if (!items) return;
    const std::vector<dtpColumnData>& columns = fColumns.columns;
    bool reportedTooWide = false;
    while (items->hasNext()) {
        std::unique_ptr<dtpPageItem> item = items->get();
        if (!item) continue;
        const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
        if (record.mountObject.empty()) continue;
        const int frameType = item->getKARNPageItemData().frameType;
        if (frameType == dtpKARNPageItemDataHolder::FURNITURE) continue;
        const Bounds b = boundsOf(*item);
        unsigned long column = 0;
        double boundary = 0;
        bool found = false;
        for (; column < columns.size(); ++column) {
            // The border between two columns is the middle of the space between them. If column 0
            // ends at 200 and column 1 starts at 212, it is 206: an item starting at 204 belongs
            // to column 0, one starting at 206 to column 1. The last column reaches to the right
            // edge of the column model.
            boundary = column + 1 < columns.size()
                           ? columns[column].right + (columns[column + 1].left - columns[column].right) * 0.5
                           : fColumns.right;
            if (boundary > b.left) {
                found = true;
                break;
            }
        }
        // The item starts at or beyond the right edge of the last column and stays where it is.
        if (!found) continue;
        // Reported once per page at most; the item still takes part in the column where it starts.
        if (b.right > boundary && !reportedTooWide) {
            reportedTooWide = true;
            dtpReportError::method(__FILE__, __LINE__, __func__, "page item is in column %d, but extends to far\n",
                                   static_cast<int>(column));
        }
        // With a column top of 50 and a note ending at 62, the column starts at 62 from here on.
        // Of several notes the lowest bottom counts.
        if (isAfterNote(frameType)) {
            if (b.bottom > columns[column].top) fColumns.setColumnTop(column, b.bottom);
            continue;
        }
        // The pointer is taken before ownership passes to fFrames. It stays valid when that vector
        // grows, because the item itself does not move in memory.
        dtpPageItem* frame = item.get();
        fFrames.push_back(std::move(item));
        std::vector<MountObjectColumnFrames>& blocks = fBlocks[column];
        MountObjectColumnFrames* joined = nullptr;
        for (MountObjectColumnFrames& block : blocks) {
            if (block.addFrame(record, frame)) {
                joined = &block;
                break;
            }
        }
        // The pointer into the vector is used just below and not kept, as the next emplace_back
        // may relocate the blocks.
        if (!joined) joined = &blocks.emplace_back(record, frame);
        if (isBeforeNote(frameType)) joined->fHasBeforeNote = true;
    }
}

// Asks the mount settings of each block that has a before note whether the note is to be separated
// from it. The counters also advance for blocks without such a note, so that they give the real
// position in the column and on the page.
void dtpJustifyPageHandler::Justify::processBeforeContinuationNotes() {
    if (!fColumnsValid) return;
    int nthOnPage = 0;
    for (auto& [columnIndex, blocks] : fBlocks) {
        const unsigned long column = columnIndex;
        int nthInColumn = 0;
        for (MountObjectColumnFrames& block : blocks) {
            if (block.fHasBeforeNote) {
                const dtpMount::Response response =
                    getMountResponse(block.fRecord, block.fFrames.front()->getKARNPageItemData(), nthOnPage,
                                     static_cast<int>(column), nthInColumn);
                // At position 0 the note leaves the block and stays where it is, and the column
                // ends at its top: a bottom of 700 and a note starting at 680 give 680. At other
                // positions it remains a frame of the block and moves with it.
                if (response.continuationNotesPosition == 0) {
                    std::erase_if(block.fFrames, [&](dtpPageItem* frame) {
                        if (!isBeforeNote(frame->getKARNPageItemData().frameType)) return false;
                        const double top = boundsOf(*frame).top;
                        if (top < fColumns.columns[column].bottom) fColumns.setColumnBottom(column, top);
                        return true;
                    });
                    // The removed note may have been the topmost frame.
                    block.dropTop();
                }
            }
            ++nthOnPage;
            ++nthInColumn;
        }
    }
}

// Builds the request from two sources: the record names the mount object and the section, the page
// item data gives the master version whose details are looked up.
dtpMount::Response dtpJustifyPageHandler::Justify::getMountResponse(const dtpKARNPlaceDataHolder& record,
                                                                    const dtpKARNPageItemDataHolder& itemData,
                                                                    int nthOnPage, int column,
                                                                    int nthInColumn) const {
    dtpMount::Request request;
    request.object = record.mountObject;
    request.version = dtpVersionInterface::it()->getVersionDetail(itemData.getMasterVersionObjectID());
    request.pageNumber = fPageNumber;
    request.nthOnPage = nthOnPage;
    request.column = column;
    request.nthInColumn = nthInColumn;
    request.section = dtpKARNObjectRef::Factory::createPublicationSection(record.sectionID);
    request.nthInSection = static_cast<int>(record.sectionIndex);
    return dtpObjectRetrievalInterface::it()->getMountSettings(request, {}, true);
}

// The first frame stands for the whole block when the settings are requested.
double dtpJustifyPageHandler::Justify::gapBelow(const MountObjectColumnFrames& block, int nthOnPage, int column,
                                                int nthInColumn) const {
    if (block.fFrames.empty()) return fDefaultGap;
    const dtpMount::Response response =
        getMountResponse(block.fRecord, block.fFrames.front()->getKARNPageItemData(), nthOnPage, column, nthInColumn);
    // The last info decides. Its gap is in millimetres while the frames are placed in points,
    // hence the conversion; a gap of 0 or less falls back to the default.
    if (!response.infos.empty() && response.infos.back().gap > 0)
        return fDocument->getDocumentHelper()->convertMillimetresToPoints(response.infos.back().gap);
    return fDefaultGap;
}

// Stacks the blocks downwards from the column top. A block 40 high placed at 50 returns 90; with a
// gap of 10 the next one starts at 100.
bool dtpJustifyPageHandler::Justify::topJustify() {
    if (!fColumnsValid) return false;
    for (unsigned long i = 0; i < fColumns.columns.size(); ++i) {
        const auto blocks = fBlocks.find(i);
        if (blocks == fBlocks.end()) continue;
        double y = fColumns.columns[i].top;
        for (MountObjectColumnFrames& block : blocks->second) {
            y = block.setTop(y);
            y += gapBelow(block, static_cast<int>(i), static_cast<int>(i), 0);
        }
    }
    return true;
}

bool dtpJustifyPageHandler::Justify::bottomJustify() {
    if (!fColumnsValid) return false;
    int total = 0;
    for (const auto& [column, blocks] : fBlocks) total += static_cast<int>(blocks.size());
    for (unsigned long i = 0; i < fColumns.columns.size(); ++i) {
        const auto blocks = fBlocks.find(i);
        if (blocks == fBlocks.end()) continue;
        std::vector<MountObjectColumnFrames>& list = blocks->second;
        const int n = static_cast<int>(list.size());
        double y = fColumns.columns[i].bottom;
        // Walks from the lowest block upwards, so that y is the top of the block placed before.
        // The lowest one sits on the column bottom without a gap; for the others the gap below the
        // block being placed is kept free.
        for (auto block = list.rbegin(); block != list.rend(); ++block) {
            const double bottom = block == list.rbegin()
                                      ? y
                                      : y - gapBelow(*block, total - static_cast<int>(i), static_cast<int>(i), n);
            y = block->setBottom(bottom);
        }
    }
    return true;
}

// Puts the first block at the column top and shares the free height equally between the blocks,
// without using the mount gaps. A column with a single block is skipped, which also avoids a
// division by zero.
bool dtpJustifyPageHandler::Justify::balanceJustify() {
    if (!fColumnsValid) return false;
    for (auto& [i, blocks] : fBlocks) {
        if (blocks.size() < 2 || i >= fColumns.columns.size()) continue;
        double used = 0;
        for (MountObjectColumnFrames& block : blocks) used += block.getBottom() - block.getTop();
        const dtpColumnData& column = fColumns.columns[i];
        // Three blocks of 160 in a column from 50 to 650 leave 120, so the spacing is 60 and the
        // blocks start at 50, 270 and 490.
        const double spacing = ((column.bottom - column.top) - used) / static_cast<double>(blocks.size() - 1);
        double y = column.top;
        for (MountObjectColumnFrames& block : blocks) y = block.setTop(y) + spacing;
    }
    return true;
}

std::wstring dtpJustifyPageHandler::justifyPage(dtpDocument& document, int pageIndex, dtpMount::JustifyOption option) {
    Justify justify(&document, pageIndex);
    bool done = true;
    switch (static_cast<int>(option)) {
    case 0: done = justify.topJustify(); break;
    case 1: done = justify.bottomJustify(); break;
    case 2: done = justify.balanceJustify(); break;
    default: break;
    }
    return done ? std::wstring() : std::wstring(L"Problem with page");
}

std::wstring dtpJustifyPageHandler::getElementName() { return L"justifyPage"; }

std::wstring dtpJustifyPageHandler::perform(dtpDocument& document, const std::wstring& xml) {
    dtpXMLElement element;
    element.parseHierarchy(xml);
    std::wstring reply;
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (element.name != getElementName()) {
        reply = L"wrong element passed: " + xml;
    } else if (helper == nullptr) {
        reply = L"Actual document not found";
    } else {
        int firstPage = 0;
        int endPage = 0;
        int setting = 0;
        element.getAttrValue(L"firstPage", firstPage);
        element.getAttrValue(L"endPage", endPage);
        element.getAttrValue(L"setting", setting);
        const int endIndex = helper->getPageIndex(endPage);
        // Failure texts are appended without a separator and do not stop the loop. A range without
        // pages leaves the reply empty and so counts as "OK".
        for (int index = helper->getPageIndex(firstPage); index < endIndex; ++index)
            reply += justifyPage(document, index, static_cast<dtpMount::JustifyOption>(setting));
        if (reply.empty()) reply = L"OK";
    }
    if (reply != L"OK") dtpReportError::method(__FILE__, __LINE__, __func__, "Error - %ls\n", reply.c_str());
    return reply;
}
