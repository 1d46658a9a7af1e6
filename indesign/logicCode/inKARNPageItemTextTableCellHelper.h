#pragma once

// The text adapter of one table cell: the table's reference (its model or one of its table
// frames) and the cell's grid address. The cell's text lies in the table's story.

#include "host/db/UIDRef.h"
#include "host/text/TableTypes.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include <cstdint>

class inKARNPageItemTextTableCellHelper : public inKARNPageItemBaseTextHelper {
public:
    inKARNPageItemTextTableCellHelper(const UIDRef& item, GridAddress cell);

    dtpPageItemTextHelper* clone() const override;
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    long getInsertPos(double x, double y) const override;
    void copyInto(dtpPageItemTextHelper* target, double x, double y) override;
    bool adjust(double limit) override;
    std::unique_ptr<dtpPageItem> createSplitPart(double top, double bottom, bool probeOnly, bool* hasContent) override;
    void applyStyle(const std::wstring& style, long start, long end) override;
    void getTextRange(long& start, long& end, long& storyEnd, long* fourth = nullptr,
                      long* shownEnd = nullptr) const override;
    std::vector<dtpPageItemIDData> getParts() const override;
    bool isTableTextCell() const override { return true; }
    double getLeftRightInsets() const override;
    ITextModel* getTextModel() const override;
    double getTopBottomInsets() const override;

    const UIDRef& getItemUIDRef() const { return fItem; }
    GridAddress getGridAddress() const { return fCell; }

private:
    UIDRef fItem;
    int32_t fKind = 0;
    GridAddress fCell;
};
