#pragma once

// The host's table adapter: a table model (the whole table) or a table frame (the part of a
// table that one text frame shows), by reference only. Every call asks the host afresh; the
// cell walk is the only state it keeps between calls. Cell items are text page items over a
// table page-item helper and a cell text helper for the cell's grid address.

#include "generic/dtpPageItemTableHelper.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDRef.h"
#include "host/text/TableTypes.h"

#include <cstdint>
#include <set>

class IFrameList;
class ITableTextContainer;
class ITextModel;
class PMRect;

class inKARNPageItemTableHelper : public dtpPageItemTableHelper {
public:
    // What the reference names.
    enum Kind : int32_t { kNoTable = 0, kTableModel = 1, kTableFrame = 2 };

    explicit inKARNPageItemTableHelper(const UIDRef& item);
    ~inKARNPageItemTableHelper() override;
    inKARNPageItemTableHelper(const inKARNPageItemTableHelper&) = delete;
    inKARNPageItemTableHelper& operator=(const inKARNPageItemTableHelper&) = delete;

    // The table model: the item itself, the model of its table frame, or the null reference.
    UIDRef getModelUIDRef() const;
    const UIDRef& getItemUIDRef() const { return fItem; }
    int32_t getKind() const { return fKind; }

    // Cells and the walk (inKARNPageItemTableHelper.cpp).
    std::unique_ptr<dtpPageItemText> getItemForTableLocation(double x, double y) const override;
    std::unique_ptr<dtpPageItemText> firstItem() const override;
    std::unique_ptr<dtpPageItemText> nextItem() const override;
    int getIteratorRow() const override;
    int getIteratorCol() const override;
    int getIteratorNthCell() const override;
    std::unique_ptr<dtpPageItemText> getItemAt(int row, int n) const override;
    std::unique_ptr<dtpPageItemText> getOwner() const override;
    void setLockState(bool locked) override;
    bool isLocked() const override;

    // Tag and text (inKARNPageItemTableHelperTag.cpp).
    dtpVersionedRef getVersionedRef() const override;
    dtpXMLElement getXMLElement() const override;
    void setXMLElement(const dtpXMLElement& element) override;
    std::unique_ptr<dtpKARNTextIterator> createKARNTextIterator() override;
    dtpPageItemTextHelper* createTextHelper() override;

    // Rows and columns (inKARNPageItemTableHelperRows.cpp).
    void resize(bool columns, unsigned long first, unsigned long end, double size, bool autoGrow) const override;
    void increaseSize(bool columns, int index, double delta) const override;
    double setColumnWidthToUsed(int column) override;
    void appendRows(const dtpTable& table, unsigned long first, unsigned long end) override;
    void deleteRows(unsigned long first, unsigned long end) override;
    int getNumRows() const override;
    void setHeader(int first, int last) override;
    void setFooter(int first, int last) override;
    void setKeepNext(int row) override;

    // A table split across frames (inKARNPageItemTableHelperSplit.cpp).
    double getDistanceToFrameEnd(bool includeLaterFrames) const override;
    double getRowHeight(int row) const override;
    double getColWidth(int column) const override;
    bool isFilledToEndOfLastFrame() const override;
    void tableDone() override;
    bool canModify() const override;
    bool isLastFrame() const override;
    unsigned long getPartRowCount() const override;
    double getPartRowHeight(unsigned long i) const override;
    void deleteToTableEnd() override;
    bool getPositionRange(unsigned long& start, unsigned long& end) const override;
    bool isGreaterThanColumnHeight(double height) const override;
    int getPartPageIndex() const override;
    double getRemainingSpace(unsigned long row, double limit, bool tableComplete) override;
    bool getLimits(dtpPageItemText* frame, double& frameBottom, double& height) const override;

    // Recomposes the story's damaged frames.
    void recompose() const;
    // The same for the container's story, and the document when a last table frame is not
    // composed.
    void recompose(const InterfacePtr<ITableTextContainer>& container) const;
    // The free height below the table's end (the spare row left out) down to its frame's end
    // or the page's bottom margin, and with includeLaterFrames the later frames' heights;
    // isLast tells whether that frame is the story's last. False when it cannot be computed.
    bool getDistanceToFrameEnd(bool includeLaterFrames, double& distance, bool& isLast) const;

    // The kind of object the reference names.
    static int32_t kindOf(const UIDRef& item);
    // The table model of a reference of the kind; the null reference for kind 0.
    static UIDRef modelOf(const UIDRef& item, int32_t kind);
    // Whether the pasteboard point lies in the box, within 1e-8 of its edges.
    static bool contains(const PMRect& box, double x, double y);
    // The frame list of the story that holds the model's table, the story container and the
    // story given out when asked for; empty (reported) when a piece is missing.
    static InterfacePtr<IFrameList> queryStoryFrames(const UIDRef& model, const char* function,
                                                     InterfacePtr<ITableTextContainer>* container = nullptr,
                                                     InterfacePtr<ITextModel>* story = nullptr);
    // A cell item over the reference for the address, owned by the caller.
    static std::unique_ptr<dtpPageItemText> makeCellItem(const UIDRef& reference, GridAddress cell);

private:
    UIDRef fItem;
    int32_t fKind = kNoTable;
    // The walk: the cells by anchor, row-major, and the current one (end when none).
    mutable std::set<GridAddress> fCells;
    mutable std::set<GridAddress>::const_iterator fCurrent = fCells.end();
};
