// Preparing a server table for the document: cleaning it, converting its sizes to points and
// measuring the images the server left without a size; sizing its columns from their
// content and the table width; and finding where a table part may end.
//
// Measuring goes through real frames of the document (an image at 100 % in a graphic frame,
// cell text in a text frame), which are removed again before the functions return.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLineStyleMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemAssetHelper.h"
#include "generic/dtpPageItemAssetNew.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPageItemTextNew.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

// Unit code of the sizes the server gives its images in.
constexpr int kImageUnit = 2;
constexpr int kPointUnit = 3;
constexpr int kRelativeUnit = 0;
// The width of a column whose content needs none.
constexpr double kEmptyColumnWidth = 5;
// An inset of 0 would let the content touch the rules.
constexpr double kDefaultInset = 4;
// Between two images of one reference in a cell.
constexpr double kImageGap = 0.5;
constexpr double kMinimumWidthMillimetres = 20;
constexpr double kFullScale = 100;
// The asset size option that places an image at the fixed scale and fits the frame to it.
constexpr std::int32_t kFixedScaleSizeOption = 5;

// Removes a measuring frame from the document.
template <class Frame>
void removeScratch(std::unique_ptr<Frame>& scratch) {
    if (!scratch) return;
    scratch->destroy();
    scratch.reset();
}

// The graphic frame that measures images at 100 %, made on the first image that needs it and
// reused for the others.
class ImageMeasurer {
public:
    ImageMeasurer(dtpPageItemText& frame, dtpPageItemTextHelper& helper) : fFrame(frame), fHelper(helper) {}
    ImageMeasurer(const ImageMeasurer&) = delete;
    ImageMeasurer& operator=(const ImageMeasurer&) = delete;
    ~ImageMeasurer() { removeScratch(fScratch); }

    // The asset's size in points, measured when either side is 0, else converted; both stay
    // as the server gave them when no frame can be made.
    void prepare(dtpAssetDetail& asset) {
        dtpTable::Dimension width{kImageUnit, asset.width, false};
        dtpTable::Dimension height{kImageUnit, asset.height, false};
        if (asset.width != 0 && asset.height != 0) {
            fHelper.convertTableUnit(width);
            fHelper.convertTableUnit(height);
        } else {
            if (!measure(asset, width, height)) return;
        }
        asset.width = width.size;
        asset.height = height.size;
    }

private:
    bool measure(const dtpAssetDetail& asset, dtpTable::Dimension& width, dtpTable::Dimension& height) {
        if (fScratch) {
            fScratch->getPageItemAssetHelper()->clear();
        } else if (!makeScratch()) {
            dtpReportError::method(__FILE__, __LINE__, "transformTableForDTP",
                                   "Failed to create asset for table asset size measuring");
            return false;
        }
        dtpKARNPageItemDataHolder holder = fScratch->getKARNPageItemData();
        const double scale = kFullScale;
        holder.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{kFixedScaleSizeOption}, &scale);
        fScratch->setKARNPageItemData(holder);
        fScratch->getPageItemAssetHelper()->mountAssets({asset}, holder, fScratch->getPageItemHelper(), false,
                                                        false);
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        fScratch->getLocation(left, top, right, bottom, false, false);
        width = dtpTable::Dimension{kPointUnit, right - left, false};
        height = dtpTable::Dimension{kPointUnit, bottom - top, false};
        fHelper.convertTableUnit(width);
        fHelper.convertTableUnit(height);
        return true;
    }

    // On the text frame's layer, at the top-left of its spread's pasteboard with the text
    // frame's size, so that nobody sees it on a page.
    bool makeScratch() {
        if (!fDocument) fDocument = dtpPageFactory::getDocument(&fFrame);
        if (!fDocument) return false;
        std::unique_ptr<dtpPageItemAssetNew> scratch = dtpPageFactory::createAssetPageItem();
        if (!scratch) return false;
        scratch->setDocument(*fDocument);
        scratch->setLayer(fFrame.getLayerName(), false);
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        const bool located = fFrame.getLocation(left, top, right, bottom, false, false);
        double boardTop = 0;
        double boardLeft = 0;
        double boardRight = 0;
        double boardBottom = 0;
        const dtpDocumentHelper* documentHelper = fDocument->getDocumentHelper();
        if (located && documentHelper != nullptr &&
            documentHelper->getPasteboardDimensions(boardTop, boardLeft, boardRight, boardBottom,
                                                    fFrame.getSpreadIndex())) {
            scratch->setLocation(dtpLocation{boardLeft, boardTop}, boardLeft + (right - left),
                                 boardTop + (bottom - top));
        } else {
            scratch->setLocation(&fFrame);
        }
        if (!scratch->create() || scratch->getPageItemAssetHelper() == nullptr) {
            // A frame half made must not stay in the document.
            if (scratch->getPageItemHelper() != nullptr) scratch->destroy();
            return false;
        }
        fScratch = std::move(scratch);
        return true;
    }

    dtpPageItemText& fFrame;
    dtpPageItemTextHelper& fHelper;
    std::unique_ptr<dtpDocument> fDocument;
    std::unique_ptr<dtpPageItemAssetNew> fScratch;
};

// The rule widths and the minimum width that the column sizing needs of the document.
struct SizingContext {
    const dtpLineStyleMap& styles;
    bool rulesInWidth;
    std::size_t columnCount;

    double leftRuleHalf(const dtpTable& table, std::size_t column) const {
        if (!rulesInWidth || column != 0) return 0;
        return table.getRowColumnRules().getTableLeftRuleWidth(styles, static_cast<int>(column)) / 2;
    }
    // A one-column table counts as first column only.
    double rightRuleHalf(const dtpTable& table, std::size_t column) const {
        if (!rulesInWidth || column == 0 || column + 1 != columnCount) return 0;
        return table.getRowColumnRules().getTableRightRuleWidth(styles, static_cast<int>(column)) / 2;
    }
};

// The cell that starts exactly at the column in the row, walking the cells with the columns
// that row spans from above take; null when the column is covered otherwise.
class ColumnCellFinder {
public:
    explicit ColumnCellFinder(std::size_t column) : fColumn(column) {}

    const dtpTable::Row::Cell* next(const dtpTable::Row& row, std::size_t rowIndex) {
        std::erase_if(fSpans, [rowIndex](const Span& span) { return span.endRow <= rowIndex; });
        long position = 0;
        const long column = static_cast<long>(fColumn);
        for (const dtpTable::Row::Cell& cell : row.cells) {
            skipSpannedColumns(position);
            if (position > column) return nullptr;
            // The cell found spans down too: the rows below must not take their next cell for it.
            if (cell.rowSpan > 1) {
                fSpans.push_back(Span{rowIndex + static_cast<std::size_t>(cell.rowSpan), position, cell.columnSpan});
            }
            if (position == column) return &cell;
            position += cell.columnSpan;
        }
        return nullptr;
    }

private:
    struct Span {
        std::size_t endRow;
        long position;
        int columnSpan;
    };

    // Past every column that a span from above takes at the position, whatever order the
    // spans were met in.
    void skipSpannedColumns(long& position) const {
        for (bool moved = true; moved;) {
            moved = false;
            for (const Span& span : fSpans) {
                if (span.position != position || span.columnSpan <= 0) continue;
                position += span.columnSpan;
                moved = true;
            }
        }
    }
    std::size_t fColumn;
    std::vector<Span> fSpans;
};

// Measures the columns whose width the server left open, one scratch text frame per column.
class ColumnMeasurer {
public:
    ColumnMeasurer(const dtpTable& table, dtpPageItemText* frame, const dtpLineStyleMap& styles)
        : fTable(table), fFrame(frame), fStyles(styles) {}
    ColumnMeasurer(const ColumnMeasurer&) = delete;
    ColumnMeasurer& operator=(const ColumnMeasurer&) = delete;
    ~ColumnMeasurer() { removeScratch(fScratch); }

    // The widest content of the column's cells, insets included; 0 when nothing is in them
    // or the text frame cannot be made.
    double contentWidth(std::size_t column) {
        removeScratch(fScratch);
        if (!makeScratch()) return 0;
        ColumnCellFinder finder(column);
        double widest = 0;
        for (std::size_t r = 0; r < fTable.rows.size(); ++r) {
            const dtpTable::Row::Cell* cell = finder.next(fTable.rows[r], r);
            if (cell == nullptr || cell->columnSpan != 1) continue;
            widest = std::max(widest, cellWidth(*cell, r, column));
        }
        return widest;
    }

private:
    bool makeScratch() {
        if (fFrame == nullptr) return false;
        std::unique_ptr<dtpPageItemTextNew> scratch = dtpPageFactory::createTextPageItem();
        if (!scratch) return false;
        scratch->setLocation(fFrame);
        if (!scratch->create() || scratch->getPageItemTextHelper() == nullptr) return false;
        fScratch = std::move(scratch);
        return true;
    }

    double cellWidth(const dtpTable::Row::Cell& cell, std::size_t row, std::size_t column) {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        fTable.getInsets(static_cast<unsigned int>(row), static_cast<unsigned int>(column), fStyles, left, top, right,
                         bottom);
        for (double* inset : {&left, &top, &right, &bottom}) {
            if (*inset == 0) *inset = kDefaultInset;
        }
        if (cell.containsAssets()) {
            const int rowSpan = std::max(cell.rowSpan, 1);
            const double available =
                fTable.getTotalRowHeight(static_cast<int>(row), static_cast<int>(row) + rowSpan) - top - bottom;
            return left + right + imagesWidth(cell, available);
        }
        if (cell.content.empty()) return 0;
        dtpPageItemTextHelper* text = fScratch->getPageItemTextHelper();
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        text->getTextRange(start, end, storyEnd);
        text->deleteText(start, end);
        if (!cell.textStyle.empty()) text->applyStyle(cell.textStyle, 0, 1);
        text->insertText(cell.content, 0, false);
        const double width = text->getUsedWidth() + left + right;
        dtpTraceFlow::method(__FILE__, __LINE__, "calculateColumnWidth", "Table", "Cell %d/%d content %ls, width %f\n",
                             static_cast<int>(row), static_cast<int>(column), cell.content.c_str(), width);
        return width;
    }

    // The images side by side, each scaled to the height the cell offers when it offers one.
    static double imagesWidth(const dtpTable::Row::Cell& cell, double available) {
        double width = 0;
        for (const dtpReference& reference : cell.references) {
            bool first = true;
            for (const dtpAssetDetail& asset : reference.assetReferences) {
                const double scale = available > 0 && asset.height > 0 ? available / asset.height : 1;
                width += asset.width * scale + (first ? 0 : kImageGap);
                first = false;
            }
        }
        return width;
    }

    const dtpTable& fTable;
    dtpPageItemText* fFrame;
    const dtpLineStyleMap& fStyles;
    std::unique_ptr<dtpPageItemTextNew> fScratch;
};

// Takes the excess from the measured columns, widest first; a column never gets narrower than
// an empty one.
void shrinkMeasured(dtpTable& table, std::vector<std::size_t> measured, double excess) {
    std::stable_sort(measured.begin(), measured.end(), [&table](std::size_t a, std::size_t b) {
        return table.columns[a].width.size > table.columns[b].width.size;
    });
    for (const std::size_t i : measured) {
        dtpTable::Column& column = table.columns[i];
        column.widthCalculated = true;
        if (column.width.size > excess) {
            column.width.size -= excess;
            return;
        }
        excess -= column.width.size - kEmptyColumnWidth;
        column.width.size = kEmptyColumnWidth;
    }
}

double minimumWidth(dtpPageItemText* frame) {
    if (frame == nullptr) return kMinimumWidthMillimetres;
    const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(frame);
    const dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
    return helper != nullptr ? helper->convertMillimetresToPoints(kMinimumWidthMillimetres)
                             : kMinimumWidthMillimetres;
}

}  // namespace

void dtpTableRef::transformTableForDTP(dtpTable& table, dtpPageItemText* frame) {
    table.mergeEmpties();
    table.removeBadHeaderRows();
    table.removeBadFooterRows();
    dtpPageItemTextHelper* helper = frame != nullptr ? frame->getPageItemTextHelper() : nullptr;
    if (helper == nullptr) return;
    helper->convertTableUnit(table.height);
    helper->convertTableUnit(table.width);
    for (dtpTable::Column& column : table.columns) helper->convertTableUnit(column.width);
    ImageMeasurer images(*frame, *helper);
    for (dtpTable::Row& row : table.rows) {
        helper->convertTableUnit(row.height);
        for (dtpTable::Row::Cell& cell : row.cells) {
            for (dtpReference& reference : cell.references) {
                for (dtpAssetDetail& asset : reference.assetReferences) images.prepare(asset);
            }
        }
    }
}

void dtpTableRef::setVariableSizes(dtpTable& table, dtpPageItemText* frame) {
    const dtpLineStyleMap& styles = dtpKARNUtils::getKARNDocDataHolder(frame).lineStyles;
    const double minimum = minimumWidth(frame);
    const SizingContext sizing{styles, table.includeRulesInWidth, table.columns.size()};
    double fixedSum = 0;
    double relativeSum = 0;
    std::vector<std::size_t> relative;
    std::vector<std::size_t> measured;
    {
        ColumnMeasurer measurer(table, frame, styles);
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            dtpTable::Column& column = table.columns[i];
            if (column.width.size == 0) {
                double width = measurer.contentWidth(i);
                if (width == 0) width = kEmptyColumnWidth;
                width -= sizing.leftRuleHalf(table, i) + sizing.rightRuleHalf(table, i);
                column.width = dtpTable::Dimension{kPointUnit, width, column.width.noGrow};
                column.widthCalculated = true;
                fixedSum += width;
                measured.push_back(i);
            } else if (column.width.unit == kRelativeUnit) {
                relativeSum += column.width.size;
                relative.push_back(i);
            } else {
                fixedSum += column.width.size + sizing.leftRuleHalf(table, i) + sizing.rightRuleHalf(table, i);
            }
        }
    }
    dtpPageItemTextHelper* helper = frame != nullptr ? frame->getPageItemTextHelper() : nullptr;
    const double frameWidth = helper != nullptr ? helper->getFrameWidth() : 0;
    double tableWidth = table.width.size;
    if (relative.empty() || relativeSum == 0) {
        if (measured.empty()) return;
        if (tableWidth == 0) tableWidth = frameWidth;
        const bool tableFit = dtpKARNUtils::getKARNAppDataHolder().tableFit;
        if (tableWidth > fixedSum && tableFit) {
            const double share = (tableWidth - fixedSum) / static_cast<double>(measured.size());
            for (const std::size_t i : measured) {
                table.columns[i].width.size += share;
                table.columns[i].widthCalculated = true;
            }
        } else if (tableWidth < fixedSum && !table.mountPluginChangesColumns() && (table.width.size > 0 || tableFit)) {
            shrinkMeasured(table, measured, fixedSum - tableWidth);
        }
        return;
    }
    if (tableWidth == 0) {
        tableWidth = frameWidth;
    } else if (tableWidth > 0 && table.width.unit == kRelativeUnit) {
        tableWidth = frameWidth / tableWidth * 100;
    }
    for (const std::size_t i : relative) {
        dtpTable::Column& column = table.columns[i];
        double width = column.width.size * (tableWidth - fixedSum) / relativeSum;
        width -= sizing.leftRuleHalf(table, i) + sizing.rightRuleHalf(table, i);
        if (width <= 0) width = minimum;
        column.width = dtpTable::Dimension{kPointUnit, width, column.width.noGrow};
        column.widthCalculated = true;
    }
}

void dtpTableRef::getMountRange(const dtpTable& table, unsigned long start, unsigned long& end, double /*unused*/) {
    const std::size_t rowCount = table.rows.size();
    if (start >= rowCount) {
        end = start;
        dtpLogMessage::info(__FILE__, __LINE__, "getMountRange",
                            "getMountRange started at invalid row %d with table row count %d\n",
                            static_cast<int>(start),
                            static_cast<int>(rowCount));
        return;
    }
    end = rowCount;
    std::size_t cells = 0;
    for (std::size_t r = start; r < rowCount; ++r) {
        const dtpTable::Row& row = table.rows[r];
        cells += row.cells.size();
        if (start == 0 && cells < 2) continue;
        const bool breakable = r == 0 ? row.rowKind != dtpTable::Row::Header
                                      : table.rows[r - 1].rowKind != dtpTable::Row::Header &&
                                            row.rowKind != dtpTable::Row::Footer;
        if (!breakable) continue;
        long covered = 0;
        bool spansDown = false;
        for (const dtpTable::Row::Cell& cell : row.cells) {
            covered += cell.columnSpan;
            spansDown = spansDown || cell.rowSpan > 1;
        }
        if (covered < static_cast<long>(table.columns.size()) || spansDown) continue;
        end = r + 1;
        return;
    }
}
