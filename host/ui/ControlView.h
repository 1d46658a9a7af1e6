#pragma once

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IWidgetParent.h"

#include <vector>

// The structure of a widget (kControlViewImpl). A child holds no reference to its parent:
// the parent holds its children, and a parent that goes first leaves them without one.
class ControlView : public HostImpl<IControlView> {
public:
    explicit ControlView(HostObject& owner) : HostImpl<IControlView>(owner) {}
    ~ControlView() override;

    // The toolkit sets a widget's kind once, when it builds the widget from its resource.
    void SetKind(std::string kind) { fKind = std::move(kind); }

    const std::string& GetKind() const override { return fKind; }
    WidgetID GetWidgetID() const override { return fID; }
    void SetWidgetID(WidgetID id) override { fID = id; }
    PMRect GetFrame() const override { return fFrame; }
    void SetFrame(const PMRect& frame) override { fFrame = frame; }
    PMRect GetFrameInRoot() const override;
    const PMString& GetLabel() const override { return fLabel; }
    void SetLabel(const PMString& key) override { fLabel = key; }
    const std::string& GetIcon() const override { return fIcon; }
    void SetIcon(std::string name) override { fIcon = std::move(name); }
    bool IsVisible() const override { return fVisible; }
    void Show(bool show) override {
        if (fVisible != show) ++fVisibilityChanges;
        fVisible = show;
    }
    // How often a data interface of the widget was set, whether or not the value changed.
    void NoteRedraw() { ++fRedraws; }
    int32_t GetRedraws() const { return fRedraws; }
    // How often the widget was hidden or shown since it was made.
    int32_t GetVisibilityChanges() const { return fVisibilityChanges; }
    bool IsShown() const override;
    bool IsEnabled() const override { return fEnabled; }
    void Enable(bool enable) override { fEnabled = enable; }
    IControlView* GetParentView() const override { return fParent; }
    int32_t ChildCount() const override { return static_cast<int32_t>(fChildren.size()); }
    IControlView* GetChild(int32_t index) const override;
    void AddChild(IControlView* child) override;
    void RemoveAllChildren() override;
    IControlView* FindWidget(WidgetID id, int32_t depth) const override;

    // The window an outermost widget shows in (a dialog's object), which the way up reaches
    // after the widgets; not referenced: the window clears it before it goes.
    void SetWindow(HostObject* window) { fWindow = window; }
    HostObject* GetWindow() const { return fWindow; }

private:
    std::string fKind;
    WidgetID fID;
    PMRect fFrame;
    PMString fLabel;
    std::string fIcon;
    bool fVisible = true;
    int32_t fVisibilityChanges = 0;
    int32_t fRedraws = 0;
    bool fEnabled = true;
    ControlView* fParent = nullptr;
    HostObject* fWindow = nullptr;
    std::vector<InterfacePtr<IControlView>> fChildren;
};

// The children of a container, through its control view (kPanelControlDataImpl).
class PanelControlData : public HostImpl<IPanelControlData> {
public:
    using HostImpl<IPanelControlData>::HostImpl;
    int32_t Length() const override;
    IControlView* GetWidget(int32_t index) const override;
    IControlView* FindWidget(WidgetID id, int32_t depth) const override;
};

// The way up, through the control views and then the window of the outermost one: a
// dialog's widgets reach its controller and observer (kWidgetParentImpl).
class WidgetParent : public HostImpl<IWidgetParent> {
public:
    using HostImpl<IWidgetParent>::HostImpl;
    IPMUnknown* QueryParentFor(PMIID iid) const override;
    IPMUnknown* QueryRootFor(PMIID iid) const override;
};
