#pragma once

// The pages area of the publication view (widget 0xa7bee): the planned-page view and the page
// preview side by side, one above the other or one alone, by the publication view layout of the
// application data; below the variant drop-down (28 units down) while a market plan is selected.

#include "host/ui/ControlView.h"

class inKARNPagesPanelControlView : public ControlView {
public:
    static constexpr double kMarketTop = 28.0;

    explicit inKARNPagesPanelControlView(HostObject& owner) : ControlView(owner) {}
    ~inKARNPagesPanelControlView() override = default;

    void SetFrame(const PMRect& frame) override;

    struct Frames {
        bool planShown = false;
        bool previewShown = false;
        PMRect plan;
        PMRect preview;
    };
    // The two views' frames in an area of the size for the layout, starting at top.
    static Frames layout(int32_t layoutValue, double width, double height, double top);
};
