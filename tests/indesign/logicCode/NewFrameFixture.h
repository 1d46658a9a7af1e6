#pragma once

// A one-page document with a locked layer beside "Layer 1", for the makers of new frames: a
// maker told the document, a rectangle 10 points into the page and a layer, and where and on
// which layer what it made lies.

#include "generic/dtpDocument.h"
#include "generic/dtpLocation.h"
#include "generic/dtpSpaceUsageModel.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace logictest {

template <class Maker>
class NewFrameFixture : public LogicDocumentFixture {
protected:
    void SetUp() override {
        builder.Margins(20, 30, 40, 50).Layer("Locked").Build();
        ASSERT_TRUE(builder.LockLayer("Locked"));
        dtpSpaceUsageModel::PageInfo info;
        ASSERT_TRUE(inKARNDocumentHelper(builder.GetDocument()).getPageInfo(info, 0));
        page = PMRect(info.page.left, info.page.top, info.page.right, info.page.bottom);
    }

    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }

    // A maker with the document, a 100 x 50 rectangle 10 points into the page and a layer.
    std::unique_ptr<Maker> located(const std::wstring& layer, bool create = false) {
        auto maker = std::make_unique<Maker>();
        auto doc = document();
        EXPECT_TRUE(maker->setDocument(*doc));
        EXPECT_TRUE(maker->setLocation(dtpLocation{page.Left() + 10, page.Top() + 10}, page.Left() + 110,
                                       page.Top() + 60));
        EXPECT_TRUE(maker->setLayer(layer, create));
        return maker;
    }

    // The frame's pasteboard bounds relative to the page's top-left.
    PMRect onPage(const UIDRef& frame) const {
        const PMRect at = inKARNPageItemHelper::getLocation(frame);
        return PMRect(at.Left() - page.Left(), at.Top() - page.Top(), at.Right() - page.Left(),
                      at.Bottom() - page.Top());
    }

    int32_t itemsOn(const std::string& layer) const {
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(builder.GetSpreadLayer(0, layer));
        return hierarchy ? hierarchy->GetChildCount() : -1;
    }

    PMRect page;
};

}  // namespace logictest
