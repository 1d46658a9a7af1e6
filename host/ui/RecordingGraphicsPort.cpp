/*
 * Turns every port call into one line of text, while keeping the graphics state, the stack of
 * saved states and the path points up to date beside the log. The methods change that state first
 * and then pass their values to Record, the one place that formats and appends a line. Values are
 * kept as given, without the clamping a painting port may do.
 */
#include "host/ui/RecordingGraphicsPort.h"

#include "host/ui/IPMFont.h"

#include <cstdio>

void RecordingGraphicsPort::Record(const std::string& operation, std::initializer_list<PMReal> values,
                                   const std::string& text) {
    std::string line = operation;
    for (PMReal value : values) {
        char number[32];
        // The format brings its own leading space, so values follow the operation without further
        // separators. Adding 0.0 turns negative zero into plain zero.
        std::snprintf(number, sizeof number, " %.10g", value + 0.0);  // no "-0"
        line += number;
    }
    if (!text.empty())
        line += " " + text;
    fRecords.push_back(std::move(line));
}

void RecordingGraphicsPort::gsave() {
    // The whole State is copied, but the path is not part of it, so a grestore leaves fPath alone.
    fSaved.push_back(fState);
    Record("gsave", {});
}

void RecordingGraphicsPort::grestore() {
    // A restore without a save leaves the state as it is, as a port keeps its base state.
    if (!fSaved.empty()) {
        fState = fSaved.back();
        fSaved.pop_back();
    }
    // An unmatched restore is still recorded, although the save depth stays 0.
    Record("grestore", {});
}

void RecordingGraphicsPort::setgray(PMReal gray) {
    fState.gray = gray;
    // The flag tells whether gray or the three components are in force; the components keep their
    // old values.
    fState.rgb = false;
    Record("setgray", {gray});
}

void RecordingGraphicsPort::setopacity(PMReal opacity) {
    fState.opacity = opacity;
    Record("setopacity", {opacity});
}

void RecordingGraphicsPort::setrgbcolor(PMReal red, PMReal green, PMReal blue) {
    fState.red = red;
    fState.green = green;
    fState.blue = blue;
    fState.rgb = true;
    Record("setrgbcolor", {red, green, blue});
}

void RecordingGraphicsPort::newpath() {
    fPath.clear();
    Record("newpath", {});
}

void RecordingGraphicsPort::moveto(PMReal x, PMReal y) {
    fPath.push_back({x, y});
    Record("moveto", {x, y});
}

void RecordingGraphicsPort::lineto(PMReal x, PMReal y) {
    fPath.push_back({x, y});
    Record("lineto", {x, y});
}

void RecordingGraphicsPort::closepath() {
    // No point is added to fPath, so GetPath does not show that the path was closed.
    Record("closepath", {});
}

void RecordingGraphicsPort::fill() {
    // Painting uses up the path, as it does in cairo.
    fPath.clear();
    Record("fill", {});
}

void RecordingGraphicsPort::selectfont(const IPMFont* font, PMReal size) {
    fState.font = font ? font->GetFontName().GetUTF8String() : std::string();
    fState.fontSize = size;
    // A null font is recorded as "selectfont (none) 12" for size 12, while the state's font name
    // is empty.
    Record("selectfont " + (font ? fState.font : std::string("(none)")), {size});
}

void RecordingGraphicsPort::show(PMReal x, PMReal y, const PMString& text) {
    Record("show", {x, y}, text.GetUTF8String());
}

void RecordingGraphicsPort::translate(PMReal x, PMReal y) { Record("translate", {x, y}); }

void RecordingGraphicsPort::rectclip(PMReal x, PMReal y, PMReal width, PMReal height) {
    fPath.clear();
    Record("rectclip", {x, y, width, height});
}

void RecordingGraphicsPort::setlinewidth(PMReal width) { Record("setlinewidth", {width}); }

void RecordingGraphicsPort::stroke() {
    fPath.clear();
    Record("stroke", {});
}

void RecordingGraphicsPort::drawRGBImage(const uint8_t*, int32_t width, int32_t height, int32_t, PMReal x, PMReal y) {
    // Only the size and place are recorded; the pixels and row length are ignored.
    Record("drawRGBImage", {static_cast<PMReal>(width), static_cast<PMReal>(height), x, y});
}

bool RecordingGraphicsPort::drawPNG(const std::string& bytes, PMReal x, PMReal y) {
    // The byte count stands for the picture, which is never decoded, so the call succeeds even for
    // bytes that are no PNG.
    Record("drawPNG", {static_cast<PMReal>(bytes.size()), x, y});
    return true;
}
