#pragma once

// What the plug-in's own views draw alike: a frame filled with an interface colour, and the
// red diagonal that stands for a picture that cannot be shown.

#include "generic/ui/RGBColor.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IInterfaceColors.h"

namespace inKARNUIViewDrawing {
inline void fillFrame(IGraphicsPort* port, const RealAGMColor& colour, double width, double height) {
    port->setrgbcolor(colour.red, colour.green, colour.blue);
    port->newpath();
    port->moveto(0, 0);
    port->lineto(width, 0);
    port->lineto(width, height);
    port->lineto(0, height);
    port->closepath();
    port->fill();
}

// From the bottom left to the top right corner, 2 units inside.
inline void strokeMissing(IGraphicsPort* port, double width, double height) {
    port->setrgbcolor(1, 0, 0);
    port->setlinewidth(2.0);
    port->newpath();
    port->moveto(2, height - 2);
    port->lineto(width - 2, 2);
    port->stroke();
}

// Components of 0-255, each truncated.
inline RGBColor toRGB(const RealAGMColor& colour) {
    return {static_cast<std::uint16_t>(colour.red * 255), static_cast<std::uint16_t>(colour.green * 255),
            static_cast<std::uint16_t>(colour.blue * 255)};
}
}  // namespace inKARNUIViewDrawing
