#pragma once

// Host-bound helpers of the user-interface plug-in.

#include <cstdint>

class inKARNUIUtils {
public:
    // Opens the plug-in's dialog resource; with waiting the call returns when the dialog
    // has closed, without it at once. False when the host cannot make the dialog.
    static bool showDialog(int32_t resourceID, bool waiting);
};
