#pragma once

// The host adapter for the text of a story: a text frame, a table cell, or a table's whole
// story. Owned by its page item, or by the caller that received it from clone or another
// helper. The operations keep their order; operations are added at their places.
//
// Positions are host text indices; ranges are half-open [start, end). The host marks both
// ends of an XML element with U+FEFF and an inline object's anchor with U+FFFC.

#include "generic/dtpBaseClass.h"
#include "generic/dtpReference.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpTable.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ITextModel;
class UIDRef;
class XMLReference;
class dtpKARNPageItemDataHolder;
class dtpPageItem;
class dtpPageItemIDData;
class dtpPageItemTable;
class dtpPageItemTableHelper;
class dtpUpdateOptions;
class dtpVersionedRef;
class dtpXMLElement;

class dtpPageItemTextHelper : public dtpBaseClass {
public:
    // Only 0 is in use: the break that the table pagination inserts.
    enum BreakType { kDefaultBreak = 0 };

    // A helper of the same class over the same host object, owned by the caller.
    virtual dtpPageItemTextHelper* clone() const = 0;
    // Binds the helper to the host object the identity names.
    virtual void setPageItemIDData(const dtpPageItemIDData& identity) = 0;
    // Rebinds the helper after its table was rebuilt.
    virtual void resetPageItemTableModelIDData(const dtpPageItemIDData& identity) = 0;
    // The table a helper over a table's text is bound to; empty for a frame's or a cell's helper.
    virtual dtpPageItemIDData getTableModelIDData() const;

    // Inserts the text at the index, plain or through the tagged-text import.
    virtual bool insertText(const std::wstring& text, long index, bool plain) = 0;
    // Inserts a reference tag's resolved value and puts the tag's element on it.
    virtual bool insertResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long index) = 0;
    // Brings the element on [start, end) in line with the tag and replaces its content.
    virtual bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long start, long end) = 0;
    // Deletes [start, end) and imports the text there; the text brings its own tags.
    virtual bool replaceResolvedAttrib(const std::wstring& text, long start, long end) = 0;
    virtual bool replaceText(const std::wstring& text, long start, long end) = 0;
    // Copies [start, end) to a position outside the range.
    virtual bool duplicateText(long start, long end, long at) = 0;
    // Puts a host XML element named and attributed after the tag on [start, end).
    virtual bool markRange(const dtpXMLElement& tag, long start, long end) = 0;
    // Called before [start, end) is deleted: a paragraph deleted whole takes the style of the
    // one that follows, which would otherwise lose it in the merge.
    virtual void adjustRangeForDelete(long start, long end) = 0;
    virtual bool deleteText(long start, long end) = 0;
    // The story index under the pasteboard point.
    virtual long getInsertPos(double x, double y) const = 0;
    // Copies the whole text into the target's story at the target's index for the point.
    virtual void copyInto(dtpPageItemTextHelper* target, double x, double y) = 0;

    // Copies [start, end) into the target's story at the index.
    virtual void copyRangeInto(dtpPageItemTextHelper* target, long start, long end, long at) = 0;
    // Fits the frame's height to its content when the item asks for it, its bottom no lower
    // than the limit; whether the height changed.
    virtual bool adjust(double limit) = 0;

    // The page-item data of the template section the item belongs to.
    virtual bool getTemplateSectionPageItemDataHolder(dtpKARNPageItemDataHolder& holder) {
        (void)holder;
        return false;
    }
    // The story's overset state: 0, 1 or 2.
    virtual int getOversetState() const = 0;
    // A new frame threaded after this one for the text below a split position, owned by the
    // caller; with probeOnly the frame is gone again and hasContent says whether this frame
    // keeps content.
    virtual std::unique_ptr<dtpPageItem> createSplitPart(double top, double bottom, bool probeOnly,
                                                         bool* hasContent) = 0;

    // A page item that replaces the given one after a host change; none by default.
    virtual std::unique_ptr<dtpPageItem> resyncPageItem(dtpPageItem* item);
    // The text of [start, end), plain or as the host's tagged text.
    virtual std::wstring getText(int start, int end, bool formatted) = 0;
    // Every character of [start, end), markers included.
    virtual std::wstring getRawText(int start, int end) = 0;
    // Applies the paragraph style of that name, made when missing, to [start, end).
    virtual void applyStyle(const std::wstring& style, long start, long end) = 0;

    // Appends the value wrapped in the tagged-text formatting in force at the index.
    virtual void appendFormattedTag(std::wstring& text, const std::wstring& value, int index, int unused) = 0;
    // With strip, drops a leading paragraph-style tag.
    virtual void removeUnwantedFormatting(std::wstring& text, bool strip) = 0;

    // The range [start, end) of the story that the item shows and the story's last index
    // (its final character). The fourth output, when given, is the start of a cell's text;
    // shownEnd, when given, is where the item's shown text ends.
    virtual void getTextRange(long& start, long& end, long& storyEnd, long* fourth = nullptr,
                              long* shownEnd = nullptr) const = 0;
    // While kept, the range is asked of the host once and then follows the story's length:
    // the caller edits no text but the item's own. Keeps nest, the outermost one's range
    // holding until it ends. Helpers whose range costs nothing keep nothing.
    virtual void keepTextRange(bool keep) { (void)keep; }
    // While kept, the ranges of all the frames of the item's story are asked of the host once
    // and answered from that answer for as long as nothing before a frame's end changed what
    // decides it: the caller updates the story's frames last first, each editing its own text.
    virtual void keepStoryTextRanges(bool keep) { (void)keep; }

    // Deletes the text of the helper's own table (only a table's story has one); its anchor
    // position, 0 when there is none.
    virtual long deleteTable() { return 0; }
    // Deletes from the story one range that covers the text of all the tables; its start.
    virtual long deleteTables(const std::vector<dtpPageItemTable*>& tables) {
        (void)tables;
        return 0;
    }
    // Replaces the helper's own table by the text.
    virtual void replaceTable(const std::wstring& text) { (void)text; }

    virtual void preTableChange() {}
    virtual void postTableChange() {}
    // Writes the tag's attributes onto the deepest XML element at the index; always 0.
    virtual long updateTagging(const dtpXMLElement& tag, long index) = 0;
    // Writes one server cell into the host cell the helper stands for; only a table cell's
    // helper has a cell.
    virtual void setTableCellData(const dtpTable::Row::Cell& cell, const dtpXMLElement& tableTag,
                                  const dtpTable& table, const dtpPageItemTableHelper* tableHelper) {
        (void)cell;
        (void)tableTag;
        (void)table;
        (void)tableHelper;
    }
    // The tagged text of [start, end) in the server's markup, for writing back; the server's
    // text, as context, decides between conversions that fit alike.
    virtual std::wstring getWritebackText(long start, long end, const std::wstring& context) = 0;

    // The width the widest paragraph needs on one line, indents included.
    virtual double getUsedWidth() const = 0;
    virtual double getUsedHeight() const = 0;
    // Converts a table dimension to points in place (unit code 3).
    virtual void convertTableUnit(dtpTable::Dimension& dimension) { (void)dimension; }
    // The width of one column.
    virtual double getFrameWidth() const = 0;
    // Inserts at the index a host table for the first endRow rows of the server table (with a
    // spare empty row when that is not every row) and answers its page item, owned by the
    // caller; null on failure.
    virtual std::unique_ptr<dtpPageItemTable> insertTableFragment(const dtpTable& table, const dtpXMLElement& tag,
                                                                  long index, unsigned long endRow, bool wholeTable,
                                                                  int strokeOrder);
    // One rectangle per line piece that the text [from, to] covers, in pasteboard points.
    virtual std::vector<dtpSpaceUsageModel::Rectangle> getSpaceUsage(long from, long to) const = 0;
    // The distinct page items that show the story, in thread order.
    virtual std::vector<dtpPageItemIDData> getParts() const = 0;
    // Whether the story may be changed.
    virtual bool canModify() const = 0;
    // Brings the host cell the helper stands for in line with the server cell; only a table
    // cell's helper has a cell.
    virtual void updateTableCell(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tableTag,
                                 const dtpTable& table, const dtpPageItemTableHelper* tableHelper,
                                 const dtpUpdateOptions& options) {
        (void)cell;
        (void)tableTag;
        (void)table;
        (void)tableHelper;
        (void)options;
    }

    // Whether the frame fits its height to its content.
    virtual bool isSetHeightToContent() const { return false; }
    // The host's tagged text in the server's markup; the server's text, as context, decides
    // between conversions that fit alike. Unchanged by default.
    virtual std::wstring stringToKARN(const std::wstring& text, const std::wstring& context) {
        (void)context;
        return text;
    }
    // A value as the server gave it for a page (what a tag placed) in the server's markup.
    virtual std::wstring placedValueToKARN(const std::wstring& placed, const std::wstring& context) {
        return stringToKARN(placed, context);
    }
    // Whether a page whose range reads as the first tagged text shows what placing the second
    // (a value as the server gave it for a page) put there: the same characters, paragraph
    // returns and forced line breaks, and the same formatting the conversion table can write.
    virtual bool showsPlacedValue(const std::wstring& page, const std::wstring& placed) const {
        return page == placed;
    }

    // Replaces or removes the control characters of a text read from the story, as the markup
    // converter does.
    virtual void removeControlChars(std::wstring& text) const;
    // The runs of [start, end) that hold no host special character, as (first, last) pairs.
    virtual std::vector<std::pair<long, long>> getExportableRanges(long start, long end) = 0;
    // Called before a resolved value is inserted at the index.
    virtual void beginInsertResolvedAttrib(long index, dtpXMLElement& tag) {
        (void)index;
        (void)tag;
    }
    // The server cells the text belongs to; empty except for table cells.
    virtual std::vector<dtpReference> getTableCellOrigins() const { return {}; }
    virtual bool isTableTextCell() const { return false; }
    virtual void setLockState(bool locked) = 0;
    virtual bool isLocked() const = 0;
    // Makes the frame ignore text wrap.
    virtual void setIgnoreTextWrap() {}
    // Inserts a break character at the index; every type inserts the same break.
    virtual void addBreakChar(unsigned long index, BreakType type) = 0;
    // Places a server index export on the tagged range [start, end).
    virtual bool insertIndexExport(const std::wstring& xml, const dtpXMLElement& tag, long start, long end) {
        (void)xml;
        (void)tag;
        (void)start;
        (void)end;
        return false;
    }

    // The sum of the left and right insets.
    virtual double getLeftRightInsets() const = 0;
    // Whether the item's text runs right to left.
    virtual bool isRightToLeft() const = 0;
    // The story, with a reference for the caller (hold it in an InterfacePtr); null when
    // there is none.
    virtual ITextModel* getTextModel() const = 0;
    // The text frame; the null reference for helpers without a frame of their own.
    virtual UIDRef getFrameUIDRef() const = 0;
    // The table model; the null reference except for a table's story.
    virtual UIDRef getTableModelUIDRef() const = 0;
    // The XML element of the frame or cell; the invalid reference except for a cell.
    virtual XMLReference getFrameXMLReference() const = 0;
    // The index just past the last character the item shows.
    virtual long getLastShownTextIndex() const = 0;
    // The sum of the top and bottom insets.
    virtual double getTopBottomInsets() const = 0;
};
