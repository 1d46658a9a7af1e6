#pragma once

// Which of the attribute tree's six root branches one tree widget shows, and the translation
// between the paths the widget shows and the model's paths. Hiding works on whole root
// branches and, inside a branch, on trailing children only.

#include "generic/ui/dtpAttrTreeNodeValue.h"
#include "generic/ui/dtpIntPath.h"

#include <array>
#include <map>

class dtpAttrTreeFilter {
public:
    static constexpr int kBranchCount = 6;

    // Without showTableGroup and ignoreDataLevel, the front document's data level hides the
    // branches its templates cannot use.
    dtpAttrTreeFilter(bool showTableGroup, bool ignoreDataLevel);

    // Branch index to shown index, -1 for a hidden branch.
    std::map<int, int> getGroupMap() const;
    dtpIntPath getRealKey(const dtpIntPath& shownPath) const;
    dtpIntPath getFilteredKey(const dtpIntPath& modelPath) const;
    bool isValid(const dtpIntPath& shownPath) const;
    // Only for a valid shown path: the node with its display name and shown child count.
    dtpAttrTreeNodeValue getNodeData(const dtpIntPath& shownPath) const;
    bool allowDrag(const dtpIntPath& shownPath) const;

    bool isShown(int branch) const { return branch >= 0 && branch < kBranchCount && fShown[branch]; }

private:
    std::array<bool, kBranchCount> fShown{true, true, true, true, true, false};
};
