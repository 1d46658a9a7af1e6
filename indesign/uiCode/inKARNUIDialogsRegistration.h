#pragma once

// The controllers and observers of the plug-in's modal dialogs that their resources name:
// log-in, preferences, link and alert.

class ObjectModel;

bool registerDialogs(ObjectModel& model);
// Keeps every factory of the dialogs referenced.
void dontDeadStripDialogs();
