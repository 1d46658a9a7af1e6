#pragma once

// The screen-only decoration of the frames the program manages: a frame whose server binding
// is locked is greyed out; a frame of a template document that is bound to an attribute but
// not yet to a server object shows the attribute's identifier as a small coloured label in its
// top-left corner. Nothing is printed and nothing reacts to the mouse. Everything drawn is
// read from the item, its document and the application data at each drawing; the adornment
// keeps no state.

#include "host/core/HostImpl.h"
#include "host/ui/IAdornmentShape.h"

class UIDRef;

class inKARNLogicAdornment : public HostImpl<IAdornmentShape> {
public:
    using HostImpl<IAdornmentShape>::HostImpl;

    // Whether the item is a frame of a kind that gets the adornment: unassigned, graphic and
    // text frames always; groups, buttons and multi-state objects only with groups allowed.
    // False for an item without database or without the host's frame type.
    static bool adornmentApplies(const UIDRef& item, bool allowGroups);

    uint32_t GetDrawOrderBits() override;
    void DrawAdornment(IPMUnknown* shape, AdornmentDrawOrder drawOrder, GraphicsData* gd, int32_t flags) override;
    // The label box: from the item's top-left corner, as high as the label and as wide as
    // the label plus that height (degenerate for an empty label), whatever the item's size.
    // The given bounds unchanged for an item without page-item data or without fonts.
    PMRect GetPaintedAdornmentBounds(IPMUnknown* shape, AdornmentDrawOrder drawOrder, const PMRect& itemBounds,
                                     const PMMatrix& innerToBounds) override;
    PMRect GetPrintedAdornmentBounds(IPMUnknown* shape, AdornmentDrawOrder drawOrder, const PMRect& itemBounds,
                                     const PMMatrix& innerToBounds) override;
    void AddToContentInkBounds(IPMUnknown* shape, PMRect* bounds) override;
    PMReal GetPriority() override;
    void Inval(IPMUnknown* shape, AdornmentDrawOrder drawOrder, GraphicsData* gd, ClassID reason,
               int32_t flags) override;
    bool WillPrint() override;
    bool WillDraw(IPMUnknown* shape, AdornmentDrawOrder drawOrder, GraphicsData* gd, int32_t flags) override;
    bool HitTest(IPMUnknown* shape, AdornmentDrawOrder drawOrder, const LayoutView* view,
                 const PMRect& area) override;
};
