#pragma once

// The base of the dialogs that show a flat list: the dialog-list hierarchy adapter and widget
// manager of the list's tree view ask the dialog's controller for the rows.

#include "host/ui/CDialogController.h"
#include "host/ui/NodeID.h"

#include <cstddef>

class IControlView;

class inKARNUIListTreeDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // The tree type of the rows, which is also the ID of the row 'VIEW' resource.
    virtual int32_t getNodeType() const = 0;
    virtual std::size_t getNumChildren() const = 0;
    // Fills the row widget of the row whose path is [row index]; false when the node is not
    // an int node ID.
    virtual bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) = 0;
};
