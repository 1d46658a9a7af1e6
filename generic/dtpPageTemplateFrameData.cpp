/*
 * Reads the frames of one page into a tree of nodes and writes that tree as XML. The root is built
 * from the page's edges, then the page's items are walked; each item becomes a node, and its
 * children are read the same way before the node joins its parent. In millimetres the root must be
 * converted first, because the positions of the nodes below are taken from it. The XML is written
 * from the finished tree alone and needs no document.
 */
#include "generic/dtpPageTemplateFrameData.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpXMLElement.h"

#include <algorithm>
#include <memory>

namespace {

// The page's frames and groups with the tables and inline items anchored in a frame's own
// text; members of groups come through the child iterators. Iterators keep a reference to
// the filter, so it lives as long as the process.
const dtpPageItemFilter& templateFrameFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, false, false, false);
    return filter;
}

// The written name of a template role; empty for a role without one.
const wchar_t* roleName(int frameType) {
    // The literals live as long as the program, so the returned pointer stays valid. The empty
    // text for other roles makes the Type attribute drop out in toElement.
    switch (frameType) {
        case dtpKARNPageItemDataHolder::FURNITURE: return L"Furniture";
        case dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME: return L"GalleyText";
        case dtpKARNPageItemDataHolder::KEY_LETTER: return L"KeyLetter";
        case dtpKARNPageItemDataHolder::IMAGE_LOCATION: return L"Asset";
        case dtpKARNPageItemDataHolder::MODULE_LOCATION: return L"Module";
        case dtpKARNPageItemDataHolder::TEXT_LOCATION: return L"Text";
        case dtpKARNPageItemDataHolder::OBJECT_LOCATION: return L"Object";
        default: return L"";
    }
}

void toMillimetres(const dtpDocumentHelper& document, dtpPageTemplateFrameData& node) {
    document.convertDTPToMillimetres(node.x);
    document.convertDTPToMillimetres(node.y);
    document.convertDTPToMillimetres(node.width);
    document.convertDTPToMillimetres(node.height);
}

dtpXMLElement toElement(const dtpPageTemplateFrameData& node) {
    dtpXMLElement element;
    switch (node.kind) {
        case dtpPageTemplateFrameData::PAGE:
            element.setElement(L"PageTemplate", true);
            element.setAttrValue(L"FormatVersion", std::wstring(L"1.0"));
            element.setAttrValue(L"PagesInSpread", node.pageCount);
            element.setAttrValue(L"SpreadIndex", node.pageNumber);
            break;
        case dtpPageTemplateFrameData::GROUP:
            element.setElement(L"Group", true);
            break;
        case dtpPageTemplateFrameData::FRAME:
            element.setElement(L"Container", true);
            element.setAttrValue(L"Type", std::wstring(roleName(node.frameType)));
            element.setAttrValue(L"layer", node.layer);
            break;
    }
    // The page gets no X or Y: in millimetres it is the origin of the nodes below it.
    if (node.kind == dtpPageTemplateFrameData::GROUP || node.kind == dtpPageTemplateFrameData::FRAME) {
        element.setAttrValue(L"X", node.x);
        element.setAttrValue(L"Y", node.y);
    }
    element.setAttrValue(L"Id", node.frameID);
    element.setAttrValue(L"Width", node.width);
    element.setAttrValue(L"Height", node.height);
    return element;
}

// A node without children becomes a single empty element; otherwise the children are written
// between its tags, in the order the tree holds them.
void appendXML(const dtpPageTemplateFrameData& node, std::wstring& out) {
    const dtpXMLElement element = toElement(node);
    if (node.children.empty()) {
        out += element.toString(dtpXMLElement::EmptyElement);
        return;
    }
    out += element.toString(dtpXMLElement::OpenTag);
    for (const dtpPageTemplateFrameData& child : node.children) appendXML(child, out);
    out += element.toString(dtpXMLElement::CloseTag);
}

}  // namespace

dtpPageTemplateFrameData dtpPageTemplateFrameData::getPageTemplateFrameData(const dtpDocumentHelper* document,
                                                                            int pageIndex, bool points) {
    dtpPageTemplateFrameData root;
    if (document == nullptr) return root;

    dtpSpaceUsageModel::PageInfo info;
    document->getPageInfo(info, pageIndex);
    root.x = info.page.left;
    root.y = info.page.top;
    root.width = info.page.right - info.page.left;
    root.height = info.page.bottom - info.page.top;
    root.pageCount = document->getNumPages();
    root.pageNumber = pageIndex + 1;
    // Comes before the items are read, because the subtraction in appendItems needs the page's
    // corner in the same unit as the nodes.
    if (!points) toMillimetres(*document, root);

    // The root is passed both as parent and as page. Only its children change during the walk, so
    // the corner read through page stays put.
    if (std::unique_ptr<dtpPageItemIterator> items =
            document->createPageItemIteratorForNthPage(templateFrameFilter(), pageIndex))
        getPageTemplateFrameData(*items, root, root, points, *document);
    return root;
}

// The outermost list of met items has no reader and is dropped at the end.
void dtpPageTemplateFrameData::getPageTemplateFrameData(dtpPageItemIterator& items, dtpPageTemplateFrameData& parent,
                                                        const dtpPageTemplateFrameData& page, bool points,
                                                        const dtpDocumentHelper& document) {
    std::vector<std::unique_ptr<dtpPageItem>> met;
    appendItems(items, parent, page, points, document, met);
}

void dtpPageTemplateFrameData::appendItems(dtpPageItemIterator& items, dtpPageTemplateFrameData& parent,
                                           const dtpPageTemplateFrameData& page, bool points,
                                           const dtpDocumentHelper& document,
                                           std::vector<std::unique_ptr<dtpPageItem>>& met) {
    // What the child iterations of this level met. The iteration of a page (or a group) also
    // yields the tables and inline items anchored in its text frames, right after the frame;
    // they are kept only under their frame, so that none is written twice.
    std::vector<std::unique_ptr<dtpPageItem>> anchored;
    while (items.hasNext()) {
        std::unique_ptr<dtpPageItem> item = items.get();
        const dtpPageItemHelper* helper = item ? item->getPageItemHelper() : nullptr;
        if (helper == nullptr) continue;
        // For a frame F with a table T in its text, the page yields F and then T. Reading F's
        // children puts T in anchored, so the page's own T is skipped here. The test uses equals
        // because the two iterations hand out separate objects for one item.
        if (std::any_of(anchored.begin(), anchored.end(),
                        [&](const std::unique_ptr<dtpPageItem>& child) { return child->equals(item.get()); }))
            continue;

        // The node stays a local until its children are read, so the reference passed down as
        // their parent is not disturbed when parent.children grows.
        dtpPageTemplateFrameData node;
        node.kind = helper->isGroupItem(1) ? GROUP : FRAME;
        double left = 0, top = 0, right = 0, bottom = 0;
        helper->getLocation(left, top, right, bottom);
        node.x = left;
        node.y = top;
        node.width = right - left;
        node.height = bottom - top;
        const dtpKARNPageItemDataHolder& data = item->getKARNPageItemData();
        node.frameType = data.frameType;
        node.frameOrder = data.frameOrder;
        node.frameID = data.frameID;
        node.pageItem = dtpPageFactory::getPageItemIDData(*item);
        node.zOrder = helper->getZOrder();
        node.layer = item->getLayerName();
        // Only the position is shifted by the page's corner, not the size: with the page at x 210
        // and a frame at x 230, both in millimetres, the node gets x 20.
        if (!points) {
            toMillimetres(document, node);
            node.x -= page.x;
            node.y -= page.y;
        }

        // The page node is handed on unchanged, so in millimetres a group's members are placed
        // relative to the page, not to the group.
        if (std::unique_ptr<dtpPageItemIterator> children =
                dtpPageFactory::createChildIterator(templateFrameFilter(), item.get()))
            appendItems(*children, node, page, points, document, anchored);
        parent.children.push_back(std::move(node));
        // Kept so that the level above can recognise this item when its own iteration yields it
        // again.
        met.push_back(std::move(item));
    }
    // Stable, so that frames of equal order keep the order of the page.
    std::stable_sort(parent.children.begin(), parent.children.end(), FrameOrderCompare());
}

std::wstring dtpPageTemplateFrameData::getXML() const {
    std::wstring out;
    appendXML(*this, out);
    return out;
}
