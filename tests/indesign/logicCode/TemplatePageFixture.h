#pragma once

// A template document of a few pages in the stand-in host whose frames are built per test,
// and the template item tree of one page: a node per top-level frame of the page (groups with
// their members, text frames with their anchored frames below them), in top-left order.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpTemplateItem.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace logictest {

class TemplatePageFixture : public LogicDocumentFixture {
protected:
    explicit TemplatePageFixture(int32_t pages = 4) { builder.PageSize(600, 800).Pages(pages).Layer("Other").Build(); }

    static void bind(const UIDRef& frame, const std::function<void(dtpKARNPageItemDataHolder&)>& change) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        change(data);
        item->setKARNPageItemData(data);
    }
    static dtpKARNPageItemDataHolder dataOf(const UIDRef& frame) {
        return inKARNLogicUtils::createPageItem(frame)->getKARNPageItemData();
    }
    // Pasteboard bounds.
    static PMRect boundsOf(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame); }

    // The pasteboard position of the page's top-left corner.
    PMPoint pageOrigin(int32_t pageIndex) const {
        dtpSpaceUsageModel::PageInfo info;
        EXPECT_TRUE(inKARNDocumentHelper(builder.GetDocument()).getPageInfo(info, pageIndex));
        return PMPoint(info.page.left, info.page.top);
    }

    // The tree of the page's frames; with locate, each root then finds its anchors among the
    // roots and its children among themselves, as before filling.
    std::vector<dtpTemplateItem*> buildRoots(int32_t pageIndex, bool locate = true) {
        roots.clear();
        dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, true);
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
        while (items && items->hasNext()) {
            if (items->getPageIndex() != pageIndex) continue;
            std::unique_ptr<dtpPageItem> item = items->get();
            if (item) roots.push_back(std::make_unique<dtpTemplateItem>(item, nullptr));
        }
        std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
            return dtpTemplateItem::topLeftCompare(a.get(), b.get());
        });
        if (locate) {
            const std::vector<dtpTemplateItem*> list = rootList();
            for (dtpTemplateItem* root : list) root->locateAnchorItems(list);
        }
        return rootList();
    }
    std::vector<dtpTemplateItem*> rootList() const {
        std::vector<dtpTemplateItem*> list;
        for (const auto& root : roots) list.push_back(root.get());
        return list;
    }

    // The node of the frame anywhere in the tree; null when none holds it.
    dtpTemplateItem* nodeOf(const UIDRef& frame) const { return find(rootList(), dtpPageItemIDData(frame)); }

    std::vector<std::unique_ptr<dtpTemplateItem>> roots;

private:
    static dtpTemplateItem* find(const std::vector<dtpTemplateItem*>& nodes, const dtpPageItemIDData& identity) {
        for (dtpTemplateItem* node : nodes) {
            if (node->getPageItem() != nullptr && dtpPageFactory::getPageItemIDData(*node->getPageItem()) == identity)
                return node;
            if (dtpTemplateItem* inside = find(node->getChildren(), identity)) return inside;
        }
        return nullptr;
    }
};

}  // namespace logictest
