#pragma once

// The logic plug-in's registration with the host: its implementations, its classes and
// the interfaces it adds to host classes. The host calls it when it loads the plug-in.

class ObjectModel;

bool registerInKARNLogic(ObjectModel& model);

// Refers to the factory of every implementation of the plug-in, behind a condition that is
// never true, so that the build keeps each of them; it does no work. The registration calls it.
void DontDeadStrip();
