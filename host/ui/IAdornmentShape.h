#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/PMMatrix.h"
#include "host/doc/PMRect.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

class GraphicsData;
class LayoutView;

// A plug-in's decoration of a page item (its class goes on the item's adornment list, see
// IPageItemAdornmentList). The drawing of a layout view calls it at each draw-order
// position its GetDrawOrderBits names. "shape" is an interface of the page item being
// drawn (GetUIDRef gives the item). Adornments keep no state between calls.
class IAdornmentShape : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IADORNMENTSHAPE;

    // Positions in the drawing of an item, in the order they come.
    enum AdornmentDrawOrder : uint32_t {
        kNoDrawOrder = 0,
        kBeforeShape = 0x1,     // under the item
        kAfterShape = 0x10,     // over the item, under what it holds
        kAfterContent = 0x100,  // over the item and everything it holds
    };
    // Flags of a drawing.
    enum DrawFlags : int32_t {
        kDrawScreen = 0,
        kDrawPrinting = 0x1,  // printing or export: only adornments that print are called
        kDrawPreview = 0x200, // an off-screen preview of the view
    };

    virtual uint32_t GetDrawOrderBits() = 0;
    virtual void DrawAdornment(IPMUnknown* shape, AdornmentDrawOrder drawOrder, GraphicsData* gd, int32_t flags) = 0;
    // What the adornment paints (on screen) or prints, given the item's bounds and the
    // matrix from the item's inner coordinates to those of the bounds.
    virtual PMRect GetPaintedAdornmentBounds(IPMUnknown* shape, AdornmentDrawOrder drawOrder, const PMRect& itemBounds,
                                             const PMMatrix& innerToBounds) = 0;
    virtual PMRect GetPrintedAdornmentBounds(IPMUnknown* shape, AdornmentDrawOrder drawOrder, const PMRect& itemBounds,
                                             const PMMatrix& innerToBounds) = 0;
    // Adds what the adornment inks to the item's content bounds.
    virtual void AddToContentInkBounds(IPMUnknown* shape, PMRect* bounds) = 0;
    // Adornments of one draw order are called by descending priority.
    virtual PMReal GetPriority() = 0;
    // Invalidates what the adornment drew, for the reason of the class.
    virtual void Inval(IPMUnknown* shape, AdornmentDrawOrder drawOrder, GraphicsData* gd, ClassID reason,
                       int32_t flags) = 0;
    virtual bool WillPrint() = 0;
    // True when the adornment draws even where the item itself is not drawn.
    virtual bool WillDraw(IPMUnknown* shape, AdornmentDrawOrder drawOrder, GraphicsData* gd, int32_t flags) = 0;
    virtual bool HitTest(IPMUnknown* shape, AdornmentDrawOrder drawOrder, const LayoutView* view,
                         const PMRect& area) = 0;
};
