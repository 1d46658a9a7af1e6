#pragma once

// The database update dialog's view: resized, the strip of check boxes and buttons keeps to
// the bottom edge, the trees take the width, and the two trees share the height above the
// select-all box, 5 points clear of it.

#include "host/ui/ControlView.h"

class inKARNUIDBUpdateDialogControlView : public ControlView {
public:
    explicit inKARNUIDBUpdateDialogControlView(HostObject& owner) : ControlView(owner) {}
    ~inKARNUIDBUpdateDialogControlView() override = default;

    void Resize(const PMPoint& size, bool invalidate) override;
    PMPoint ConstrainDimensions(const PMPoint& size) const override;
};

// The strip at the dialog's bottom that holds the check boxes, the count and the buttons.
inline constexpr WidgetID kinKARNUIDBUpdateBottomStripWidgetID{0xa7b37};
