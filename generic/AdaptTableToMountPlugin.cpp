/*
 * Describes a placed part of a table to the mount plug-in and turns the action it answers with
 * into the table for that part. init has to succeed first: it fills the request, the object
 * request and the starting table that processMountedTable then works with. The tag carries state
 * from one question to the next: init reads its last response, and processMountedTable replaces
 * that response once the new answer is in. An empty table is the result for a failure and also for
 * a part that should go to a new column.
 */
#include "generic/AdaptTableToMountPlugin.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemTableHelper.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpXMLElement.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr const char* kCategory = "TableMountPlugin";

// The answer is only usable when it holds a table, unless it says the table is complete or
// the plug-in failed.
void rejectEmptyTable(dtpTableMount::Response& response) {
    // Both actions pass with whatever table they carry, because processMountedTable returns no
    // table of the response for either of them.
    if (response.action == dtpTableMount::Response::Done || response.action == dtpTableMount::Response::Error) return;
    if (response.table.columns.empty() || response.table.rows.empty()) {
        // Error has no case of its own in processMountedTable, so this answer ends in the default
        // branch: a warning and an empty table.
        response.action = dtpTableMount::Response::Error;
        response.state = L"Invalid table supplied from server";
    }
}

}  // namespace

dtpTable dtpTableRef::getTableAdaptedToMountPlugin(const dtpPageItemTable* table, const unsigned long* rowLimit) {
    AdaptTableToMountPlugin adapter(*this);
    return adapter.processMountedTable(table, rowLimit);
}

AdaptTableToMountPlugin::AdaptTableToMountPlugin(dtpTableRef& tag)
    : fTag(&tag), fStartingTable(std::make_unique<dtpTable>()) {}

AdaptTableToMountPlugin::~AdaptTableToMountPlugin() = default;

bool AdaptTableToMountPlugin::init(const dtpPageItemTable* table, const unsigned long* rowLimit) {
    dtpPageItemTableHelper* tableHelper = table != nullptr ? table->getPageItemTableHelper() : nullptr;
    if (tableHelper == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, "init", "Invalid argument\n");
        return false;
    }
    // Fetched once; a further init on the same object keeps the document it already has.
    if (!fDocument) fDocument = dtpPageFactory::getDocument(table);
    // The frame that holds the part, over the same host frame as the table's own adapter.
    const dtpPageItemHelper* itemHelper = table->getPageItemHelper();
    // The clone gives the frame a helper of its own to own and delete, apart from the one the
    // table uses. A missing helper goes in as null and is caught by the check below.
    dtpPageItemText frame(std::unique_ptr<dtpPageItemHelper>(itemHelper != nullptr ? itemHelper->clone() : nullptr),
                          std::unique_ptr<dtpPageItemTextHelper>(tableHelper->createTextHelper()));
    dtpDocumentHelper* documentHelper = fDocument ? fDocument->getDocumentHelper() : nullptr;
    if (documentHelper == nullptr || frame.getPageItemHelper() == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, "init", "Invalid objects derived - should never happen!\n");
        return false;
    }

    const int page = tableHelper->getPartPageIndex();
    const unsigned long count = tableHelper->getPartRowCount();
    dtpTraceFlow::method(__FILE__, __LINE__, "init", kCategory, "adapting for page %d, mounted table has %d rows\n",
                         page, static_cast<int>(count));
    dtpPagePlaceData model;
    // A negative page index is looked up as page 0.
    documentHelper->getBasicPagePlaceData(model, std::max(page, 0));

    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    frame.getLocation(left, top, right, bottom, false, false);
    fRequest.frameWidth = right - left;
    fRequest.frameHeight = bottom - top;
    fRequest.pageColumnHeight = model.columns.empty() ? 0 : model.columns.front().bottom - model.columns.front().top;
    fRequest.mountedOnLeftPage = model.leftPage;
    const double lastColumnLeft = model.columns.empty() ? model.left : model.columns.back().left;
    // A frame that reaches the last column sends the next mount to the opposite page; otherwise
    // the page side stays. With the last column starting at 300 on a left page, a right edge of
    // 480 gives true == false, so the next mount is on a right page, while a right edge of 200
    // gives false == false, so it is still on a left one. Both values are in document units here,
    // which is why the comparison does not mix with the conversions below.
    fRequest.nextMountIsLeftPage = (right >= lastColumnLeft) == !fRequest.mountedOnLeftPage;
    documentHelper->convertDTPToMillimetres(fRequest.frameWidth);
    documentHelper->convertDTPToMillimetres(fRequest.frameHeight);
    documentHelper->convertDTPToMillimetres(fRequest.pageColumnHeight);
    // The plug-in gets back the state it gave with its previous answer.
    fRequest.state = fTag->getLastResponse().state;
    fRequest.colWidths.clear();
    fRequest.rowHeights.clear();

    // The number of heights sent later also decides how many rows are cut from the starting table:
    // a part of 8 rows with a limit of 5 sends 5.
    const unsigned long sent = rowLimit != nullptr ? std::min(*rowLimit, count) : count;
    for (unsigned long i = 0; i < sent; ++i) {
        double height = tableHelper->getPartRowHeight(i);
        documentHelper->convertDTPToMillimetres(height);
        fRequest.rowHeights.push_back(height);
    }
    if (tableHelper->isLastFrame()) {
        // The rows the plug-in left out of the whole table count as rows of no height.
        long rows = tableHelper->getNumRows();
        // An empty last row is not counted. For a last part holding 8 rows of a table of 10 whose
        // last row is empty, rows becomes 9 and one zero height is added.
        if (dtpTableRef(tableHelper->getXMLElement()).hasEmptyLastRow()) --rows;
        for (long i = static_cast<long>(count); i < rows; ++i) fRequest.rowHeights.push_back(0);
    }

    // Keyed by column so that the widths are sent in column order, whatever order the cells come
    // in. The first positive width of a column counts; a cell without one leaves the column open
    // for its next cell. Only the widths are sent, so measured columns 0 and 2 become two
    // neighbouring entries.
    std::map<int, double> widths;
    for (std::unique_ptr<dtpPageItemText> cell = tableHelper->firstItem(); cell; cell = tableHelper->nextItem()) {
        const int column = tableHelper->getIteratorCol();
        if (column < 0 || widths.contains(column)) continue;
        double width = tableHelper->getColWidth(column);
        if (width <= 0) continue;
        documentHelper->convertDTPToMillimetres(width);
        widths[column] = width;
    }
    for (const auto& [column, width] : widths) fRequest.colWidths.push_back(width);

    // This reads the response to the previous question, so it has to happen before
    // processMountedTable stores the new one. After Done the table comes from the tag's own value,
    // otherwise from that earlier response.
    if (fTag->getLastAction() == dtpTableMount::Response::Done) {
        fTag->getValue(*fStartingTable, &frame);
    } else {
        *fStartingTable = fTag->getLastResponse().table;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, "init", kCategory, "fStartingTable is %d / %d",
                         static_cast<int>(fStartingTable->rows.size()),
                         static_cast<int>(fStartingTable->columns.size()));

    fObjectRequest = std::make_unique<dtpObjectDetailRequest>(fTag->getWorkspaceID(), fTag->getContextID(),
                                                              fTag->getObjectRef(), fTag->getContextID(),
                                                              fTag->getVersionObjectID(), std::wstring());
    dtpObjectDetailSelector* selector = fObjectRequest->setGetObjectDetails();
    if (selector == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, "init", "callMountPlugin - check should never be reached.");
        return false;
    }
    selector->tableIDs.insert(dtpAttribID::Factory::createNoSource(fTag->getAttribID()));
    selector->assetForm = dtpObjectRetrievalInterface::it()->getImageType();
    selector->tableForm = 2;
    return true;
}

dtpTable AdaptTableToMountPlugin::processMountedTable(const dtpPageItemTable* table, const unsigned long* rowLimit) {
    if (!init(table, rowLimit)) return dtpTable();
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    dtpTableMount::Response response = retrieval->tableMounted(*fObjectRequest, fRequest);
    // Checked before it is stored, so the tag remembers an unusable answer as an Error.
    rejectEmptyTable(response);
    fTag->setLastResponse(response);
    dtpTableRef::traceTableMountResponse(fRequest, response);

    switch (response.action) {
        case dtpTableMount::Response::TryInNewColumn: return dtpTable();
        case dtpTableMount::Response::TryThis: {
            // The plug-in hears its own answer once more, but the part keeps the first table.
            *fStartingTable = response.table;
            fRequest.state = response.state;
            const dtpTableMount::Response second = retrieval->tableMounted(*fObjectRequest, fRequest);
            // The tag keeps the second answer, so the next init takes its state from there, and
            // its table too unless the action is Done.
            fTag->setLastResponse(second);
            dtpTableRef::traceTableMountResponse(fRequest, second);
            return *fStartingTable;
        }
        case dtpTableMount::Response::ContinueWithThis:
        case dtpTableMount::Response::ContinueInNewColumn:
        case dtpTableMount::Response::Done:
            // These actions use the starting table, not the one in the response, cut to the rows
            // and columns that were described: 5 heights and 3 widths ask for a 5 by 3 table.
            return fStartingTable->getSubTable(static_cast<unsigned int>(fRequest.rowHeights.size()),
                                               static_cast<unsigned int>(fRequest.colWidths.size()));
        default:
            dtpLogMessage::warning(__FILE__, __LINE__, "processMountedTable",
                                   "table pagination plugin didn't return a good value (%d) - why?\n", response.action);
            return dtpTable();
    }
}
