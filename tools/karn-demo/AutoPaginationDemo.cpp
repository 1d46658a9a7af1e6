/*
 * Makes a document from a planned page, lets the auto-placement handler fill it with one
 * classification, then reads the pages back to see which products arrived. The retrieval interface
 * supplies both the planned page at the start and the expected products at the end. A missing
 * document or a first page without columns ends the run early with 1. Later shortfalls only set
 * the status, so the whole report is still printed and the document closed.
 */
#include "tools/karn-demo/AutoPaginationDemo.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "tools/karn-demo/PaginationCheck.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

int AutoPaginationDemo::run() const {
    dtpObjectRetrievalInterface& retrieval = *dtpObjectRetrievalInterface::it();
    const dtpObjectDetailRequest read(workspace, context, dtpKARNObjectRef(plannedPage, L"Planned Page"), context, L"",
                                      L"");
    const dtpObjectDetail page = retrieval.getObjectDetail(read, true);
    std::unique_ptr<dtpDocumentHelper> made(dtpFlatPlanHandler::createDocFromPlan(page, context, workspace, L".indd"));
    if (!made) {
        std::fprintf(stderr, "karn-demo: no document could be made from %s\n", dtpKARNStringUtils::toUTF8(plannedPage).c_str());
        return 1;
    }
    std::printf("document %s from planned page %s\n", dtpKARNStringUtils::toUTF8(made->getDocumentName()).c_str(),
                dtpKARNStringUtils::toUTF8(plannedPage).c_str());
    // Ownership of the helper passes to the document here and made is empty afterwards, so the
    // helper is reached through the document from now on.
    dtpDocument document(made.release());
    dtpDocumentHelper& helper = *document.getDocumentHelper();

    // One request: the classification as a module, at the top of the first page's first column.
    dtpPagePlaceData first;
    if (!helper.getBasicPagePlaceData(first, 0) || first.columns.empty()) {
        std::fprintf(stderr, "karn-demo: the new document's first page has no columns\n");
        return 1;
    }
    dtpAutoPlaceHandler2::Params params(L"<autopage2 V=\"V-BASE\"/>");
    dtpAutoPlaceHandler2::Params::Mount mount;
    mount.fMode = dtpAutoPlaceHandler2::Params::Mount::kObjectAutoPlace;
    mount.fMountObject = dtpKARNObjectRef(classification, L"Classification");
    // Pages are addressed in two ways: by index from 0, as in getBasicPagePlaceData, and by page
    // number, which the mount and getPlacedItems take. getPageNumber converts the first into the
    // second.
    mount.fPageNumber = helper.getPageNumber(0);
    mount.fMountX = first.columns.front().left;
    mount.fMountY = first.columns.front().top;
    params.fMounts.push_back(mount);
    {
        dtpAutoPlaceHandler2 pagination(params, true, &document, 0);
        pagination.perform();
    }

    // Counted only after perform(), since placement can change the number of pages.
    const int pages = helper.getNumPages();
    std::printf("%s paginated over %d pages\n", dtpKARNStringUtils::toUTF8(classification).c_str(), pages);
    std::set<std::wstring> placed;
    for (int index = 0; index < pages; ++index) {
        const int number = helper.getPageNumber(index);
        std::printf("  page %d:", number);
        std::set<std::wstring> onPage;
        for (const dtpKARNObjectRef& object : helper.getPlacedItems(number)) {
            // The set drops repeats within one page: a product with three placed items is printed
            // once there, but again on another page that holds it. Other object types are skipped
            // before they can enter the set.
            if (object.objectTypeID != L"Product" || !onPage.insert(object.objectID).second) continue;
            std::printf(" %s", dtpKARNStringUtils::toUTF8(object.objectID).c_str());
        }
        std::printf("\n");
        placed.insert(onPage.begin(), onPage.end());
    }
    int status = 0;
    const dtpKARNObjectRef classificationRef(classification, L"Classification");
    std::vector<std::wstring> products;
    for (const dtpObjectDetail& product :
         retrieval.getRefObjects(context, workspace, classificationRef, L"", L"Products", L"")) {
        // Every product is collected, placed or not, because checkPagination is given the full
        // list; a missing one sets the status without ending the loop.
        products.push_back(product.object.objectID);
        if (placed.count(product.object.objectID) != 0) continue;
        std::fprintf(stderr, "karn-demo: %s was not placed\n", dtpKARNStringUtils::toUTF8(product.object.objectID).c_str());
        status = 1;
    }
    // Must run before close(), as it works on the open document. It runs even when products are
    // missing, and can only turn the status to 1, never back to 0.
    if (!checkPagination(document, products)) status = 1;
    document.close(true);
    return status;
}
