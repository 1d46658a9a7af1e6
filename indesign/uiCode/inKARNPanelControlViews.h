#pragma once

// The views of the task panel and the diagnostics panel: each keeps a least size, and the
// diagnostics panel's area of trees follows the panel's size above its Continue button.

#include "host/ui/ControlView.h"

class inKARNTaskPanelControlView : public ControlView {
public:
    using ControlView::ControlView;
    PMPoint ConstrainDimensions(const PMPoint& size) const override;
};

// The image search palette: at least 207 x 230; the grid takes the width, its scroll bar
// keeps to the right edge.
class inKARNImageSearchPanelControlView : public ControlView {
public:
    using ControlView::ControlView;
    PMPoint ConstrainDimensions(const PMPoint& size) const override;
    void Resize(const PMPoint& size, bool invalidate) override;
};

class inKARNUIDiagnosticPanelControlView : public ControlView {
public:
    using ControlView::ControlView;
    PMPoint ConstrainDimensions(const PMPoint& size) const override;
    void Resize(const PMPoint& size, bool invalidate) override;
};
