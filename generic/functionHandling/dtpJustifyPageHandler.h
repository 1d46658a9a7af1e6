#pragma once

// Spreads the frames that auto-pagination mounted on a page vertically within their columns:
// to the column top, to the column bottom, or balanced so that the free space is shared. The
// frames of one mount in one column move as one block; the gap below a block comes from the
// server's mount settings, else from the application's multi-place gap. Continuation notes
// shorten the column instead of moving.

#include "generic/dbInterface/dtpMount.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPagePlaceData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class dtpDocument;
class dtpKARNPageItemDataHolder;
class dtpPageItem;

class dtpJustifyPageHandler {
public:
    // The frames of one mount in one column.
    class MountObjectColumnFrames {
    public:
        MountObjectColumnFrames(const dtpKARNPlaceDataHolder& record, dtpPageItem* frame);

        // Appends the frame when its record names the same mount object, section and nth.
        bool addFrame(const dtpKARNPlaceDataHolder& record, dtpPageItem* frame);
        // Moves the block so that its top is at y; its bottom afterwards.
        double setTop(double y);
        // Moves the block so that its bottom is at y; its top afterwards.
        double setBottom(double y);
        double getTop();
        double getBottom() const;
        void dropTop() { fTopKnown = false; }

        dtpKARNPlaceDataHolder fRecord;
        std::vector<dtpPageItem*> fFrames;
        bool fHasBeforeNote = false;

    private:
        double move(double delta, bool answerBottom);

        bool fTopKnown = false;
        double fTop = 0;
    };

    // Orders blocks by their tops, higher first.
    struct MountObjectColumnFramesCompare {
        bool operator()(MountObjectColumnFrames& a, MountObjectColumnFrames& b) const {
            return a.getTop() < b.getTop();
        }
    };

    // One page's blocks, collected and sorted when built.
    class Justify {
    public:
        Justify(dtpDocument* document, int pageIndex);
        ~Justify();
        Justify(const Justify&) = delete;
        Justify& operator=(const Justify&) = delete;

        // False only when the page's column model could not be read.
        bool topJustify();
        bool bottomJustify();
        bool balanceJustify();
        dtpMount::Response getMountResponse(const dtpKARNPlaceDataHolder& record,
                                            const dtpKARNPageItemDataHolder& itemData, int nthOnPage, int column,
                                            int nthInColumn) const;

    private:
        void buildMountRanges();
        void processBeforeContinuationNotes();
        double gapBelow(const MountObjectColumnFrames& block, int nthOnPage, int column, int nthInColumn) const;

        dtpDocument* fDocument;
        int fPageNumber = 0;
        dtpPagePlaceData fColumns;
        bool fColumnsValid = false;
        double fDefaultGap = 0;
        std::map<unsigned long, std::vector<MountObjectColumnFrames>> fBlocks;
        std::vector<std::unique_ptr<dtpPageItem>> fFrames;
    };

    // The name of the XML action routed here.
    static std::wstring getElementName();

    // Runs the action's element: justifies the pages from "firstPage" up to, not including,
    // "endPage" (page numbers) by "setting". "OK" when every page succeeded, else the text of
    // each failed page, or why nothing could be done; anything but "OK" is reported as an error.
    std::wstring perform(dtpDocument& document, const std::wstring& xml);

    // Justifies one page: 0 top, 1 bottom, 2 balance, anything else nothing. Empty on success,
    // "Problem with page" when the page's columns cannot be read.
    static std::wstring justifyPage(dtpDocument& document, int pageIndex, dtpMount::JustifyOption option);
};
