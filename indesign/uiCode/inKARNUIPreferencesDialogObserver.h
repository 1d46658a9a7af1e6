#pragma once

// The preferences dialog's buttons: three folder choosers that fill their folder fields and
// the export of the preferences to a text file.

#include "host/ui/CDialogObserver.h"

class inKARNUIPreferencesDialogObserver : public CDialogObserver {
public:
    explicit inKARNUIPreferencesDialogObserver(HostObject& owner) : CDialogObserver(owner) {}
    ~inKARNUIPreferencesDialogObserver() override = default;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    void chooseFolder(WidgetID field, const char* titleKey, bool posix);
    void exportPreferences();
};
