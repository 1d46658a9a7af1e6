// The user-interface plug-in's one exported symbol: the host calls it right after loading
// the library.

#include "host/session/PlugInEntry.h"
#include "indesign/uiCode/inKARNUIRegistration.h"

extern "C" PLUGIN_ENTRY_EXPORT bool RegisterPlugIn(ObjectModel* model) {
    return model && registerInKARNUI(*model);
}
