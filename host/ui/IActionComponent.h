#pragma once

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/ui/UIIDs.h"

#include <vector>

class IActiveContext;
class IControlView;

inline constexpr PMIID IID_IACTIONCOMPONENT{0x1F17};

// States of a menu entry, as bits: enabled, and shown with a check mark.
inline constexpr int16_t kDisabled_Unselected = 0;
inline constexpr int16_t kEnabledAction = 1;
inline constexpr int16_t kSelectedAction = 2;

// The entries of the menu whose states a component is asked for: each with the state and
// label the host gives it (enabled, the resource's label key), which the component may change.
class IActionStateList {
public:
    struct Entry {
        ActionID action;
        int16_t state = kEnabledAction;
        PMString label;  // a localisation key
    };
    explicit IActionStateList(std::vector<Entry> entries) : fEntries(std::move(entries)) {}
    int32_t Length() const { return static_cast<int32_t>(fEntries.size()); }
    ActionID GetNthAction(int32_t n) const { return fEntries.at(static_cast<size_t>(n)).action; }
    int16_t GetNthActionState(int32_t n) const { return fEntries.at(static_cast<size_t>(n)).state; }
    void SetNthActionState(int32_t n, int16_t state) { fEntries.at(static_cast<size_t>(n)).state = state; }
    const PMString& GetNthActionName(int32_t n) const { return fEntries.at(static_cast<size_t>(n)).label; }
    void SetNthActionName(int32_t n, const PMString& label) { fEntries.at(static_cast<size_t>(n)).label = label; }
    const std::vector<Entry>& GetEntries() const { return fEntries; }

private:
    std::vector<Entry> fEntries;
};

// Does what a menu action asks. The widget is the one whose pop-up menu the entry was chosen
// from; null for an entry of the main menu. Before a menu shows, its component says the
// states of its entries.
class IActionComponent : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IACTIONCOMPONENT;
    virtual void DoAction(IActiveContext* context, ActionID action, IControlView* widget) = 0;
    virtual void UpdateActionStates(IActiveContext* context, IActionStateList* list, IControlView* widget) = 0;
};

// The base of the plug-ins' action components: does nothing and keeps the host's states.
class CActionComponent : public HostImpl<IActionComponent> {
public:
    explicit CActionComponent(HostObject& owner) : HostImpl<IActionComponent>(owner) {}
    void DoAction(IActiveContext*, ActionID, IControlView*) override {}
    void UpdateActionStates(IActiveContext*, IActionStateList*, IControlView*) override {}
};
