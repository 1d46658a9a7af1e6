#pragma once

// The diagnostics panel's observer: Continue and the three column titles, and the panel
// shown anew whenever the diagnostics model tells of a break, a finished top-level block,
// Continue or a column-title click.

#include "generic/dtpSubjectObserver.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNDiagnosticPanelIDs.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"

class inKARNUIDiagnosticPanelObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUIDiagnosticPanelObserver(HostObject& owner);
    ~inKARNUIDiagnosticPanelObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
    void modelUpdate();

    class ModelObserverAdaptor : public Observer {
    public:
        ModelObserverAdaptor();
        void update(Subject* subject) override;
        inKARNUIDiagnosticPanelObserver* fPanelObserver = nullptr;
    };

private:
    inKARNButtonWidget fContinue{kinKARNDiagnosticContinueWidgetID};
    inKARNTreeViewWidget fTree{kinKARNDiagnosticTreeWidgetID};
    inKARNTreeViewWidget fLog{kinKARNDiagnosticLogWidgetID};
    inKARNButtonWidget fEnterTitle{kinKARNDiagnosticEnterTitleWidgetID};
    inKARNButtonWidget fMessageTitle{kinKARNDiagnosticMessageTitleWidgetID};
    inKARNButtonWidget fExitTitle{kinKARNDiagnosticExitTitleWidgetID};
    ModelObserverAdaptor fModelObserver;
};
