#pragma once

// The drop of the plug-in's flavour onto a layout view: it settles the versions and plan
// variants of the dragged place request, sets where the content goes and on which layer, and
// hands the request to the logic plug-in, at once or, for a request marked for deferred
// placing, through the scheduled place command with a copy of its own.

#include "host/ui/DragDrop.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <string>
#include <vector>

class dtpPlaceData;

class inKARNTreeDDLayoutFlavHlpr : public CDragDropTargetFlavorHelper {
public:
    explicit inKARNTreeDDLayoutFlavHlpr(HostObject& owner) : CDragDropTargetFlavorHelper(owner) {}

    // Accepts, as a copy, a drag whose items all offer the plug-in's flavour.
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, IDataObjectIterator* data,
                                              const IDragDropSource* source,
                                              IDragDropController* controller) const override;
    // kSuccess (also for a drop the user called off, which places nothing) or 1.
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     int32_t command) override;

    // Settles the versions of the request's current item; false: do not place. The versions
    // a drop that asks nobody takes are remembered in the document: at once, or, when the
    // caller gives a list, put there for the caller to remember once the request is placed.
    static bool openChooseMountDialogIfRequired(dtpPlaceData& request,
                                                std::vector<std::wstring>* toRemember = nullptr);
    // Hands the request to the logic plug-in: 0 when it was placed or scheduled, else 1.
    static ErrorCode place(dtpPlaceData& request);

private:
    // The drop itself; ProcessDragDropCommand tells what failed in it once.
    ErrorCode drop(IDragDropTarget* target, IDragDropController* controller,
                   const dtpUIDBInterface::FailureScope& failures);
};
