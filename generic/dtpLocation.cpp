/*
 * Formats a position as text through a wide string stream.
 */
#include "generic/dtpLocation.h"

#include <sstream>

std::wstring dtpLocation::toString() const {
    std::wostringstream text;
    text << L"X: " << x << L" Y: " << y;
    return text.str();
}
