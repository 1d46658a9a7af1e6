#pragma once

// The text adapter of one table cell. The host keeps a cell's text as a thread of the
// table's story, not in a frame, so the adapter holds only the table (its model or one of
// its frames) and the cell's grid address, and finds the thread, the cell's XML element and
// the frame that shows the cell again in every call. A server reference that covers the whole
// cell text lives on the cell's own element; one that covers part of it lives as an inline
// element in the cell text. The cell element's "CELLORIGINS" records the server cell last
// written into the host cell.

#include "host/text/TableTypes.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include <string>

class IIDXMLElement;
class ITableCommands;
class ITableFrame;
class ITextStoryThread;
class IXMLReferenceData;
class dtpKARNDocDataHolder;
class dtpTextRef;

class inKARNPageItemTextTableCellHelper : public inKARNPageItemBaseTextHelper {
public:
    static const std::wstring CELLORIGINS;  // "CELLORIGINS"

    // Neither a table model nor a table frame, the whole table, or one part of it.
    enum ItemKind : int32_t { kNoTable = 0, kTableModel = 1, kTableFrame = 2 };

    // The kind is read from the item's class.
    inKARNPageItemTextTableCellHelper(const UIDRef& item, const GridAddress& cell);

    // Binding and fixed answers (inKARNPageItemTextTableCellHelper.cpp).
    dtpPageItemTextHelper* clone() const override;
    // Takes the item of the identity; the kind changes only for a table model or frame.
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    long getInsertPos(double x, double y) const override;
    void copyInto(dtpPageItemTextHelper* target, double x, double y) override;
    bool adjust(double limit) override;
    std::unique_ptr<dtpPageItem> createSplitPart(double top, double bottom, bool probeOnly, bool* hasContent) override;
    void applyStyle(const std::wstring& style, long start, long end) override;
    // The cell text without its closing character; the fourth output is the cell's start.
    void getTextRange(long& start, long& end, long& storyEnd, long* fourth = nullptr,
                      long* shownEnd = nullptr) const override;
    std::vector<dtpPageItemIDData> getParts() const override;
    bool isTableTextCell() const override { return true; }
    double getLeftRightInsets() const override;
    double getTopBottomInsets() const override;
    ITextModel* getTextModel() const override;
    // Does nothing: a cell's text is never linked to another.
    virtual void linkTo(dtpPageItemTextHelper* target);
    // Does nothing: a cell's fill comes with its server cell.
    virtual void setFillColour(const std::wstring& name, double tint);

    // The table model: the item itself, or the model of the table frame; the null
    // reference for kind 0.
    UIDRef getModelUIDRef() const;
    // The cell's text thread, with a reference for the caller; null when there is none.
    ITextStoryThread* queryStoryThread() const;
    // The table frame that shows the cell, with a reference for the caller; null when none.
    ITableFrame* queryTableFrame() const;
    // The summed height of that many rows from the cell's row; the sum reached so far when a
    // row has no height.
    double getRowHeight(int rows) const;
    const GridAddress& getGridAddress() const { return fCell; }
    const UIDRef& getItemUIDRef() const { return fItem; }
    ItemKind getItemKind() const { return fKind; }

    // The cell's XML element and the tags in its text (inKARNPageItemTextTableCellHelperTagging.cpp).
    bool insertText(const std::wstring& text, long index, bool plain) override;
    bool insertResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long index) override;
    bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long start, long end) override;
    bool replaceResolvedAttrib(const std::wstring& text, long start, long end) override;
    // Tags the table first ("Table") when it is untagged, then marks the range inside the
    // cell's element.
    bool markRange(const dtpXMLElement& tag, long start, long end) override;
    XMLReference getFrameXMLReference() const override;
    std::vector<dtpReference> getTableCellOrigins() const override;

    // Whether the cell's story is tagged, now or already.
    bool checkStoryTag();
    // The document's tag of that name, made when missing; the null reference on failure.
    static UIDRef acquireTag(const UIDRef& document, const std::wstring& name);
    // Whether the table is tagged, now (with the table tag's name and attributes) or already.
    bool tagTable(const dtpXMLElement& tableTag);
    // Inserts the content before the reference plainly at the cell's end, then the
    // reference's text as an inline KARNREF range; position moves to the reference's end.
    void insertCellReference(const dtpReference& reference, const std::wstring& content, long& position,
                             const dtpXMLElement& tableTag);
    // Writes the reference's KARNREF tag onto the cell's element, the content as its placed
    // value, keeping "CELLORIGINS"; the cell text stays.
    void updateCellReference(const dtpReference& reference, const std::wstring& content,
                             const dtpXMLElement& tableTag);
    // At the cell's start or last position: moves a tag on the cell's element into the text
    // as an inline element, leaving only "CELLORIGINS" on the cell; position follows the text.
    void convertCellElementToInline(long& position, const dtpXMLElement& tag);
    // The cell element's name and attributes as a KARNREF tag; empty when it has none.
    dtpTextRef getFrameTextRef() const;
    // Records the server cell's references as the cell's origins.
    void setCellOrigins(const dtpTable::Row::Cell& cell);

    // Filling and updating from a server cell (inKARNPageItemTextTableCellHelperData.cpp).
    void setTableCellData(const dtpTable::Row::Cell& cell, const dtpXMLElement& tableTag, const dtpTable& table,
                          const dtpPageItemTableHelper* tableHelper) override;
    void updateTableCell(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tableTag, const dtpTable& table,
                         const dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) override;

    // Asset cells (inKARNPageItemTextTableCellHelperAssets.cpp).
    // Replaces the cell text by an inline graphic frame the size of the spanned columns and
    // rows inside the insets (or the size the first asset's transformation link gives) and
    // places the first reference's asset into it; the cell's first row grows to the frame.
    void setAssetCell(const dtpTable& table, const dtpTable::Row::Cell& cell, int columnSpan, int rowSpan,
                      const dtpXMLElement& tableTag, const dtpPageItemTableHelper* tableHelper);
    // The width and height of a "karn://" transformation link; true when either was read.
    static bool useTransformation(double& width, double& height, const std::wstring& transformation);

    // Strokes, insets and paragraph style (inKARNPageItemTextTableCellHelperStrokes.cpp).
    void setTableCellStroke(const dtpTable::Row::Cell& cell, ITableCommands* commands, const GridArea& area,
                            const dtpTable& table);
    void setTableCellInset(const dtpTable& table, const dtpKARNDocDataHolder& docData, ITableCommands* commands);
    void setParagraphStyle(const std::wstring& name);

private:
    // The element data of the cell, with a reference for the caller; null (asserted) when a
    // piece is missing.
    IXMLReferenceData* queryCellXMLReferenceData() const;
    // The cell's element, with a reference for the caller; null without one (asserted when the
    // cell names an element that cannot be instantiated).
    IIDXMLElement* queryCellElement() const;
    // The cell's element, with a reference for the caller, when [start, end) is the whole cell
    // text and the cell has an element; missing tells that it could not be instantiated.
    IIDXMLElement* queryWholeCellElement(long start, long end, bool& missing) const;
    // The cell's start and last position (its closing character left out).
    void getCellRange(long& start, long& last) const;
    // Deletes the cell text and inserts the content at the cell's last position.
    void replaceCellText(const std::wstring& content);
    // The content written by the text rules: one reference on the cell's element, a partial
    // one inline, several as one untagged cell-level tag, none as plain text.
    void writeCellContent(const dtpTable::Row::Cell& cell, const dtpXMLElement& tableTag);
    // Rewrites the text and the tag, counted as one text update.
    void rewriteCell(const dtpTable::Row::Cell& cell, const dtpXMLElement& tableTag);
    void updateCellWithKinds(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tableTag,
                             const dtpUpdateOptions& options);
    void updateCellFromTags(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tableTag,
                            const dtpUpdateOptions& options);
    // The cell's story, with a reference for the caller, and the cell's start and last
    // position; null, asserted for the function, when the cell has no story.
    ITextModel* queryCellText(long& start, long& last, const char* function) const;
    // Updates the graphics anchored in the cell, or makes the cell's frame when it has none.
    void updateAssetCell(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tableTag, const dtpTable& table,
                         const dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options);
    // The KARNREF tag of a reference of the cell, with the table tag's version keys.
    static dtpTextRef makeCellTag(const dtpReference& reference, const std::wstring& text,
                                  const dtpXMLElement& tableTag);

    UIDRef fItem;
    ItemKind fKind = kNoTable;
    GridAddress fCell;
};
