#pragma once

// The type-ahead search dialog (251): finds server objects, or attributes and related types,
// by a few typed letters. Every keystroke and every change of a kind box asks the server for at
// most 20 matches; the user picks one, which the dialog leaves in the search result model
// for the opener. The mode (objects or attributes) is the model's, set by the opener.

#include "host/ui/CDialogObserver.h"
#include "host/ui/ControlView.h"
#include "indesign/uiCode/inKARNUIListTreeDialogController.h"

class inKARNUITypeaheadSearchDialogController : public inKARNUIListTreeDialogController {
public:
    using inKARNUIListTreeDialogController::inKARNUIListTreeDialogController;
    ~inKARNUITypeaheadSearchDialogController() override = default;

    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetID) override;

    int32_t getNodeType() const override;
    std::size_t getNumChildren() const override;
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) override;
};

class inKARNUITypeaheadSearchDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

    // Asks the server with the typed text and the kinds shown and ticked; an invalid query
    // empties the list without asking.
    void performSearch();
    // OK is enabled for one selected row, or when the list holds one match.
    void setOKButtonState();
};

// The dialog's panel: the kind boxes' frame is split at 60 % of its width on every resize.
class inKARNUITypeaheadSearchDialogControlView : public ControlView {
public:
    using ControlView::ControlView;
    void Resize(const PMPoint& size, bool invalidate) override;
};
