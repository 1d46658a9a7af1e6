#pragma once

// What the plug-in's three drag sources share: the start of adding drag content (the handler
// of the plug-in's flavour, emptied), its end (the drag item promising the flavour), the tree
// a tree source drags from, the update of its widget before the drag, and the failures of the
// reads a drag's start makes, told once.

#include "host/ui/ITreeView.h"

#include <functional>
#include <vector>

class IControlView;
class IDataExchangeHandler;
class IDragDropController;
class IPMUnknown;
class dtpPlaceData;

namespace inKARNDragSourceSupport {

// The handler of the plug-in's flavour, emptied for a new drag (its place request too),
// referenced for the caller; null, logged as "handler" under the caller's name, when the
// controller has none.
IDataExchangeHandler* queryEmptiedHandler(IDragDropController* controller, const char* function);
// The handler's place request; null, logged as "inKARNPlaceData", when it carries none.
dtpPlaceData* placeDataOf(IDataExchangeHandler* handler, const char* function);
// Makes the handler the drag's source handler when asked, then adds the drag item promising
// the plug-in's flavour; false, logged as "pmDataObject", when no item could be added.
bool finishDragContent(IDragDropController* controller, IDataExchangeHandler* handler, bool makeSource,
                       const char* function);

// Adds the drag's content while the drag's start collects the failures of its server reads, as
// a user's action does: a read that failed and was not asked again and answered is told once,
// and no drag begins (a drop would place by what could not be read).
bool beganInFull(const std::function<bool()>& addContent);

// The tree-view controller of the source's widget (the widget's own, else the nearest one
// above it), referenced; null, logged as "widgetParent" or "treeController".
ITreeViewController* queryTreeController(const IPMUnknown* source);
// The selected nodes of the tree, in tree order (tree type, then path).
std::vector<NodeID> sortedSelection(const ITreeViewController* controller);
// Lets the panel holding the source's widget bring the widget up to date before the drag;
// missing pieces are logged and the drag goes on.
void triggerPanelUpdate(const IPMUnknown* source);

}  // namespace inKARNDragSourceSupport
