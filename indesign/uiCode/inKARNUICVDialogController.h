#pragma once

// The choose dialogs of the publication tree (4320, and 4321 for the versions to mount): the
// tree limited to the depth the choice needs and a context drop-down; OK hands the selection
// to the tree controller. The request and its results travel in the statics of
// dtpPublicationTreeModel::DialogState, which each opening function sets while the dialog is
// open.

#include "generic/ui/dtpIntPath.h"
#include "host/ui/CDialogController.h"

#include <vector>

class dtpKARNObjectRef;
class dtpObjectDetail;
class dtpPagePlanState;
class dtpPlaceData;

class inKARNUICVDialogController : public CDialogController {
public:
    explicit inKARNUICVDialogController(HostObject& owner) : CDialogController(owner) {}

    // The versions to mount a dropped object with, written into the place data and the front
    // document's drop versions; true when confirmed and applied.
    static bool openChooseMountVersion(dtpPlaceData& placeData, const std::vector<dtpIntPath>& paths);
    // The current version (and display context).
    static void openChooseVersion();
    // A publication, its detail (with its children) written into the argument on OK.
    static void openChoosePublication(dtpObjectDetail* publication);
    // A plan, starting at the object; true when the chosen plan differs from the state's.
    static bool openChoosePlan(const dtpKARNObjectRef& object, dtpPagePlanState& planState);
    // True after a confirmed and applied dialog, despite the name.
    static bool getUserCancelled() { return sDialogResult; }
    // Forgets the last dialog's answer, as a new process starts without one.
    static void resetDialogResult() { sDialogResult = false; }

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetId) override;
    void UserCancelled() override { sDialogResult = false; }

    // The path of the first selected tree node as the tree shows it; empty when none.
    dtpIntPath getSelectionPath() const;
    // OK enabled when the selection may be chosen.
    void enableOK();

private:
    static bool sDialogResult;
};
