/*
 * Keeps the states of multi-state objects and the behaviours of buttons, together with the
 * settings that behaviours carry, as persistent data of document objects. Setters call PreDirty
 * before they change a field, and each ReadWrite passes its fields through the stream in a fixed
 * order. The two lists own the objects they name, so WillDelete hands these to the delete context
 * and DidCopy swaps the UIDs taken over from the source for those of fresh copies. Behaviour
 * settings only refer to their target and never delete it.
 */
#include "host/doc/InteractiveImpls.h"

#include "host/core/IPMStream.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocStream.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ObjectTree.h"

#include <algorithm>

int32_t AppearanceListImpl::GetNthStateKey(int32_t index) const {
    return index >= 0 && index < GetStateCount() ? fStates[static_cast<size_t>(index)].key : kNoState;
}

// The pointer leads into fStates, so it holds only until the vector changes. An unknown key gives
// null, which the getters turn into an invalid UID or an empty name.
const IAppearanceList::State* AppearanceListImpl::Find(int32_t key) const {
    for (const State& state : fStates)
        if (state.key == key)
            return &state;
    return nullptr;
}

UID AppearanceListImpl::GetStateUID(int32_t key) const {
    const State* state = Find(key);
    return state ? state->state : kInvalidUID;
}

PMString AppearanceListImpl::GetStateName(int32_t key) const {
    const State* state = Find(key);
    return state ? state->name : PMString();
}

// One above the highest key in use, so gaps are not refilled: keys 0 and 2 give 3, an empty list
// gives 0.
int32_t AppearanceListImpl::GetNewStateKey() const {
    int32_t key = 0;
    for (const State& state : fStates)
        key = std::max(key, state.key + 1);
    return key;
}

// Swaps the child of the object: the old state leaves the hierarchy and the new one enters it. An
// unknown key changes nothing; the key already active succeeds without dirtying the object.
bool AppearanceListImpl::SetActiveState(int32_t key) {
    const State* state = Find(key);
    if (!state)
        return false;
    if (key == fActive)
        return true;
    const Database* db = GetDataBase(this);
    const UID self = GetUID(this);
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, self);
    // Must be looked up before fActive changes, or it would yield the new state instead of the old
    // one.
    const UID previous = GetStateUID(fActive);
    const UID next = state->state;
    PreDirty();
    fActive = key;
    if (!hierarchy)
        return true;
    // Invalid when no state was active yet, as for the first state added; then there is nothing to
    // take out.
    if (previous.IsValid()) {
        hierarchy->RemoveChild(previous);
        // A waiting state still belongs to the object.
        if (InterfacePtr<IHierarchy> waiting = Query<IHierarchy>(db, previous); waiting)
            waiting->SetParentUID(self);
    }
    hierarchy->AddChild(next, -1);
    return true;
}

void AppearanceListImpl::SetStateName(int32_t key, const PMString& name) {
    for (State& state : fStates) {
        if (state.key != key)
            continue;
        PreDirty();
        state.name = name;
        state.name.SetTranslatable(false);
    }
}

// Ignores a state without a valid object or with a key already taken, which keeps keys unique for
// Find.
void AppearanceListImpl::AddState(const State& state) {
    if (!state.state.IsValid() || Find(state.key))
        return;
    const Database* db = GetDataBase(this);
    PreDirty();
    fStates.push_back(state);
    if (InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, state.state); hierarchy) {
        // A state belongs to its object alone.
        if (InterfacePtr<IHierarchy> former = Query<IHierarchy>(db, hierarchy->GetParentUID()); former)
            former->RemoveChild(state.state);
        hierarchy->SetParentUID(GetUID(this));
    }
    // The first state becomes active by itself. It is already in fStates here, so SetActiveState
    // finds its key.
    if (fActive == kNoState)
        SetActiveState(state.key);
}

void AppearanceListImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferList(stream, fStates, [](IPMStream* s, State& state) {
        s->XferInt32(state.key);
        DocStream::XferUID(s, state.state);
        DocStream::XferString(s, state.name);
    });
    stream->XferInt32(fActive);
}

// Walks a copy, so that a change to fStates during a deletion cannot upset the loop.
void AppearanceListImpl::WillDelete(DeleteContext& context) {
    const std::vector<State> states = fStates;
    for (const State& state : states)
        context.DeleteObject(state.state);
}

void AppearanceListImpl::DidCopy(CopyContext& context) {
    PreDirty();
    for (State& state : fStates)
        state.state = context.Copy(state.state);
    // A state whose object could not be copied has nothing to show and leaves the list.
    std::erase_if(fStates, [](const State& state) { return !state.state.IsValid(); });
}

IBehaviorList::Entry BehaviorListImpl::GetNthBehavior(int32_t index) const {
    return index >= 0 && index < GetBehaviorCount() ? fEntries[static_cast<size_t>(index)] : Entry();
}

void BehaviorListImpl::AddBehavior(const Entry& entry) {
    if (!entry.behavior.IsValid())
        return;
    PreDirty();
    fEntries.push_back(entry);
}

void BehaviorListImpl::SetEvent(int32_t index, int32_t event) {
    if (index < 0 || index >= GetBehaviorCount())
        return;
    PreDirty();
    fEntries[static_cast<size_t>(index)].event = event;
}

void BehaviorListImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferList(stream, fEntries, [](IPMStream* s, Entry& entry) {
        s->XferInt32(entry.event);
        DocStream::XferUID(s, entry.behavior);
    });
}

void BehaviorListImpl::WillDelete(DeleteContext& context) {
    const std::vector<Entry> entries = fEntries;
    for (const Entry& entry : entries)
        context.DeleteObject(entry.behavior);
}

void BehaviorListImpl::DidCopy(CopyContext& context) {
    PreDirty();
    for (Entry& entry : fEntries)
        entry.behavior = context.Copy(entry.behavior);
    std::erase_if(fEntries, [](const Entry& entry) { return !entry.behavior.IsValid(); });
}

void BehaviorDataImpl::SetURL(const PMString& url) {
    PreDirty();
    fURL = url;
    fURL.SetTranslatable(false);
}

void BehaviorDataImpl::SetTargetObject(UID object) {
    PreDirty();
    fTarget = object;
}

void BehaviorDataImpl::SetTargetState(int32_t key) {
    PreDirty();
    fState = key;
}

void BehaviorDataImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferString(stream, fURL);
    DocStream::XferUID(stream, fTarget);
    stream->XferInt32(fState);
}

void ShowStateBehaviorDataImpl::Set(UID object, int32_t stateKey) {
    PreDirty();
    fTarget = object;
    fState = stateKey;
}

void ShowStateBehaviorDataImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fTarget);
    stream->XferInt32(fState);
}

// Remap and not Copy, because the target is referred to and not owned: copying a behaviour must
// not by itself duplicate the object it points at.
void ShowStateBehaviorDataImpl::DidCopy(CopyContext& context) {
    PreDirty();
    fTarget = context.Remap(fTarget);
}
