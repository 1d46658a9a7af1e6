#pragma once

// A dialog observer that can close its dialog as OK does, for a widget that asks it to (a
// double-clicked row): validate, apply inside a command sequence named after the dialog,
// close; or select the first invalid field and leave the dialog open.

#include "host/ui/CDialogObserver.h"

class inKARNUICloseableDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void closeDialog(WidgetID widgetID);
};
