#pragma once

// The source/target variant dialog (4802): one mounted variant of the plan selected in the
// publication view chosen as the source in a drop-down, and the sibling variants checked
// whose content is copied from it or whose content in common with it is removed. The
// results are dtpVariantHierarchyModel's selected variants and source variant; Cancel
// empties the selection.

#include "generic/dbInterface/dtpPagePlan.h"
#include "host/ui/CDialogController.h"

#include <vector>

class inKARNUIVariantSourceTargetDialogController : public CDialogController {
public:
    explicit inKARNUIVariantSourceTargetDialogController(HostObject& owner) : CDialogController(owner) {}

    void InitializeDialogFields(IActiveContext* context) override;
    void UserCancelled() override;

    // The variant whose label is the drop-down's entry at the index; null past the entries.
    const dtpPagePlan::Variant* getSourceVariant(int index) const;

    // Shows the tree for the source: a non-default source fully expanded, since its siblings
    // lie on the second level; a default one collapsed, its siblings being the top rows.
    static void showTreeForSource(IPMUnknown* dialogPanel, const dtpPagePlan::Variant& source);

private:
    // The drop-down's entries' variants, in the order they were added.
    std::vector<dtpPagePlan::Variant> fSources;
};
