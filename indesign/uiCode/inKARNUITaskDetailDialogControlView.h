#pragma once

// The task detail dialog's view: resized, the structure tree follows the right edge and the
// buttons keep to the bottom right; with the tree shown the dialog keeps its two columns,
// without it the task's fields reach over the whole width.

#include "host/ui/ControlView.h"

class inKARNUITaskDetailDialogControlView : public ControlView {
public:
    explicit inKARNUITaskDetailDialogControlView(HostObject& owner) : ControlView(owner) {}
    ~inKARNUITaskDetailDialogControlView() override = default;

    void Resize(const PMPoint& size, bool invalidate) override;
    PMPoint ConstrainDimensions(const PMPoint& size) const override;
};
