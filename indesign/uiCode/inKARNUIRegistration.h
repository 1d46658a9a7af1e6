#pragma once

// The user-interface plug-in's registration with the host: its implementations, its classes
// and its resources. The host calls it when it loads the plug-in; a malformed resource
// refuses the load, with the file and the fault reported to the session.

class ObjectModel;

bool registerInKARNUI(ObjectModel& model);

// Refers to the factory of every implementation of the plug-in, behind a condition that is
// never true, so that the build keeps each of them; it does no work. The registration calls it.
namespace inKARNUIPlugIn {
void DontDeadStrip();
}
