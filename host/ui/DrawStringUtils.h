#pragma once

// Texts drawn into a rectangle as the host's own widgets draw their labels: measured in the
// font they are drawn in, shortened with an ellipsis when wider than the rectangle, and
// clipped to it.

#include "host/core/PMString.h"
#include "host/doc/PMRect.h"

#include <cstdint>

class IFontInstance;
class IGraphicsPort;
class IPMFont;

// Ellipsis styles: none (the text is only clipped), or an ellipsis at the end.
inline constexpr int32_t kNoEllipsis = 0;
inline constexpr int32_t kEllipsisAtEnd = 10;
// Alignment of the text in its rectangle: at its left, the line's ascent below its top. The
// stand-in host knows only this one.
inline constexpr int32_t kAlignLeftTop = 5;

namespace DrawStringUtils {
// The text whole when it fits the width in the font; else, with kEllipsisAtEnd, its longest
// beginning that fits followed by an ellipsis ("\u2026"; empty when not even that fits), or,
// without, the text whole.
PMString Shortened(const PMString& text, PMReal width, const IFontInstance& font, int32_t ellipsisStyle);
// Draws the text shortened to the rectangle's width in the font at the size (through the
// session's font manager), clipped to the rectangle, in the port's colour; the port's state
// is as before. Nothing is drawn without a font manager, a font, a size or a text.
void DrawStringInRect(IGraphicsPort* port, const IPMFont* font, PMReal size, const PMRect& rect, const PMString& text,
                      int32_t ellipsisStyle, int32_t alignment);
}  // namespace DrawStringUtils
