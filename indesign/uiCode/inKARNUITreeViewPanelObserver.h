#pragma once

// The structure panel's observer: its search button opens the type-ahead search and reveals
// the chosen object, its template drop-down names the template the application keeps.

#include "host/core/HostImpl.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNStructureTreeWidget.h"
#include "indesign/uiCode/inKARNUIIDs.h"

class inKARNUITreeViewPanelObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUITreeViewPanelObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;

    void search();

private:
    inKARNDropDownListWidget templates{kinKARNStructureTemplatesWidgetID};
    inKARNButtonWidget searchButton{kinKARNStructureSearchButtonWidgetID};
    inKARNStructureTreeWidget tree{kinKARNStructureTreeWidgetID};
};
