#pragma once

class HostPersistent;

// A change of one persistent implementation that can be made again and taken back on the
// implementation itself. An implementation whose state is large (a long list of children)
// announces such changes instead of a plain PreDirty, so that undo keeps what the change
// touched rather than the implementation's whole stored state.
class SlotChange {
public:
    virtual ~SlotChange() = default;
    // Makes the change (forward), or takes it back, on the implementation it was made on,
    // which is then in the state the change left (forward: the state it found).
    virtual void Apply(HostPersistent& slot, bool forward) const = 0;
};
