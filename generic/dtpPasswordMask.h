#pragma once

// Request texts that may carry the login's passwords are traced with the passwords' values
// overwritten. What counts is what the request readers take as a password, with the key in
// any case: every value the start-tag reader and the tree reader find (no blank before the
// name, curly quotes or guillemets, a colon for "=", blanks within the name, anything between
// the name and the quote), wherever else it stands in the text too, and a password value that
// no quote closes. A text neither reader takes is traced without any of its values.

#include <string>

class dtpPasswordMask {
public:
    dtpPasswordMask() = delete;

    // The text with each password value's characters replaced by "#".
    static std::wstring masked(const std::wstring& text);
};
