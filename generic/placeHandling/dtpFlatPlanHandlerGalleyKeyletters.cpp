// The page template's keyletter nodes of a galley cell and the order objects take them in.

#include "generic/placeHandling/dtpFlatPlanHandlerGalleyHandler.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kFlow = "dtpFlatPlanHandler";

bool isKeyletterFrame(const dtpPageTemplateFrameData& node) {
    return node.frameType == dtpKARNPageItemDataHolder::KEY_LETTER;
}

}  // namespace

// Only direct children of the root count as top level: a keyletter frame there is added itself,
// while a group adds at most one node, possibly a group nested inside it. The pointers aim into
// the root's tree, so the tree must outlive the list and keep its child vectors unchanged.
void FlatPlanGalleyHandler::locatePageTemplateKeyLetters(const dtpPageTemplateFrameData& root,
                                                         std::vector<const dtpPageTemplateFrameData*>& out) const {
    for (const dtpPageTemplateFrameData& child : root.children) {
        if (child.kind == dtpPageTemplateFrameData::GROUP)
            addGroupIfContainsKeyletter(child, out);
        else if (isKeyletterFrame(child))
            out.push_back(&child);
    }
    // The sort covers the whole list, including entries the caller had in it before the call.
    // Nodes with equal order may come out in either sequence, since std::sort is not stable.
    std::sort(out.begin(), out.end(), KeyLetterOrderCompare());
}

// Children are tried in their stored order and the first hit ends the search at every level. With
// the children [group B holding a keyletter frame, keyletter frame], B is added and the outer
// group is not.
bool FlatPlanGalleyHandler::addGroupIfContainsKeyletter(const dtpPageTemplateFrameData& group,
                                                        std::vector<const dtpPageTemplateFrameData*>& out) const {
    for (const dtpPageTemplateFrameData& child : group.children) {
        if (isKeyletterFrame(child)) {
            out.push_back(&group);
            return true;
        }
        if (child.kind == dtpPageTemplateFrameData::GROUP && addGroupIfContainsKeyletter(child, out)) return true;
    }
    return false;
}

bool FlatPlanGalleyHandler::KeyLetterOrderCompare::findKeyletterOrder(const dtpPageTemplateFrameData& node,
                                                                      int& order) const {
    if (isKeyletterFrame(node)) {
        order = node.frameOrder;
        return true;
    }
    if (node.kind != dtpPageTemplateFrameData::GROUP) return false;
    for (const dtpPageTemplateFrameData& child : node.children)
        if (findKeyletterOrder(child, order)) return true;
    return false;
}

bool FlatPlanGalleyHandler::KeyLetterOrderCompare::operator()(const dtpPageTemplateFrameData* a,
                                                              const dtpPageTemplateFrameData* b) const {
    // INT_MAX survives when the search finds nothing, which puts such a node last. Orders 3 and 7
    // give true, 7 and 3 false; two nodes without a keyletter frame give false both ways, as
    // std::sort requires of equal elements.
    int orderA = INT_MAX;
    findKeyletterOrder(*a, orderA);
    int orderB = INT_MAX;
    findKeyletterOrder(*b, orderB);
    const bool before = orderA < orderB;
    // The nodes' XML is only worth building when the trace is read.
    if (dtpLog::it().isOn(dtpLog::Debug, kFlow)) {
        dtpTraceFlow::method(__FILE__, __LINE__, "compare", kFlow, "compare - %ls %d %ls %d %d\n", a->getXML().c_str(),
                             a->frameOrder, b->getXML().c_str(), b->frameOrder, before ? 1 : 0);
    }
    return before;
}
