#pragma once

// The observer of an attribute tree row's check box: a click checks or unchecks the node's
// whole subtree, recomputes its ancestors, redraws every row and tells the dialog.

#include "host/core/HostImpl.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNAttribTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNControlWidgets.h"

class inKARNAttribTreeViewObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNAttribTreeViewObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    void handleCheckBox(ISubject* subject);

    inKARNCheckBoxWidget fCheckBox{kinKARNAttribTreeCheckBoxWidgetID};
};
