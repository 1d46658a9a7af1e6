/*
 * Answers which type numbers count as templates and which name key belongs to each, and fetches
 * the selection's suite; both type functions accept the same four numbers, so a type that passes
 * the test also has a key.
 */
#include "indesign/uiCode/inKARNUITemplateTypes.h"

#include "host/ui/IActiveContext.h"
#include "host/ui/ISelection.h"

namespace inKARNUITemplateTypes {

bool isTemplateType(int32_t type) { return type == 1 || type == 4 || type == 6 || type == 7; }

const char* nameKey(int32_t type) {
    switch (type) {
    case 1: return "0xa7b00kinKARNTPProductTemplateKey";
    case 4: return "0xa7b00kinKARNTPPageTemplateKey";
    case 6: return "0xa7b00kinKARNTPPublicationTemplateKey";
    case 7: return "0xa7b00kinKARNTPPriceTemplateKey";
    default: return nullptr;
    }
}

InterfacePtr<IinKARNUISuite> querySelectionSuite() {
    IActiveContext* context = GetActiveContext();
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    return InterfacePtr<IinKARNUISuite>(selection, IID_IINKARNUISUITE);
}

}  // namespace inKARNUITemplateTypes
