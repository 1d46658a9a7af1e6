/*
 * Collects the fields of one new line style and adds it to the static fLineStyleMap that the line
 * styles dialog also uses. InitializeDialogFields takes the colour names from that dialog's
 * fColourList and has the host's stroke type utilities fill the line type list.
 * ValidateDialogFields then names the widget to correct, or lets the input through to
 * ApplyDialogFields, the one method here that writes to the map. ClosingDialog gives the stroke
 * type list back to the host, so it has to run after the last read of that list.
 */
#include "indesign/uiCode/inKARNUINewLineStyleDialogController.h"

#include "generic/dtpLineStyleMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IStrokeTypeUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUILSDialogController.h"
#include "indesign/uiCode/inKARNUILSIDs.h"

#include <string>

namespace {

// Looks the utilities up anew for each call. The function argument is the caller's name, so the
// assertion tells which step lacked them. A null result is still returned, and the callers test it
// before use.
InterfacePtr<IStrokeTypeUtils> nlsStrokeUtils(const char* function) {
    Session* session = Session::Current();
    InterfacePtr<IStrokeTypeUtils> utils(
        static_cast<IStrokeTypeUtils*>(session ? session->QueryUtils(IID_ISTROKETYPEUTILS) : nullptr));
    if (!utils) dtpAssert::method(__FILE__, __LINE__, function, "strokeTypeUtils");
    return utils;
}

// The dialog's own widget of that ID; null when it has none.
InterfacePtr<IControlView> nlsWidget(const IPMUnknown* controller, WidgetID id) {
    // The controller is asked for its own IDialog interface, which leads to the view tree that
    // holds the widgets.
    InterfacePtr<IDialog> dialog(controller, IID_IDIALOG);
    IControlView* view = dialog ? dialog->GetDialogView() : nullptr;
    return InterfacePtr<IControlView>(view ? view->FindWidget(id, 9999) : nullptr);
}

// Which number field sets which real property of the new style.
struct nlsNumberField {
    WidgetID widget;
    dtpLineStyleMap::StyleDouble property;
};
// ApplyDialogFields walks this table, so a further number field needs only a row here and its
// widget in the dialog.
constexpr nlsNumberField kNLSNumbers[] = {
    {kinKARNUINLSWeightWidgetID, dtpLineStyleMap::StyleWeight},
    {kinKARNUINLSLeftInsetWidgetID, dtpLineStyleMap::StyleLeftInset},
    {kinKARNUINLSRightInsetWidgetID, dtpLineStyleMap::StyleRightInset},
    {kinKARNUINLSAboveInsetWidgetID, dtpLineStyleMap::StyleAboveInset},
    {kinKARNUINLSBelowInsetWidgetID, dtpLineStyleMap::StyleBelowInset},
    {kinKARNUINLSTintWidgetID, dtpLineStyleMap::StyleTint},
    {kinKARNUINLSGapTintWidgetID, dtpLineStyleMap::StyleGapTint},
};

// Start value of both the tint and the gap tint field.
constexpr double kFullTint = 100;

}  // namespace

void inKARNUINewLineStyleDialogController::InitializeDialogFields(IActiveContext* context) {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    // Both lists offer the same names. Each is cleared first, so names already in it do not appear
    // twice.
    for (const WidgetID id : {kinKARNUINLSColourWidgetID, kinKARNUINLSGapColourWidgetID}) {
        inKARNDropDownListWidget colour(id);
        colour.activate(dialog);
        colour.clear();
        for (const std::wstring& name : inKARNUILSDialogController::fColourList) colour.addString(name);
    }
    inKARNTextWidget name(kinKARNUINLSNameWidgetID);
    name.activate(dialog);
    name.setString(std::wstring(), false);
    for (const WidgetID id : {kinKARNUINLSTintWidgetID, kinKARNUINLSGapTintWidgetID}) {
        inKARNNumberEditWidget tint(id);
        tint.activate(dialog);
        tint.setValue(kFullTint, false);
    }
    InterfacePtr<IStrokeTypeUtils> strokes = nlsStrokeUtils(__func__);
    InterfacePtr<IControlView> lineType = nlsWidget(this, kinKARNUINLSLineTypeWidgetID);
    // Without the utilities or the widget the list stays unfilled, and the other fields are set up
    // all the same. The class passed is the one ApplyDialogFields falls back on.
    if (strokes && lineType) strokes->FillStrokeTypeList(lineType.get(), context, kSolidStrokeTypeClass);
}

// The checks run in order and stop at the first failure, so the user sees one alert at a time. The
// returned ID is the field to correct, while kDefaultWidgetId means the input is accepted. The map
// is only read here.
WidgetID inKARNUINewLineStyleDialogController::ValidateDialogFields(IActiveContext*) {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    inKARNTextWidget name(kinKARNUINLSNameWidgetID);
    inKARNDropDownListWidget colour(kinKARNUINLSColourWidgetID);
    name.activate(dialog);
    colour.activate(dialog);
    const dtpLineStyleMap& styles = inKARNUILSDialogController::fLineStyleMap;
    if (styles.find(name.getString()) != styles.styles.end()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNNewStyleAlreadyExistsKey", dtpLog::Warning);
        return kinKARNUINLSNameWidgetID;
    }
    if (colour.getString().empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNNewStyleNoColourKey", dtpLog::Warning);
        return kinKARNUINLSColourWidgetID;
    }
    return kDefaultWidgetId;
}

void inKARNUINewLineStyleDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    // These start values stand when the utilities or the widget are missing, because the test
    // below then stops before the call that fills them in. The assertion does not end the method:
    // the style is still added, with the solid class.
    ClassID strokeClass = kSolidStrokeTypeClass;
    UID uid = kInvalidUID;
    InterfacePtr<IStrokeTypeUtils> strokes = nlsStrokeUtils(__func__);
    InterfacePtr<IControlView> lineType = nlsWidget(this, kinKARNUINLSLineTypeWidgetID);
    if (!strokes || !lineType || !strokes->GetSelectedStrokeType(lineType.get(), strokeClass, uid))
        dtpAssert::method(__FILE__, __LINE__, __func__, "strokeTypeList");

    const DialogControllerIPanelControlDataAdaptor dialog(this);
    inKARNTextWidget name(kinKARNUINLSNameWidgetID);
    inKARNDropDownListWidget colour(kinKARNUINLSColourWidgetID);
    inKARNDropDownListWidget gapColour(kinKARNUINLSGapColourWidgetID);
    for (inKARNWidget* widget : std::initializer_list<inKARNWidget*>{&name, &colour, &gapColour})
        widget->activate(dialog);
    const std::wstring styleName = name.getString();
    dtpLineStyleMap& styles = inKARNUILSDialogController::fLineStyleMap;
    // The entry is created before its properties, since each set below finds the style by this
    // name. ValidateDialogFields has already turned away names that the map holds.
    styles.insert(styleName);
    styles.set(styleName, dtpLineStyleMap::StyleColour, colour.getString());
    for (const nlsNumberField& field : kNLSNumbers) {
        inKARNNumberEditWidget number(field.widget);
        number.activate(dialog);
        styles.set(styleName, field.property, number.getValue());
    }
    // Only the low 16 bits of the class ID are stored: 0xA1234 becomes 0x1234. Code that reads
    // this property gets that part and not a whole ClassID.
    styles.set(styleName, dtpLineStyleMap::StyleLineType, static_cast<std::uint64_t>(strokeClass.Get() & 0xFFFFu));
    styles.set(styleName, dtpLineStyleMap::StyleGapColour, gapColour.getString());
}

// The counterpart of FillStrokeTypeList in InitializeDialogFields. The release is here and not in
// ApplyDialogFields, which still needs the filled list to read the selection.
void inKARNUINewLineStyleDialogController::ClosingDialog(IActiveContext* context) {
    CDialogController::ClosingDialog(context);
    if (InterfacePtr<IStrokeTypeUtils> strokes = nlsStrokeUtils(__func__))
        strokes->ReleaseStrokeTypeList(nlsWidget(this, kinKARNUINLSLineTypeWidgetID).get());
}
