/*
 * Stores what makes page objects interactive: the states of a multi-state object, the behaviours
 * of a button and the targets those behaviours act on. The classes with ObjectLifecycle take part
 * when their object is copied, and the two lists also when it is deleted. States are addressed by
 * key and behaviours by index.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IAppearanceList.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/IBehaviorList.h"
#include "host/doc/IShowStateBehaviorData.h"
#include "host/doc/ObjectLifecycle.h"

// A multi-state object owns all its states: the active one is its child, the others wait
// in the list with the object as their parent.
class AppearanceListImpl : public HostPersistImpl<IAppearanceList>, public ObjectLifecycle {
public:
    using HostPersistImpl<IAppearanceList>::HostPersistImpl;
    int32_t GetStateCount() const override { return static_cast<int32_t>(fStates.size()); }
    int32_t GetNthStateKey(int32_t index) const override;
    UID GetStateUID(int32_t key) const override;
    PMString GetStateName(int32_t key) const override;
    int32_t GetActiveStateKey() const override { return fActive; }
    int32_t GetNewStateKey() const override;
    // Returns a copy; changes to it do not reach the object, which is altered through AddState and
    // SetStateName.
    std::vector<State> GetStates() const override { return fStates; }
    bool SetActiveState(int32_t key) override;
    void SetStateName(int32_t key, const PMString& name) override;
    void AddState(const State& state) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

private:
    const State* Find(int32_t key) const;

    // The position in the vector is the index of GetNthStateKey; the key stays with its state when
    // positions shift.
    std::vector<State> fStates;
    // A key, not an index. It is kNoState until AddState takes in the first state.
    int32_t fActive = kNoState;
};

// A button owns its behaviours.
class BehaviorListImpl : public HostPersistImpl<IBehaviorList>, public ObjectLifecycle {
public:
    using HostPersistImpl<IBehaviorList>::HostPersistImpl;
    int32_t GetBehaviorCount() const override { return static_cast<int32_t>(fEntries.size()); }
    Entry GetNthBehavior(int32_t index) const override;
    std::vector<Entry> GetBehaviors() const override { return fEntries; }
    void AddBehavior(const Entry& entry) override;
    void SetEvent(int32_t index, int32_t event) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

private:
    // Each entry pairs an event with an owned behaviour; indexes follow the order of adding.
    std::vector<Entry> fEntries;
};

class BehaviorDataImpl : public HostPersistImpl<IBehaviorData> {
public:
    using HostPersistImpl<IBehaviorData>::HostPersistImpl;
    PMString GetURL() const override { return fURL; }
    void SetURL(const PMString& url) override;
    UID GetTargetObject() const override { return fTarget; }
    void SetTargetObject(UID object) override;
    int32_t GetTargetState() const override { return fState; }
    void SetTargetState(int32_t key) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PMString fURL;
    UID fTarget;
    // Key of a state within the target object; -1 until one is set.
    int32_t fState = -1;
};

// Overrides DidCopy but not WillDelete: the target has to be found again in a copy, yet it does
// not belong to the behaviour and outlives it.
class ShowStateBehaviorDataImpl : public HostPersistImpl<IShowStateBehaviorData>, public ObjectLifecycle {
public:
    using HostPersistImpl<IShowStateBehaviorData>::HostPersistImpl;
    UID GetTargetObject() const override { return fTarget; }
    int32_t GetTargetState() const override { return fState; }
    // Takes object and key together, since a state key means something only within its own object.
    void Set(UID object, int32_t stateKey) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void DidCopy(CopyContext& context) override;

private:
    UID fTarget;
    int32_t fState = -1;
};
