#pragma once

// The node a tree row stands for, found from an observer sitting on the row's widget: the
// composites' row observers hear their widgets, not the tree.

#include "host/ui/ITreeView.h"

class IControlView;
class IObserver;

namespace inKARNUITreeRowNode {

// The node of the row the observer sits on (the row is its tree view's child at its place);
// invalid when the observer sits on no row of a tree. The tree view goes to `tree` when given.
NodeID_rv of(IObserver* observer, IControlView** tree = nullptr);

}  // namespace inKARNUITreeRowNode
