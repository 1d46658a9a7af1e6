#pragma once

// A text adapter over the whole story that holds a table, for the text iterator of the table
// and for callers that want the story's frames. Everything that concerns a frame's geometry or
// content is switched off: it stands for no frame.

#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

class inKARNTextIteratorTextHelperAdaptor : public inKARNPageItemBaseTextHelper {
public:
    inKARNTextIteratorTextHelperAdaptor(const UIDRef& textModel, const UIDRef& tableModel)
        : fTextModel(textModel), fTableModel(tableModel) {}

    dtpPageItemTextHelper* clone() const override;
    // Refused: an adaptor is bound to its table, not to a page item.
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    // Binds the adaptor to another table and its story. A table part is known by the frame that
    // shows its anchor: given such a frame, the adaptor follows the table it last put in place of
    // its own.
    void resetPageItemTableModelIDData(const dtpPageItemIDData& identity) override;
    dtpPageItemIDData getTableModelIDData() const override;
    // As the story's helper does; the inserted table is remembered for the rebinding above.
    std::unique_ptr<dtpPageItemTable> insertTableFragment(const dtpTable& table, const dtpXMLElement& tag, long index,
                                                          unsigned long endRow, bool wholeTable,
                                                          int strokeOrder) override;
    long getInsertPos(double x, double y) const override;
    void copyInto(dtpPageItemTextHelper* target, double x, double y) override;
    bool adjust(double limit) override;
    std::unique_ptr<dtpPageItem> createSplitPart(double top, double bottom, bool probeOnly, bool* hasContent) override;
    void applyStyle(const std::wstring& style, long start, long end) override;
    // The whole story: 0 to its last character.
    void getTextRange(long& start, long& end, long& storyEnd, long* fourth = nullptr,
                      long* shownEnd = nullptr) const override;
    void setTableCellData(const dtpTable::Row::Cell& cell, const dtpXMLElement& tableTag, const dtpTable& table,
                          const dtpPageItemTableHelper* tableHelper) override;
    std::vector<dtpPageItemIDData> getParts() const override;
    double getLeftRightInsets() const override;
    ITextModel* getTextModel() const override;
    // The story's first text frame.
    UIDRef getFrameUIDRef() const override;
    UIDRef getTableModelUIDRef() const override;
    double getTopBottomInsets() const override;
    // A table's story has no fill of its own.
    virtual void setFillColour(const std::wstring& swatch, double tint);

    const UIDRef& getTextModelUIDRef() const { return fTextModel; }

private:
    UIDRef fTextModel;
    UIDRef fTableModel;
    UIDRef fInsertedTable;
};
