#pragma once

// The task detail dialog's observer: while a task is completed, the save-document box and the
// kind of save decide what of the save may be chosen. In the other modes it only passes OK and
// Cancel on.

#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNStructureTreeWidget.h"

class inKARNUITaskDetailDialogObserver : public CDialogObserver {
public:
    explicit inKARNUITaskDetailDialogObserver(HostObject& owner);
    ~inKARNUITaskDetailDialogObserver() override = default;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    inKARNCheckBoxWidget fSaveDocument;
    inKARNDropDownListWidget fChoices;
    inKARNStructureTreeWidget fTree;
    inKARNCheckBoxWidget fCloseAndDelete;
};
