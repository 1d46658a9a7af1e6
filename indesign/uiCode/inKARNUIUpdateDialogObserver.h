#pragma once

// The update options dialog's observer: the select-all box ticks or clears the whole tree,
// the try-table-content box opens or closes the table branch to ticking.

#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNAttribTreeWidget.h"
#include "indesign/uiCode/inKARNControlWidgets.h"

class inKARNUIUpdateDialogObserver : public CDialogObserver {
public:
    explicit inKARNUIUpdateDialogObserver(HostObject& owner);
    ~inKARNUIUpdateDialogObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    void rebuildTree();

    inKARNCheckBoxWidget fSelectAll;
    inKARNCheckBoxWidget fTryTableContent;
    inKARNAttribTreeWidget fTree;
};
