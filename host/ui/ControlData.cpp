/*
 * Keeps the values behind the widgets and announces their changes. Setting a value counts a
 * redraw, stops if the value stays the same, and stores a new one before the subject on the same
 * object is told, so an observer that reads back sees the new value. The drop-down controller and
 * the numeric text value keep no text of their own: they work through the list and text interfaces
 * found on their object.
 */
#include "host/ui/ControlData.h"

#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/ControlView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Every set redraws the control, changed or not, as a host's setters do with their redraw
// flag on: the count shows which callers set values they did not change.
void Redraw(const IPMUnknown* data) {
    InterfacePtr<IControlView> view(data, IID_ICONTROLVIEW);
    if (auto* structure = dynamic_cast<ControlView*>(view.get())) structure->NoteRedraw();
}

void Tell(const IPMUnknown* data, ClassID change, PMIID protocol) {
    InterfacePtr<ISubject> subject(data, IID_ISUBJECT);
    if (subject) subject->ModelChange(change, protocol, const_cast<IPMUnknown*>(data));
}
}  // namespace

void BooleanControlData::Set(bool selected, bool notify) {
    Redraw(this);
    if (fSelected == selected) return;
    fSelected = selected;
    if (notify) Tell(this, selected ? kTrueStateMessage : kFalseStateMessage, IID_IBOOLEANCONTROLDATA);
}

void TriStateControlData::SetState(TriState state, bool notify) {
    Redraw(this);
    // A value outside the three states is dropped here; further down it would be stored and
    // reported as kUnknownStateMessage.
    if (state != kUnselected && state != kSelected && state != kUnknown) return;
    if (fState == state) return;
    fState = state;
    if (!notify) return;
    const ClassID change =
        state == kSelected ? kTrueStateMessage : state == kUnselected ? kFalseStateMessage : kUnknownStateMessage;
    Tell(this, change, IID_ITRISTATECONTROLDATA);
}

void TextControlData::SetString(const PMString& text, bool notify) {
    Redraw(this);
    if (fText == text) return;
    fText = text;
    if (notify) Tell(this, kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
}

PMString StringListControlData::GetString(int32_t index) const {
    if (index < 0 || index >= Length()) return PMString();
    return fEntries[static_cast<size_t>(index)];
}

void StringListControlData::AddString(const PMString& text, int32_t index) {
    // An index out of range appends: with three entries, -1 and 7 both become 3. Text and flag are
    // then inserted at the same position, which keeps flag i with entry i.
    if (index < 0 || index > Length()) index = Length();
    fEntries.insert(fEntries.begin() + index, text);
    fEnabled.insert(fEnabled.begin() + index, true);
}

void StringListControlData::RemoveString(int32_t index) {
    if (index >= 0 && index < Length()) {
        fEntries.erase(fEntries.begin() + index);
        fEnabled.erase(fEnabled.begin() + index);
    }
}

int32_t StringListControlData::GetIndex(const PMString& text) const {
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i] == text) return static_cast<int32_t>(i);
    return -1;
}

int32_t DropDownListController::GetSelected() const {
    // Entries removed since the choice leave nothing chosen.
    InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
    // The stored index is left as it is: with 4 stored and the list cut to three entries the
    // answer is -1, and 4 counts again once the list has five.
    return list && fSelected < list->Length() ? fSelected : -1;
}

bool DropDownListController::IsItemEnabled(int32_t index) const {
    InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
    const auto* entries = dynamic_cast<const StringListControlData*>(list.get());
    return entries && entries->IsEnabled(index);
}

void DropDownListController::EnableItem(int32_t index, bool enable, bool notify) {
    InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
    auto* entries = dynamic_cast<StringListControlData*>(list.get());
    // IsEnabled answers false for an index out of range, so without the range test a request to
    // enable one would send a message though no flag was set.
    if (!entries || index < 0 || index >= entries->Length() || entries->IsEnabled(index) == enable) return;
    entries->SetEnabled(index, enable);
    if (notify) Tell(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
}

void DropDownListController::Select(int32_t index, bool notify) {
    Redraw(this);
    InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
    if (!list || index < 0 || index >= list->Length()) index = -1;
    if (GetSelected() == index) return;
    fSelected = index;
    // The text follows the choice without a message of its own, even when notify is true, and
    // before the popup message goes out: one selection gives one message, and its observers find
    // the matching text.
    if (InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA); text)
        text->SetString(index >= 0 ? list->GetString(index) : PMString(), false);
    if (notify) Tell(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
}

double TextValue::GetTextAsValue() const {
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    if (!text) return 0;
    const std::string shown = text->GetString().GetPlatformString();
    char* end = nullptr;
    const double value = std::strtod(shown.c_str(), &end);
    // The longest leading number counts: "12 mm" gives 12, while "mm" leaves end at the start and
    // gives 0. HasValue makes the same test, which tells such text from a real 0.
    return end == shown.c_str() ? 0 : value;
}

void TextValue::SetTextFromValue(double value, bool notify) {
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    if (!text) return;
    char buffer[32];
    // Fifteen significant digits keep binary rounding out of the field: 0.1 + 0.2 is written as
    // 0.3. The longest results take 22 characters, well within the buffer.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    text->SetString(PMString(buffer), notify);
}

bool TextValue::HasValue() const {
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    if (!text) return false;
    const std::string shown = text->GetString().GetPlatformString();
    char* end = nullptr;
    std::strtod(shown.c_str(), &end);
    return end != shown.c_str();
}

void TextValue::ClearValue(bool notify) {
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    if (text) text->SetString(PMString(), notify);
}

void CounterControlData::SetMinimum(int32_t minimum, bool notify) {
    fMinimum = minimum;
    // The maximum is pulled up so that the range never inverts, which std::clamp in SetValue
    // requires. From the initial 0 to 0, a minimum of 5 gives 5 to 5, and Keep then moves the
    // value to 5.
    if (fMaximum < fMinimum) fMaximum = fMinimum;
    Keep(notify);
}

void CounterControlData::SetMaximum(int32_t maximum, bool notify) {
    fMaximum = std::max(maximum, fMinimum);
    Keep(notify);
}

void CounterControlData::Keep(bool notify) {
    Redraw(this);
    if (fValue < fMinimum || fValue > fMaximum) {
        // Unlike SetValue, this does not go to the nearest bound: with a range of 0 to 10 and a
        // value of 8, a new maximum of 5 gives 0, whereas SetValue(8) would then give 5.
        fValue = fMinimum;
        if (notify) Tell(this, kCounterChangeStateMessage, IID_ICOUNTERCONTROLDATA);
    }
}

void CounterControlData::SetValue(int32_t value, bool notify) {
    Redraw(this);
    value = std::clamp(value, fMinimum, fMaximum);
    if (value == fValue) return;
    fValue = value;
    if (notify) Tell(this, kCounterChangeStateMessage, IID_ICOUNTERCONTROLDATA);
}
