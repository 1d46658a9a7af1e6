#pragma once

#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

class IControlView;

// The children of a container widget (panel, dialog, group) and the search below it.
class IPanelControlData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPANELCONTROLDATA;

    virtual int32_t Length() const = 0;
    // Not referenced for the caller; null out of range.
    virtual IControlView* GetWidget(int32_t index) const = 0;
    // As IControlView::FindWidget: at most `depth` levels below the container (1: its
    // children), referenced for the caller, null when none.
    virtual IControlView* FindWidget(WidgetID id, int32_t depth = 9999) const = 0;
};
