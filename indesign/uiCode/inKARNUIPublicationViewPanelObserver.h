#pragma once

// The publication view panel's observer: a planned page selected in the tree goes to the
// planned-page view and its actual page to the preview; for a plan in markets the variant
// drop-down lists the plan's variants, those mounted in the front document enabled, and
// choosing one shows only its layers and its cells (against its base variant). Another front
// document builds the drop-down anew; a change of the server bindings of the front
// document's items (a mount) rebuilds it once the host is idle, keeping the choice.

#include "generic/dbInterface/dtpPagePlan.h"
#include "host/core/HostImpl.h"
#include "host/core/TypedID.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNWidget.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Database;

class inKARNUIPublicationViewPanelObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUIPublicationViewPanelObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;

    // The drop-down and the planned-page view anew for the front document.
    void attachToFrontDoc();
    void detachFromDoc();
    // The changes gathered while a command sequence ran, told once the host is idle.
    void LazyUpdate(PMIID protocol);
    // The front document's content changed: the variants it shows, and the cells of the plan.
    // A chosen variant no longer mounted is no longer chosen.
    void frontDocumentContentChanged();
    void buildVariantSelectionDropdown(bool keepSelection);
    void addVariantOption(const std::wstring& label, const dtpPagePlan::Variant& variant,
                          const std::wstring& baseVariantID, bool enabled);

    // (variant, version of the default variant it sits under), one per drop-down entry.
    const std::vector<std::pair<dtpPagePlan::Variant, std::wstring>>& getVariantOptions() const {
        return fVariantOptions;
    }

private:
    void treeSelectionChanged();
    void variantChosen();
    // The chosen entry's variant into the planned-page model; the view drawn anew.
    void showChosenVariant();
    // The chosen entry, 0 for one out of range (logged).
    size_t chosenOption(int selected) const;

    inKARNTreeViewWidget fTree{kinKARNPublicationTreeWidgetID};
    inKARNTextWidget fVariantLabel{kinKARNVariantLabelWidgetID};
    inKARNDropDownListWidget fVariantDropDown{kinKARNVariantDropDownWidgetID};
    inKARNWidget fPagesArea{kinKARNPagesAreaWidgetID};
    inKARNWidget fPlannedPageWidget{kinKARNPlannedPageViewWidgetID};
    std::vector<std::pair<dtpPagePlan::Variant, std::wstring>> fVariantOptions;
    // The document attached to, by its database (not owned; compared only, after it closed).
    Database* fFrontDocument = nullptr;
    bool fAttachedToContext = false;
    // Set while the drop-down is rebuilt: its emptying is no choice of the user's.
    bool fBuildingDropdown = false;
};
