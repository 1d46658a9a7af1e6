/*
 * Builds the variant tree, holds its check marks and answers what a dialog may show or change, all
 * on static state with one tree at a time. A caller goes through setOptions, then
 * setPresetVariants if wanted, then setVariantData, then applyPresetVariants; the order matters
 * because setOptions drops the presets and setVariantData rebuilds every node without a check.
 * From then on nodes are addressed by index path, the mode decides what isPathSelectable and
 * getSelectionState answer, selectPath moves the marks, and getSelectedVariants collects them. The
 * two sibling modes also need setSelectedSourceVariant before selectability is asked.
 */
#include "generic/ui/dtpVariantHierarchyModel.h"

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>

dtpVariantHierarchyModel::dtpVariantNodeElement dtpVariantHierarchyModel::sTreeRoot;
dtpVariantHierarchyModel::Mode dtpVariantHierarchyModel::sMode = dtpVariantHierarchyModel::kMountVariants;
bool dtpVariantHierarchyModel::sFilterMountedVariants = false;
dtpPagePlan::Variant dtpVariantHierarchyModel::sSourceVariantSelected;
bool dtpVariantHierarchyModel::sRootItemSelected = false;
std::vector<std::wstring> dtpVariantHierarchyModel::sPresetVariants;

namespace {
const dtpProcessReset::Registration kResetVariants(&dtpVariantHierarchyModel::reset);

bool variantSameContext(const dtpPagePlan::Variant& a, const dtpPagePlan::Variant& b) {
    return a.context.compare(b.context) == 0;
}

// The child at the index, reported when there is none.
dtpVariantHierarchyModel::dtpVariantNodeElement* getNthChild(dtpVariantHierarchyModel::dtpVariantNodeElement& node,
                                                             int index) {
    if (index < 0 || static_cast<size_t>(index) >= node.children.size()) {
        dtpAssert::method(__FILE__, __LINE__, "getNthChild", false, "pChildNum %d >= fChildren.size() %d", index,
                          static_cast<int>(node.children.size()));
        return nullptr;
    }
    return &node.children[static_cast<size_t>(index)];
}

// Searches depth first and returns the first match, so a version entered twice is found at its
// earlier place. The node passed in is not compared itself.
dtpVariantHierarchyModel::dtpVariantNodeElement* variantByVersion(dtpVariantHierarchyModel::dtpVariantNodeElement& node,
                                                               const std::wstring& versionObjectID) {
    for (dtpVariantHierarchyModel::dtpVariantNodeElement& child : node.children) {
        if (child.variant.versionObjectID == versionObjectID) return &child;
        if (auto* found = variantByVersion(child, versionObjectID)) return found;
    }
    return nullptr;
}
}  // namespace

// A default variant Front whose context is named Print gives "Front (", the localised default
// text, " - Print)". With neither part the plain name is returned early, which avoids empty
// parentheses.
std::wstring dtpVariantHierarchyModel::dtpVariantNodeElement::getDisplayString() const {
    std::wstring shown = variant.name;
    const bool hasContext = !variant.context.empty();
    if (!variant.isDefault && !hasContext) return shown;
    shown += L" (";
    if (variant.isDefault) shown += dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDefaultVariantKey");
    if (variant.isDefault && hasContext) shown += L" - ";
    if (hasContext) shown += dtpUIDBInterface::getContextName(variant.context);
    shown += L")";
    return shown;
}

// Order of the calls counts: a default variant has to be added before the others of its context,
// since those look for a parent among the children present at that moment. Adding can also move
// nodes in their vector, so node pointers taken earlier must not be used afterwards.
void dtpVariantHierarchyModel::dtpVariantNodeElement::addVariant(const dtpPagePlan::Variant& newVariant,
                                                                 bool isFlagged) {
    if (newVariant.isDefault) {
        children.emplace_back(newVariant, isFlagged);
        return;
    }
    for (dtpVariantNodeElement& child : children)
        if (variantSameContext(child.variant, newVariant)) {
            child.children.emplace_back(newVariant, isFlagged);
            return;
        }
}

void dtpVariantHierarchyModel::dtpVariantNodeElement::getSelectedVariants(
    std::vector<dtpPagePlan::Variant>& selected) const {
    for (const dtpVariantNodeElement& child : children) {
        if (child.checked) selected.push_back(child.variant);
        child.getSelectedVariants(selected);
    }
}

// The filter flag is just kept for callers to read; loading the tree does not leave out mounted
// variants because of it.
void dtpVariantHierarchyModel::setOptions(bool filterMountedVariants, Mode mode) {
    sFilterMountedVariants = filterMountedVariants;
    sMode = mode;
    sPresetVariants.clear();
}

void dtpVariantHierarchyModel::setPresetVariants(const std::vector<std::wstring>& versionObjectIDs) {
    sPresetVariants = versionObjectIDs;
}

void dtpVariantHierarchyModel::applyPresetVariants() {
    for (int first = 0; first < sTreeRoot.getNumChildren(); ++first) {
        const dtpVariantNodeElement& base = sTreeRoot.children[static_cast<size_t>(first)];
        // Index -1 stands for the default variant itself, so a base with two children is visited
        // as {first}, {first, 0} and {first, 1}.
        for (int second = -1; second < base.getNumChildren(); ++second) {
            const dtpIntPath path(second < 0 ? std::vector<std::int32_t>{first} : std::vector<std::int32_t>{first, second});
            const dtpVariantNodeElement* node = getNodeItem(path);
            if (node && isPathSelectable(path) &&
                std::find(sPresetVariants.begin(), sPresetVariants.end(), node->variant.versionObjectID) !=
                    sPresetVariants.end())
                selectPath(path, true);
        }
    }
}

void dtpVariantHierarchyModel::setVariantData(const std::vector<dtpPagePlan::Variant>& variants,
                                              const std::vector<dtpPagePlan::Variant>* toMount) {
    sTreeRoot.children.clear();
    for (const dtpPagePlan::Variant& variant : variants) {
        // With variants A, B and C and only B in toMount, A and C are flagged. A null toMount
        // flags nothing, whereas an empty list flags everything.
        const bool flagged = toMount && std::none_of(toMount->begin(), toMount->end(),
                                                     [&](const dtpPagePlan::Variant& v) { return !(v != variant); });
        sTreeRoot.addVariant(variant, flagged);
    }
}

dtpVariantHierarchyModel::dtpVariantNodeElement* dtpVariantHierarchyModel::getNodeItem(const dtpIntPath& path) {
    dtpVariantNodeElement* node = &sTreeRoot;
    // Stops at the first index that does not exist, so one bad path is reported once. The pointer
    // is into the tree's vectors and is good only until the tree is loaded or cleared again.
    for (size_t level = 0; node && level < path.size(); ++level) node = getNthChild(*node, path[level]);
    return node;
}

dtpVariantHierarchyModel::dtpVariantNodeElement* dtpVariantHierarchyModel::getNodeItem(
    const std::wstring& versionObjectID) {
    return variantByVersion(sTreeRoot, versionObjectID);
}

int dtpVariantHierarchyModel::getNumChildren(const dtpIntPath& path) {
    const dtpVariantNodeElement* node = getNodeItem(path);
    return node ? node->getNumChildren() : 0;
}

// Answers 1 for a node to be shown checked and 0 otherwise, also for a path that leads nowhere.
// This is not the same as the check mark: in mount mode a flagged node shows 1 without being
// checked, and in the two removal modes a checked node without the flag shows 0.
int dtpVariantHierarchyModel::getSelectionState(const dtpIntPath& path) {
    const dtpVariantNodeElement* node = getNodeItem(path);
    if (!node) return 0;
    switch (sMode) {
    case kMountVariants: return node->flagged || node->checked ? 1 : 0;
    case kRemoveCopiedVariantContent:
    case kRemoveCommonSiblingVariantContent: return node->flagged && node->checked ? 1 : 0;
    case kCopyVariantContent:
    case kChooseDropVariant:
    case kCopySiblingVariantContent: return node->checked ? 1 : 0;
    }
    return 0;
}

bool dtpVariantHierarchyModel::isPathSelectable(const dtpIntPath& path) {
    const dtpVariantNodeElement* node = getNodeItem(path);
    if (!node) return false;
    // Depth 1 is a default variant, depth 2 a variant below one.
    const size_t depth = path.size();
    switch (sMode) {
    case kMountVariants: return !node->flagged;
    case kRemoveCopiedVariantContent: return depth >= 2 && node->flagged;
    case kRemoveCommonSiblingVariantContent:
    case kCopySiblingVariantContent:
        // Targets must be on the source's own level and not the source itself: a default source
        // allows the other defaults, any other source allows the variants below the defaults,
        // whatever their parent.
        return node->variant.versionObjectID != sSourceVariantSelected.versionObjectID &&
               (sRootItemSelected ? depth >= 2 : depth == 1);
    case kCopyVariantContent: return depth >= 2;
    case kChooseDropVariant: return node->flagged;
    }
    return false;
}

// Does not ask isPathSelectable, so callers that must respect the mode's rules ask it first, as
// applyPresetVariants does.
void dtpVariantHierarchyModel::selectPath(const dtpIntPath& path, bool checked) {
    dtpVariantNodeElement* node = getNodeItem(path);
    if (!node) return;
    node->checked = checked;
    // Here a mark stands for one node alone. Checking {0, 1} must not check {0} as well, because
    // getSelectedVariants would then return a default variant that this mode does not let the user
    // choose.
    if (sMode == kCopySiblingVariantContent) return;
    if (checked) {
        // The ancestors from the parent up, the root left out.
        dtpVariantNodeElement* ancestor = &sTreeRoot;
        std::vector<dtpVariantNodeElement*> chain;
        for (size_t level = 0; ancestor && level + 1 < path.size(); ++level) {
            ancestor = getNthChild(*ancestor, path[level]);
            if (ancestor) chain.push_back(ancestor);
        }
        // For path {2, 1} the chain holds just node 2; for a one-element path it is empty. A
        // flagged parent is left unchecked: in mount mode its flag already shows it as selected,
        // and a check would return it among the newly chosen variants.
        for (dtpVariantNodeElement* above : chain)
            if (!above->flagged) above->checked = true;
    } else {
        // A child must not stay checked below an unchecked parent. One level is enough, as
        // setVariantData builds no deeper tree.
        for (dtpVariantNodeElement& child : node->children) child.checked = false;
    }
}

// Goes by the check marks alone, so nodes that are merely flagged are not returned. The variants
// are copies and outlive a reload of the tree.
std::vector<dtpPagePlan::Variant> dtpVariantHierarchyModel::getSelectedVariants() {
    std::vector<dtpPagePlan::Variant> selected;
    sTreeRoot.getSelectedVariants(selected);
    return selected;
}

// Empties the whole tree, not just the marks; the mode, presets and source variant stay.
void dtpVariantHierarchyModel::clearSelectedVariants() { sTreeRoot.children.clear(); }

void dtpVariantHierarchyModel::setSelectedSourceVariant(const dtpPagePlan::Variant& variant) {
    sSourceVariantSelected = variant;
    // True when the source sits below a default variant, which makes depth 2 the selectable level
    // in the sibling modes.
    sRootItemSelected = !variant.isDefault;
}

void dtpVariantHierarchyModel::reset() {
    // Replaces the root as a whole, so a mark set on it through the empty path goes too; clearing
    // its children would leave that mark.
    sTreeRoot = dtpVariantNodeElement();
    sMode = kMountVariants;
    sFilterMountedVariants = false;
    sSourceVariantSelected = dtpPagePlan::Variant();
    sRootItemSelected = false;
    sPresetVariants.clear();
}
