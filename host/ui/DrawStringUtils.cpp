/*
 * Fits a text to a width and draws it clipped. DrawStringInRect gets a font instance from the
 * session's font manager, has Shortened measure and cut the text with it, then draws the result
 * with the same font and size, so that what was measured is what is shown.
 */
#include "host/ui/DrawStringUtils.h"

#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"
#include "host/ui/IFontInstance.h"
#include "host/ui/IFontMgr.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IPMFont.h"

#include <cmath>

namespace {
// Keeps a text that exactly fills the width from being cut because of floating-point rounding.
constexpr PMReal kFitTolerance = 1e-8;
constexpr char16_t kEllipsis = u'\u2026';

PMReal Width(const IFontInstance& font, const std::u16string& text) {
    PMReal width = 0;
    font.MeasureText(PMString(text, false), &width, nullptr);
    return width;
}

// The first n code units, not ending inside a surrogate pair.
size_t WholeCharacters(const std::u16string& text, size_t n) {
    // A high surrogate as the last unit kept would lose its other half, so the cut moves back by
    // one.
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) return n - 1;
    return n;
}
}  // namespace

namespace DrawStringUtils {
PMString Shortened(const PMString& text, PMReal width, const IFontInstance& font, int32_t ellipsisStyle) {
    const std::u16string& whole = text.GetUTF16();
    if (ellipsisStyle != kEllipsisAtEnd || Width(font, whole) <= width + kFitTolerance) return text;
    // The widths of beginnings grow with their length: the longest that fits with the
    // ellipsis is found by halving, a few measures whatever the text's length.
    auto fits = [&](size_t n) {
        std::u16string candidate = whole.substr(0, WholeCharacters(whole, n));
        while (!candidate.empty() && candidate.back() == u' ') candidate.pop_back();
        candidate.push_back(kEllipsis);
        return Width(font, candidate) <= width + kFitTolerance;
    };
    // When the ellipsis alone is too wide the result is empty, and DrawStringInRect then draws
    // nothing.
    if (!fits(0)) return PMString(std::u16string(), false);
    size_t low = 0, high = whole.size();
    // Low always fits and high is taken as too long. With 5 units of width per character, eight
    // characters and a width of 22, the middles 4, 2 and 3 measure 25, 15 and 20, so low ends at 3
    // and the result is three characters and the ellipsis.
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    std::u16string shortened = whole.substr(0, WholeCharacters(whole, low));
    while (!shortened.empty() && shortened.back() == u' ') shortened.pop_back();
    shortened.push_back(kEllipsis);
    return PMString(std::move(shortened), false);
}

void DrawStringInRect(IGraphicsPort* port, const IPMFont* font, PMReal size, const PMRect& rect, const PMString& text,
                      int32_t ellipsisStyle, int32_t /*alignment: left and top is all this host has*/) {
    if (!port || !font || !std::isfinite(size) || size <= 0 || text.IsEmpty()) return;
    InterfacePtr<IFontMgr> fonts(Session::CurrentISession(), IID_IFONTMGR);
    InterfacePtr<IFontInstance> instance(fonts ? fonts->QueryFontInstance(font, size) : nullptr);
    if (!instance) return;
    const PMString shown = Shortened(text, rect.Width(), *instance, ellipsisStyle);
    if (shown.IsEmpty()) return;
    // Saved only after the last early return, so each save meets its restore and the clip and font
    // do not leak to later drawing.
    port->gsave();
    port->rectclip(rect.Left(), rect.Top(), rect.Width(), rect.Height());
    port->selectfont(font, size);
    port->show(rect.Left(), rect.Top() + font->GetAscent(size), shown);
    port->grestore();
}
}  // namespace DrawStringUtils
