/*
 * Renumbers the first index of a tree path, the root branch, so that a widget can leave out
 * branches while the model keeps them all; deeper indexes pass unchanged. The constructor settles
 * which branches show, and the const methods work from that fixed array. A shown path goes through
 * getRealKey before the model is read, and getFilteredKey leads back. The empty path is the
 * root's, and also the answer for a path without a counterpart.
 */
#include "generic/ui/dtpAttrTreeFilter.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeModel.h"

dtpAttrTreeFilter::dtpAttrTreeFilter(bool showTableGroup, bool ignoreDataLevel) {
    fShown[dtpAttrTreeController::TABLEPSEUDO_ROOT] = showTableGroup;
    if (showTableGroup || ignoreDataLevel) return;
    dtpKARNDocDataHolder document;
    // When no document data can be had, the branches keep their defaults.
    if (!dtpKARNUtils::getKARNDocDataHolder(document)) return;
    switch (document.dataLevel) {
    case dtpKARNDocDataHolder::PAGE_TEMPLATE:
        fShown[dtpAttrTreeController::PRICETERMS_ROOT] = false;
        fShown[dtpAttrTreeController::TABLETYPES_ROOT] = false;
        break;
    case dtpKARNDocDataHolder::PUBLICATION_TEMPLATE:
        fShown[dtpAttrTreeController::PRICETERMS_ROOT] = false;
        fShown[dtpAttrTreeController::TABLETYPES_ROOT] = false;
        fShown[dtpAttrTreeController::REFERENCETYPES_ROOT] = false;
        break;
    case dtpKARNDocDataHolder::PRICE_TEMPLATE:
        fShown[dtpAttrTreeController::REFERENCETYPES_ROOT] = false;
        break;
    default:
        break;
    }
}

std::map<int, int> dtpAttrTreeFilter::getGroupMap() const {
    std::map<int, int> map;
    int shown = 0;
    // With branches 1 and 3 hidden, branches 0 to 5 map to 0, -1, 1, -1, 2, 3.
    for (int branch = 0; branch < kBranchCount; ++branch) map[branch] = fShown[branch] ? shown++ : -1;
    return map;
}

dtpIntPath dtpAttrTreeFilter::getRealKey(const dtpIntPath& shownPath) const {
    DTP_TRACE_FLOW("dtpAttrTreeFilter", "getRealKey (%s)", shownPath.toString().c_str());
    if (shownPath.empty()) return dtpIntPath();
    int shown = 0;
    for (int branch = 0; branch < kBranchCount; ++branch) {
        if (!fShown[branch]) continue;
        // Counts the shown branches passed so far. With branch 1 hidden, the shown path 1/4 skips
        // it, stops at branch 2 and becomes 2/4.
        if (shown++ != shownPath[0]) continue;
        std::vector<std::int32_t> indices = shownPath.indices();
        indices[0] = branch;
        dtpIntPath real(std::move(indices));
        DTP_TRACE_FLOW("dtpAttrTreeFilter", "getRealKey = %s", real.toString().c_str());
        return real;
    }
    return dtpIntPath();
}

dtpIntPath dtpAttrTreeFilter::getFilteredKey(const dtpIntPath& modelPath) const {
    DTP_TRACE_FLOW("dtpAttrTreeFilter", "getFilteredKey (%s)", modelPath.toString().c_str());
    if (modelPath.empty() || !isShown(modelPath[0])) return dtpIntPath();
    std::vector<std::int32_t> indices = modelPath.indices();
    indices[0] = getGroupMap()[modelPath[0]];
    dtpIntPath shown(std::move(indices));
    DTP_TRACE_FLOW("dtpAttrTreeFilter", "getFilteredKey = %s", shown.toString().c_str());
    return shown;
}

bool dtpAttrTreeFilter::isValid(const dtpIntPath& shownPath) const {
    return dtpAttrTreeModel::it().contains(getRealKey(shownPath));
}

dtpAttrTreeNodeValue dtpAttrTreeFilter::getNodeData(const dtpIntPath& shownPath) const {
    const dtpAttrTreeModel& model = dtpAttrTreeModel::it();
    const dtpIntPath real = getRealKey(shownPath);
    const dtpAttrTreeNodeValue& node = model.getNodeData(real);
    int hidden = 0;
    if (real.empty()) {
        // One child less per hidden branch keeps the root's count in step with the indexes
        // getFilteredKey gives out.
        for (bool shown : fShown) hidden += shown ? 0 : 1;
    } else if (fShown[dtpAttrTreeController::TABLEPSEUDO_ROOT] && node.fChildCount > 0) {
        // The tree that shows the table branch is the update dialog's: entity references and
        // the reference attributes of asset reference types do not take part in an update.
        if (node.fAttribID.attribIDCompare(dtpAttribID::Factory::createReferenceTypesGroup()) == 0) {
            // Lowering the count drops the last child. An earlier one could not be hidden this
            // way, because indexes below the branch are not translated.
            hidden = 1;
        } else if (const dtpAttrTreeNodeValue* parent = model.findNode(real.getParent());
                   parent && parent->fAttribID.attribIDCompare(dtpAttribID::Factory::createAssetRefGroup()) == 0) {
            hidden = node.fChildCount;
        }
    }
    // The copy starts with the default check state and an enabled check box; the model's own are
    // not carried over.
    return dtpAttrTreeNodeValue(node.fAttribID, node.getNodeName(), node.fNodeType, node.fChildCount - hidden);
}

bool dtpAttrTreeFilter::allowDrag(const dtpIntPath& shownPath) const {
    const dtpIntPath real = getRealKey(shownPath);
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(real);
    if (!node || real.empty()) return false;
    if (node->fNodeType == dtpAttrTreeNodeValue::GROUP) return real[0] == 0;
    // On the third level of the reference types branch, only children of the asset reference types
    // node can be dragged.
    if (real.size() == 3 && real[0] == dtpAttrTreeController::REFERENCETYPES_ROOT)
        return real[1] == dtpAttrTreeController::ASSETREFERENCETYPES_ROOT;
    return true;
}
