#pragma once

class IGraphicsPort;
class LayoutView;

// What a drawing hands to those it calls: the port to draw into and the view being drawn.
// Both are borrowed for the length of the drawing.
class GraphicsData {
public:
    GraphicsData(IGraphicsPort* port, const LayoutView* view) : fPort(port), fView(view) {}
    IGraphicsPort* GetGraphicsPort() const { return fPort; }
    const LayoutView* GetView() const { return fView; }

private:
    IGraphicsPort* fPort;
    const LayoutView* fView;
};
