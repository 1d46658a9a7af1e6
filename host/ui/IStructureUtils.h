#pragma once

// The XML structure pane of a layout window: beside the layout view, hidden until the user
// shows it. The host's menu action 0x1333D shows it when hidden and hides it when shown, in
// the layout window of the active context; the structure utilities on the utilities object
// give the pane of the front layout window, which carries its shown state (0 hidden, 1 shown).

#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

class IControlView;

inline constexpr PMIID IID_ISTRUCTUREUTILS{0x16422};
inline constexpr PMIID IID_ISTRUCTURESHOWNSTATE{0x1331D};
inline constexpr ActionID kToggleStructureViewActionID{0x1333D};

inline constexpr ImplementationID kStructureUtilsImpl{0x1F51};
inline constexpr ImplementationID kStructureShownStateImpl{0x1F52};
inline constexpr ClassID kStructurePaneWidgetClass{0x1F50};

class IStructureUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISTRUCTUREUTILS;
    // The structure pane of the front document's layout window, referenced for the caller;
    // null when no document is open.
    virtual IControlView* QueryStructurePane() const = 0;
};

class IStructureShownState : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISTRUCTURESHOWNSTATE;
    enum State : int32_t { kHidden = 0, kShown = 1 };
    virtual int32_t GetState() const = 0;
    virtual void SetState(int32_t state) = 0;
};
