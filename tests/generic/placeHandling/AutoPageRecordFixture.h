#pragma once

// A stand-in document of facing three-column pages (600 x 800, margins 36, gutters 12) seen
// through the real document adapter, with frames carrying the place records that a mount
// leaves (section and nth in section), and the auto-pagination records over it.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpPageItem.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace autopagetest {

class AutoPageRecordFixture : public logictest::LogicDataFixture {
protected:
    // Column lefts of a right page and of a left page in pasteboard coordinates are read from
    // the adapter, not assumed.
    explicit AutoPageRecordFixture(int32_t pages = 4) {
        builder.PageSize(600, 800).Pages(pages).Facing().Margins(36, 36, 36, 36).Columns(3, 12);
        document = builder.Build();
        doc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
    }
    dtpDocumentHelper* helper() const { return doc->getDocumentHelper(); }

    // A frame on the page (index from 0), in page coordinates, placed as the nth of the section.
    UIDRef frame(int32_t page, double left, double top, double right, double bottom, const std::wstring& section,
                 int nth) {
        const UIDRef item = builder.Rectangle(page, PMRect(left, top, right, bottom));
        mark(item, section, nth);
        return item;
    }
    // Bound to a product and marked as a mount leaves it.
    void mark(const UIDRef& frame, const std::wstring& section, int nth) {
        const dtpKARNObjectRef product(L"P-1001", L"Product");
        dtpKARNPageItemDataHolder data;
        data.object = product;
        EXPECT_EQ(setPageItemData(data, UIDList(frame)), kSuccess);
        dtpPlaceData placed;
        placed.appendItem(product);
        placed.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(section),
                              static_cast<unsigned long>(nth));
        const std::unique_ptr<dtpPageItem> made = item(frame);
        inKARNDocumentHelper(document).markPlacedItems(placed, {made.get()}, {});
        const dtpKARNPlaceDataHolder record = made->getPlaceDataHolder();
        EXPECT_EQ(record.sectionID, section);
        EXPECT_EQ(record.sectionIndex, nth);
    }
    static std::unique_ptr<dtpPageItem> item(const UIDRef& frame) { return inKARNLogicUtils::createPageItem(frame); }

    UIDRef document;
    std::unique_ptr<dtpDocument> doc;
};

}  // namespace autopagetest
