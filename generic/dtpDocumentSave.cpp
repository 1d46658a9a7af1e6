// Saving the document to the server.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/functionHandling/dtpSaveDocToDBHandler.h"

// Hands the save to a handler built for this one call from the document, data choice, section and
// context, with NoCheck set; the text and plan states follow with performSave, whose result is
// returned unchanged.
bool dtpDocument::saveToKARNDB(dtpKARNDocDataHolder::DataChoice choice, const dtpKARNObjectRef& section,
                               const dtpContextID& context, const std::vector<dtpPagePlanState>& planStates,
                               const std::wstring& text, bool adopt) {
    dtpSaveDocToDBHandler handler(*this, choice, section, context, adopt, dtpSaveDocToDBHandler::NoCheck, false);
    return handler.performSave(text, planStates, nullptr);
}
