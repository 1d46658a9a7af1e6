#pragma once

// Request texts that may carry the login's passwords are traced with the passwords' values
// overwritten. What counts is what the request readers take as a password: every spelling
// the start-tag reader accepts (no blank before the name, curly quotes, a colon for "=") and
// every value the tree reader finds, wherever it stands in the text.

#include <string>

class dtpPasswordMask {
public:
    dtpPasswordMask() = delete;

    // The text with each password value's characters replaced by "#".
    static std::wstring masked(const std::wstring& text);
};
