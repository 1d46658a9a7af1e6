/*
 * Replaces a task variable's value in place, keeping its other fields.
 */
#include "generic/dtpTaskInfo.h"

void dtpTaskInfo::setNthVariableValue(std::size_t index, const std::wstring& newValue) {
    if (index < variables.size()) variables[index].value = newValue;
}
