#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/PMPoint.h"
#include "host/doc/PMRect.h"
#include "host/ui/UIIDs.h"

#include <string>

// A widget: its kind (as its resource names it), widget ID, frame in its parent's
// coordinates, label (a localisation key), visible and enabled flags, its parent and its
// children in resource order. A widget shows only while it and every parent are visible.
class IControlView : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ICONTROLVIEW;

    virtual const std::string& GetKind() const = 0;
    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(WidgetID id) = 0;

    virtual PMRect GetFrame() const = 0;
    virtual void SetFrame(const PMRect& frame) = 0;
    // The frame in the coordinates of the outermost widget (the panel or dialog).
    virtual PMRect GetFrameInRoot() const = 0;
    // The size a person may give the widget (a panel's view keeps its own limits), and the
    // widget made that size, its top left kept; a panel's view lays its widgets out anew.
    virtual PMPoint ConstrainDimensions(const PMPoint& size) const { return size; }
    virtual void Resize(const PMPoint& size, bool invalidate) {
        const PMRect frame = GetFrame();
        SetFrame(PMRect(frame.Left(), frame.Top(), frame.Left() + size.x, frame.Top() + size.y));
    }

    virtual const PMString& GetLabel() const = 0;
    virtual void SetLabel(const PMString& key) = 0;

    // The name of the icon it shows; empty for none.
    virtual const std::string& GetIcon() const = 0;
    virtual void SetIcon(std::string name) = 0;

    virtual bool IsVisible() const = 0;
    virtual void Show(bool show = true) = 0;
    void Hide() { Show(false); }
    // Visible itself and below visible parents only.
    virtual bool IsShown() const = 0;

    virtual bool IsEnabled() const = 0;
    virtual void Enable(bool enable = true) = 0;
    void Disable() { Enable(false); }

    // Not referenced for the caller; null for the outermost widget.
    virtual IControlView* GetParentView() const = 0;
    virtual int32_t ChildCount() const = 0;
    // Not referenced for the caller; null out of range.
    virtual IControlView* GetChild(int32_t index) const = 0;
    // The widget takes a reference to the child and becomes its parent.
    virtual void AddChild(IControlView* child) = 0;
    // The children let go of (a tree view making its rows anew).
    virtual void RemoveAllChildren() = 0;

    // The first widget with the ID below this one, depth first in child order, at most
    // `depth` levels down (1: the children only); referenced for the caller, null when none.
    virtual IControlView* FindWidget(WidgetID id, int32_t depth) const = 0;
};
