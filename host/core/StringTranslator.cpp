/*
 * Holds the current translator as a borrowed pointer, null until one is installed; SetCurrent's
 * result lets a caller restore the previous one.
 */
#include "host/core/StringTranslator.h"

namespace {
const StringTranslator* gCurrent = nullptr;
}

const StringTranslator* StringTranslator::Current() {
    return gCurrent;
}

const StringTranslator* StringTranslator::SetCurrent(const StringTranslator* translator) {
    const StringTranslator* previous = gCurrent;
    gCurrent = translator;
    return previous;
}
