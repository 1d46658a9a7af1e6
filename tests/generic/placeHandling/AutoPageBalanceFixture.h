#pragma once

// Column balancing over a stand-in document of single three-column pages (600 x 800, margins
// 36, gutters 12: columns from 36, 216 and 396, each 168 wide, from 36 down to 764) seen
// through the real document adapter, and an auto-pagination handler on it, without server,
// whose balancing state is open to the test. Frames are placed as a balanced mount leaves
// them: bound to their product, marked with template and mount object, and recorded on the
// current balance page.

#include "generic/PlacePositionData.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace balancetest {

// The handler with its balancing state open to the test.
class BalanceProbe : public dtpAutoPlaceHandler2 {
public:
    using dtpAutoPlaceHandler2::dtpAutoPlaceHandler2;
    using dtpAutoPlaceHandler2::fColumnBalanceControl;
    using dtpAutoPlaceHandler2::fDestDoc;
    using dtpAutoPlaceHandler2::fPageColumns;
    using dtpAutoPlaceHandler2::fPlaceData;
};

// Counts the afterColumnBalancing events raised while it lives.
class BalanceEventCounter : public Observer {
public:
    BalanceEventCounter() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject* subject) override {
        if (subject == dtpKARNLogicEvent::it() &&
            dtpKARNLogicEvent::it()->getEvent() == dtpKARNLogicEvent::AfterColumnBalancingEvent) {
            ++count;
        }
    }
    int count = 0;
};

class AutoPageBalanceFixture : public logictest::LogicDataFixture {
protected:
    static constexpr double kColumnLefts[3] = {36, 216, 396};
    static constexpr double kColumnWidth = 168;
    static constexpr double kColumnTop = 36;
    static constexpr double kColumnBottom = 764;

    AutoPageBalanceFixture() {
        builder.PageSize(600, 800).Pages(2).Margins(36, 36, 36, 36).Columns(3, 12);
        reset();
    }

    // A new document and a new handler on it, balancing on its first page.
    void reset() {
        handler.reset();
        doc.reset();
        document = builder.Build();
        doc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
        handler = std::make_unique<BalanceProbe>(dtpAutoPlaceHandler2::Params(std::wstring()), false, doc.get(), 0);
        request().initialiseColumnBalancing(0);
        request().columnBalancing.columnHandlingModel = 3;
        request().autopageMountObject = dtpKARNObjectRef(L"P-MOUNT", L"Product");
        readPage(0);
    }

    dtpPlaceData& request() { return handler->fPlaceData; }
    dtpAutoPlaceHandler2::ColumnBalanceControl& control() { return handler->fColumnBalanceControl; }
    dtpPagePlaceData& columns() { return handler->fPageColumns; }

    // The handler's page column data becomes the page's columns, with the page as the current
    // balance page's stored model.
    void readPage(int pageIndex) {
        columns() = dtpPagePlaceData();
        ASSERT_TRUE(doc->getDocumentHelper()->getColumnData(columns(), pageIndex, false, {}));
        ASSERT_EQ(columns().columns.size(), 3u);
        request().setCurrentPageDetails(columns());
    }

    // The pasteboard offset of the page: frames are made in page coordinates, records and
    // column data are in pasteboard coordinates.
    std::pair<double, double> pageOffset(int pageIndex) const {
        dtpPagePlaceData model;
        EXPECT_TRUE(doc->getDocumentHelper()->getColumnData(model, pageIndex, false, {}));
        if (model.columns.empty()) return {0, 0};
        return {model.columns.front().left - kColumnLefts[0], model.columns.front().top - kColumnTop};
    }

    struct Mounted {
        Mounted(std::wstring object, std::wstring templateName = L"TPL-MODULES", std::wstring mountObject = L"")
            : object(std::move(object)), templateName(std::move(templateName)), mountObject(std::move(mountObject)) {}
        std::wstring object;
        std::wstring templateName;
        std::wstring mountObject;
    };
    // A frame of the object in the column (from 1) of the page between the page tops, recorded
    // on the current balance page.
    UIDRef place(int pageIndex, int column, double top, double bottom, const Mounted& what,
                 bool continuation = false, double width = kColumnWidth) {
        const double left = kColumnLefts[column - 1];
        const UIDRef frame = builder.Rectangle(pageIndex, PMRect(left, top, left + width, bottom));
        dtpPlaceData mount = mountOf(what);
        mark(frame, mount);
        const auto [dx, dy] = pageOffset(pageIndex);
        dtpPlaceData::PlacePositionData record(left + dx, top + dy, left + width + dx, bottom + dy, 0, continuation,
                                               false, mount);
        record.pageItems.insert(dtpPageItemIDData(frame));
        request().addLastPlacedPositionData(record);
        return frame;
    }
    // A record of the object without page items, its left edge at x (pasteboard).
    void record(double x, double width, const std::wstring& object) {
        dtpPlaceData::PlacePositionData position(x, 100, x + width, 200, 0, false, false, mountOf({object}));
        request().addLastPlacedPositionData(position);
    }
    static dtpPlaceData mountOf(const Mounted& what) {
        dtpPlaceData mount;
        mount.appendItem(dtpKARNObjectRef(what.object, L"Product"));
        mount.mountSource = what.templateName;
        mount.mountType = dtpPlaceData::SERVER_DOCUMENT;
        mount.autopageMountObject =
            dtpKARNObjectRef(what.mountObject.empty() ? what.object : what.mountObject, L"Product");
        mount.sectionObjectID = L"SEC-PACK";
        return mount;
    }
    void mark(const UIDRef& frame, const dtpPlaceData& mount) {
        dtpKARNPageItemDataHolder data;
        data.object = mount.getObjectRef();
        EXPECT_EQ(setPageItemData(data, UIDList(frame)), kSuccess);
        const std::unique_ptr<dtpPageItem> made = inKARNLogicUtils::createPageItem(frame);
        doc->markPlacedItems(mount, std::vector<dtpPageItem*>{made.get()}, dtpVersionDetailList());
    }

    // The objects of the frames left in the document, sorted, one entry per frame.
    std::vector<std::wstring> objectsInDocument() {
        std::vector<std::wstring> objects;
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, false, false, true, false, true, false, false, false);
        for (int page = 0; page < doc->getDocumentHelper()->getNumPages(); ++page) {
            const std::unique_ptr<dtpPageItemIterator> items =
                doc->getDocumentHelper()->createPageItemIteratorForNthPage(filter, page);
            if (!items) continue;
            while (items->hasNext()) {
                if (const std::unique_ptr<dtpPageItem> item = items->get()) {
                    objects.push_back(item->getPlaceDataHolder().object.objectID);
                }
            }
        }
        std::sort(objects.begin(), objects.end());
        return objects;
    }
    // The objects of the current balance page's records, in order.
    std::vector<std::wstring> recordedObjects() {
        std::vector<std::wstring> objects;
        for (unsigned int index = 0; index < request().getLastPlacedPositionDataSize(); ++index) {
            objects.push_back(request().getLastPlacedPositionDataIndexVal(index).object.objectID);
        }
        return objects;
    }

    UIDRef document;
    std::unique_ptr<dtpDocument> doc;
    std::unique_ptr<BalanceProbe> handler;
};

}  // namespace balancetest
