/*
 * Holds the widgets as a tree and answers by walking it: down to find a widget by ID, up to add
 * offsets, test visibility or look for an interface. The upward pointer is bare, so it has to be
 * cleared whenever a parent drops its children. The panel and parent classes keep no tree
 * themselves and use the control view on their own object.
 */
#include "host/ui/ControlView.h"

#include <utility>

ControlView::~ControlView() {
    for (const auto& child : fChildren)
        if (auto* view = dynamic_cast<ControlView*>(child.get())) view->fParent = nullptr;
}

PMRect ControlView::GetFrameInRoot() const {
    PMRect frame = fFrame;
    // The walk stops below the root, whose own offset is left out: a widget at left 5 in a group
    // at 20 in a root at 100 gives 25, not 125.
    for (const ControlView* up = fParent; up && up->fParent; up = up->fParent) {
        frame = PMRect(frame.Left() + up->fFrame.Left(), frame.Top() + up->fFrame.Top(),
                       frame.Right() + up->fFrame.Left(), frame.Bottom() + up->fFrame.Top());
    }
    return frame;
}

bool ControlView::IsShown() const {
    for (const ControlView* view = this; view; view = view->fParent)
        if (!view->fVisible) return false;
    return true;
}

IControlView* ControlView::GetChild(int32_t index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return fChildren[static_cast<size_t>(index)].get();
}

void ControlView::AddChild(IControlView* child) {
    auto* view = dynamic_cast<ControlView*>(child);
    if (!view || view == this || view->fParent) return;
    // The pointer stored in fChildren takes over one reference, so it is added here and the caller
    // keeps its own.
    child->AddRef();
    fChildren.emplace_back(child);
    view->fParent = this;
}

void ControlView::RemoveAllChildren() {
    std::vector<InterfacePtr<IControlView>> gone = std::move(fChildren);
    fChildren.clear();
    for (const auto& child : gone)
        if (auto* view = dynamic_cast<ControlView*>(child.get())) view->fParent = nullptr;
}

// Each child is tested and then its subtree searched before the next child, so the first match in
// that order wins. Depth 1 reaches only direct children, and this view itself is not tested. The
// caller must release the result, unlike that of GetChild.
IControlView* ControlView::FindWidget(WidgetID id, int32_t depth) const {
    if (depth < 1) return nullptr;
    for (const auto& child : fChildren) {
        if (child->GetWidgetID() == id) {
            child->AddRef();
            return child.get();
        }
        if (IControlView* found = child->FindWidget(id, depth - 1)) return found;
    }
    return nullptr;
}

namespace {
IControlView* ViewOf(const IPMUnknown* self) {
    InterfacePtr<IControlView> view(self, IID_ICONTROLVIEW);
    return view.get();  // the object holds it while the caller holds the object
}
}  // namespace

int32_t PanelControlData::Length() const {
    IControlView* view = ViewOf(this);
    return view ? view->ChildCount() : 0;
}

IControlView* PanelControlData::GetWidget(int32_t index) const {
    IControlView* view = ViewOf(this);
    return view ? view->GetChild(index) : nullptr;
}

IControlView* PanelControlData::FindWidget(WidgetID id, int32_t depth) const {
    IControlView* view = ViewOf(this);
    return view ? view->FindWidget(id, depth) : nullptr;
}

IPMUnknown* WidgetParent::QueryParentFor(PMIID iid) const {
    IControlView* view = ViewOf(this);
    IControlView* root = view;
    // The search begins at the parent, so the widget's own interfaces are not considered, and the
    // nearest ancestor wins. The last view visited is kept in root because the window is asked
    // through the outermost one.
    for (IControlView* up = view ? view->GetParentView() : nullptr; up; up = up->GetParentView()) {
        if (IPMUnknown* found = up->QueryInterface(iid)) return found;
        root = up;
    }
    const auto* outermost = dynamic_cast<const ControlView*>(root);
    HostObject* window = outermost ? outermost->GetWindow() : nullptr;
    return window ? window->QueryInterface(iid) : nullptr;
}

// Only the outermost widget is asked, neither those between nor the window; a widget without a
// parent asks its own object.
IPMUnknown* WidgetParent::QueryRootFor(PMIID iid) const {
    IControlView* root = ViewOf(this);
    while (root && root->GetParentView()) root = root->GetParentView();
    return root ? root->QueryInterface(iid) : nullptr;
}
