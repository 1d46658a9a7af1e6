#pragma once

// The image search palette's attribute list shown or hidden: the grid and its scroll bar take
// the list's room while it is hidden and give it back, with the gap first measured, when it
// shows again.

class IControlView;

class inKARNImageSearchPaletteUtils {
public:
    static void showAttributes(bool show, bool rememberGap);
    // The same on the palette given, while the host makes it and cannot find it yet.
    static void showAttributes(IControlView* palette, bool show, bool rememberGap);
    // Between the grid's bottom and the separator's top.
    static inline double fImagesGap = 1.0;
    // Until the palette's first display in the process, when the gap is measured.
    static inline bool firstShow = true;
};
