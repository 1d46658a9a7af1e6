/*
 * Hands the helper's document to inKARNLogicUtils, which creates the error frame.
 */
#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "indesign/logicCode/inKARNLogicUtils.h"

void inKARNDocumentHelper::displayErrorsOnDocument() {
    inKARNLogicUtils::createErrorFrame(fDocument);
}
