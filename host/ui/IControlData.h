#pragma once

// The data interfaces of controls. Every setter takes a notify flag: a change made with it
// on reaches the observers attached to the widget's subject for the interface's protocol
// (its own identifier), once each; one made with it off reaches nobody; a setter that does
// not change the value notifies nobody whatever the flag.

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/ui/UIIDs.h"

// A button's or a toggle's state.
class IBooleanControlData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IBOOLEANCONTROLDATA;
    virtual bool IsSelected() const = 0;
    // Sends kTrueStateMessage or kFalseStateMessage.
    virtual void Select(bool notify = true) = 0;
    virtual void Deselect(bool notify = true) = 0;
};

// A check box: unselected, selected or mixed.
class ITriStateControlData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITRISTATECONTROLDATA;
    enum TriState { kUnselected = 0, kSelected = 1, kUnknown = 2 };
    virtual TriState GetState() const = 0;
    // Sends kTrueStateMessage, kFalseStateMessage or kUnknownStateMessage.
    virtual void SetState(TriState state, bool notify = true) = 0;
    bool IsSelected() const { return GetState() == kSelected; }
    void Select(bool notify = true) { SetState(kSelected, notify); }
    void Deselect(bool notify = true) { SetState(kUnselected, notify); }
};

// The text a widget shows or holds (text fields, static texts, a drop-down's current entry).
class ITextControlData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTCONTROLDATA;
    virtual PMString GetString() const = 0;
    // Sends kTextChangeStateMessage.
    virtual void SetString(const PMString& text, bool notify = true) = 0;
};

// The entries of a drop-down list, in order.
class IStringListControlData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISTRINGLISTCONTROLDATA;
    virtual int32_t Length() const = 0;
    virtual PMString GetString(int32_t index) const = 0;
    // At the end for a negative index or one past the last.
    virtual void AddString(const PMString& text, int32_t index = -1) = 0;
    virtual void RemoveString(int32_t index) = 0;
    virtual void Clear() = 0;
    // The index of the first entry with the text; -1 when none has it.
    virtual int32_t GetIndex(const PMString& text) const = 0;
};

// Which entry of a drop-down list is chosen; -1 when none.
class IDropDownListController : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDROPDOWNLISTCONTROLLER;
    virtual int32_t GetSelected() const = 0;
    // An index outside the list chooses none. Sends kPopupChangeStateMessage under the
    // string list's protocol (IID_ISTRINGLISTCONTROLDATA), as drop-down observers attach;
    // the drop-down's text follows silently.
    virtual void Select(int32_t index, bool notify = true) = 0;
    // Entries are enabled until disabled; a disabled entry cannot be chosen by a person. A
    // change sends kPopupChangeStateMessage with the flag on.
    virtual bool IsItemEnabled(int32_t index) const = 0;
    virtual void EnableItem(int32_t index, bool enable, bool notify = true) = 0;
};

// A number field's value, kept as its text shows it.
class ITextValue : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTVALUE;
    virtual double GetTextAsValue() const = 0;
    // Sends kTextChangeStateMessage under the text protocol.
    virtual void SetTextFromValue(double value, bool notify = true) = 0;
    // Shows no value.
    virtual void ClearValue(bool notify = true) = 0;
    // False while the field is cleared: its text holds no number (it then reads as 0).
    virtual bool HasValue() const = 0;
};

// A text field's attributes: a read-only field shows its text but takes no typing from the
// person (the plug-in may still set it).
class IEditBoxAttributes : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IEDITBOXATTRIBUTES;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool GetReadOnly() const = 0;
};

// A scroll bar's range and position.
class ICounterControlData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ICOUNTERCONTROLDATA;
    virtual void SetMinimum(int32_t minimum, bool notify = true) = 0;
    virtual void SetMaximum(int32_t maximum, bool notify = true) = 0;
    virtual int32_t GetValue() const = 0;
    virtual void SetValue(int32_t value, bool notify = true) = 0;
};
