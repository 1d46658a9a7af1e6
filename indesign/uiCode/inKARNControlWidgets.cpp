/*
 * Wraps the host's buttons, check boxes, texts, drop-downs, number fields and scroll bars, so that
 * callers need not test for a missing control themselves. Apart from the drop-downs, each wrapper
 * fetches its control's data interface in activate, keeps it until deactivate, and does nothing or
 * returns a default without it. The drop-downs share the free functions at the top, which ask the
 * view for its interfaces on each call. Many setters compare with the current content first, so
 * that setting what is already there changes nothing and sends no notice.
 */
#include "indesign/uiCode/inKARNControlWidgets.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpShownText.h"
#include "host/ui/IControlView.h"
#include "indesign/common/inKARNStringUtils.h"

namespace {
// The data interface of the control just found; when it has none the report is made and
// what an earlier activation kept stays.
template <class T>
void keepData(InterfacePtr<T>& data, IControlView* view, const char* missing, const char* function, int line) {
    // A control that was not found is passed over without a report; only a control lacking the
    // expected interface is reported.
    if (!view)
        return;
    InterfacePtr<T> found(view, T::kIID);
    if (!found) {
        dtpAssert::method(__FILE__, line, function, missing);
        return;
    }
    data = found;
}

// The drop-down's entries and chooser, asked anew on every call.
struct DropDownParts {
    InterfacePtr<IStringListControlData> list;
    InterfacePtr<IDropDownListController> controller;
};

DropDownParts partsOf(IControlView* view) {
    // Either member can be null independently of the other, so a caller has to test the one it
    // uses.
    return {InterfacePtr<IStringListControlData>(view, IID_ISTRINGLISTCONTROLDATA),
            InterfacePtr<IDropDownListController>(view, IID_IDROPDOWNLISTCONTROLLER)};
}

// Appending at the end: -2 is the host's end marker, which this host reads as any index
// past the last.
constexpr int32_t kEndOfList = -2;

void addEntry(IControlView* view, const std::wstring& text) {
    if (!view)
        return;
    InterfacePtr<IStringListControlData> list(view, IID_ISTRINGLISTCONTROLDATA);
    if (!list) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringListControl");
        return;
    }
    // An entry is one line, whatever a server's name holds.
    list->AddString(inKARNStringUtils::toPMString(dtpShownText::row(text)), kEndOfList);
}

void clearEntries(IControlView* view) {
    if (!view)
        return;
    InterfacePtr<IStringListControlData> list(view, IID_ISTRINGLISTCONTROLDATA);
    // Leaves before the selection is touched, so a view without a list keeps its choice. A missing
    // controller, by contrast, goes unreported below and the list is still emptied.
    if (!list) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringListControl");
        return;
    }
    // Nothing chosen stays chosen among entries that are gone.
    if (InterfacePtr<IDropDownListController> controller(view, IID_IDROPDOWNLISTCONTROLLER); controller)
        controller->Select(-1, true);
    // Comes after the deselection, so that the controller never points at an entry already
    // removed.
    list->Clear();
}

void enableEntry(IControlView* view, int index, bool enable, bool notify) {
    if (!view)
        return;
    InterfacePtr<IDropDownListController> controller(view, IID_IDROPDOWNLISTCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "control");
        return;
    }
    // An entry already in the wanted state is left alone, which spares the notice too.
    if (controller->IsItemEnabled(index) != enable)
        controller->EnableItem(index, enable, notify);
}

int selectionOf(IControlView* view) {
    if (!view)
        return 0;
    InterfacePtr<IDropDownListController> controller(view, IID_IDROPDOWNLISTCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "control");
        return 0;
    }
    return controller->GetSelected();
}

// Chooses the entry at index, or none. With three entries, 1 chooses the second if it is enabled,
// -1 clears the choice, and so does 3 or anything above it.
void selectEntry(IControlView* view, int index, bool notify) {
    if (!view)
        return;
    DropDownParts parts = partsOf(view);
    if (!parts.controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "control");
        return;
    }
    // Without a list the count stays 0, so any index from 0 up falls through to clearing the
    // choice.
    int count = 0;
    if (parts.list)
        count = parts.list->Length();
    else
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringListControl");
    if (index < count) {
        // -1 stands for no entry, so it is let through before IsItemEnabled is asked. A disabled
        // entry leaves the present choice as it is, rather than clearing it.
        if (index != parts.controller->GetSelected() && (index == -1 || parts.controller->IsItemEnabled(index)))
            parts.controller->Select(index, notify);
        return;
    }
    if (parts.controller->GetSelected() != -1)
        parts.controller->Select(-1, notify);
}
}  // namespace

// A macro rather than a function, so that __func__ and __LINE__ name the activate method that
// failed. The type of the member passed in decides which interface is asked for.
#define KEEP_DATA(data, missing) keepData(data, getControlView(), missing, __func__, __LINE__)

// Buttons.

void inKARNButtonWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    // The base call has to come first: KEEP_DATA reads the view that it binds.
    inKARNWidget::activate(adaptor);
    KEEP_DATA(fData, "bcd");
}

void inKARNButtonWidget::deactivate() {
    inKARNWidget::deactivate();
    // Released together with the view, so the wrapper does not hold on to a control's interface
    // after use.
    fData.reset();
}

// Check boxes.

void inKARNCheckBoxWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    inKARNWidget::activate(adaptor);
    KEEP_DATA(fData, "tscd");
}

void inKARNCheckBoxWidget::deactivate() {
    inKARNWidget::deactivate();
    fData.reset();
}

void inKARNCheckBoxWidget::setState(bool selected, bool notify) {
    // Compares through IsSelected, so any state that it reports as not selected stays as it is
    // when false is asked for. setTriState compares the exact state instead.
    if (!getControlView() || !fData || fData->IsSelected() == selected)
        return;
    fData->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, notify);
}

bool inKARNCheckBoxWidget::getState() const { return getControlView() && fData && fData->IsSelected(); }

ITriStateControlData::TriState inKARNCheckBoxWidget::getTriState() const {
    // An inactive box reads as unselected, which is why setTriState tests the view and the data
    // itself before comparing.
    return getControlView() && fData ? fData->GetState() : ITriStateControlData::kUnselected;
}

void inKARNCheckBoxWidget::setTriState(ITriStateControlData::TriState state, bool notify) {
    if (!getControlView() || !fData || getTriState() == state)
        return;
    fData->SetState(state, notify);
}

void inKARNCheckBoxWidget::setString(const PMString& label, bool notify) {
    IControlView* view = getControlView();
    if (!view)
        return;
    // Asked for on each call, as activate keeps only the check state's interface. On the label
    // path below notify has no effect, since SetLabel takes no such argument.
    InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
    if (!text) {
        // This host keeps a check box's label on the view itself.
        if (view->GetLabel() != label)
            view->SetLabel(label);
        return;
    }
    if (text->GetString() != label)
        text->SetString(label, notify);
}

// Texts.

void inKARNTextWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    inKARNWidget::activate(adaptor);
    KEEP_DATA(fData, "tcd");
}

void inKARNTextWidget::deactivate() {
    inKARNWidget::deactivate();
    fData.reset();
}

void inKARNTextWidget::setString(const std::wstring& text, bool notify) {
    // Compares in wide characters, after the same conversion that getString makes for callers.
    if (!getControlView() || !fData || getString() == text)
        return;
    fData->SetString(inKARNStringUtils::toPMString(text), notify);
}

void inKARNTextWidget::setString(const PMString& text, bool notify) {
    if (!getControlView() || !fData || fData->GetString() == text)
        return;
    fData->SetString(text, notify);
}

std::wstring inKARNTextWidget::getString() const {
    if (!getControlView() || !fData)
        return std::wstring();
    return inKARNStringUtils::toStdWstring(fData->GetString(), false);
}

void inKARNRowTextWidget::setString(const std::wstring& text, bool notify) {
    // Reduced before the base class compares, so setting the same long text again is found equal
    // to what is shown.
    inKARNTextWidget::setString(dtpShownText::row(text), notify);
}

void inKARNRowTextWidget::setString(const PMString& text, bool notify) {
    // A translatable string is passed on whole, since a wide string would carry only its
    // characters and not that property. Any other string goes through the overload above and is
    // reduced to a row.
    if (text.IsTranslatable())
        inKARNTextWidget::setString(text, notify);
    else
        setString(inKARNStringUtils::toStdWstring(text, false), notify);
}

// Drop-down lists.

void inKARNDropDownListWidget::addString(const std::wstring& text) { addEntry(getControlView(), text); }

void inKARNDropDownListWidget::clear() { clearEntries(getControlView()); }

void inKARNDropDownListWidget::enableItem(int index, bool enable, bool notify) {
    enableEntry(getControlView(), index, enable, notify);
}

int inKARNDropDownListWidget::getLength() const {
    if (!getControlView())
        return 0;
    InterfacePtr<IStringListControlData> list(getControlView(), IID_ISTRINGLISTCONTROLDATA);
    if (!list) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringListControl");
        return 0;
    }
    return list->Length();
}

int inKARNDropDownListWidget::getSelection() const { return selectionOf(getControlView()); }

void inKARNDropDownListWidget::select(int index, bool notify) { selectEntry(getControlView(), index, notify); }

void inKARNDropDownListWidget::select(const std::wstring& name, bool notify) {
    // Entries went through the same reduction when they were added, so the name must too, or a
    // name that the reduction changes would not be found.
    const std::wstring text = dtpShownText::row(name);
    if (!getControlView() || getString() == text)
        return;
    InterfacePtr<IStringListControlData> list(getControlView(), IID_ISTRINGLISTCONTROLDATA);
    if (!list) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringListControl");
        return;
    }
    // The index goes through the same rules as a direct choice: a disabled entry is not chosen,
    // and -1 clears the choice.
    select(list->GetIndex(inKARNStringUtils::toPMString(text)), notify);
}

// Drop-down lists with an identifier per entry.

void inKARNDropDownListWithIDWidget::addString(const std::wstring& text, const std::wstring& id) {
    if (!getControlView())
        return;
    addEntry(getControlView(), text);
    // The pair takes the position that the new entry has at the end of the list, so a selected
    // index leads to its identifier. The text is kept here as given, not reduced to a row.
    fEntries.emplace_back(text, id);
}

void inKARNDropDownListWithIDWidget::clear() {
    clearEntries(getControlView());
    // Has to go with the list's entries, or new entries would be paired with old identifiers.
    fEntries.clear();
}

void inKARNDropDownListWithIDWidget::enableItem(int index, bool enable, bool notify) {
    enableEntry(getControlView(), index, enable, notify);
}

void inKARNDropDownListWithIDWidget::select(int index, bool notify) { selectEntry(getControlView(), index, notify); }

int inKARNDropDownListWithIDWidget::getSelection() const { return selectionOf(getControlView()); }

std::wstring inKARNDropDownListWithIDWidget::getSelectionID() const {
    const int selected = getSelection();
    // Covers -1 for no choice as well as an index beyond the stored pairs, before the cast to an
    // unsigned index.
    if (selected < 0 || static_cast<size_t>(selected) >= fEntries.size())
        return std::wstring();
    return fEntries[static_cast<size_t>(selected)].second;
}

void inKARNDropDownListWithIDWidget::selectByID(const std::wstring& id, bool notify) {
    // An entry already chosen with this identifier stays, even if an earlier one carries the same
    // identifier.
    if (getSelectionID() == id)
        return;
    // The first match wins and the search ends there, even if select refuses it because it is
    // disabled. An unknown identifier leaves the choice alone.
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].second == id) {
            select(static_cast<int>(i), notify);
            return;
        }
}

// Number fields.

void inKARNNumberEditWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    inKARNWidget::activate(adaptor);
    KEEP_DATA(fData, "tv");
}

void inKARNNumberEditWidget::deactivate() {
    inKARNWidget::deactivate();
    fData.reset();
}

// Writes the number unless the field already shows it: 0 is written to a cleared field but not to
// one showing 0. NaN equals nothing, so it is written each time.
void inKARNNumberEditWidget::setValue(double value, bool notify) {
    // A cleared field shows no number, not the 0 it reads as: it takes the value.
    if (!getControlView() || !fData || (fData->HasValue() && fData->GetTextAsValue() == value))
        return;
    fData->SetTextFromValue(value, notify);
}

double inKARNNumberEditWidget::getValue() const {
    // 0 can therefore mean a zero, a cleared field or no control; getText gives the characters in
    // the field.
    return getControlView() && fData ? fData->GetTextAsValue() : 0.0;
}

std::wstring inKARNNumberEditWidget::getText() const {
    // Reads the text interface rather than the kept number data, so the result is what the field
    // holds as text, without conversion to a number.
    InterfacePtr<ITextControlData> text(getControlView(), IID_ITEXTCONTROLDATA);
    return text ? inKARNStringUtils::toStdWstring(text->GetString(), false) : std::wstring();
}

void inKARNNumberEditWidget::clearValue() {
    if (getControlView() && fData)
        fData->ClearValue(true);
}

// Scroll bars.

void inKARNScrollBarWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    inKARNWidget::activate(adaptor);
    KEEP_DATA(fData, "ccd");
}

void inKARNScrollBarWidget::deactivate() {
    inKARNWidget::deactivate();
    fData.reset();
}

void inKARNScrollBarWidget::setMinimum(int minimum) {
    // The kept data alone is tested, which is enough after deactivate because that releases it.
    // Unlike the number field's setter, the scroll bar's setters pass each value on without
    // comparing it with the current one.
    if (fData)
        fData->SetMinimum(minimum, true);
}

void inKARNScrollBarWidget::setMaximum(int maximum) {
    if (fData)
        fData->SetMaximum(maximum, true);
}

// An inactive scroll bar reads as 0, whatever its range.
int inKARNScrollBarWidget::getValue() const { return fData ? fData->GetValue() : 0; }

void inKARNScrollBarWidget::setValue(int value) {
    if (fData)
        fData->SetValue(value, true);
}
