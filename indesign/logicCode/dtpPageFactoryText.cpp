/*
 * Wraps the given text helper in a new host text iterator, passing the pointer on unchecked.
 */
#include "generic/dtpPageFactory.h"

#include "indesign/logicCode/inKARNTextIterator.h"

std::unique_ptr<dtpKARNTextIterator> dtpPageFactory::createKARNTextIterator(dtpPageItemTextHelper* textHelper) {
    return std::make_unique<inKARNTextIterator>(textHelper);
}
