#pragma once

// Request texts that may carry the login's passwords are traced with the passwords' values
// overwritten. What counts is what the XML reader (libxml2) parses as a password, by its local
// name in any case and with any namespace prefix: an attribute's value, everything inside an
// element of that name, and the password forms within a CDATA section; and what the request
// readers take as one: every value the start-tag reader and the tree reader find (no blank
// before the name, a colon for "=", blanks within the name, anything between the name and the
// quote). Each such value is overwritten wherever else it stands in the text too. A text the
// XML reader cannot parse is traced without any attribute value or element text.

#include <string>

class dtpPasswordMask {
public:
    dtpPasswordMask() = delete;

    // The text with each password value's characters replaced by "#".
    static std::wstring masked(const std::wstring& text);
};
