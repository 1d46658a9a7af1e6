#pragma once

// The host adapter for a table, owned by its page item: walking the cells, finding the cell
// under a point, sizing rows and columns, header and footer rows, appending and deleting rows
// while a server table is placed piece by piece, the table's tag and text, and measuring how
// a table that flows through threaded frames is cut. The operations keep their order.
//
// Positions are pasteboard points (y downwards). Rows and columns count from 0; ranges given
// as (first, end) are half-open. Cell items and other page items handed out belong to the
// caller.

#include "generic/dtpBaseClass.h"

#include <memory>

class dtpKARNTextIterator;
class dtpPageItem;
class dtpPageItemText;
class dtpPageItemTextHelper;
class dtpTable;
class dtpVersionedRef;
class dtpXMLElement;

class dtpPageItemTableHelper : public dtpBaseClass {
public:
    // The cell under the point as a text page item; null when none.
    virtual std::unique_ptr<dtpPageItemText> getItemForTableLocation(double x, double y) const = 0;
    // Starts a walk over the cells, row by row and left to right by their anchors: the first
    // cell, null when there is none.
    virtual std::unique_ptr<dtpPageItemText> firstItem() const = 0;
    // The next cell of the walk; null at its end.
    virtual std::unique_ptr<dtpPageItemText> nextItem() const = 0;
    // Row and column of the walk's current cell; -1 when the walk stands on none.
    virtual int getIteratorRow() const = 0;
    virtual int getIteratorCol() const = 0;
    // The current cell's index among the cells that begin in its row: the index of the cell
    // in the server table's cell list of that row.
    virtual int getIteratorNthCell() const = 0;
    // The n-th cell that begins in the row; null when none.
    virtual std::unique_ptr<dtpPageItemText> getItemAt(int row, int n) const = 0;
    // The version part of the table's tag.
    virtual dtpVersionedRef getVersionedRef() const = 0;
    // The table's tag (name and attributes); empty when the table is untagged.
    virtual dtpXMLElement getXMLElement() const = 0;
    // Makes the attributes of the table's tag those of the element; the name stays.
    virtual void setXMLElement(const dtpXMLElement& element) = 0;
    // An iterator over the table's text, standing on the table's range; owned by the caller.
    virtual std::unique_ptr<dtpKARNTextIterator> createKARNTextIterator() = 0;
    // A text helper over the table's story, owned by the caller; null without one.
    virtual dtpPageItemTextHelper* createTextHelper() = 0;
    // Rows [first, end) get the height (and grow with their content when autoGrow is set), or
    // columns [first, end) the width.
    virtual void resize(bool columns, unsigned long first, unsigned long end, double size, bool autoGrow) const = 0;
    // Adds delta to one row's height or one column's width.
    virtual void increaseSize(bool columns, int index, double delta) const = 0;
    // Sets the column's width to the widest text of its single-column cells; that width, 0
    // when no cell was measured (the column then stays).
    virtual double setColumnWidthToUsed(int column) = 0;
    // Host rows for the server rows [first, end); the spare last row stands in for the last
    // server row, and reaching the server table's end clears the tag's empty-last-row flag.
    virtual void appendRows(const dtpTable& table, unsigned long first, unsigned long end) = 0;
    // Deletes the host rows [first, end).
    virtual void deleteRows(unsigned long first, unsigned long end) = 0;
    // The free height below the table's end in its frame, and with includeLaterFrames in the
    // story's later frames; 0 when it cannot be computed.
    virtual double getDistanceToFrameEnd(bool includeLaterFrames) const = 0;
    virtual int getNumRows() const = 0;
    // 0 for a row (column) outside the table.
    virtual double getRowHeight(int row) const = 0;
    virtual double getColWidth(int column) const = 0;
    // The table ends in the story's last frame with no room left below it; true also when
    // this cannot be computed.
    virtual bool isFilledToEndOfLastFrame() const = 0;
    // Rows first..last become header (footer) rows; an impossible request is refused with an
    // alert.
    virtual void setHeader(int first, int last) = 0;
    virtual void setFooter(int first, int last) = 0;
    // The table's content is complete.
    virtual void tableDone() = 0;
    // The table's story is not locked.
    virtual bool canModify() const = 0;
    // Keeps the row with the next one.
    virtual void setKeepNext(int row) = 0;
    // The table ends in the story's last frame; true also when this cannot be computed.
    virtual bool isLastFrame() const = 0;
    // A table does not fit itself to a limit: false, nothing done.
    virtual bool adjust(double limit) {
        (void)limit;
        return false;
    }
    // A table never reports overset text: the not-overset state 2.
    virtual int getOversetState() const { return 2; }
    // A table is not split into a new page item: none, and the flag stays.
    virtual std::unique_ptr<dtpPageItem> createSplitPart(double top, double bottom, bool probeOnly, bool* hasContent);
    // A table is never locked by this system.
    virtual void setLockState(bool locked) = 0;
    virtual bool isLocked() const = 0;
    // The rows of the table part the helper stands for, and the height of its i-th row.
    virtual unsigned long getPartRowCount() const = 0;
    virtual double getPartRowHeight(unsigned long i) const = 0;
    // Deletes this part and everything after it.
    virtual void deleteToTableEnd() = 0;
    // The table's text positions [start, end) in its story; false, both untouched, when the
    // story cannot be reached.
    virtual bool getPositionRange(unsigned long& start, unsigned long& end) const = 0;
    // The height exceeds the usable height of the table's page.
    virtual bool isGreaterThanColumnHeight(double height) const = 0;
    // The index of the page that holds the part; -1 when none.
    virtual int getPartPageIndex() const = 0;
    // The room left below the part that holds the row, the table reaching at most the limit;
    // -1 for none.
    virtual double getRemainingSpace(unsigned long row, double limit, bool tableComplete) = 0;
    // The vertical limits for placing the table into the text frame; false when the frame
    // is not on a page.
    virtual bool getLimits(dtpPageItemText* frame, double& frameBottom, double& height) const = 0;
    // The text frame that holds the table's first part; null when none.
    virtual std::unique_ptr<dtpPageItemText> getOwner() const = 0;
};
