/*
 * Answers questions about one table cell's text, size and insets from nothing but a table item and
 * a grid address. A text request goes from the item to its table model, through the cell's content
 * to the story thread, and from there to the text model or the story's parcels. Nothing found on
 * the way is stored, so an answer follows the table as it is at the time of the call. Missing
 * pieces are asserted or logged and answered with null, zero, a shorter sum or the null reference.
 * The operations that make sense for a text frame but not for a cell have empty bodies or fixed
 * answers.
 */
#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>
#include <cmath>

const std::wstring inKARNPageItemTextTableCellHelper::CELLORIGINS = L"CELLORIGINS";

namespace {

using ItemKind = inKARNPageItemTextTableCellHelper::ItemKind;

// The kind of the item by its class; none for anything but a table model or table frame.
std::optional<ItemKind> tableKindOf(const UIDRef& item) {
    const Database* database = item.GetDataBase();
    if (database == nullptr) return std::nullopt;
    const ClassID cls = database->GetClass(item.GetUID());
    if (cls == kTableModelBoss) return ItemKind::kTableModel;
    if (cls == kTableFrameBoss) return ItemKind::kTableFrame;
    return std::nullopt;
}

// The keys of the story's parcels that hold the cell, in the story's parcel order.
std::vector<int32_t> cellParcelKeys(const ITextParcelList* parcels, UID table, const GridAddress& anchor) {
    std::vector<int32_t> keys;
    for (int32_t key = 0; key < parcels->GetParcelCount(); ++key) {
        const std::optional<Parcel> parcel = parcels->GetParcel(key);
        // The address is compared exactly, so a parcel is found under the address it records and
        // not under another grid position of a merged cell. A parcel with a column of zero or more
        // is left out even when table and cell match.
        if (parcel && parcel->column < 0 && parcel->table == table && parcel->cell == anchor) keys.push_back(key);
    }
    return keys;
}

}  // namespace

inKARNPageItemTextTableCellHelper::inKARNPageItemTextTableCellHelper(const UIDRef& item, const GridAddress& cell)
    : fItem(item), fCell(cell) {
    fKind = tableKindOf(item).value_or(kNoTable);
}

dtpPageItemTextHelper* inKARNPageItemTextTableCellHelper::clone() const {
    // The kind is not handed over; the constructor reads it again from the item's class. The
    // caller owns the new object.
    return new inKARNPageItemTextTableCellHelper(fItem, fCell);
}

void inKARNPageItemTextTableCellHelper::setPageItemIDData(const dtpPageItemIDData& identity) {
    fItem = inKARNLogicUtils::getUIDRef(identity);
    // The item is replaced in any case and the cell address stays as it was, so the same helper
    // can be pointed at another table but not at another cell.
    if (const std::optional<ItemKind> kind = tableKindOf(fItem)) fKind = *kind;
}

UIDRef inKARNPageItemTextTableCellHelper::getModelUIDRef() const {
    if (fKind == kTableModel) return fItem;
    if (fKind != kTableFrame) return UIDRef::gNull;
    InterfacePtr<ITableFrame> frame = Query<ITableFrame>(fItem);
    if (!frame) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableFrame");
        return UIDRef::gNull;
    }
    // The model is asked from the frame on each call, so text and attribute lookups work alike
    // whether the helper holds the whole table or one of its frames.
    return frame->GetTableModelRef();
}

ITextStoryThread* inKARNPageItemTextTableCellHelper::queryStoryThread() const {
    InterfacePtr<ITableModel> table = Query<ITableModel>(getModelUIDRef());
    if (!table) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableModel");
        return nullptr;
    }
    InterfacePtr<IPMUnknown> content(table->QueryCellContent(fCell));
    if (!content) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cellContent");
        return nullptr;
    }
    InterfacePtr<ITextStoryThread> thread = QueryOn<ITextStoryThread>(content.get());
    if (!thread) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "storyThread");
        return nullptr;
    }
    // Gives the reference away to the caller; without forget the smart pointer would release it on
    // leaving the method.
    return thread.forget();
}

ITextModel* inKARNPageItemTextTableCellHelper::getTextModel() const {
    InterfacePtr<ITextStoryThread> thread(queryStoryThread());
    // The thread's reference is dropped here, while the model goes out with a reference of its own
    // that the caller has to hold and release.
    return thread ? thread->QueryTextModel() : nullptr;
}

void inKARNPageItemTextTableCellHelper::getCellRange(long& start, long& last) const {
    long storyEnd = 0;
    getTextRange(start, last, storyEnd);
}

void inKARNPageItemTextTableCellHelper::getTextRange(long& start, long& end, long& storyEnd, long* fourth,
                                                     long* shownEnd) const {
    InterfacePtr<ITextStoryThread> thread(queryStoryThread());
    if (thread) {
        start = thread->GetTextStart();
        // The span counts the closing character, so the last position is one less: start 100 and
        // span 6 give 105, with text at 100 to 104 and the closing character at 105. An empty cell
        // has span 1 and therefore start equal to end.
        end = storyEnd = start + thread->GetTextSpan() - 1;
    } else {
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "table cell has no thread - how can this happen?");
        start = end = storyEnd = 0;
    }
    if (fourth != nullptr) *fourth = start;
    // The shown end takes a walk over the story's parcels, so it is worked out on request. It is
    // set to the cell's start first, which means that the early returns below report that no text
    // is shown.
    if (shownEnd == nullptr) return;
    *shownEnd = start;
    if (!thread) return;
    InterfacePtr<ITableFrame> frame(queryTableFrame());
    if (!frame) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableFrame");
        return;
    }
    if (!frame->IsComposed()) return;
    InterfacePtr<ITextModel> story(thread->QueryTextModel());
    if (!story) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "parcelList");
        return;
    }
    InterfacePtr<ITextParcelList> parcels = QueryOn<ITextParcelList>(story.get());
    if (!parcels) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textParcelList");
        return;
    }
    // Adds up the text held by the cell's parcels. With start 100 and last position 105, parcels
    // of 4 and 2 characters reach 106, which is cut to 105; a single parcel of 4 gives 104, and
    // the rest of the text does not show.
    long shown = start;
    for (const int32_t key : cellParcelKeys(parcels.get(), getModelUIDRef().GetUID(), fCell)) {
        if (const std::optional<Parcel> parcel = parcels->GetParcel(key)) shown += parcel->textSpan;
    }
    *shownEnd = std::min(shown, storyEnd);
}

long inKARNPageItemTextTableCellHelper::getInsertPos(double x, double y) const {
    InterfacePtr<ITextStoryThread> thread(queryStoryThread());
    if (!thread) return 0;
    InterfacePtr<ITextModel> story(thread->QueryTextModel());
    if (!story) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "parcelList");
        return 0;
    }
    InterfacePtr<ITextParcelList> parcels = QueryOn<ITextParcelList>(story.get());
    if (!parcels) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textParcelList");
        return 0;
    }
    const long stop = thread->GetTextStart() + thread->GetTextSpan();
    // Parcels are asked in story order and the first index inside the thread's span wins, so later
    // parcels are not asked once one has answered.
    for (const int32_t key : cellParcelKeys(parcels.get(), getModelUIDRef().GetUID(), fCell)) {
        const TextIndex index = parcels->GetTextIndexAtPoint(key, PMPoint(x, y));
        // A parcel the point lies outside answers -1, which is no position in the cell.
        if (index >= 0 && index < stop) return static_cast<long>(index);
    }
    return stop;
}

ITableFrame* inKARNPageItemTextTableCellHelper::queryTableFrame() const {
    // A helper bound to a table frame answers with that frame, without testing whether it covers
    // the cell. The search below serves a helper bound to the model.
    if (fKind == kTableFrame) return Query<ITableFrame>(fItem).forget();
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(fItem);
    if (!layout) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableLayout");
        return nullptr;
    }
    // An area of exactly one cell, the end row and column being one past it: row 2, column 3
    // becomes 2, 3, 3, 4. The first frame in layout order that meets it is returned, and a frame
    // that cannot be queried ends the search.
    const GridArea area(fCell.row, fCell.col, fCell.row + 1, fCell.col + 1);
    for (const TablePart& part : layout->GetFrames()) {
        InterfacePtr<ITableFrame> frame = Query<ITableFrame>(fItem.GetDataBase(), part.tableFrame);
        if (!frame) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "tableFrame");
            return nullptr;
        }
        if (frame->IntersectsArea(area)) return frame.forget();
    }
    return nullptr;
}

namespace {

// The sum of the two attributes of the cell; 0 when either is missing.
double cellInsetSum(const UIDRef& model, const GridAddress& cell, ClassID first, ClassID second) {
    InterfacePtr<ICellAttrAccessor> accessor = Query<ICellAttrAccessor>(model);
    if (!accessor) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "attrAccessor");
        return 0;
    }
    const std::optional<double> one = accessor->GetCellAttribute(cell, first);
    const std::optional<double> other = accessor->GetCellAttribute(cell, second);
    // A half sum would look like a valid inset, so one missing value makes the whole answer 0.
    if (!one || !other) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "insetValue");
        return 0;
    }
    return *one + *other;
}

}  // namespace

double inKARNPageItemTextTableCellHelper::getLeftRightInsets() const {
    return cellInsetSum(getModelUIDRef(), fCell, kCellAttrInsetLeftBoss, kCellAttrInsetRightBoss);
}

double inKARNPageItemTextTableCellHelper::getTopBottomInsets() const {
    return cellInsetSum(getModelUIDRef(), fCell, kCellAttrInsetTopBoss, kCellAttrInsetBottomBoss);
}

double inKARNPageItemTextTableCellHelper::getRowHeight(int rows) const {
    InterfacePtr<ICellAttrAccessor> accessor = Query<ICellAttrAccessor>(getModelUIDRef());
    if (!accessor) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "attrAccessor");
        return 0;
    }
    double height = 0;
    // Row 2 with a count of 3 adds rows 2, 3 and 4; a count of 0 gives 0.
    for (int32_t row = fCell.row; row < fCell.row + rows; ++row) {
        const std::optional<double> rowHeight = accessor->GetRowAttribute(row, kRowAttrHeightBoss);
        if (!rowHeight) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "rowHeight");
            break;
        }
        height += *rowHeight;
    }
    return height;
}

void inKARNPageItemTextTableCellHelper::copyInto(dtpPageItemTextHelper*, double, double) {}

bool inKARNPageItemTextTableCellHelper::adjust(double) {
    return false;
}

// The output flag is not written, so a caller must set it beforehand if it reads it after the
// call.
std::unique_ptr<dtpPageItem> inKARNPageItemTextTableCellHelper::createSplitPart(double, double, bool, bool*) {
    return nullptr;
}

void inKARNPageItemTextTableCellHelper::applyStyle(const std::wstring&, long, long) {}

std::vector<dtpPageItemIDData> inKARNPageItemTextTableCellHelper::getParts() const {
    return {};
}

void inKARNPageItemTextTableCellHelper::linkTo(dtpPageItemTextHelper*) {}

void inKARNPageItemTextTableCellHelper::setFillColour(const std::wstring&, double) {}
