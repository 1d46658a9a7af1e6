#pragma once

// Places one object through a modular product template: the frames of the template's first
// spread are copied to the place position, filled, and flowed down the free space of the
// destination's columns, the rest moving on column by column and page by page.
//
// Here: the column and page handling around that flow. A template of two pages always starts
// on a left page, and a destination page takes the template's column settings as long as
// nothing is placed on it yet.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <cstddef>
#include <vector>

class dtpTemplateItem;
class dtpVersionDetailList;

class dtpModularPlaceHandler : public dtpPlaceHandler {
public:
    dtpModularPlaceHandler(dtpDocument& templateDoc, dtpDocument& targetDoc, dtpPlaceData& request);
    ~dtpModularPlaceHandler() override;

    // The base's next column; with a two-page template a column on an odd page is passed for
    // the one after it, and the balance page follows when the column after that lies on a
    // further page.
    bool getNextColumnData() override;

    // Copies, fills and flows the request's current object down the free columns. True when
    // every item was placed or nothing had to be (a layer mismatch, no data).
    bool place() override;

    // Readies the first column: the balanced bottoms on the last balance page, the first free
    // column unless the position is fixed (the request stops when there is none), then the
    // template's columns.
    void prepareToPlace();
    // With column models 2 and 3, a destination page without placed items takes the
    // template's columns when they differ by more than a point in width or in number.
    void checkColumns();
    // Whether the current column is the page's last and the next column lies on another
    // spread; a page made to find out is removed again.
    bool isLastColumnInSpread();
    // Moves what is left of the object to newTop in the current column, keeping the smallest
    // left offset from the column it came from, and lets the items fit their content again
    // (no fitting when adjustLimit is the largest double).
    void moveItemsToNewLocation(std::vector<dtpTemplateItem*>& items, double newTop, long oldPageIndex,
                                double adjustLimit, double oldColumnLeft);

    // Template frames and their data.
    // Copies the frames of the template's first spread to the place position on the layers
    // of the versions; the copies are the caller's. Answers the page height saved before the
    // page was enlarged for the copy, 0 when nothing was copied.
    double copyTemplateFramesToDestination(std::vector<dtpPageItem*>& copied, const dtpVersionDetailList& versions,
                                           bool& mismatch, bool fromAdaptor);
    // Fills the items with the object's data in one server request and fits them; items left
    // empty are removed and deleted. False, with the list unchanged, when an item cannot be
    // filled.
    bool applyToTemplate(std::vector<dtpTemplateItem*>& items, double adjustLimit);
    // Lets the items follow their content and their anchors until nothing moves; answers the
    // passes run, 100 when they never settled.
    static int adjust(std::vector<dtpTemplateItem*>& items, double limit, bool suppressEvents);

    // One pass in the current column: what is done, what splits, what moves on.
    // Removes and deletes the items placed completely in the current column, leaving split
    // remainders and the items that move on; answers where placement ended.
    double removeDoneItems(std::vector<dtpTemplateItem*>& items, double placeEnd, bool& splitFlag, bool fixedFirst,
                           double minSplit);
    std::vector<dtpTemplateItem*> getRemoveItems(std::vector<dtpTemplateItem*>& items, double& placeEnd,
                                                 std::vector<dtpTemplateItem*>& split, bool fixedFirst,
                                                 double minSplit);
    std::vector<dtpTemplateItem*> getRemoveCandidates(std::vector<dtpTemplateItem*>& items, double& placeEnd,
                                                      double minSplit);
    void adjustSplitPoint(const std::vector<dtpTemplateItem*>& items, double& splitPoint, bool minMode,
                          double minSplit);
    void eraseItemsBelow(double y, std::vector<dtpTemplateItem*>& list);
    std::vector<dtpTemplateItem*> getItemsToKeepTogether(const std::vector<dtpTemplateItem*>& list,
                                                         std::size_t position) const;
    void storeDoneItems(const std::vector<dtpTemplateItem*>& split, const std::vector<dtpTemplateItem*>& done);

    // Minimum split sizes of an auto-pagination mount.
    void saveStateBeforeRemoveDoneItems(const std::vector<dtpTemplateItem*>& items);
    void resplitRemainingMountItems(std::vector<dtpTemplateItem*>& items, double& placeEnd);
    static void prepareResplitAttempt(std::vector<dtpTemplateItem*>& items, std::vector<dtpPageItem*>& pageItems,
                                      const AutopageMountSplitInfo::PartMountRecord& record);

    // Continuation notes.
    // The column models of the notes document's pages (dtpModularPlaceHandlerDocPageInfoCache.h).
    class DocPageInfoCache;
    // Copies the notes of the frame type designed for the current column (same column index,
    // same page side, a layer the items use) next to the items and fills them; the new notes
    // are appended.
    void addContinuationNotes(dtpKARNPageItemDataHolder::FrameType frameType, std::vector<dtpTemplateItem*>& notes,
                              const std::vector<dtpTemplateItem*>& items);
    // When the items reach below placeEnd, brings the notes before the split and keeps the
    // content above them: placeEnd and the column's bottom become the notes' top.
    void prepareContinuationNotes(double& placeEnd, const std::vector<dtpTemplateItem*>& items,
                                  std::vector<dtpTemplateItem*>& notes, double& notesTop);
    // Brings the notes after the split into the new column; the rest starts below them.
    void addContinuationNotesAfterSplit(const std::vector<dtpTemplateItem*>& items);
    // The notes' frames become used space of the column; the list is emptied.
    void storeContinuationNotes(std::vector<dtpTemplateItem*>& notes);

    // Bottom alignment and balance records.
    void alignMountBottom(double& placeEnd, const std::vector<dtpTemplateItem*>& items);
    static void trackPaginatedItem(dtpPlaceData& request, const std::vector<dtpTemplateItem*>& items);
    static bool removeDeadBalanceRecords(dtpPlaceData& request);

protected:
    // Destination pages the template occupies, 1 or 2; 0 until the template is copied.
    int fTemplatePageCount = 0;
    // The column model after the current page's last column, kept by isLastColumnInSpread.
    dtpPagePlaceData fNextPageData;

private:
    // The free-column search of a pass or of the first column: from the first column top
    // while balanced columns start on their first page.
    bool findActiveColumn(double y, bool mayAdvancePage);
    // The free-column search after a pass, from y on.
    bool advanceToNextColumn(double y);
};
