#include "indesign/uiCode/inKARNUIPublicationViewPanelControlView.h"

#include "host/core/InterfacePtr.h"

#include <algorithm>
#include "indesign/uiCode/inKARNPublicationViewIDs.h"

namespace {
// A widget of the panel, not referenced: the panel holds it.
IControlView* publicationPanelWidget(const IControlView* panel, WidgetID id) {
    InterfacePtr<IControlView> found(panel->FindWidget(id, 9999));
    return found.get();
}
}  // namespace

PMPoint inKARNUIPublicationViewPanelControlView::ConstrainDimensions(const PMPoint& size) const {
    PMPoint allowed = size;
    if (allowed.x < 206.99999999) allowed.x = 207;
    if (allowed.y < 229.99999999) allowed.y = 230;
    return allowed;
}

void inKARNUIPublicationViewPanelControlView::Resize(const PMPoint& size, bool invalidate) {
    ControlView::Resize(size, invalidate);
    IControlView* body = publicationPanelWidget(this, kinKARNPublicationViewBodyWidgetID);
    IControlView* strip = publicationPanelWidget(this, kinKARNPublicationViewTopStripWidgetID);
    if (!body || !strip) return;
    const PMRect frame = body->GetFrame();
    const PMReal width = size.x;
    const PMReal height = size.y - strip->GetFrame().Height();
    body->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Left() + width, frame.Top() + height));
    // This host has no frame bindings: the tree and the pages area keep to the body's right
    // edge, and the pages area to its bottom edge.
    IControlView* tree = publicationPanelWidget(this, kinKARNPublicationTreeWidgetID);
    IControlView* pages = publicationPanelWidget(this, kinKARNPagesAreaWidgetID);
    if (!tree || !pages) return;
    const PMRect treeFrame = tree->GetFrame();
    tree->SetFrame(PMRect(treeFrame.Left(), treeFrame.Top(), width - treeFrame.Left(), treeFrame.Bottom()));
    const PMRect pagesFrame = pages->GetFrame();
    const PMReal bottom = std::max(pagesFrame.Top(), height - 4);
    pages->SetFrame(PMRect(pagesFrame.Left(), pagesFrame.Top(), width - pagesFrame.Left(), bottom));
}
