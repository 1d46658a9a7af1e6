/*
 * Answers the four buttons of the preferences dialog by opening a host chooser and passing on what
 * the user picked. The observer attaches to the buttons' boolean data, and Update tells them apart
 * by widget ID. Three of them end in chooseFolder, which writes the picked path into the field
 * that belongs to the button. The fourth hands a file to the dialog's controller, found on the
 * same object, which does the export.
 */
#include "indesign/uiCode/inKARNUIPreferencesDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/FolderChooser.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/SaveFileChooser.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNUIPreferencesDialogController.h"

#include <string_view>

namespace {
constexpr WidgetID kProcessFolderButton{0xa7b40};
constexpr WidgetID kTemplateFolderButton{0xa7b30};
constexpr WidgetID kAssetLocationButton{0xa7b34};
constexpr WidgetID kExportButton{0xa7b38};
// AutoAttach and AutoDetach both walk this list, so a button added here is attached and detached
// alike. It also needs a branch of its own in Update, or its press only reaches the base class.
constexpr WidgetID kPrefsButtons[] = {kProcessFolderButton, kTemplateFolderButton, kAssetLocationButton, kExportButton};
constexpr WidgetID kProcessFolderField{0xa7b3f};
constexpr WidgetID kTemplatePathField{0xa7b2f};
constexpr WidgetID kAssetLocationField{0xa7b33};
}  // namespace

void inKARNUIPreferencesDialogObserver::AutoAttach() {
    for (const WidgetID button : kPrefsButtons) AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoAttach();
}

void inKARNUIPreferencesDialogObserver::AutoDetach() {
    for (const WidgetID button : kPrefsButtons) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoDetach();
}

void inKARNUIPreferencesDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    const WidgetID pressed = WidgetOf(subject);
    if (change == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
        if (pressed == kInvalidWidgetID) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
            return;
        }
        if (pressed == kProcessFolderButton) {
            chooseFolder(kProcessFolderField, "0xa7b00kinKARNPrefsProcessFolderSelectKey", true);
            return;
        }
        if (pressed == kTemplateFolderButton) {
            chooseFolder(kTemplatePathField, "0xa7b00kinKARNTemplateFolderSelectKey", false);
            return;
        }
        if (pressed == kAssetLocationButton) {
            chooseFolder(kAssetLocationField, "0xa7b00kinKARNPrefsAssetLocationSelectKey", false);
            return;
        }
        if (pressed == kExportButton) {
            exportPreferences();
            return;
        }
    }
    // Messages other than the four presses, such as a false state or another protocol, go on to
    // the base class; a handled press does not.
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

void inKARNUIPreferencesDialogObserver::chooseFolder(WidgetID field, const char* titleKey, bool posix) {
    FolderChooser chooser;
    chooser.SetTitle(PMString(std::string_view(titleKey), true));
    chooser.ShowDialog();
    // A cancelled chooser leaves the field as it was.
    if (!chooser.IsChosen()) return;
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IControlView> widget(dialog ? dialog->FindWidget(field) : nullptr);
    InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
    if (!text) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const IDFile folder = chooser.GetIDFile();
    // Only the process folder asks for the POSIX form; the template folder and the asset location
    // show the path as the host gives it.
    PMString path = posix ? inKARNStringUtils::toPMString(inKARNStringUtils::toPosixPath(folder))
                          : PMString(std::string_view(folder.GetPath()), false);
    // A path is literal text, so it must not be looked up as a string key.
    path.SetTranslatable(false);
    text->SetString(path, true);
}

void inKARNUIPreferencesDialogObserver::exportPreferences() {
    InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
    // The export is called on this dialog's own controller class, not through the host interface,
    // so another kind of controller gives null here and no chooser opens.
    auto* preferences = dynamic_cast<inKARNUIPreferencesDialogController*>(controller.get());
    if (preferences == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controller");
        return;
    }
    SaveFileChooser chooser;
    chooser.SetFilename(PMString(std::string_view("prefs"), false));
    chooser.AddFilter(PMString(std::string_view("txt"), false),
                      PMString(std::string_view("0xa7b00kinKARNPrefsExportTextFileFilterKey"), true));
    chooser.ShowDialog();
    if (chooser.IsChosen()) preferences->exportPreferences(chooser.GetIDFile());
}
