#pragma once

// What a number field of a dialog holds as typed: nothing (the field was cleared), a finite
// number within the field's range, or anything else, which the dialog refuses with an alert
// that names the field and its range, keeping the dialog open on it.

#include <string>

struct inKARNNumberRange {
    const char* labelKey;  // the field's name, as its label shows it
    double minimum;
    double maximum;
};

namespace inKARNNumberField {

enum class Typed { Cleared, Accepted, Refused };

// Blanks around the number are allowed; anything else beside it is not.
Typed read(const std::wstring& text, const inKARNNumberRange& range, double& value);
// The typed number when it is accepted, else the fallback.
double valueOr(const std::wstring& text, const inKARNNumberRange& range, double fallback);
// The alert for a refused field.
void refuse(const inKARNNumberRange& range);

}  // namespace inKARNNumberField
