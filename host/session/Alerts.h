#pragma once

#include "host/core/PMString.h"

#include <cstdint>

// The host's alerts, shown through the current session. Translatable texts are
// translated before they are shown. Without a session nothing is shown and the default
// answer is given.
class Alerts {
public:
    static void ErrorAlert(const PMString& message);
    static void WarningAlert(const PMString& message);
    static void InformationAlert(const PMString& message);
    // Up to three buttons (an empty text is no button); returns the pressed button,
    // counting from 1.
    static int32_t ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                              const PMString& button3, int32_t defaultButton, int32_t icon);
};
