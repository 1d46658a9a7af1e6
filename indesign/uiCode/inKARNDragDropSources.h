#pragma once

// The drag sources of the structure tree, the attribute tree and the image search grid: each
// turns what is selected into one place request on the data exchange handler of the
// plug-in's flavour and promises that flavour. They keep nothing: everything is read from the
// widget at the moment of the drag.

#include "host/ui/DragDrop.h"

class IPanelControlData;

class inKARNTreeViewDragDropSource : public CDragDropSource {
public:
    explicit inKARNTreeViewDragDropSource(HostObject& owner) : CDragDropSource(owner) {}
    bool WillDrag(IEvent* event) const override;
    bool DoAddDragContent(IDragDropController* controller) override;
    void* DoMakeDragOutlineRegion() const override { return nullptr; }

    // The panel at the root of the widgets above the tree, referenced; null (logged as "rv")
    // when the widget has no panel of its own.
    IPanelControlData* getRootPanelControlData() const;

private:
    bool addContent(IDragDropController* controller);
};

class inKARNAttribTreeViewDragDropSource : public CDragDropSource {
public:
    explicit inKARNAttribTreeViewDragDropSource(HostObject& owner) : CDragDropSource(owner) {}
    bool WillDrag(IEvent* event) const override;
    bool DoAddDragContent(IDragDropController* controller) override;
    void* DoMakeDragOutlineRegion() const override { return nullptr; }

private:
    bool addContent(IDragDropController* controller);
};

class inKARNImageSearchWidgetDragDropSource : public CDragDropSource {
public:
    explicit inKARNImageSearchWidgetDragDropSource(HostObject& owner) : CDragDropSource(owner) {}
    bool WillDrag(IEvent* event) const override;
    bool DoAddDragContent(IDragDropController* controller) override;
    void* DoMakeDragOutlineRegion() const override { return nullptr; }

private:
    bool addContent(IDragDropController* controller);
};
