#pragma once

// The database update dialog: the comparison of the front document with the server in two
// trees, applied to the document (update mode) or written to the server (write-back mode, the
// bool data its opener gives). Every change made while it is open to show an entry (the layers
// shown and hidden) runs inside the dialog's abortable command sequence, which closing the
// dialog aborts.

#include "host/cmd/CmdUtils.h"
#include "host/ui/CDialogController.h"
#include "indesign/uiCode/inKARNServerDropDownWidgets.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIDBUpdateTrees.h"

class inKARNUIDBUpdateDialogController : public CDialogController, public inKARNUIDBUpdateSelectionsListener {
public:
    explicit inKARNUIDBUpdateDialogController(HostObject& owner);
    ~inKARNUIDBUpdateDialogController() override = default;

    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void UserCancelled() override;
    // The count text and the select-all box follow the selection of both models.
    void selectionsUpdated() override;

    bool isWriteBack() const { return fWriteBack; }

private:
    bool readWriteBackFlag() const;
    void setMode(const class inKARNPanelControlDataAdaptor& dialog);

    bool fWriteBack = false;
    // A call made to read the entries failed and stood when they were shown: they may lack what
    // the server holds, so OK neither updates nor writes from them.
    bool fEntriesIncomplete = false;
    CmdUtils::AbortableSequenceHolder fSequence;
    inKARNWorkspaceDropDownWidget fWorkspace;
};

// Lays the two trees out above the select-all box: the main tree alone down to it when the
// object-list tree is hidden, else the two sharing the height; the object-list tree's own
// visibility decides.
void inKARNUIDBUpdateLayOutTrees(IControlView* dialogView);
