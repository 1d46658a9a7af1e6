#pragma once

// The publication view panel's menu: mounting, unmounting and remounting the planned page
// selected in the publication tree into the front document, acting on the selected cells of
// its flat plan, the variants of a plan in markets and their content, documents made from the
// plan, the layouts of the pages area and its scroll option. It keeps nothing between calls:
// the tree's selection, the flat plan's cells and the application data are read afresh, and the
// pages area follows after every action.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "host/ui/IActionComponent.h"

#include <cstdint>
#include <string>

class IinKARNLogicDocCmd;
class IinKARNPlannedPageData;

class inKARNPublicationViewPanelActionComponent : public CActionComponent {
public:
    // What the cell action does with the selected cells.
    enum CellActionMode : int {
        // The content on the page that the plan no longer has goes.
        kUnmountNotOnPlan = 0,
        // The cells on the plan that the page does not show yet are mounted.
        kMountNotOnPage = 1,
        // Unmounted and mounted again.
        kRemountCells = 2,
    };

    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID action, IControlView* widget) override;
    void UpdateActionStates(IActiveContext* context, IActionStateList* list, IControlView* widget) override;

    void doMountPlannedPage(IActiveContext* context, bool atCurrentPage) const;
    void doUnmountPlannedPage(IActiveContext* context) const;
    void doRemountPlannedPage(IActiveContext* context) const;
    void doSelectedCellAction(IActiveContext* context, CellActionMode mode) const;
    void doPagePickup(IActiveContext* context) const;
    void doCreateDocFromPlan(IActiveContext* context) const;
    void doMountAnotherVariant(IActiveContext* context) const;
    void doRemoveCopiedVariantContent(IActiveContext* context) const;
    void doRemoveCommonSiblingVariantContent(IActiveContext* context) const;
    void doCopyVariantContent(IActiveContext* context) const;
    void doCopySiblingVariantContent(IActiveContext* context) const;

    // The index, in its document's page list, of the page the context's layout view shows, and
    // that page's name; -1 without a document, without a view or when the view is no layout
    // view.
    static int32_t getCurrentPage(IActiveContext* context, std::wstring* pageName = nullptr);
    // The version of the variant chosen in the panel's variant drop-down; empty when the
    // drop-down is hidden or its blank entry is chosen.
    static std::wstring getSelectedVariant(const dtpObjectDetail& pagePlan);
    // The planned-page view's data, referenced for the caller; null without the panel.
    static IinKARNPlannedPageData* getPlannedPageData();
    // Dialog 4800, then the checked variants mounted; nothing when none is checked.
    void mountSelectedVariants(dtpObjectDetail plan, IinKARNLogicDocCmd* docCmd) const;

private:
    // The four variant-content actions: the variants chosen in the dialog (and for the
    // sibling dialog its source) handed to the document.
    void doVariantContent(IActiveContext* context, int mode, uint32_t dialog, const char* titleKey, bool sibling,
                          bool remove) const;
};
