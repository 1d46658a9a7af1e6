#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>
#include <vector>

// The states of a multi-state object, each named by a key and a name; one is active and
// is the object's only child in the hierarchy.
class IAppearanceList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IAPPEARANCELIST;
    static constexpr int32_t kNoState = -1;

    struct State {
        int32_t key = kNoState;
        UID state;
        PMString name;
    };

    virtual int32_t GetStateCount() const = 0;
    virtual int32_t GetNthStateKey(int32_t index) const = 0;
    virtual UID GetStateUID(int32_t key) const = 0;
    virtual PMString GetStateName(int32_t key) const = 0;
    virtual int32_t GetActiveStateKey() const = 0;
    // A key no state has yet.
    virtual int32_t GetNewStateKey() const = 0;
    virtual std::vector<State> GetStates() const = 0;

    // Makes the state active: it becomes the object's child. False for an unknown key.
    virtual bool SetActiveState(int32_t key) = 0;
    virtual void SetStateName(int32_t key, const PMString& name) = 0;
    // Appends a state; the first state added becomes the active one.
    virtual void AddState(const State& state) = 0;
};
