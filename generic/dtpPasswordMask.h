#pragma once

// Request texts that may carry the login's passwords are traced with the passwords' values
// overwritten. A name counts as a password's by its local name, in any case and with any
// namespace prefix. What counts is what the XML reader (libxml2) parses: an attribute's value,
// everything inside an element of such a name, and the password forms within a CDATA section;
// for a text only the request readers take (they are more lenient), the same found by its tags
// alone; and what the request readers take as a password: every value the start-tag reader and
// the tree reader find (no blank before the name, a colon for "=", blanks within the name,
// anything between the name and the quote), and a password value no quote closes. Each such
// value is overwritten wherever else it stands in the text too. A text no reader takes (no "<"
// first or no ">" last) is traced without any attribute value or element text.

#include <string>

class dtpPasswordMask {
public:
    dtpPasswordMask() = delete;

    // The text with each password value's characters replaced by "#".
    static std::wstring masked(const std::wstring& text);
};
