#pragma once

// The publication trees' implementations (depth limit, adaptor, expander, observer, rows) and
// the choose-version dialogs' controller and observer, which the resources name.

class ObjectModel;

bool registerPublicationView(ObjectModel& model);
void dontDeadStripPublicationView();
