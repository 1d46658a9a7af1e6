/*
 * Registers views with the attribute tree controller at construction, unregisters at destruction.
 */
#include "generic/ui/dtpTreeView.h"

#include "generic/ui/dtpAttrTreeController.h"

dtpTreeView::dtpTreeView() { dtpAttrTreeController::it()->addView(this); }

dtpTreeView::~dtpTreeView() { dtpAttrTreeController::forgetView(this); }
