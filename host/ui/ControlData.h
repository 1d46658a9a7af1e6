#pragma once

// The toolkit's control data; each tells the widget's subject of a change under its own
// interface identifier as protocol.

#include "host/core/HostImpl.h"
#include "host/ui/IControlData.h"

#include <vector>

class BooleanControlData : public HostImpl<IBooleanControlData> {
public:
    using HostImpl<IBooleanControlData>::HostImpl;
    bool IsSelected() const override { return fSelected; }
    void Select(bool notify) override { Set(true, notify); }
    void Deselect(bool notify) override { Set(false, notify); }

private:
    void Set(bool selected, bool notify);
    bool fSelected = false;
};

class TriStateControlData : public HostImpl<ITriStateControlData> {
public:
    using HostImpl<ITriStateControlData>::HostImpl;
    TriState GetState() const override { return fState; }
    void SetState(TriState state, bool notify) override;

private:
    TriState fState = kUnselected;
};

class TextControlData : public HostImpl<ITextControlData> {
public:
    using HostImpl<ITextControlData>::HostImpl;
    PMString GetString() const override { return fText; }
    void SetString(const PMString& text, bool notify) override;

private:
    PMString fText;
};

// A text field's text as a number: read as far as it is one (0 when it does not start as a
// number), set in the shortest form that reads back the same.
class TextValue : public HostImpl<ITextValue> {
public:
    using HostImpl<ITextValue>::HostImpl;
    double GetTextAsValue() const override;
    void SetTextFromValue(double value, bool notify) override;
    void ClearValue(bool notify) override;
    bool HasValue() const override;
};

class EditBoxAttributes : public HostImpl<IEditBoxAttributes> {
public:
    using HostImpl<IEditBoxAttributes>::HostImpl;
    void SetReadOnly(bool readOnly) override { fReadOnly = readOnly; }
    bool GetReadOnly() const override { return fReadOnly; }

private:
    bool fReadOnly = false;
};

// A position kept within its range: a new range moves a position outside it to the minimum.
class CounterControlData : public HostImpl<ICounterControlData> {
public:
    using HostImpl<ICounterControlData>::HostImpl;
    void SetMinimum(int32_t minimum, bool notify) override;
    void SetMaximum(int32_t maximum, bool notify) override;
    int32_t GetValue() const override { return fValue; }
    // Clamped into the range.
    void SetValue(int32_t value, bool notify) override;
    int32_t GetMinimum() const { return fMinimum; }
    int32_t GetMaximum() const { return fMaximum; }

private:
    void Keep(bool notify);
    int32_t fMinimum = 0;
    int32_t fMaximum = 0;
    int32_t fValue = 0;
};

class StringListControlData : public HostImpl<IStringListControlData> {
public:
    using HostImpl<IStringListControlData>::HostImpl;
    int32_t Length() const override { return static_cast<int32_t>(fEntries.size()); }
    PMString GetString(int32_t index) const override;
    void AddString(const PMString& text, int32_t index) override;
    void RemoveString(int32_t index) override;
    void Clear() override {
        fEntries.clear();
        fEnabled.clear();
    }
    int32_t GetIndex(const PMString& text) const override;

    // Each entry's own flag, which goes with it when entries are added or removed.
    bool IsEnabled(int32_t index) const { return index >= 0 && index < Length() && fEnabled[static_cast<size_t>(index)]; }
    void SetEnabled(int32_t index, bool enable) {
        if (index >= 0 && index < Length()) fEnabled[static_cast<size_t>(index)] = enable;
    }

private:
    std::vector<PMString> fEntries;
    std::vector<bool> fEnabled;
};

class DropDownListController : public HostImpl<IDropDownListController> {
public:
    using HostImpl<IDropDownListController>::HostImpl;
    int32_t GetSelected() const override;
    void Select(int32_t index, bool notify) override;
    bool IsItemEnabled(int32_t index) const override;
    void EnableItem(int32_t index, bool enable, bool notify) override;

private:
    int32_t fSelected = -1;
};
