#pragma once

// The page-item adapter of a table, of one of its parts, or of one of its cells. A table
// lives in the text of a story, so the page-item questions are answered from the table's
// parts and from the text frame that holds its anchor; moving, resizing or deleting the table
// as a page item, and storing item data on it, do nothing.

#include "host/text/TableTypes.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <cstdint>
#include <vector>

class inKARNTablePageItemHelper : public inKARNPageItemHelper {
public:
    // The whole table or one part of it.
    explicit inKARNTablePageItemHelper(const UIDRef& item);
    // One cell of the table the reference names.
    inKARNTablePageItemHelper(const UIDRef& item, GridAddress cell);

    bool isInItemBox(double x, double y) const override;
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    std::wstring getLayerName() const override;
    const dtpKARNPageItemDataHolder& getKARNPageItemData() const override;
    void setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override;
    bool move(double dx, double dy) override;
    void destroy() override;
    double setBottom(double bottom) override;
    dtpPageItemHelper* clone() const override;
    bool canModify() const override;
    bool canMove() const override;
    int getPageIndex() const override;
    int getSpreadNumber() const override;
    dtpKARNPlaceDataHolder getPlaceDataHolder() const override;
    bool getLocation(double& left, double& top, double& right, double& bottom) const override;
    PMRect getLocation() const override;
    UIDRef getFrameUIDRef() override;
    // A table part keeps no link to the parts split from it.
    virtual void setSplitLinkageInfo(dtpPageItemHelper* other);

    // The table model, as the table adapter derives it.
    UIDRef getModelUIDRef() const;
    int32_t getKind() const { return fKind; }
    GridAddress getGridAddress() const { return fCell; }

    // The frame an anchor falls in, given the text length each frame of the story shows: the
    // last frame for an anchor past them all, 0 without frames.
    static int32_t frameIndexOf(int32_t anchor, const std::vector<int32_t>& frameLengths);

private:
    // The index, in its story's frame list, of the text frame that holds the table's anchor;
    // -1 when the story cannot be reached.
    int32_t getFrameIndex() const;
    // That text frame's reference; the null reference when it cannot be reached.
    UIDRef getAnchorFrame() const;
    // The story's first text frame; the null reference when it cannot be reached.
    UIDRef getFirstStoryFrame() const;

    int32_t fKind;
    GridAddress fCell;
};
