#pragma once

// The logic plug-in's registration with the host: its implementations, its classes and
// the interfaces it adds to host classes. The host calls it when it loads the plug-in.

class ObjectModel;

bool registerInKARNLogic(ObjectModel& model);
