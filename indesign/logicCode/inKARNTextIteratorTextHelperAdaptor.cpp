/*
 * Answers text-helper questions for a whole story from two references, the text model and the
 * table in it. The frame and range queries go from the text model reference to the live model each
 * time they are asked, while rebinding to another table replaces the table reference and takes the
 * story from that table's container. A table inserted through the adaptor is remembered, because a
 * later rebinding may be given a reference that is not itself a table. Operations on frame
 * geometry, style or cell content do nothing or return a neutral value.
 */
#include "indesign/logicCode/inKARNTextIteratorTextHelperAdaptor.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTable.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"

DTP_LOG_AS_PART_OF("inKARNPageItemTableHelper.cpp");

namespace {

// File and line are taken here and are the same for every caller, so the function name passed in
// is what tells the reports apart.
void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

}  // namespace

dtpPageItemTextHelper* inKARNTextIteratorTextHelperAdaptor::clone() const {
    // The copy shares the story and table but not fInsertedTable; its rebinding has no table to
    // fall back on until it inserts one itself.
    return new inKARNTextIteratorTextHelperAdaptor(fTextModel, fTableModel);
}

void inKARNTextIteratorTextHelperAdaptor::setPageItemIDData(const dtpPageItemIDData&) {
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Unsupported - setPageItemIDData on an adaptor");
}

void inKARNTextIteratorTextHelperAdaptor::resetPageItemTableModelIDData(const dtpPageItemIDData& identity) {
    fTableModel = inKARNLogicUtils::getUIDRef(identity);
    // The given reference is kept if it is a table itself. The remembered table replaces it only
    // when the given one is not a table and the remembered one still answers as one, which it no
    // longer does once deleted.
    if (!fInsertedTable.IsNull() && !Query<ITableTextContainer>(fTableModel) &&
        Query<ITableTextContainer>(fInsertedTable))
        fTableModel = fInsertedTable;
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(fTableModel);
    if (!container) {
        missing(__func__, "tableTextContainer");
        return;
    }
    // Keeps the two references in step: the story is the one that holds the table just chosen.
    fTextModel = container->GetTextModelRef();
}

dtpPageItemIDData inKARNTextIteratorTextHelperAdaptor::getTableModelIDData() const {
    return fTableModel.IsNull() ? dtpPageItemIDData() : dtpPageItemIDData(fTableModel);
}

std::unique_ptr<dtpPageItemTable> inKARNTextIteratorTextHelperAdaptor::insertTableFragment(
    const dtpTable& table, const dtpXMLElement& tag, long index, unsigned long endRow, bool wholeTable,
    int strokeOrder) {
    std::unique_ptr<dtpPageItemTable> inserted =
        inKARNPageItemBaseTextHelper::insertTableFragment(table, tag, index, endRow, wholeTable, strokeOrder);
    const auto* helper =
        inserted ? dynamic_cast<const inKARNPageItemTableHelper*>(inserted->getPageItemTableHelper()) : nullptr;
    // Set only when the insertion gave a table with this kind of helper; otherwise the table
    // remembered earlier stays.
    if (helper != nullptr) fInsertedTable = helper->getModelUIDRef();
    return inserted;
}

long inKARNTextIteratorTextHelperAdaptor::getInsertPos(double, double) const {
    return 0;
}

void inKARNTextIteratorTextHelperAdaptor::copyInto(dtpPageItemTextHelper*, double, double) {}

bool inKARNTextIteratorTextHelperAdaptor::adjust(double) {
    return false;
}

// Never splits. The flag behind the pointer is not written, so a caller that reads it must set it
// beforehand.
std::unique_ptr<dtpPageItem> inKARNTextIteratorTextHelperAdaptor::createSplitPart(double, double, bool, bool*) {
    return nullptr;
}

void inKARNTextIteratorTextHelperAdaptor::applyStyle(const std::wstring&, long, long) {}

void inKARNTextIteratorTextHelperAdaptor::getTextRange(long& start, long& end, long& storyEnd, long* fourth,
                                                       long* shownEnd) const {
    // Zeroed before the model is asked for, so a caller gets an empty range when there is none.
    start = end = storyEnd = 0;
    if (fourth != nullptr) *fourth = 0;
    if (shownEnd != nullptr) *shownEnd = end;
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        missing(__func__, "textModel");
        return;
    }
    // The last index is one less than the length: a story of 51 characters gives 0 to 50.
    end = storyEnd = model->TotalLength() - 1;
}

void inKARNTextIteratorTextHelperAdaptor::setTableCellData(const dtpTable::Row::Cell&, const dtpXMLElement&,
                                                           const dtpTable&, const dtpPageItemTableHelper*) {}

// One entry list for the story's frames, built by the page item's text helper from the frame list;
// empty when the model or the list cannot be reached.
std::vector<dtpPageItemIDData> inKARNTextIteratorTextHelperAdaptor::getParts() const {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        missing(__func__, "textModel");
        return {};
    }
    InterfacePtr<IFrameList> frameList(model->QueryFrameList());
    if (!frameList) {
        missing(__func__, "frameList");
        return {};
    }
    return inKARNPageItemTextHelper::getParts(frameList);
}

double inKARNTextIteratorTextHelperAdaptor::getLeftRightInsets() const {
    return 0;
}

// The caller receives a reference and must release it, as the methods here do by putting the
// result into an InterfacePtr. A reference without a database gives null without a query.
ITextModel* inKARNTextIteratorTextHelperAdaptor::getTextModel() const {
    if (fTextModel.GetDataBase() == nullptr) return nullptr;
    return Query<ITextModel>(fTextModel).forget();
}

// Frame 0 of the story's list stands for the table, wherever in the story the table is anchored.
UIDRef inKARNTextIteratorTextHelperAdaptor::getFrameUIDRef() const {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        missing(__func__, "textModel");
        return UIDRef::gNull;
    }
    InterfacePtr<IFrameList> frameList(model->QueryFrameList());
    if (!frameList) {
        missing(__func__, "frameList");
        return UIDRef::gNull;
    }
    return UIDRef(::GetDataBase(model.get()), frameList->GetNthFrameUID(0));
}

UIDRef inKARNTextIteratorTextHelperAdaptor::getTableModelUIDRef() const {
    return fTableModel;
}

double inKARNTextIteratorTextHelperAdaptor::getTopBottomInsets() const {
    return 0;
}

void inKARNTextIteratorTextHelperAdaptor::setFillColour(const std::wstring&, double) {}
