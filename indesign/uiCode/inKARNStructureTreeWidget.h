#pragma once

// The structure tree's wrapper: the paths of the selected nodes, and revealing an object by
// its path of objects from the top level down, fetching each level on the way.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/ui/dtpIntPath.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"

#include <vector>

class inKARNStructureTreeWidget : public inKARNTreeViewWidget {
public:
    using inKARNTreeViewWidget::inKARNTreeViewWidget;
    using inKARNTreeViewWidget::getSelectedNodes;
    using inKARNTreeViewWidget::showObject;

    // The selected nodes the model holds, in the tree's selection order.
    std::vector<dtpIntPath> getSelectedNodes() const;
    void showObject(const std::vector<dtpObjectDetail>& path, bool unused = false) const;
    // Selects the last object of the path; an alert names it when a level is not shown.
    void showObject(const std::vector<dtpKARNObjectRef>& path, bool unused = false) const;
    // Selects the last object of the path the tree shows, quietly: where a level is not in the
    // tree the object above it is selected, or nothing when the first level is not there.
    void showNearestObject(const std::vector<dtpObjectDetail>& path) const;

private:
    void reveal(const std::vector<dtpKARNObjectRef>& path, bool nearest) const;
};
