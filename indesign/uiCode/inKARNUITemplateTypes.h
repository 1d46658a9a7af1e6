#pragma once

// What the template panel and the frame palette both say of the front document's template
// type, and the selection suite both of them work through.

#include "host/core/InterfacePtr.h"
#include "indesign/uiCode/IinKARNUISuite.h"

#include <cstdint>

namespace inKARNUITemplateTypes {

// Product (1), page (4), publication (6) and price (7) templates.
bool isTemplateType(int32_t type);
// The key of the type's name; null for a type that is no template.
const char* nameKey(int32_t type);
// The suite of the active context's selection; null without one.
InterfacePtr<IinKARNUISuite> querySelectionSuite();

}  // namespace inKARNUITemplateTypes
