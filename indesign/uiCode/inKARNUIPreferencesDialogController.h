#pragma once

// The preferences dialog (2320): the application preferences the user edits, stored whole
// on OK, then what depends on a changed one refreshed: the template drop-down and cache,
// the process folder's observers, the structure tree, the server connection. It also
// exports the preferences to a text file.

#include "generic/dtpKARNAppDataHolder.h"
#include "host/ui/CDialogController.h"

#include <string>

class IDFile;

class inKARNUIPreferencesDialogController : public CDialogController {
public:
    explicit inKARNUIPreferencesDialogController(HostObject& owner) : CDialogController(owner) {}
    ~inKARNUIPreferencesDialogController() override = default;

    void InitializeDialogFields(IActiveContext* context) override;
    // A number field holding text that is no number of its range is refused, named in an
    // alert; a cleared one keeps the preference it had.
    WidgetID ValidateDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetId) override;

    void setShowAttributeControls(dtpKARNAppDataHolder::ShowAttributesOption option);
    dtpKARNAppDataHolder::ShowAttributesOption getAttributeInTreeControlData() const;
    // Every field of the dialog except the tree options (SA, ST, SI, SIDAN).
    void readDialogFields(dtpKARNAppDataHolder& holder) const;
    // The dialog's fields over the defaults, as UTF-8 text; false when the file cannot be
    // written (reported).
    bool exportPreferences(const IDFile& file) const;

private:
    std::wstring fOpeningProcessFolder;
    std::wstring fOpeningTemplatePath;
    std::wstring fOpeningAssetLocation;
    dtpKARNAppDataHolder::ShowAttributesOption fOpeningShowAttributes = dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES;
    bool fOpeningShowTables = true;
    bool fOpeningShowImages = true;
    bool fOpeningShowIdAfterName = false;
};
