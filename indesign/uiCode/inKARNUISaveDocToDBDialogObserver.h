#pragma once

// The save-to-server dialog's observer: the kind of save decides which groups show and
// whether close-and-delete may be chosen; a new parent reloads each page's plan state.

#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNStructureTreeWidget.h"

class inKARNUISaveDocToDBDialogObserver : public CDialogObserver {
public:
    explicit inKARNUISaveDocToDBDialogObserver(HostObject& owner);
    ~inKARNUISaveDocToDBDialogObserver() override = default;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

    void updatePlanPageState();
    void applyTypeAreaOption(bool templateSizes, bool planStates);
    void canCloseAndDelete(bool enable);

private:
    void applyEntryState();

    inKARNDropDownListWidget fChoices;
    inKARNStructureTreeWidget fTree;
};
