#pragma once

// The implementations of the template panel, its menu and the dialogs that serve text
// templates: the transformation choice, the type-ahead search, the search results and the
// text tag options.

class ObjectModel;

bool registerTemplatePanel(ObjectModel& model);
// Keeps every factory of the list in the plug-in's link.
void dontDeadStripTemplatePanel();
