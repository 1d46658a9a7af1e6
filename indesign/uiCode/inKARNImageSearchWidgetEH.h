#pragma once

// The image search grid's mouse: a click selects the item drawn under it (beside every item,
// nothing), a double click on a classification browses into it; every event then goes on to
// the host's handler.

#include "host/doc/PMPoint.h"
#include "indesign/uiCode/inKARNUIDelegateEH.h"

class inKARNImageSearchWidgetEH : public inKARNUIDelegateEH {
public:
    using inKARNUIDelegateEH::inKARNUIDelegateEH;
    bool LButtonDn(IControlView* widget) override;
    bool ButtonDblClk(IControlView* widget) override;

private:
    // The event's point in the grid's own coordinates; (0, 0) without the grid's view.
    PMPoint getClickPoint(IControlView* widget, const char* operation) const;
};
